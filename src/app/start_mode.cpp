/*
 * Settles the character mode in two steps, because a guess needs an open file. take_start_mode
 * notes the choice in start_mode, and settle_start_mode later carries it into charset.char_mode,
 * once.
 */
#include "app/start_mode.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dos/dos.h"
#include "model/char_mode_guess.h"
#include "model/charset.h"
#include "model/file_state.h"
#include "screen/outer_line.h"

int take_start_mode(bool ascii_option) {
    start_mode = {};
    if (ascii_option) {
        start_mode.mode = StartMode::Ascii;
        return -1;
    }
    const char* value = std::getenv("SECVIEW_MODE");
    // Unset, empty and "ebcdic" all keep the default that the assignment above restored.
    if (value == nullptr || *value == '\0' || std::strcmp(value, "ebcdic") == 0) return -1;
    if (std::strcmp(value, "ascii") == 0) {
        start_mode.mode = StartMode::Ascii;
    } else if (std::strcmp(value, "auto") == 0) {
        start_mode.mode = StartMode::Auto;
    } else {
        std::fprintf(stderr, "secview: SECVIEW_MODE=%.60s: not ascii, ebcdic or auto\n", value);
        return 2;
    }
    return -1;
}

void settle_start_mode() {
    if (start_mode.settled) return;
    // run_secview calls this after each successful open; the flag lets only the first call act, so
    // later files keep the mode in force.
    start_mode.settled = true;
    if (start_mode.mode == StartMode::Ebcdic) return;
    if (start_mode.mode == StartMode::Ascii) {
        charset.char_mode = CharMode::Ascii;
        return;
    }
    constinit static uint8_t first[CHAR_MODE_GUESS_BYTES] = {};
    const int32_t got = dos_read_at(files.file_handle, first, sizeof first, 0);
    // A failed read counts as zero bytes, so the guess never gets a negative length.
    const CharModeGuess guess = guess_char_mode(first, got > 0 ? got : 0);
    charset.char_mode = guess.mode;
    char told[160];
    std::snprintf(told, sizeof told,
                  "Mode %s chosen from the first bytes: %d read as ASCII text, %d as EBCDIC",
                  guess.mode == CharMode::Ascii ? "ASCII" : "EBCDIC", guess.ascii, guess.ebcdic);
    show_outer_line_message(told);
}
