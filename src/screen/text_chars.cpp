// UTF-8 text and its characters on the PC screen.
#include "screen/text_chars.h"

#include <cstring>

#include "platform/cp437.h"
#include "screen/screen.h"

uint8_t stand_in_byte(char32_t c) {
    if (c < 0x80) return static_cast<uint8_t>(c);
    const int pc = platform::cp437_from_typed(c);
    return pc < 0 ? '?' : static_cast<uint8_t>(pc);
}

int decode_utf8(const char* bytes, size_t len, char32_t* out, int cap) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    int n = 0;
    size_t i = 0;
    while (i < len && n < cap) {
        const unsigned char b = p[i];
        int follow = 0;
        char32_t c = b;
        char32_t least = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            follow = 1, c = b & 0x1F, least = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            follow = 2, c = b & 0x0F, least = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            follow = 3, c = b & 0x07, least = 0x10000;
        } else if (b >= 0x80) {
            follow = -1;  // a continuation byte or a byte UTF-8 never uses
        }
        bool valid = follow >= 0 && i + size_t(follow) < len;
        for (int k = 1; valid && k <= follow; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) valid = false;
            c = c << 6 | (p[i + k] & 0x3F);
        }
        if (valid && follow > 0 && (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)))
            valid = false;
        out[n++] = valid ? c : U'?';
        i += valid ? size_t(follow) + 1 : 1;
    }
    return n;
}

int encode_utf8(const char32_t* chars, int n, char* out, int cap) {
    int len = 0;
    for (int i = 0; i < n; ++i) {
        const char32_t c = chars[i];
        unsigned char piece[4];
        int k = 0;
        if (c < 0x80) {
            piece[k++] = static_cast<unsigned char>(c);
        } else if (c < 0x800) {
            piece[k++] = static_cast<unsigned char>(0xC0 | c >> 6);
            piece[k++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            if (c >= 0xD800 && c <= 0xDFFF) return -1;
            piece[k++] = static_cast<unsigned char>(0xE0 | c >> 12);
            piece[k++] = static_cast<unsigned char>(0x80 | (c >> 6 & 0x3F));
            piece[k++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else if (c <= 0x10FFFF) {
            piece[k++] = static_cast<unsigned char>(0xF0 | c >> 18);
            piece[k++] = static_cast<unsigned char>(0x80 | (c >> 12 & 0x3F));
            piece[k++] = static_cast<unsigned char>(0x80 | (c >> 6 & 0x3F));
            piece[k++] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        } else {
            return -1;
        }
        if (len + k >= cap) return -1;
        std::memcpy(out + len, piece, size_t(k));
        len += k;
    }
    if (cap <= 0) return -1;
    out[len] = '\0';
    return len;
}

void put_chars(const char32_t* chars, int n) {
    for (int i = 0; i < n; ++i)
        put_wide_char(stand_in_byte(chars[i]), chars[i] >= 0x80 ? chars[i] : 0);
}

void put_utf8_padded(const char* text, int width) {
    char32_t chars[256];
    if (width > 256) width = 256;
    const int n = decode_utf8(text, std::strlen(text), chars, width);
    put_chars(chars, n);
    for (int i = n; i < width; ++i) put_char(' ');
}
