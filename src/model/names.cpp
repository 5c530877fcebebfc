// The names of the viewed file and of the report: kept whole for opening and
// creating, and shown in the 37-character field.
#include "model/names.h"

#include <cstdint>
#include <cstring>

#include "model/charset.h"
#include "model/file_state.h"
#include "screen/text_chars.h"

void set_path(char* path, const char* name) {
    size_t n = std::strlen(name);
    if (n > NAME_PATH_MAX) n = NAME_PATH_MAX;
    std::memcpy(path, name, n);
    path[n] = '\0';
}

void set_viewed_name(const char* name) {
    set_path(files.file_path, name);
    name_to_field(files.file_path, files.file_name);
    if (charset.utf8) {
        name_to_chars(files.file_path, files.file_name_chars);
    }
    files.file_name_filled = true;
}

void name_to_field(const char* name, char* field) {
    const size_t n = std::strlen(name);
    std::memset(field, ' ', NAME_FIELD_LEN);
    field[NAME_FIELD_LEN] = '\0';
    if (n <= NAME_FIELD_LEN) {
        std::memcpy(field, name, n);
        return;
    }
    field[0] = '<';
    std::memcpy(field + 1, name + n - (NAME_FIELD_LEN - 1), NAME_FIELD_LEN - 1);
}

int name_length(const char* field) {
    int n = 0;
    while (n < NAME_FIELD_LEN && field[n] != ' ' && field[n] != '\0') ++n;
    return n;
}

namespace {

// The length of the well-formed UTF-8 sequence at p (of at most left bytes,
// its first byte 80h or more) that is a printable character, or 0.
size_t utf8_letter_length(const unsigned char* p, size_t left) {
    char32_t c = 0;
    const size_t n = utf8_char_length(p, left, c);
    if (c < 0xA0) return 0;  // C1 controls
    return n;
}

}  // namespace

const char* printable_text(const char* text, char* out, size_t size, bool utf8) {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    size_t left = std::strlen(text);
    size_t used = 0;
    while (left > 0) {
        size_t n = 1;
        const unsigned char b = *p;
        const bool control = b < 0x20 || b == 0x7F;
        if (utf8 && b >= 0x80) n = utf8_letter_length(p, left);
        if (used + (n == 0 ? 1 : n) >= size) break;
        if (control || n == 0) {
            out[used++] = '?';
            n = 1;
        } else {
            std::memcpy(out + used, p, n);
            used += n;
        }
        p += n;
        left -= n;
    }
    out[used] = '\0';
    return out;
}
namespace {

constexpr size_t kTail = 4 * NAME_FIELD_LEN + 4;

// The characters of a name's end: at most its last kTail bytes, decoded from
// a little before what is shown, so that a cut character there becomes '?'
// no further than the front of what is shown. Returns the count; *whole says
// whether they are the whole name.
int tail_chars(const char* name, char32_t* chars, bool* whole) {
    const size_t len = std::strlen(name);
    const size_t from = len > kTail ? len - kTail : 0;
    const int n = decode_utf8(name + from, len - from, chars, static_cast<int>(kTail));
    // A tail taken from the middle may begin inside a character: its stray
    // continuation bytes are no characters of the name's end.
    int first = 0;
    if (from > 0)
        while (first < n && chars[first] == '?' && (name[from + first] & 0xC0) == 0x80) ++first;
    for (int i = first; i < n; ++i) chars[i - first] = chars[i];
    *whole = from == 0;
    return n - first;
}

}  // namespace

void name_to_chars(const char* name, char32_t* field) {
    char32_t chars[kTail];
    bool whole = false;
    const int n = tail_chars(name, chars, &whole);
    for (int i = 0; i < NAME_FIELD_LEN; ++i) field[i] = ' ';
    if (whole && n <= NAME_FIELD_LEN) {
        for (int i = 0; i < n; ++i) field[i] = chars[i];
        return;
    }
    field[0] = '<';
    for (int i = 1; i < NAME_FIELD_LEN; ++i) field[i] = chars[n - (NAME_FIELD_LEN - i)];
}

int name_in_columns(const char* name, char32_t* shown) {
    char32_t chars[kTail];
    bool whole = false;
    const int n = tail_chars(name, chars, &whole);
    int columns = 0;
    for (int i = 0; i < n; ++i) columns += char_cells(chars[i]);
    if (whole && columns <= NAME_FIELD_LEN) {
        for (int i = 0; i < n; ++i) shown[i] = chars[i];
        return n;
    }
    // The longest end that fits beside the cut mark; where a character two
    // columns wide would stand across the cut, a blank takes its column.
    int first = n;
    columns = 0;
    while (first > 0 && columns + char_cells(chars[first - 1]) <= NAME_FIELD_LEN - 1)
        columns += char_cells(chars[--first]);
    int count = 0;
    shown[count++] = '<';
    for (; columns < NAME_FIELD_LEN - 1; ++columns) shown[count++] = ' ';
    for (int i = first; i < n; ++i) shown[count++] = chars[i];
    return count;
}

int name_length(const char32_t* field) {
    int n = 0;
    while (n < NAME_FIELD_LEN && field[n] != ' ' && field[n] != 0) ++n;
    return n;
}
