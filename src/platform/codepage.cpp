#include "platform/codepage.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

#include "platform/cp437.h"
#include "platform/locale_charset.h"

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

bool code_page_chars(const char* name, char32_t chars[256]) {
    iconv_t cd = iconv_open("UTF-32LE", name);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    for (int b = 0; b < 256; ++b) {
        const long c = decode(cd, static_cast<uint8_t>(b));
        // The soft hyphen (CAh in the Latin-1 pages) is a format character that
        // terminals draw in no cell or in one: it shows as a blank, as before.
        const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xAD;
        chars[b] = c < 0 || control || c > 0x10FFFF ? 0 : static_cast<char32_t>(c);
    }
    iconv_close(cd);
    return true;
}

CharsetKind charset_kind(const char* name) {
    iconv_t cd = iconv_open("UTF-32LE", name);
    if (cd == reinterpret_cast<iconv_t>(-1)) return CharsetKind::Unknown;
    // A byte that begins a character without being one (iconv wants more input)
    // marks a set of more than one byte a character.
    bool multi_byte = false;
    for (int b = 0; b < 256 && !multi_byte; ++b) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char in[1] = {static_cast<char>(b)};
        char out[16];
        char* in_p = in;
        char* out_p = out;
        size_t in_left = 1, out_left = sizeof out;
        if (iconv(cd, &in_p, &in_left, &out_p, &out_left) == static_cast<size_t>(-1))
            multi_byte = errno == EINVAL;
        else
            multi_byte = sizeof out - out_left != 4;  // a shift state, or a byte order mark
    }
    iconv_close(cd);
    if (!multi_byte) return CharsetKind::SingleByte;
    // UTF-8 by what it does with a two-byte and a three-byte character.
    const char32_t sample[] = {U'A', 0xE9, 0x20AC};
    uint8_t coded[16];
    int length = 0, lacking = 0;
    const bool utf8 = code_page_encode(name, sample, 3, coded, sizeof coded, &length, &lacking) &&
                      length == 6 && !std::memcmp(coded, "A\xC3\xA9\xE2\x82\xAC", 6);
    return utf8 ? CharsetKind::Utf8 : CharsetKind::MultiByte;
}

bool code_page_encode(const char* name, const char32_t* text, int n, uint8_t* out, int cap,
                      int* length, int* lacking) {
    *length = 0;
    iconv_t cd = iconv_open(name, "UTF-32LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        *lacking = -2;
        return false;
    }
    // UTF-32LE in four bytes per character, whatever the host's order.
    constexpr int kMaxText = 1024;
    unsigned char in[4 * kMaxText];
    if (n > kMaxText) n = kMaxText;
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 4; ++k) in[4 * i + k] = static_cast<unsigned char>(text[i] >> (8 * k));
    char* in_p = reinterpret_cast<char*>(in);
    char* out_p = reinterpret_cast<char*>(out);
    size_t in_left = 4 * size_t(n), out_left = size_t(cap);
    const size_t r = iconv(cd, &in_p, &in_left, &out_p, &out_left);
    const int err = errno;
    iconv_close(cd);
    *length = cap - int(out_left);
    if (r != static_cast<size_t>(-1)) return true;
    *lacking = err == E2BIG ? -1 : int((reinterpret_cast<unsigned char*>(in_p) - in) / 4);
    return false;
}

int decode_locale_text(const char* text, char32_t* out, int cap) {
    char charset[64];
    locale_charset(charset, sizeof charset);
    // The C locale's ASCII (or no locale) is read as UTF-8: a name typed in
    // UTF-8 still works.
    if (!*charset || !std::strcmp(charset, "ANSI_X3.4-1968")) std::strcpy(charset, "UTF-8");
    iconv_t cd = iconv_open("UTF-32LE", charset);
    if (cd == reinterpret_cast<iconv_t>(-1)) return -1;
    constexpr int kMaxText = 1024;
    unsigned char bytes[4 * kMaxText];
    if (cap > kMaxText) cap = kMaxText;
    char* in_p = const_cast<char*>(text);
    char* out_p = reinterpret_cast<char*>(bytes);
    size_t in_left = std::strlen(text), out_left = 4 * size_t(cap);
    const size_t r = iconv(cd, &in_p, &in_left, &out_p, &out_left);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1) || in_left != 0) return -1;
    const int n = int((4 * size_t(cap) - out_left) / 4);
    for (int i = 0; i < n; ++i)
        out[i] = char32_t(bytes[4 * i]) | char32_t(bytes[4 * i + 1]) << 8 |
                 char32_t(bytes[4 * i + 2]) << 16 | char32_t(bytes[4 * i + 3]) << 24;
    return n;
}

void each_ebcdic_code_page(void (*each)(const char* name, void* context), void* context) {
    uint8_t shown[256];
    bool known[256];
    for (const char* name : kCodePages)
        if (ebcdic_code_page(name, shown, known)) each(name, context);
}

}  // namespace platform
