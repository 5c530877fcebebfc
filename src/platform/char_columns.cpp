/*
 * Measures characters with the C library's width tables and decides from them how each cell of a
 * row is shown. The tables come from a UTF-8 locale opened once, at the first character beyond
 * ASCII. Both halves of a two-column character are judged by the same test, so they are shown as a
 * pair or not at all.
 */
#include "platform/char_columns.h"

#include <locale.h>
#include <pthread.h>

#include <cwchar>

namespace platform {

namespace {

// The widths of one UTF-8 locale whatever the program's own locale: every
// UTF-8 locale of the C library has the same, and a terminal draws by them.
locale_t g_utf8_locale = static_cast<locale_t>(nullptr);
pthread_once_t g_utf8_locale_once = PTHREAD_ONCE_INIT;

void open_utf8_locale() {
    static const char* const kNames[] = {"C.UTF-8", "C.utf8", "en_US.UTF-8"};
    for (const char* name : kNames) {
        g_utf8_locale = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr));
        if (g_utf8_locale != static_cast<locale_t>(nullptr)) return;
    }
}

locale_t utf8_locale() {
    pthread_once(&g_utf8_locale_once, open_utf8_locale);
    return g_utf8_locale;
}

bool two_columns_with_next(const Cell* row, int col, int cols) {
    const uint16_t w = row[col].wide;
    return w != 0 && w != kSecondCell && col + 1 < cols && row[col + 1].wide == kSecondCell &&
           char_columns(w) == 2;
}

}  // namespace

int char_columns(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return -1;
    if (c < 0x7F) return 1;
    const locale_t loc = utf8_locale();
    // With no UTF-8 locale, each remaining character counts as one column.
    if (loc == static_cast<locale_t>(nullptr)) return 1;
    // uselocale changes only the calling thread's locale; the old one is put back right after the
    // lookup.
    const locale_t old = uselocale(loc);
    const int n = wcwidth(static_cast<wchar_t>(c));
    uselocale(old);
    return n;
}

CellShape cell_shape(const Cell* row, int col, int cols) {
    const uint16_t w = row[col].wide;
    if (w == 0) return CellShape::Byte;
    // A second cell is judged from its left neighbour; in column 0 it has none and falls back to
    // its byte.
    if (w == kSecondCell)
        return col > 0 && two_columns_with_next(row, col - 1, cols) ? CellShape::Covered
                                                                    : CellShape::Byte;
    if (char_columns(w) == 1) return CellShape::Wide;
    return two_columns_with_next(row, col, cols) ? CellShape::Wide : CellShape::Byte;
}

}  // namespace platform
