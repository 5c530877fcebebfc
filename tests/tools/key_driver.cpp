// Test driver for the terminal back-end: shows the PC code of every key it gets
// until Ctrl-Q. It waits for keys the way the program does (the back-end's wait
// for a key), so it also serves to measure the CPU time of waiting.
//
// Keys 'H' and 'B' also switch the cursor: hidden or shown, block or underline.
//
// Screen: row 1 the pid, row 3 "KEY #n: codes" of the latest key, rows 5-18 the
// earlier keys, row 20 a name with an Esc byte in it, rows 21-24 every byte
// 00h-FFh (64 a row) as the glyph it shows. On Ctrl-Q the cursor goes to line 25,
// as the program leaves it, and the driver ends with exit code 0.
//
// key_driver --print-loop N first runs N rounds of what a print run does (write
// a line, then ask whether a key is waiting) and shows on row 2 how long they
// took: waiting for keys must not slow such a loop down.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/backend.h"
#include "platform/terminal/terminal.h"
#include "platform/video.h"

namespace {

using platform::kCols;

void put_text(int row, int col, const char* text, uint8_t attr) {
    for (; *text && col < kCols; ++text, ++col)
        platform::video().cells[row][col] = platform::Cell{uint8_t(*text), attr};
}

void clear_row(int row, uint8_t attr) {
    for (int col = 0; col < kCols; ++col) platform::video().cells[row][col] = {' ', attr};
}

constexpr int kHistoryTop = 4, kHistoryRows = 14;

void scroll_history() {
    auto& cells = platform::video().cells;
    for (int r = kHistoryTop; r < kHistoryTop + kHistoryRows - 1; ++r)
        std::memcpy(cells[r], cells[r + 1], sizeof cells[r]);
    clear_row(kHistoryTop + kHistoryRows - 1, 0x07);
}

void draw_frame() {
    for (int r = 0; r < platform::kRows; ++r) clear_row(r, 0x07);
    char title[80];
    std::snprintf(title, sizeof title, "key_driver pid %d: press keys, Ctrl-Q ends", int(getpid()));
    clear_row(0, 0x1F);
    put_text(0, 1, title, 0x1F);
    put_text(19, 0, "name: A\x1b[31mRED\x07Z", 0x07);
    for (int b = 0; b < 256; ++b)
        platform::video().cells[20 + b / 64][b % 64] = platform::Cell{uint8_t(b), 0x07};
    platform::bios_set_cursor(2, 0);
}

double seconds_now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

void print_loop(long rounds) {
    const int fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    static const char line[] = "0000  00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\r\n";
    const double start = seconds_now();
    for (long i = 0; i < rounds; ++i) {
        if (write(fd, line, sizeof line - 1) < 0) break;
        platform::backend().key_waiting();
    }
    const double elapsed = seconds_now() - start;
    if (fd >= 0) close(fd);
    char text[80];
    std::snprintf(text, sizeof text, "PRINT LOOP: %ld rounds in %.1f ms", rounds, elapsed * 1000);
    put_text(1, 0, text, 0x07);
}

}  // namespace

int main(int argc, char** argv) {
    char why[160];
    if (!platform::terminal_start(why, sizeof why)) {
        std::fprintf(stderr, "key_driver: needs a terminal: %s\n", why);
        return 2;
    }
    draw_frame();
    if (argc == 3 && !std::strcmp(argv[1], "--print-loop")) print_loop(std::atol(argv[2]));
    platform::Backend& keyboard = platform::backend();
    for (int n = 1;; ++n) {
        keyboard.wait_key(platform::kNoTimeout);
        const platform::Key key = keyboard.read_key();
        const uint8_t first = key.byte;
        if (first == 17) break;
        if (first == 'H') {
            const bool hidden = platform::cursor_hidden();
            platform::bios_set_cursor_shape(hidden ? 0x06 : 0x20, 0x07);
        }
        if (first == 'B') {
            const bool block = (platform::video().cursor_shape >> 8) == 0x00;
            platform::bios_set_cursor_shape(block ? 0x06 : 0x00, 0x07);
        }
        char line[80];
        if (first == 0) {
            std::snprintf(line, sizeof line, "KEY #%d: 0 %d", n, key.scan);
        } else {
            std::snprintf(line, sizeof line, "KEY #%d: %d", n, first);
        }
        scroll_history();
        auto& cells = platform::video().cells;
        std::memcpy(cells[kHistoryTop + kHistoryRows - 1], cells[2], sizeof cells[2]);
        clear_row(2, 0x0E);
        put_text(2, 0, line, 0x0E);
        platform::bios_set_cursor(2, uint8_t(std::strlen(line)));
    }
    platform::bios_set_cursor(24, 0);
    put_text(24, 0, " ", 0x07);
    platform::terminal_stop();
    return 0;
}
