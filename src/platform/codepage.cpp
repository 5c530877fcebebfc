#include "platform/codepage.h"

#include <iconv.h>

#include <cstring>

#include "platform/cp437.h"

namespace platform {

namespace {

// The code pages users' EBCDIC data comes in: US, Unix services, international,
// German, Nordic, Italian, Spanish, UK, French, Icelandic, and the euro pages.
constexpr const char* kCodePages[] = {
    "IBM037",  "IBM1047", "IBM500",  "IBM273",  "IBM277",  "IBM278",  "IBM280",
    "IBM284",  "IBM285",  "IBM297",  "IBM871",  "IBM1140", "IBM1141", "IBM1142",
    "IBM1143", "IBM1144", "IBM1145", "IBM1146", "IBM1147", "IBM1148", "IBM1149",
};

// The character of one code, or -1 when the code page has none.
long decode(iconv_t cd, uint8_t code) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in[1] = {static_cast<char>(code)};
    unsigned char out[8] = {};
    char* in_p = in;
    char* out_p = reinterpret_cast<char*>(out);
    size_t in_left = 1, out_left = sizeof out;
    if (iconv(cd, &in_p, &in_left, &out_p, &out_left) == static_cast<size_t>(-1)) return -1;
    if (in_left != 0 || sizeof out - out_left != 4) return -1;  // one code, one character
    return static_cast<long>(out[0] | out[1] << 8 | out[2] << 16 |
                             static_cast<unsigned long>(out[3]) << 24);
}

// The CP437 byte whose glyph is exactly c and that the screen shows as a
// character, or -1: no controls, and neither 7Fh nor the no-break space FFh.
int shown_byte(long c) {
    if (c >= 0x20 && c <= 0x7E) return static_cast<int>(c);
    if (c < 0xA0) return -1;  // C0 and C1 controls, DEL
    for (int b = 0x80; b <= 0xFE; ++b)
        if (cp437_glyph(static_cast<uint8_t>(b)) == static_cast<char32_t>(c)) return b;
    return -1;
}

}  // namespace

bool ebcdic_code_page(const char* name, uint8_t shown[256], bool known[256]) {
    iconv_t cd = iconv_open("UTF-32LE", name);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    long chars[256];
    for (int b = 0; b < 256; ++b) chars[b] = decode(cd, static_cast<uint8_t>(b));
    iconv_close(cd);
    if (chars[0x40] != ' ' || chars[0xC1] != 'A') return false;
    for (int b = 0; b < 256; ++b) {
        const int s = chars[b] < 0 ? -1 : shown_byte(chars[b]);
        known[b] = s >= 0;
        shown[b] = static_cast<uint8_t>(s >= 0 ? s : ' ');
    }
    return true;
}

void each_ebcdic_code_page(void (*each)(const char* name, void* context), void* context) {
    uint8_t shown[256];
    bool known[256];
    for (const char* name : kCodePages)
        if (ebcdic_code_page(name, shown, known)) each(name, context);
}

}  // namespace platform
