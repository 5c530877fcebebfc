// The rendition codes that set_rendition takes, in the style of ANSI SGR: the
// effects, the foreground colours 30 to 37 and the background colours 40 to 47.
#pragma once
#include <cstdint>

enum Rendition : int16_t {
    RENDITION_NORMAL = 0,
    RENDITION_BRIGHT = 1,
    RENDITION_UNDERLINE = 4,
    RENDITION_BLINK = 5,
    RENDITION_REVERSE = 7,
    RENDITION_HIDDEN = 8,
    RENDITION_BLACK = 30,
    RENDITION_RED = 31,
    RENDITION_GREEN = 32,
    RENDITION_YELLOW = 33,
    RENDITION_BLUE = 34,
    RENDITION_MAGENTA = 35,
    RENDITION_CYAN = 36,
    RENDITION_WHITE = 37,
    RENDITION_ON_BLACK = 40,
    RENDITION_ON_RED = 41,
    RENDITION_ON_GREEN = 42,
    RENDITION_ON_YELLOW = 43,
    RENDITION_ON_BLUE = 44,
    RENDITION_ON_MAGENTA = 45,
    RENDITION_ON_CYAN = 46,
    RENDITION_ON_WHITE = 47,
};
