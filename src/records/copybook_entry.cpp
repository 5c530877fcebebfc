// The clauses of one data description entry.
#include "records/copybook_entry.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// What the clause readers share for one entry. They take tokens from the front of tokens and write
// into entry, and the values of 88 names also into layout. Each reader returns false only when
// error has been set, and its caller then stops at once.
struct Parser {
    CopybookTokens& tokens;
    Layout& layout;
    CopybookEntry& entry;
    CopybookError& error;
};

// For a message that is complete as it stands; token_error is used instead where the message is
// built around the token found. It returns false so that a reader can return it directly.
bool at_error(CopybookError& error, int line, int column, const char* words) {
    error.line = line;
    error.column = column;
    std::snprintf(error.message, sizeof error.message, "%s", words);
    return false;
}

bool next(Parser& p, CopybookToken& token) {
    return next_token(p.tokens, token, p.error);
}

// Takes the next token when it is the word w; sets taken.
bool optional(Parser& p, const char* w, bool* taken = nullptr) {
    const CopybookToken* peeked = nullptr;
    // Peeking leaves the token in place, so a word that is not w is still there for the next
    // reader.
    if (!peek_token(p.tokens, peeked, p.error)) return false;
    const bool is = token_is(*peeked, w);
    if (taken != nullptr) *taken = is;
    // An absent word is no failure: the result is true with or without it, and taken alone tells
    // the two apart. False means that the text could not be read.
    if (!is) return true;
    CopybookToken skipped;
    return next(p, skipped);
}

// The cast keeps bytes above 127 from reaching isalnum as negative numbers, for which it is not
// defined.
bool name_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
}

// A data name: letters, digits, '-' and '_', at least one letter, not at its
// ends a hyphen, at most kCopybookMaxName characters.
bool take_name(const CopybookToken& token, NamedAt& name, const char* what, CopybookError& error) {
    // A word such as 1ST-LINE passes, since one letter anywhere is enough; 123, -A and A- do not.
    if (token.kind != TokenKind::Word) return token_error(token, what, error);
    bool letter = false;
    for (int i = 0; i < token.length; ++i) {
        if (!name_char(token.text[i])) return token_error(token, what, error);
        letter = letter || std::isalpha(static_cast<unsigned char>(token.text[i]));
    }
    // The test for a letter comes first: an empty token has none, so text[length - 1] is not
    // reached with length 0.
    if (!letter || token.text[0] == '-' || token.text[token.length - 1] == '-')
        return token_error(token, what, error);
    // This must come before the copy below, because name.name has room for kCopybookMaxName
    // characters and the terminator only.
    if (token.length > kCopybookMaxName) {
        char words[120];
        std::snprintf(words, sizeof words,
                      "expected a name of at most %d characters, found one of %d", kCopybookMaxName,
                      token.length);
        return at_error(error, token.line, token.column, words);
    }
    std::memcpy(name.name, token.text, static_cast<size_t>(token.length) + 1);
    name.line = token.line;
    name.column = token.column;
    return true;
}

bool next_name(Parser& p, NamedAt& name, const char* what) {
    CopybookToken token;
    return next(p, token) && take_name(token, name, what, p.error);
}

// A whole number of digits up to kCopybookMaxRecordLength.
bool whole_number(const CopybookToken& token, int& value) {
    // Signs and decimal points are refused, leading zeros are not: 007 gives 7. On failure value
    // keeps what it had.
    if (token.kind != TokenKind::Word || token.length == 0) return false;
    long n = 0;
    for (int i = 0; i < token.length; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(token.text[i]))) return false;
        n = n * 10 + (token.text[i] - '0');
        // Tested after each digit, so that a long run of digits is refused before n can overflow.
        if (n > kCopybookMaxRecordLength) return false;
    }
    value = static_cast<int>(n);
    return true;
}

struct UsageName {
    const char* word;
    UsageWord usage;
};

