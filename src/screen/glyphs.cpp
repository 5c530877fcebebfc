#include "screen/glyphs.h"

#include "platform/video.h"
#include "screen/screen.h"

void put_glyphs(const char* text) {
    char one[2] = {0, 0};
    for (; *text; ++text) {
        uint8_t c = static_cast<uint8_t>(*text);
        if (c != '\n' && c != '\r') {
            one[0] = *text;
            put_string(one);
            continue;
        }
        // A stand-in goes through put_string (wrap and scroll as for any other
        // character); the real byte then replaces it in its cell.
        int row = screen.cur_row;
        int col = screen.cur_col;
        bool scrolls = row == platform::kRows - 1 && col == screen_columns() - 1;
        put_string(" ");
        if (scrolls) --row;
        if (row >= 0 && row < platform::kRows && col < platform::kCols)
            platform::video().cells[row][col].ch = c;
    }
}
