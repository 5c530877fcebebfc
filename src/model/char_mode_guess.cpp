/*
 * Counts the letters, digits and blanks that a run of bytes would hold in each code and picks the
 * code with more; no byte counts for both, since the EBCDIC ones are 40h and values from 81h up,
 * and the ASCII ones lie below 80h without 40h.
 */
#include "model/char_mode_guess.h"

namespace {

bool ebcdic_text_byte(uint8_t b) {
    const uint8_t low = b & 0x0F;
    switch (b & 0xF0) {
        case 0x80:  // a-i
        case 0x90:  // j-r
        case 0xC0:  // A-I
        case 0xD0:  // J-R
            return low >= 0x1 && low <= 0x9;
        case 0xA0:  // s-z
        case 0xE0:  // S-Z
            return low >= 0x2 && low <= 0x9;
        case 0xF0:  // 0-9
            return low <= 0x9;
        default:
            return b == 0x40;
    }
}

bool ascii_text_byte(uint8_t b) {
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
           b == 0x20 || b == 0x0A || b == 0x0D;
}

}  // namespace

CharModeGuess guess_char_mode(const uint8_t* bytes, int count) {
    CharModeGuess guess;
    for (int i = 0; i < count; ++i) {
        guess.ebcdic += ebcdic_text_byte(bytes[i]);
        guess.ascii += ascii_text_byte(bytes[i]);
    }
    // With a count of 0 both sums stay 0 and the mode is EBCDIC.
    guess.mode = guess.ascii > guess.ebcdic ? CharMode::Ascii : CharMode::Ebcdic;
    return guess;
}