// Several spellings share one usage. COMP-5 is kept apart from the other binary words, so that the
// layout builder can tell the two.
constexpr UsageName kUsages[] = {
    {"DISPLAY", UsageWord::Display},         {"COMP", UsageWord::Binary},
    {"COMPUTATIONAL", UsageWord::Binary},    {"COMP-0", UsageWord::Binary},
    {"COMPUTATIONAL-0", UsageWord::Binary},  {"COMP-4", UsageWord::Binary},
    {"COMPUTATIONAL-4", UsageWord::Binary},  {"BINARY", UsageWord::Binary},
    {"COMP-5", UsageWord::NativeBinary},     {"COMPUTATIONAL-5", UsageWord::NativeBinary},
    {"COMP-3", UsageWord::Packed},           {"COMPUTATIONAL-3", UsageWord::Packed},
    {"PACKED-DECIMAL", UsageWord::Packed},   {"COMP-1", UsageWord::Float32},
    {"COMPUTATIONAL-1", UsageWord::Float32}, {"COMP-2", UsageWord::Float64},
    {"COMPUTATIONAL-2", UsageWord::Float64},
};

// None means that the word is no usage at all, so this serves both to recognise a usage word and
// to translate it.
UsageWord usage_of(const CopybookToken& token) {
    for (const UsageName& u : kUsages) {
        if (token_is(token, u.word)) return u.usage;
    }
    return UsageWord::None;
}

// Words that begin a clause, so that an entry without a name is no FILLER
// named by them.
constexpr const char* kClauseWords[] = {
    "PIC",          "PICTURE", "USAGE",    "REDEFINES", "OCCURS", "VALUE", "VALUES",
    "SIGN",         "LEADING", "TRAILING", "JUSTIFIED", "JUST",   "BLANK", "SYNC",
    "SYNCHRONIZED", "GLOBAL",  "EXTERNAL", "RENAMES",   "IS",
};

// Usage words count as well, because a usage may stand without USAGE before it: in 05 COMP-3 PIC
// 9(5) the entry has no name.
bool is_clause_word(const CopybookToken& token) {
    if (usage_of(token) != UsageWord::None) return true;
    for (const char* w : kClauseWords) {
        if (token_is(token, w)) return true;
    }
    return false;
}

bool picture_clause(Parser& p) {
    if (!optional(p, "IS")) return false;
    CopybookToken token;
    if (!next(p, token)) return false;
    if (token.kind != TokenKind::Word) return token_error(token, "a picture string", p.error);
    // The length is checked before the copy, as entry.picture holds kCopybookMaxPicture characters
    // and the terminator. The characters themselves are not judged here.
    if (token.length > kCopybookMaxPicture) {
        char words[120];
        std::snprintf(words, sizeof words, "expected a picture of at most %d characters",
                      kCopybookMaxPicture);
        return at_error(p.error, token.line, token.column, words);
    }
    // The loop runs to token.length inclusive so that the terminator is copied too.
    for (int i = 0; i <= token.length; ++i)
        p.entry.picture[i] =
            static_cast<char>(std::toupper(static_cast<unsigned char>(token.text[i])));
    p.entry.picture_line = token.line;
    p.entry.picture_column = token.column;
    return true;
}

// After the word USAGE a usage must follow, so None is an error here, while clause takes None to
// mean that the word may begin some other clause.
bool usage_clause(Parser& p) {
    if (!optional(p, "IS")) return false;
    CopybookToken token;
    if (!next(p, token)) return false;
    p.entry.usage = usage_of(token);
    if (p.entry.usage == UsageWord::None)
        return token_error(token, "a usage (DISPLAY, COMP, COMP-3, COMP-5, COMP-1, COMP-2 ...)",
                           p.error);
    return true;
}

// LEADING or TRAILING [SEPARATE [CHARACTER]], after SIGN [IS].
bool sign_place(Parser& p, const CopybookToken& place) {
    // Reached from SIGN IS LEADING and from a bare LEADING alike; place is the token already taken
    // in both cases.
    if (token_is(place, "LEADING"))
        p.entry.sign = SignWord::Leading;
    else if (token_is(place, "TRAILING"))
        p.entry.sign = SignWord::Trailing;
    else
        return token_error(place, "LEADING or TRAILING", p.error);
    if (!optional(p, "SEPARATE", &p.entry.sign_separate)) return false;
    // CHARACTER is looked for only after SEPARATE; anywhere else it is left for clause, which
    // refuses it.
    return !p.entry.sign_separate || optional(p, "CHARACTER");
}

