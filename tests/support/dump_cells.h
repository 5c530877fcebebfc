// Where the main screen's dump puts a byte, and what a screen holds there:
// for tests that look at single cells of a screen seen at a key.
#pragma once
#include <cstdint>
#include <string>

#include "platform/video.h"

// The characters of a 1-based row, columns from..to.
inline std::string text_of(const platform::VideoMemory& s, int row, int from, int to) {
    std::string out;
    for (int c = from; c <= to; ++c) out += static_cast<char>(s.cells[row - 1][c - 1].ch);
    return out;
}

inline uint8_t attr_of(const platform::VideoMemory& s, int row, int col) {
    return s.cells[row - 1][col - 1].attr;
}

// Screen columns of byte b (0-255) of the dump: its two hex digits and its character.
struct ByteCells {
    int row, hex, chr;
};
inline ByteCells cells_of(int b) {
    const int i = b % 16;
    return {3 + b / 16, 9 + 5 * (i / 2) + 2 * (i % 2), 53 + i};
}
