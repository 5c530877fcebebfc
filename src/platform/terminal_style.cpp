/*
 * Turns a PC attribute byte into a style, and a style into the escape sequence that sets it.
 * cell_style splits the byte, with separate rules for monochrome. sgr_for_style builds the
 * sequence, taking its colour numbers through ansi_colour.
 */
#include "platform/terminal_style.h"

#include <cstdio>

namespace platform {

CellStyle cell_style(uint8_t attr, bool monochrome) {
    CellStyle s;
    s.bright = attr & 0x08;
    s.blink = attr & 0x80;
    if (!monochrome) {
        s.fg = attr & 0x07;
        s.bg = (attr >> 4) & 0x07;
        return s;
    }
    const uint8_t fg = attr & 0x07, bg = (attr >> 4) & 0x07;
    if (bg == 7 && fg == 0) {
        s.fg = 0;
        s.bg = 7;
    } else if (fg == 0 && bg == 0) {
        s.fg = s.bg = 0;
        s.bright = false;
    } else {
        s.underline = fg == 1 && bg == 0;
    }
    return s;
}

int ansi_colour(int pc_colour) {
    // The PC has blue in bit 0 and red in bit 2, ANSI the reverse: 1 becomes 4 and 6 becomes 3.
    static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return kAnsi[pc_colour & 7];
}

size_t sgr_for_style(const CellStyle& s, ColourDepth depth, char* out, size_t cap) {
    char parts[32] = "\033[0";
    size_t n = 3;
    auto add = [&](int code) { n += std::snprintf(parts + n, sizeof parts - n, ";%d", code); };
    if (s.bright && depth != ColourDepth::Sixteen) add(1);
    if (s.underline) add(4);
    if (s.blink) add(5);
    if (depth == ColourDepth::None) {
        if (s.bg != 0) add(7);
    } else {
        // Bright 6 on 1 gives 0;93;44 at Sixteen and 0;1;33;44 at another colour depth.
        const int fg = ansi_colour(s.fg);
        add(s.bright && depth == ColourDepth::Sixteen ? 90 + fg : 30 + fg);
        add(40 + ansi_colour(s.bg));
    }
    const int len = std::snprintf(out, cap, "%sm", parts);
    return len > 0 && size_t(len) < cap ? size_t(len) : 0;
}

}  // namespace platform
