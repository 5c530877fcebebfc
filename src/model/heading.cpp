/*
 * Builds the name and mode texts of a printed heading in the caller's buffer, replacing characters
 * of the name that could disturb the printer or the column count.
 */
#include "model/heading.h"

#include <cstdio>

#include "model/names.h"
#include "platform/char_columns.h"
#include "screen/text_chars.h"

namespace {

// A character that would act on a printer or take no column of its own.
bool unprintable(char32_t c) {
    return c < 0x20 || c == 0x7F || (c >= 0x80 && platform::char_columns(c) < 1);
}

}  // namespace

const char* heading_name(char* out, size_t size, bool utf8_names) {
    if (!utf8_names) return printable_text(files.file_name, out, size, false);
    char32_t shown[NAME_FIELD_LEN];
    const int n = name_in_columns(files.file_path, shown);
    int columns = 0;
    for (int i = 0; i < n; ++i) {
        // Replaced before counting, so that columns measures what is printed.
        if (unprintable(shown[i])) shown[i] = '?';
        columns += char_cells(shown[i]);
    }
    int len = encode_utf8(shown, n, out, static_cast<int>(size));
    if (len < 0) len = 0;
    // Padding goes by columns, not bytes: a name of 10 columns gets 27 blanks in the 37-column
    // field. The + 1 keeps room for the NUL.
    if (files.file_name_filled)
        for (; columns < NAME_FIELD_LEN && static_cast<size_t>(len) + 1 < size; ++columns)
            out[len++] = ' ';
    out[len] = '\0';
    return out;
}

const char* heading_mode(char* out, size_t size, CharMode mode, const char* code_page) {
    if (code_page[0] == '\0') {
        std::snprintf(out, size, "%s", mode == CharMode::Ebcdic ? "EBCDIC" : "ASCII");
    } else {
        // The blank after ASCII makes it as long as EBCDIC, so the code page starts in the same
        // column.
        std::snprintf(out, size, "%s %s", mode == CharMode::Ebcdic ? "EBCDIC" : "ASCII ",
                      code_page);
    }
    return out;
}
