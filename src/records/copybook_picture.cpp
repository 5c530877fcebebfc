// The symbols of a PICTURE string, their repeat counts, and what they make.
#include "records/copybook_picture.h"

#include <cstring>

#include "records/record_layout.h"

namespace {

// The symbol at s (CR and DB are two letters) and its length in the string.
struct Symbol {
    char c = '\0';  // 'C' for CR, 'D' for DB
    int length = 1;
};

Symbol symbol_at(const char* s) {
    if ((s[0] == 'C' && s[1] == 'R') || (s[0] == 'D' && s[1] == 'B')) return {s[0], 2};
    return {s[0], 1};
}

// What the picture holds so far, as symbols are added.
struct Counts {
    int text = 0;  // X and A
    int nines = 0;
    int edits = 0;  // Z * + - CR DB B 0 / , . $
    int positions = 0;
    int p_before = 0;  // P before the first 9
    int p_after = 0;   // P after the last 9
    int after_v = 0;   // 9s after V
    bool v = false;
    bool point = false;
    int after_point = 0;
    bool sign = false;
};

bool fail(int* where, const char** why, int at, const char* words) {
    *where = at;
    *why = words;
    return false;
}

// The count of "(n)" at s, the parenthesis included in *used; 1 without one.
bool repeat_count(const char* s, int& count, int& used) {
    count = 1;
    used = 0;
    if (s[0] != '(') return true;
    int i = 1;
    long n = 0;
    while (s[i] >= '0' && s[i] <= '9') {
        n = n * 10 + (s[i] - '0');
        if (n > kCopybookMaxRecordLength / 4) return false;
        ++i;
    }
    if (i == 1 || s[i] != ')' || n == 0) return false;
    count = static_cast<int>(n);
    used = i + 1;
    return true;
}

// Adds count of symbol c; false for a symbol that no picture has.
bool add_symbol(Counts& k, char c, int count) {
    switch (c) {
        case 'X':
        case 'A':
            k.text += count;
            k.positions += count;
            return true;
        case '9':
            k.nines += count;
            if (k.v || k.point) k.after_v += count;
            if (k.point) k.after_point += count;
            k.p_after = 0;
            k.positions += count;
            return true;
        case 'S':
            k.sign = true;
            return true;
        case 'V':
            k.v = true;
            return true;
        case 'P':
            if (k.nines == 0)
                k.p_before += count;
            else
                k.p_after += count;
            return true;
        case 'C':
        case 'D':
            k.edits += 1;
            k.positions += 2 * count;
            return true;
        case '.':
            k.point = true;
            k.edits += count;
            k.positions += count;
            return true;
        case 'Z':
        case '*':
            k.edits += count;
            k.positions += count;
            if (k.v || k.point) k.after_v += count;
            return true;
        case '+':
        case '-':
        case 'B':
        case '0':
        case '/':
        case ',':
        case '$':
            k.edits += count;
            k.positions += count;
            return true;
        default:
            return false;
    }
}

void finish(const Counts& k, Picture& p) {
    p.positions = k.positions;
    p.sign = k.sign;
    p.digits = k.nines;
    if (k.text > 0) {
        p.kind = PictureClass::Text;
        return;
    }
    p.kind = k.edits > 0 ? PictureClass::Edited : PictureClass::Numeric;
    // Leading P stand for zeros after an implied point before them.
    if (k.p_after > 0)
        p.scale = -k.p_after;
    else if (k.p_before > 0)
        p.scale = k.p_before + k.nines;
    else
        p.scale = k.after_v;
}

}  // namespace

bool parse_picture(const char* pic, Picture& picture, int* where, const char** why) {
    picture = Picture{};
    Counts k;
    const int n = static_cast<int>(std::strlen(pic));
    if (n == 0) return fail(where, why, 0, "a picture string");
    for (int i = 0; i < n;) {
        const Symbol s = symbol_at(pic + i);
        int count = 1, used = 0;
        if (!repeat_count(pic + i + s.length, count, used))
            return fail(where, why, i + s.length, "a repeat count (n) from 1");
        if ((s.c == 'S' && (i > 0 || count > 1)) || (s.c == 'V' && (k.v || count > 1)))
            return fail(where, why, i, "S only first and V only once in a picture");
        if (!add_symbol(k, s.c, count))
            return fail(where, why, i, "picture symbols (X A 9 S V P Z * + - CR DB B 0 / , . $)");
        if (k.positions > kCopybookMaxRecordLength) return fail(where, why, i, "a shorter picture");
        i += s.length + used;
    }
    if (k.text > 0 && (k.sign || k.v || k.p_before + k.p_after > 0))
        return fail(where, why, 0, "a picture of text (X, A) or of a number (9 S V P), not both");
    if (k.text == 0 && k.nines == 0 && k.edits == 0)
        return fail(where, why, 0, "a 9 in the picture of a number");
    finish(k, picture);
    if (picture.kind != PictureClass::Text && picture.digits > kCopybookMaxDigits)
        return fail(where, why, 0, "a number of at most 38 digits");
    return true;
}
