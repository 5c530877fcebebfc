#include "platform/char_width.h"

#include <locale.h>

#include <cwchar>

namespace platform {

namespace {

// The locale whose tables give the widths, made at the first question (on the
// screen's thread, the only one that asks); null where the system has none.
locale_t g_width_locale = static_cast<locale_t>(nullptr);
bool g_width_locale_tried = false;

locale_t width_locale() {
    if (!g_width_locale_tried) {
        g_width_locale_tried = true;
        constexpr const char* kNames[] = {"C.UTF-8", "en_US.UTF-8"};
        for (const char* name : kNames) {
            g_width_locale = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr));
            if (g_width_locale != static_cast<locale_t>(nullptr)) break;
        }
    }
    return g_width_locale;
}

}  // namespace

bool one_cell_char(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c > 0xFFFF) return false;
    if (c < 0x7F) return true;
    const locale_t loc = width_locale();
    // Without tables, the scripts below the combining marks are taken as one cell.
    if (loc == static_cast<locale_t>(nullptr)) return c < 0x300;
    const locale_t before = uselocale(loc);
    const bool one = wcwidth(static_cast<wchar_t>(c)) == 1;
    uselocale(before);
    return one;
}

}  // namespace platform
