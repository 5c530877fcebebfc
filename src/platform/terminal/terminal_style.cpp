/*
 * Turns PC attribute bytes into SGR sequences in two steps. cell_style() decodes the byte into a
 * CellStyle, and rendition() reduces that to the switches and colour codes that a terminal of the
 * given depth can show. sgr_for_style() writes such a rendition from a reset, while sgr_change()
 * compares two of them and writes the difference. Both gather their codes in an SgrParams, so a
 * call yields one sequence at most.
 */
#include "platform/terminal/terminal_style.h"

#include <cstring>

namespace platform {

CellStyle cell_style(uint8_t attr, bool monochrome) {
    CellStyle s;
    s.bright = attr & 0x08;
    s.blink = attr & 0x80;
    if (!monochrome) {
        // Attribute 1Eh gives fg 6, bg 1 and bright.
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
        // Without this, 08h would count as bright, and bold could make it visible.
        s.bright = false;
    } else {
        s.underline = fg == 1 && bg == 0;
    }
    return s;
}

int ansi_colour(int pc_colour) {
    // PC colours keep blue in bit 0 and red in bit 2, ANSI the other way round: 6 (110b) becomes 3
    // (011b).
    static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return kAnsi[pc_colour & 7];
}

namespace {

// SGR parameters gathered into one sequence (codes are below 100).
struct SgrParams {
    // Even six codes of two digits take only 2 + 12 + 5 + 1 = 20 characters.
    char text[48] = "\033[";
    size_t n = 2;
    bool any = false;
    void add(int code) {
        if (any) text[n++] = ';';
        if (code >= 10) text[n++] = char('0' + code / 10);
        text[n++] = char('0' + code % 10);
        any = true;
    }
    size_t finish(char* out, size_t cap) {
        if (!any) {
            if (cap > 0) out[0] = 0;
            return 0;
        }
        text[n++] = 'm';
        if (n >= cap) return 0;
        std::memcpy(out, text, n);
        out[n] = 0;
        return n;
    }
};

// What a style sets on a terminal of this depth: bold, underline, blink,
// reverse, and the colour codes (0 where the depth has no colours).
struct Rendition {
    bool bold, underline, blink, reverse;
    int fg, bg;
};

Rendition rendition(const CellStyle& s, ColourDepth depth) {
    Rendition r{};
    r.bold = s.bright && depth != ColourDepth::Sixteen;
    r.underline = s.underline;
    r.blink = s.blink;
    r.reverse = depth == ColourDepth::None && s.bg != 0;
    if (depth != ColourDepth::None) {
        const int fg = ansi_colour(s.fg);
        // Bright red is PC colour 4, ANSI 1: code 91 with sixteen colours, 31 plus bold with
        // eight.
        r.fg = s.bright && depth == ColourDepth::Sixteen ? 90 + fg : 30 + fg;
        r.bg = 40 + ansi_colour(s.bg);
    }
    return r;
}

}  // namespace

size_t sgr_change(const CellStyle& from, const CellStyle& to, ColourDepth depth, char* out,
                  size_t cap) {
    const Rendition a = rendition(from, depth), b = rendition(to, depth);
    SgrParams p;
    auto flag = [&](bool was, bool is, int on, int off) {
        if (was != is) p.add(is ? on : off);
    };
    flag(a.bold, b.bold, 1, 22);
    flag(a.underline, b.underline, 4, 24);
    flag(a.blink, b.blink, 5, 25);
    flag(a.reverse, b.reverse, 7, 27);
    if (a.fg != b.fg) p.add(b.fg);
    if (a.bg != b.bg) p.add(b.bg);
    const size_t len = p.finish(out, cap);
    if (len == 0) return 0;
    char full[48];
    const size_t full_len = sgr_for_style(to, depth, full, sizeof full);
    // Without colours, leaving bold, underline and blink takes 11 characters as 22;24;25 but 4 as
    // a reset.
    if (full_len > 0 && full_len < len && full_len < cap) {
        std::memcpy(out, full, full_len + 1);
        return full_len;
    }
    return len;
}

size_t sgr_for_style(const CellStyle& s, ColourDepth depth, char* out, size_t cap) {
    SgrParams p;
    p.add(0);
    const Rendition r = rendition(s, depth);
    if (r.bold) p.add(1);
    if (r.underline) p.add(4);
    if (r.blink) p.add(5);
    if (r.reverse) p.add(7);
    if (depth != ColourDepth::None) {
        p.add(r.fg);
        p.add(r.bg);
    }
    return p.finish(out, cap);
}

}  // namespace platform
