#include "platform/printer/printer_charset.h"

#include <strings.h>

#include "platform/cp437.h"

namespace platform {

bool printer_writes_utf8(const char* setting, bool device, bool locale_utf8) {
    if (setting != nullptr) {
        if (!strcasecmp(setting, "cp437")) return false;
        if (!strcasecmp(setting, "utf-8") || !strcasecmp(setting, "utf8")) return true;
    }
    return !device && locale_utf8;
}

int cp437_to_utf8(const uint8_t* in, int len, uint8_t* out, int* ends) {
    int n = 0;
    for (int i = 0; i < len; ++i) {
        const uint8_t b = in[i];
        if (b < 0x80) {
            out[n++] = b;
        } else {
            // Every glyph of 80h-FFh lies in 0080h-FFFFh: two or three bytes.
            const char32_t c = cp437_glyph(b);
            if (c < 0x800) {
                out[n++] = static_cast<uint8_t>(0xC0 | c >> 6);
            } else {
                out[n++] = static_cast<uint8_t>(0xE0 | c >> 12);
                out[n++] = static_cast<uint8_t>(0x80 | (c >> 6 & 0x3F));
            }
            out[n++] = static_cast<uint8_t>(0x80 | (c & 0x3F));
        }
        ends[i] = n;
    }
    return n;
}

}  // namespace platform