bool sign_clause(Parser& p) {
    CopybookToken token;
    // The order of the operands is the order of reading: each step takes its token only after the
    // one before it succeeded.
    return optional(p, "IS") && next(p, token) && sign_place(p, token);
}

// Names after ASCENDING/DESCENDING KEY or INDEXED BY, up to the next clause.
bool skip_names(Parser& p) {
    for (;;) {
        const CopybookToken* peeked = nullptr;
        if (!peek_token(p.tokens, peeked, p.error)) return false;
        // The word that ends the list is only peeked at, so occurs_keys or clause can still read
        // it. A period ends the list too, not being a Word. The names are dropped without a check.
        if (peeked->kind != TokenKind::Word || is_clause_word(*peeked) ||
            token_is(*peeked, "ASCENDING") || token_is(*peeked, "DESCENDING") ||
            token_is(*peeked, "INDEXED"))
            return true;
        CopybookToken skipped;
        if (!next(p, skipped)) return false;
    }
}

// Takes key and index phrases in any order and number. For ASCENDING KEY IS K1 K2 INDEXED BY I1,
// the first pass drops K1 and K2, the second drops I1, and the third finds neither phrase and
// returns true.
bool occurs_keys(Parser& p) {
    for (;;) {
        bool asc = false, desc = false, indexed = false;
        if (!optional(p, "ASCENDING", &asc) || !optional(p, "DESCENDING", &desc)) return false;
        if (asc || desc) {
            if (!optional(p, "KEY") || !optional(p, "IS") || !skip_names(p)) return false;
            continue;
        }
        if (!optional(p, "INDEXED", &indexed)) return false;
        if (!indexed) return true;
        if (!optional(p, "BY") || !skip_names(p)) return false;
    }
}

// DEPENDING ON N OF G puts N into counter and G into counter_of. One qualifier is read; a second
// OF is left over, and clause refuses it.
bool depending_clause(Parser& p) {
    CopybookEntry& e = p.entry;
    bool of = false, in = false;
    if (!optional(p, "ON") || !next_name(p, e.counter, "the name of the counter")) return false;
    e.depending = true;
    // IN is tried only when OF was not taken, so at most one of the two is consumed.
    if (!optional(p, "OF", &of) || (!of && !optional(p, "IN", &in))) return false;
    return !(of || in) || next_name(p, e.counter_of, "the name of the counter's group");
}

// OCCURS 5 gives 5 to 5, OCCURS 1 TO 10 DEPENDING ON N gives 1 to 10, and OCCURS 10 DEPENDING ON N
// gives 0 to 10. word is the OCCURS token, whose place is kept for messages.
bool occurs_clause(Parser& p, const CopybookToken& word) {
    CopybookEntry& e = p.entry;
    CopybookToken count;
    if (!next(p, count)) return false;
    if (!whole_number(count, e.occurs_max)) return token_error(count, "a count", p.error);
    e.occurs = true;
    e.occurs_min = e.occurs_max;
    e.occurs_line = word.line;
    e.occurs_column = word.column;
    bool to = false, depending = false;
    if (!optional(p, "TO", &to)) return false;
    if (to) {
        if (!next(p, count)) return false;
        // The first number was read into occurs_max; with TO it turns out to be the smallest count
        // and moves over before the second is read. Equal counts pass, 5 TO 3 does not.
        e.occurs_min = e.occurs_max;
        if (!whole_number(count, e.occurs_max) || e.occurs_max < e.occurs_min)
            return token_error(count, "the largest count, at least the smallest", p.error);
    }
    // A table holds at least one occurrence (OCCURS 0 TO n: n at least 1).
    if (e.occurs_max < 1) return token_error(count, "a count from 1", p.error);
    // TIMES has to be taken before DEPENDING is looked for, since only the front token is
    // compared.
    if (!optional(p, "TIMES") || !optional(p, "DEPENDING", &depending)) return false;
    if (depending && !depending_clause(p)) return false;
    // OCCURS n DEPENDING ON without TO: any count from 0 to n.
    if (depending && !to) e.occurs_min = 0;
    // The message points at OCCURS, because the missing phrase has no place of its own.
    if (to && !e.depending)
        return at_error(p.error, word.line, word.column,
                        "expected DEPENDING ON after OCCURS m TO n");
    return occurs_keys(p);
}

