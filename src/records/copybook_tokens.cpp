// Cuts the lines of a copybook into tokens.
#include "records/copybook_tokens.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

// Serves tokens one at a time, with a single token of lookahead. next_token and peek_token draw on
// read_token, which skips separators and comments, tells the kind of token from its first two
// characters and lets read_literal or read_word collect the text. They share the current line and
// the position in it; continued swaps in the next line when a token runs over the end of one. A
// failure fills the error and comes back as false, or as -1 from continued.
bool is_blank(char c) {
    return c == ' ';
}

// Loads the next line that is no comment into tokens.line; false at the end.
bool load_line(CopybookTokens& t, CopybookError& error) {
    const int got = next_copybook_line(t.lines, t.line, error);
    if (got < 0) return false;
    t.pos = 0;
    // At the end line keeps its old text, so skip_space must look at at_end before it looks at the
    // line.
    t.at_end = got == 0;
    return true;
}

// 1 when the next line that is no comment continues this one (it is then
// loaded), 0 when not (the reader stays where it was), -1 after an error.
int continued(CopybookTokens& t, CopybookError& error) {
    if (t.lines.format == CopybookFormat::Free) return 0;
    // Looking ahead moves the reader's position and line number; putting the copy back lets
    // load_line read the same line again as a new one.
    const CopybookLines saved = t.lines;
    CopybookLine next;
    const int got = next_copybook_line(t.lines, next, error);
    if (got < 0) return -1;
    if (got == 1 && next.continuation) {
        t.line = next;
        t.pos = 0;
        return 1;
    }
    t.lines = saved;
    return 0;
}

// Skips blanks, separator commas and semicolons, and "*>" comments, across
// lines; false after an error.
bool skip_space(CopybookTokens& t, CopybookError& error) {
    for (;;) {
        if (t.at_end) return true;
        const CopybookLine& l = t.line;
        while (t.pos < l.length) {
            const char c = l.text[t.pos];
            // The end of the line counts as a blank, so a comma in the last place still separates.
            // In "1, 2" the comma is skipped, in "1,5" it is part of the word.
            const char next = t.pos + 1 < l.length ? l.text[t.pos + 1] : ' ';
            if (c == '*' && next == '>') break;
            if (!(is_blank(c) || ((c == ',' || c == ';') && is_blank(next)))) return true;
            ++t.pos;
        }
        if (!load_line(t, error)) return false;
    }
}

bool too_long(const CopybookToken& token, CopybookError& error) {
    error.line = token.line;
    error.column = token.column;
    std::snprintf(error.message, sizeof error.message,
                  "expected a word or literal of at most %d characters", kCopybookMaxLiteral);
    return false;
}

bool append(CopybookToken& token, char c, CopybookError& error) {
    if (token.length >= kCopybookMaxLiteral) return too_long(token, error);
    token.text[token.length++] = c;
    token.text[token.length] = '\0';
    return true;
}

// The rest of a literal opened by quote, the opening quote already taken. In
// fixed format an open literal runs to column 72 and goes on after the first
// quote of a continuation line.
bool read_literal(CopybookTokens& t, char quote, CopybookToken& token, CopybookError& error) {
    for (;;) {
        const CopybookLine& l = t.line;
        while (t.pos < l.length) {
            const char c = l.text[t.pos++];
            if (c != quote) {
                if (!append(token, c, error)) return false;
                continue;
            }
            // Two quotes stand for one inside the literal: 'IT''S' gives IT'S.
            if (t.pos < l.length && l.text[t.pos] == quote) {
                ++t.pos;
                if (!append(token, c, error)) return false;
                continue;
            }
            return true;
        }
        const int more = continued(t, error);
        if (more < 0) return false;
        if (more == 0) {
            error.line = token.line;
            error.column = token.column;
            std::snprintf(error.message, sizeof error.message,
                          "expected the closing %c of the literal", quote);
            return false;
        }
        int i = 0;
        while (i < t.line.length && t.line.text[i] != quote) ++i;
        if (i == t.line.length) {
            error.line = t.line.number;
            error.column = t.line.first_column;
            std::snprintf(error.message, sizeof error.message,
                          "expected %c to go on with the literal", quote);
            return false;
        }
        t.pos = i + 1;
    }
}

bool ends_word(const CopybookLine& l, int pos) {
    const char c = l.text[pos];
    if (is_blank(c) || c == '\'' || c == '"') return true;
    // A period or comma ends a word only before a blank or the end of the line: 9.99 stays whole,
    // and in "9.99." just the last period is left for the next token.
    const char next = pos + 1 < l.length ? l.text[pos + 1] : ' ';
    if (c == '*' && next == '>') return true;
    return (c == '.' || c == ',' || c == ';') && is_blank(next);
}

