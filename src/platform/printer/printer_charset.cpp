#include "platform/printer/printer_charset.h"

#include <strings.h>

#include "platform/cp437.h"
#include "platform/utf8.h"

namespace platform {

bool printer_writes_utf8(const char* setting, bool device, bool locale_utf8) {
    if (setting != nullptr) {
        if (!strcasecmp(setting, "cp437")) return false;
        if (!strcasecmp(setting, "utf-8") || !strcasecmp(setting, "utf8")) return true;
    }
    return !device && locale_utf8;
}

namespace {

// Writes c (at most 10FFFFh) as UTF-8 at out; returns the number of bytes. A
// character beyond that, or a surrogate, is written as '?'.
int put_utf8(char32_t c, uint8_t* out) {
    if (!utf8_encodable(c)) c = '?';
    return static_cast<int>(utf8_encode(c, reinterpret_cast<char*>(out)));
}

}  // namespace

int cp437_to_utf8(const uint8_t* in, int len, uint8_t* out, int* ends) {
    return line_to_utf8(in, nullptr, len, out, ends);
}

int line_to_utf8(const uint8_t* in, const char32_t* chars, int len, uint8_t* out, int* ends) {
    int n = 0;
    for (int i = 0; i < len; ++i) {
        const uint8_t b = in[i];
        const char32_t c = chars ? chars[i] : 0;
        if (c == kPrintAsIs || (c == 0 && b < 0x80)) {
            out[n++] = b;
        } else {
            n += put_utf8(c != 0 ? c : cp437_glyph(b), out + n);
        }
        ends[i] = n;
    }
    return n;
}

}  // namespace platform
