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

namespace {

// Writes c (at most 10FFFFh) as UTF-8 at out; returns the number of bytes. A
// character beyond that, or a surrogate, is written as '?'.
int put_utf8(char32_t c, uint8_t* out) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = '?';
    if (c < 0x80) {
        out[0] = static_cast<uint8_t>(c);
        return 1;
    }
    int n = c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    static constexpr uint8_t kLead[] = {0, 0, 0xC0, 0xE0, 0xF0};
    for (int k = n - 1; k > 0; --k, c >>= 6) out[k] = static_cast<uint8_t>(0x80 | (c & 0x3F));
    out[0] = static_cast<uint8_t>(kLead[n] | c);
    return n;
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
