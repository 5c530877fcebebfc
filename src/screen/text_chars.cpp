// UTF-8 text and its characters on the PC screen.
#include "screen/text_chars.h"

#include <cstring>

#include "platform/char_columns.h"
#include "platform/cp437.h"
#include "platform/utf8.h"
#include "screen/screen.h"

uint8_t stand_in_byte(char32_t c) {
    if (c < 0x80) return static_cast<uint8_t>(c);
    const int pc = platform::cp437_from_typed(c);
    return pc < 0 ? '?' : static_cast<uint8_t>(pc);
}

// On a 0 return c may already hold a partial code, so callers must test the length before using
// it.
size_t utf8_char_length(const unsigned char* p, size_t left, char32_t& c) {
    const unsigned char b = p[0];
    size_t n;
    char32_t least;
    if (b < 0x80) {
        c = b;
        return 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        // least is the smallest code that needs n bytes. The lead bytes C0h and C1h could only
        // start codes below 80h, so the range begins at C2h.
        n = 2, c = b & 0x1F, least = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3, c = b & 0x0F, least = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4, c = b & 0x07, least = 0x10000;
    } else {
        return 0;  // a continuation byte or a byte UTF-8 never uses
    }
    // Must come before the loop, which would otherwise read past the left bytes.
    if (n > left) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((p[k] & 0xC0) != 0x80) return 0;
        c = c << 6 | (p[k] & 0x3F);
    }
    // E0 80 AF passes the loop but yields 2Fh, below 800h, so it is refused here as overlong.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return n;
}

int decode_utf8(const char* bytes, size_t len, char32_t* out, int cap) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    int n = 0;
    size_t i = 0;
    while (i < len && n < cap) {
        char32_t c = 0;
        const size_t length = utf8_char_length(p + i, len - i, c);
        out[n++] = length > 0 ? c : U'?';
        // A refused byte is skipped alone, so the loop always advances and a valid character after
        // it survives: E2 82 41 gives '?', '?', 'A'.
        i += length > 0 ? length : 1;
    }
    return n;
}

int encode_utf8(const char32_t* chars, int n, char* out, int cap) {
    int len = 0;
    for (int i = 0; i < n; ++i) {
        const char32_t c = chars[i];
        if (!platform::utf8_encodable(c)) return -1;
        char piece[4];
        const int k = static_cast<int>(platform::utf8_encode(c, piece));
        // The equality keeps one byte for the NUL: three bytes fit a cap of 4, not of 3.
        if (len + k >= cap) return -1;
        std::memcpy(out + len, piece, size_t(k));
        len += k;
    }
    if (cap <= 0) return -1;
    out[len] = '\0';
    return len;
}

int char_cells(char32_t c) {
    // Must agree with the count put_text_char returns, since put_utf8_padded measures with this
    // before it draws.
    return c >= 0x80 && platform::char_columns(c) == 2 ? 2 : 1;
}

int put_text_char(char32_t c) {
    if (c < 0x80) {
        put_char(static_cast<uint8_t>(c));
        return 1;
    }
    const int columns = platform::char_columns(c);
    if (columns == 2) {
        // Video memory holds characters of the BMP; any other stands in for itself.
        put_wide_char(stand_in_byte(c), c <= 0xFFFF ? c : 0);
        if (c <= 0xFFFF) {
            put_second_cell();
        } else {
            put_char(' ');
        }
        return 2;
    }
    put_wide_char(stand_in_byte(c), columns == 1 ? c : 0);
    return 1;
}

int put_chars(const char32_t* chars, int n) {
    int cells = 0;
    for (int i = 0; i < n; ++i) cells += put_text_char(chars[i]);
    return cells;
}

void put_utf8_padded(const char* text, int width) {
    char32_t chars[256];
    if (width > 256) width = 256;
    // Each character takes at least one cell, so width characters are enough to fill the field.
    const int n = decode_utf8(text, std::strlen(text), chars, width);
    int used = 0;
    // With width 5 and three two-column characters, two are drawn, the third would reach 6, and
    // one blank follows.
    for (int i = 0; i < n && used + char_cells(chars[i]) <= width; ++i)
        used += put_text_char(chars[i]);
    for (; used < width; ++used) put_char(' ');
}