// These words are values without quotes. one_value stores them as written with text false, which
// keeps the word ZERO apart from the literal 'ZERO'.
bool figurative(const CopybookToken& token) {
    constexpr const char* kWords[] = {
        "ZERO",      "ZEROS",      "ZEROES", "SPACE",  "SPACES", "HIGH-VALUE", "HIGH-VALUES",
        "LOW-VALUE", "LOW-VALUES", "QUOTE",  "QUOTES", "NULL",   "NULLS"};
    for (const char* w : kWords) {
        if (token_is(token, w)) return true;
    }
    return false;
}

bool numeric_literal(const CopybookToken& token) {
    if (token.kind != TokenKind::Word) return false;
    // A sign counts only in the first place: +1.5 is a number, 1-2 is not. A sign or a point alone
    // fails for want of a digit.
    int i = token.text[0] == '+' || token.text[0] == '-' ? 1 : 0;
    bool digit = false;
    for (; i < token.length; ++i) {
        const char c = token.text[i];
        if (std::isdigit(static_cast<unsigned char>(c)))
            digit = true;
        else if (c != '.' && c != ',')
            return false;
    }
    return digit;
}

// Also decides where a list of values ends: value_clause goes on while the next token passes this
// test or is ALL.
bool value_word(const CopybookToken& token) {
    return token.kind == TokenKind::Literal || numeric_literal(token) || figurative(token);
}

// Puts a value's text into the layout's pool: its start, and its length.
bool pool_text(Parser& p, const CopybookToken& token, int& start, int& length) {
    Layout& l = p.layout;
    // Checked before anything is copied. Text that fills the pool exactly still fits.
    if (l.value_text_length + token.length > kCopybookMaxValueText) {
        char words[120];
        std::snprintf(words, sizeof words,
                      "expected values of 88 names of at most %d characters in all",
                      kCopybookMaxValueText);
        return at_error(p.error, token.line, token.column, words);
    }
    // The pool holds the texts end to end without terminators, so start and length are the only
    // way to find one. With 10 characters in use, ABC gets start 10 and length 3, and the next
    // text starts at 13.
    start = l.value_text_length;
    length = token.length;
    std::memcpy(l.value_text + start, token.text, static_cast<size_t>(token.length));
    l.value_text_length += token.length;
    return true;
}

// One value, after an optional ALL, and its THRU bound when one follows.
bool one_value(Parser& p, CopybookToken& token) {
    // ALL is dropped and leaves no mark in the layout; token then holds the value itself, for the
    // caller too.
    if (token_is(token, "ALL") && !next(p, token)) return false;
    if (!value_word(token)) return token_error(token, "a value (a literal or a number)", p.error);
    // The value of an ordinary field is checked but not stored, so its value_count stays 0. THRU
    // is not read for it either: clause meets that word next and refuses it.
    if (p.entry.level != 88) return true;
    Layout& l = p.layout;
    if (l.value_count >= kCopybookMaxValues) {
        char words[120];
        std::snprintf(words, sizeof words, "expected at most %d values of 88 names",
                      kCopybookMaxValues);
        return at_error(p.error, token.line, token.column, words);
    }
    LayoutValue& v = l.values[l.value_count];
    // parse_copybook resets only the counts, so this slot may still hold a value of an earlier
    // copybook.
    v = LayoutValue{};
    v.text = token.kind == TokenKind::Literal;
    v.hex = token.prefix == 'X';
    if (!pool_text(p, token, v.from, v.from_length)) return false;
    // Counted only once its text is in the pool. Both counts rise together, which keeps the values
    // of one 88 in a row from first_value on.
    ++l.value_count;
    ++p.entry.value_count;
    bool thru = false, through = false;
    if (!optional(p, "THRU", &thru) || (!thru && !optional(p, "THROUGH", &through))) return false;
    if (!thru && !through) return true;
    // A range is one value with two texts: 1 THRU 5 raises the count by one. text and hex are set
    // from the first bound alone.
    CopybookToken bound;
    if (!next(p, bound)) return false;
    if (!value_word(bound)) return token_error(bound, "a value after THRU", p.error);
    return pool_text(p, bound, v.thru, v.thru_length);
}

