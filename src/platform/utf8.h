// UTF-8 for the terminal, the printer and the screen's text fields.
#pragma once
#include <cstddef>

namespace platform {

// True for a Unicode scalar value: at most 10FFFFh and no surrogate.
constexpr bool utf8_encodable(char32_t c) {
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

// Appends the UTF-8 form of c to out; returns the number of bytes (1-4).
size_t utf8_encode(char32_t c, char* out);

}  // namespace platform
