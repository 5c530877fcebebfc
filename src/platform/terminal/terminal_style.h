// PC attribute bytes as terminal renditions: colours in PC order (0 black,
// 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey), intensity,
// blink, and the underline of the monochrome adapter.
#pragma once
#include <cstddef>
#include <cstdint>

namespace platform {

struct CellStyle {
    uint8_t fg = 7;  // PC colour 0-7
    uint8_t bg = 0;  // PC colour 0-7
    bool bright = false;
    bool blink = false;
    bool underline = false;
};

// How many colours the terminal has for the program's use.
enum class ColourDepth : uint8_t { None, Eight, Sixteen };

// The style of an attribute byte; monochrome reads it as the monochrome adapter
// did (70h reverse, x1h underline, 00h and 08h invisible, the rest light grey).
CellStyle cell_style(uint8_t attr, bool monochrome);

// The ANSI (and curses) colour number of a PC colour: their red and blue swap.
int ansi_colour(int pc_colour);

// The SGR sequence that sets exactly this style from any state ("\033[0;...m"),
// NUL-terminated in out; returns its length. Sixteen colours show intensity as
// the bright colours 90-97, eight as bold, none as bold with reverse video for
// light backgrounds.
size_t sgr_for_style(const CellStyle& style, ColourDepth depth, char* out, size_t cap);

// The one SGR sequence that turns style from into style to on a terminal that
// draws from: only what differs (foreground and background together in one
// sequence), or the reset form when that is shorter. Empty ("") when nothing
// differs. NUL-terminated in out; returns its length.
size_t sgr_change(const CellStyle& from, const CellStyle& to, ColourDepth depth, char* out,
                  size_t cap);

}  // namespace platform