bool value_clause(Parser& p) {
    if (!optional(p, "IS") || !optional(p, "ARE")) return false;
    // A second VALUE clause of an 88 adds to the values of the first.
    if (p.entry.value_count == 0) p.entry.first_value = p.layout.value_count;
    CopybookToken token;
    // One value is required; the loop below takes further ones. If 7 values are stored already,
    // VALUES 1 THRU 5 9 gives first_value 7 and value_count 2.
    if (!next(p, token) || !one_value(p, token)) return false;
    for (;;) {
        const CopybookToken* peeked = nullptr;
        if (!peek_token(p.tokens, peeked, p.error)) return false;
        if (!value_word(*peeked) && !token_is(*peeked, "ALL")) return true;
        if (!next(p, token) || !one_value(p, token)) return false;
    }
}

// Two answers: the result is false when reading failed, and handled is false when the word is none
// of these. handled means something only when the result is true.
bool flag_clause(Parser& p, const CopybookToken& word, bool& handled) {
    handled = true;
    CopybookEntry& e = p.entry;
    if (token_is(word, "JUSTIFIED") || token_is(word, "JUST")) {
        e.justified = true;
        return optional(p, "RIGHT");
    }
    if (token_is(word, "SYNC") || token_is(word, "SYNCHRONIZED")) {
        e.synchronized = true;
        return optional(p, "LEFT") && optional(p, "RIGHT");
    }
    if (token_is(word, "BLANK")) {
        CopybookToken zero;
        if (!optional(p, "WHEN") || !next(p, zero)) return false;
        // ZERO is required after BLANK, unlike the optional words of the other clauses here.
        if (!token_is(zero, "ZERO") && !token_is(zero, "ZEROS") && !token_is(zero, "ZEROES"))
            return token_error(zero, "ZERO after BLANK WHEN", p.error);
        e.blank_when_zero = true;
        return true;
    }
    // These words are accepted and leave no mark in the entry. IS is among them so that IS GLOBAL
    // and IS EXTERNAL can be read.
    handled = token_is(word, "GLOBAL") || token_is(word, "EXTERNAL") || token_is(word, "IS");
    return true;
}

// word has been taken already, and the reader chosen takes the rest of its clause. A clause given
// twice is not refused: a later PICTURE or usage replaces the earlier one, while values of an 88
// add up.
bool clause(Parser& p, const CopybookToken& word) {
    if (token_is(word, "PIC") || token_is(word, "PICTURE")) return picture_clause(p);
    if (token_is(word, "USAGE")) return usage_clause(p);
    // A usage word standing without USAGE. USAGE itself is not in kUsages, so the test above has
    // to catch it.
    if (usage_of(word) != UsageWord::None) {
        p.entry.usage = usage_of(word);
        return true;
    }
    if (token_is(word, "SIGN")) return sign_clause(p);
    if (token_is(word, "LEADING") || token_is(word, "TRAILING")) return sign_place(p, word);
    if (token_is(word, "REDEFINES")) {
        p.entry.redefines = true;
        return next_name(p, p.entry.redefined, "the name of the field it redefines");
    }
    if (token_is(word, "OCCURS")) return occurs_clause(p, word);
    if (token_is(word, "VALUE") || token_is(word, "VALUES")) return value_clause(p);
    if (token_is(word, "RENAMES"))
        return at_error(p.error, word.line, word.column, "66 RENAMES is not read by this reader");
    bool handled = false;
    if (!flag_clause(p, word, handled)) return false;
    return handled ||
           token_error(word, "a clause (PIC, USAGE, OCCURS, REDEFINES, VALUE ...) or '.'", p.error);
}

