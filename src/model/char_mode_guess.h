// Which reading of the character column suits a file's first bytes: EBCDIC
// text has its letters and digits in the upper half and blanks of 40h, ASCII
// text its letters and digits below 80h, blanks of 20h and line ends.
#pragma once
#include <cstdint>

#include "model/char_mode.h"

// How much of the file the guess reads: its first sectors.
constexpr int CHAR_MODE_GUESS_BYTES = 4096;

struct CharModeGuess {
    CharMode mode = CharMode::Ebcdic;
    int ebcdic = 0;  // bytes that read as EBCDIC letters, digits and blanks
    int ascii = 0;   // bytes that read as ASCII letters, digits, blanks and line ends
};

// ASCII only where its bytes outnumber EBCDIC's; EBCDIC on a tie, as by default.
CharModeGuess guess_char_mode(const uint8_t* bytes, int count);