// A word from the current position; a word that reaches the end of a line
// goes on with the first text of a continuation line.
bool read_word(CopybookTokens& t, CopybookToken& token, CopybookError& error) {
    for (;;) {
        while (t.pos < t.line.length && !ends_word(t.line, t.pos)) {
            if (!append(token, t.line.text[t.pos++], error)) return false;
        }
        // Stopping inside the line means the word has ended; only one that fills the line to its
        // last column can be continued.
        if (t.pos < t.line.length) return true;
        const int more = continued(t, error);
        if (more <= 0) return more == 0;
        while (t.pos < t.line.length && is_blank(t.line.text[t.pos])) ++t.pos;
    }
}

bool read_token(CopybookTokens& t, CopybookToken& token, CopybookError& error) {
    token = CopybookToken{};
    if (!t.started) {
        // The first line is loaded here and not in copybook_tokens, which has no way to report an
        // error.
        t.started = true;
        if (!load_line(t, error)) return false;
    }
    if (!skip_space(t, error)) return false;
    if (t.at_end) {
        token.kind = TokenKind::End;
        token.line = t.lines.number + 1;
        token.column = 1;
        return true;
    }
    const CopybookLine& l = t.line;
    token.line = l.number;
    token.column = l.first_column + t.pos;
    const char c = l.text[t.pos];
    const char next = t.pos + 1 < l.length ? l.text[t.pos + 1] : ' ';
    if (c == '.') {
        ++t.pos;
        token.kind = TokenKind::Period;
        return true;
    }
    if (c == '\'' || c == '"') {
        ++t.pos;
        token.kind = TokenKind::Literal;
        return read_literal(t, c, token, error);
    }
    // The quote must follow the letter directly: X'0F' is one literal with prefix X, while X
    // before a blank is a word. strchr would also match a zero byte, but the line reader has
    // turned control characters into blanks.
    if ((next == '\'' || next == '"') && std::strchr("XxNnGgZz", c) != nullptr) {
        t.pos += 2;
        token.kind = TokenKind::Literal;
        token.prefix = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return read_literal(t, next, token, error);
    }
    token.kind = TokenKind::Word;
    // skip_space and the tests above have dealt with the characters that end a word, so the word
    // gets at least one character and reading moves on.
    return read_word(t, token, error);
}

}  // namespace

CopybookTokens copybook_tokens(const char* text, int size) {
    CopybookTokens t;
    t.lines = copybook_lines(text, size);
    return t;
}

bool next_token(CopybookTokens& tokens, CopybookToken& token, CopybookError& error) {
    if (tokens.has_peeked) {
        tokens.has_peeked = false;
        token = tokens.peeked;
        return true;
    }
    return read_token(tokens, token, error);
}

// A failed read leaves has_peeked unset, so no half-read token is handed out. The pointer refers
// to the slot in tokens, which a later peek overwrites once next_token has taken this one.
bool peek_token(CopybookTokens& tokens, const CopybookToken*& token, CopybookError& error) {
    if (!tokens.has_peeked) {
        if (!read_token(tokens, tokens.peeked, error)) return false;
        tokens.has_peeked = true;
    }
    token = &tokens.peeked;
    return true;
}

// Only the token is raised to upper case, so w must be given in upper case. A literal never
// matches, whatever its text. A shorter token fails at its closing zero and a longer one at the
// last test.
bool token_is(const CopybookToken& token, const char* w) {
    if (token.kind != TokenKind::Word) return false;
    int i = 0;
    for (; w[i] != '\0'; ++i) {
        if (std::toupper(static_cast<unsigned char>(token.text[i])) != w[i]) return false;
    }
    return token.text[i] == '\0';
}

bool token_error(const CopybookToken& token, const char* expected, CopybookError& error) {
    error.line = token.line;
    error.column = token.column;
    switch (token.kind) {
        case TokenKind::End:
            std::snprintf(error.message, sizeof error.message, "expected %s, found the end",
                          expected);
            break;
        case TokenKind::Period:
            std::snprintf(error.message, sizeof error.message, "expected %s, found '.'", expected);
            break;
        case TokenKind::Literal:
            std::snprintf(error.message, sizeof error.message, "expected %s, found a literal",
                          expected);
            break;
        case TokenKind::Word:
            // The found word is cut to 40 characters, which leaves more of the message for what
            // was expected.
            std::snprintf(error.message, sizeof error.message, "expected %s, found %.40s", expected,
                          token.text);
            break;
    }
    return false;
}