// The level number, after any EJECT or SKIPn lines; 0 at the end.
bool level_number(Parser& p, CopybookToken& token) {
    for (;;) {
        if (!next(p, token)) return false;
        if (token.kind == TokenKind::End) {
            p.entry.level = 0;
            return true;
        }
        if (token_is(token, "EJECT") || token_is(token, "SKIP1") || token_is(token, "SKIP2") ||
            token_is(token, "SKIP3")) {
            const CopybookToken* peeked = nullptr;
            if (!peek_token(p.tokens, peeked, p.error)) return false;
            // The period after EJECT or SKIPn may be missing. When present it is taken here, or it
            // would be read as the level number.
            if (peeked->kind == TokenKind::Period && !next(p, token)) return false;
            continue;
        }
        break;
    }
    // Tested before the number, so that the user is told what to do about COPY instead of merely
    // that a level is expected.
    if (token_is(token, "COPY"))
        return at_error(p.error, token.line, token.column,
                        "COPY is not read by this reader: put the copied text in its place");
    int level = 0;
    // 1 and 01 are both level 1; 001 is refused by its length and 50 by its value. 66 is let
    // through only to get its own message below.
    if (!whole_number(token, level) || token.length > 2 ||
        !((level >= 1 && level <= 49) || level == 66 || level == 77 || level == 88))
        return token_error(token, "a level number (01-49, 77 or 88)", p.error);
    if (level == 66)
        return at_error(p.error, token.line, token.column, "66 RENAMES is not read by this reader");
    p.entry.level = level;
    p.entry.line = token.line;
    p.entry.column = token.column;
    return true;
}

bool entry_name(Parser& p) {
    const CopybookToken* peeked = nullptr;
    if (!peek_token(p.tokens, peeked, p.error)) return false;
    NamedAt& name = p.entry.name;
    // The token is only peeked at, so a clause word stays for parse_entry: 05 PIC X(3) becomes a
    // FILLER, and PIC is then read as its first clause.
    if (peeked->kind == TokenKind::Word && !is_clause_word(*peeked)) {
        if (!next_name(p, name, "a data name")) return false;
        return true;
    }
    // A condition is of no use without a name, so an 88 gets no FILLER.
    if (p.entry.level == 88) return token_error(*peeked, "the name of the condition", p.error);
    // Seven bytes are the six letters and the terminator. The place recorded is that of the token
    // after the level.
    std::memcpy(name.name, "FILLER", 7);
    name.line = peeked->line;
    name.column = peeked->column;
    return true;
}

}  // namespace

// Takes the tokens of one entry up to and including its period, so that the next call starts at a
// level number. The entry is cleared first, as a clause that is absent leaves its field untouched.
bool parse_entry(CopybookTokens& tokens, Layout& layout, CopybookEntry& entry,
                 CopybookError& error) {
    entry = CopybookEntry{};
    Parser p{tokens, layout, entry, error};
    CopybookToken token;
    if (!level_number(p, token)) return false;
    // The end of the text is a success without a name or clauses; it must be caught before
    // entry_name would make a FILLER of it.
    if (entry.level == 0) return true;
    if (!entry_name(p)) return false;
    for (;;) {
        if (!next(p, token)) return false;
        if (token.kind == TokenKind::Period) break;
        // The end of the text lands here too, so the last entry needs its period like the others.
        if (token.kind != TokenKind::Word)
            return token_error(token, "a clause (PIC, USAGE, OCCURS, REDEFINES, VALUE ...) or '.'",
                               error);
        if (!clause(p, token)) return false;
    }
    // Asked of level 88 alone, since value_count stays 0 at the other levels even where a VALUE
    // was given.
    if (entry.level == 88 && entry.value_count == 0)
        return at_error(error, entry.line, entry.column, "expected VALUE for the 88 name");
    return true;
}
