// Character classes of every byte value. A byte of 80h or more has the classes of
// the byte 80h lower.
#pragma once
#include <cstdint>

constexpr uint8_t low7(uint8_t c) {
    return c & 0x7F;
}
constexpr bool is_upper(uint8_t c) {
    return low7(c) >= 'A' && low7(c) <= 'Z';
}
constexpr bool is_lower(uint8_t c) {
    return low7(c) >= 'a' && low7(c) <= 'z';
}
constexpr bool is_alpha(uint8_t c) {
    return is_upper(c) || is_lower(c);
}
constexpr bool is_digit(uint8_t c) {
    return low7(c) >= '0' && low7(c) <= '9';
}
constexpr bool is_alnum(uint8_t c) {
    return is_alpha(c) || is_digit(c);
}
constexpr bool is_hex_digit(uint8_t c) {
    return is_digit(c) || (low7(c) >= 'A' && low7(c) <= 'F') || (low7(c) >= 'a' && low7(c) <= 'f');
}
constexpr bool is_blank(uint8_t c) {
    return low7(c) == ' ';
}
constexpr bool is_control(uint8_t c) {
    return low7(c) < 0x20 || low7(c) == 0x7F;
}
constexpr bool is_punct(uint8_t c) {
    return !is_control(c) && !is_blank(c) && !is_alnum(c);
}
constexpr bool is_printable(uint8_t c) {
    return !is_control(c);
}
