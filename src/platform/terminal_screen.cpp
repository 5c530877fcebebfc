/*
 * Shows video memory through curses' stdscr, so curses must be running before open() is called.
 * open() picks the colour depth, defines the colour pairs and has build_styles() fill the tables
 * that draw_cell() looks up by attribute byte. present() draws the cells that differ from shown_,
 * lets place_cursor() note the cursor, and refreshes only if one of them changed something. On a
 * terminal that is too small a notice takes the picture's place; it is drawn once, until resized()
 * asks for it again.
 */
#include "platform/terminal_screen.h"

#include <curses.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <cwchar>

namespace platform {

namespace {

bool fits_one_cell(char32_t c) {
    return wcwidth(wchar_t(c)) == 1;
}

bool locale_has(char32_t c) {
    std::mbstate_t state{};
    char out[MB_LEN_MAX];
    return std::wcrtomb(out, wchar_t(c), &state) != size_t(-1) && wcwidth(wchar_t(c)) == 1;
}

int curses_colour(int pc_colour) {
    // Bit 3, the intensity, is carried over unchanged: bright blue, PC colour 9, becomes 4 + 8 =
    // 12.
    return ansi_colour(pc_colour & 7) + (pc_colour & 8);
}

// Pair numbers: 1 + fg * 8 + bg, so that every cell has explicit colours. A
// terminal with only 64 pairs gets fg * 8 + bg, except that light grey on black
// takes pair 0, the terminal's own colours, and black on black its number.
int16_t pair_of(int fg, int bg, bool pair_zero_is_grey) {
    const int n = fg * 8 + bg;
    if (!pair_zero_is_grey) return int16_t(n + 1);
    // With 64 pairs, 7 on 0 has n = 56 and takes pair 0, and 0 on 0 takes the 56 this leaves free.
    // The others keep n, so no two combinations share a pair.
    return int16_t(n == 7 * 8 ? 0 : (n == 0 ? 7 * 8 : n));
}

// The cursor shape word as curs_set sees it: hidden, underline, or a block.
int cursor_mode() {
    if (cursor_hidden()) return 0;
    const uint16_t shape = video().cursor_shape;
    const int start = (shape >> 8) & 0x1F, end = shape & 0x1F;
    return end - start >= 2 || end < start ? 2 : 1;
}

// The alternate character set strings from terminfo, when short enough to use.
const char* acs_string(const char* name) {
    char* s = tigetstr(const_cast<char*>(name));
    // A '$' may begin a padding delay, which must not reach the terminal as text, so such a string
    // is turned down as a whole. tigetstr answers null for a capability that is absent and -1 for
    // a name that is no string capability.
    if (!s || s == reinterpret_cast<char*>(-1) || std::strlen(s) > 15 || std::strchr(s, '$'))
        return "";
    return s;
}

}  // namespace

void TerminalScreen::open(bool utf8) {
    utf8_ = utf8;
    build_glyph_plan(plan_, utf8, utf8 ? fits_one_cell : locale_has);
    depth_ = ColourDepth::None;
    // COLORS and COLOR_PAIRS get their values from start_color(), so it has to run before they are
    // tested.
    if (has_colors() && start_color() == OK) {
        if (COLORS >= 16 && COLOR_PAIRS >= 128) {
            depth_ = ColourDepth::Sixteen;
        } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
            depth_ = ColourDepth::Eight;
        }
    }
    if (depth_ != ColourDepth::None) {
        const int fgs = depth_ == ColourDepth::Sixteen ? 16 : 8;
        // Pairs 1 to 64 need COLOR_PAIRS of at least 65, as pair 0 counts too; with exactly 64,
        // pair 0 has to be used. It cannot be set with init_pair like the rest, hence
        // assume_default_colors and the test for 0 in the loop.
        pair_zero_is_grey_ = COLOR_PAIRS <= fgs * 8;
        if (pair_zero_is_grey_) assume_default_colors(COLOR_WHITE, COLOR_BLACK);
        for (int fg = 0; fg < fgs; ++fg)
            for (int bg = 0; bg < 8; ++bg)
                if (int16_t pair = pair_of(fg, bg, pair_zero_is_grey_))
                    init_pair(pair, int16_t(curses_colour(fg)), int16_t(curses_colour(bg)));
    }
    monochrome_ = video().video_mode == 7;
    build_styles();
    too_small_ = LINES < kRows || COLS < kCols;
    shown_valid_ = false;
    notice_shown_ = false;
    cursor_mode_ = -1;
    werase(stdscr);
}

// Needs depth_, pair_zero_is_grey_ and monochrome_ settled first, and has to run again when
// monochrome_ changes.
void TerminalScreen::build_styles() {
    for (int a = 0; a < 256; ++a) {
        const CellStyle s = cell_style(uint8_t(a), monochrome_);
        attr_t attrs = A_NORMAL;
        if (s.blink) attrs |= A_BLINK;
        if (s.underline) attrs |= A_UNDERLINE;
        int16_t pair = 0;
        switch (depth_) {
            case ColourDepth::Sixteen:
                // Intensity picks one of the upper eight foregrounds here: 0Fh is fg 15 on bg 0,
                // so n is 120 and the pair 121, or 120 where pair 0 is light grey.
                pair = pair_of(s.fg + (s.bright ? 8 : 0), s.bg, pair_zero_is_grey_);
                break;
            case ColourDepth::Eight:
                pair = pair_of(s.fg, s.bg, pair_zero_is_grey_);
                if (s.bright) attrs |= A_BOLD;
                break;
            case ColourDepth::None:
                if (s.bright) attrs |= A_BOLD;
                // Without colours any background other than black shows as reverse video.
                if (s.bg != 0) attrs |= A_REVERSE;
                break;
        }
        attrs_[a] = uint32_t(attrs);
        pairs_[a] = pair;
    }
}

void TerminalScreen::draw_cell(int row, int col, const Cell& cell) {
    const Glyph& g = plan_.glyph[cell.ch];
    const attr_t attrs = attr_t(attrs_[cell.attr]);
    const int16_t pair = pairs_[cell.attr];
    if (g.kind == GlyphKind::Line) {
        // For a line glyph the code is a letter of curses' line-drawing map, which yields whatever
        // the terminal has for that line.
        mvwaddch(stdscr, row, col, NCURSES_ACS(char(g.code)) | attrs | COLOR_PAIR(pair));
        return;
    }
    const wchar_t text[2] = {wchar_t(g.code), 0};
    cchar_t cc;
    setcchar(&cc, text, attrs, pair, nullptr);
    // The bottom right cell answers ERR (the cursor cannot move on), yet is drawn.
    mvwadd_wch(stdscr, row, col, &cc);
}

bool TerminalScreen::place_cursor() {
    const VideoMemory& v = video();
    const int mode = too_small_ ? 0 : cursor_mode();
    bool changed = false;
    if (mode != cursor_mode_) {
        // A terminal that has no very visible cursor gets the normal one. The mode asked for is
        // recorded all the same, so the attempt is not repeated at every call.
        if (curs_set(mode) == ERR && mode == 2) curs_set(1);
        cursor_mode_ = mode;
        changed = true;
    }
    const int row = v.cursor_row < kRows ? v.cursor_row : kRows - 1;
    const int col = v.cursor_col < kCols ? v.cursor_col : kCols - 1;
    if (row != cursor_row_ || col != cursor_col_) {
        // Only noted here: drawing cells moves the window's cursor, so present() does the wmove
        // once they are done.
        cursor_row_ = row;
        cursor_col_ = col;
        changed = true;
    }
    return changed;
}

bool TerminalScreen::present() {
    if (too_small_) {
        if (notice_shown_) return false;
        show_notice();
        return true;
    }
    const VideoMemory& v = video();
    if ((v.video_mode == 7) != monochrome_) {
        monochrome_ = v.video_mode == 7;
        build_styles();
        shown_valid_ = false;
    }
    bool changed = false;
    for (int r = 0; r < kRows; ++r) {
        // A row that matches as a whole is skipped at once; in the others each cell is compared,
        // and only the changed ones go to curses.
        if (shown_valid_ && !std::memcmp(shown_[r], v.cells[r], sizeof shown_[r])) continue;
        for (int c = 0; c < kCols; ++c) {
            const Cell& cell = v.cells[r][c];
            if (shown_valid_ && shown_[r][c].ch == cell.ch && shown_[r][c].attr == cell.attr)
                continue;
            draw_cell(r, c, cell);
            shown_[r][c] = cell;
            changed = true;
        }
    }
    shown_valid_ = true;
    if (place_cursor()) changed = true;
    if (!changed) return false;
    wmove(stdscr, cursor_row_, cursor_col_);
    wrefresh(stdscr);
    return true;
}

void TerminalScreen::resized() {
    too_small_ = LINES < kRows || COLS < kCols;
    notice_shown_ = false;
    shown_valid_ = false;
    cursor_mode_ = -1;
    // No real position equals -1, so place_cursor() reports a change and present() is sure to
    // refresh.
    cursor_row_ = cursor_col_ = -1;
    werase(stdscr);
    // curses would otherwise send only what differs from its own idea of the screen; this makes
    // the next refresh clear the terminal and send everything.
    clearok(curscr, TRUE);
    present();
}

void TerminalScreen::show_notice() {
    char first[64], second[64];
    std::snprintf(first, sizeof first, "secview needs a terminal of at least %d x %d;", kCols,
                  kRows);
    std::snprintf(second, sizeof second, "this one is %d x %d.", COLS, LINES);
    werase(stdscr);
    const int row = LINES > 2 ? LINES / 2 - 1 : 0;
    const int len1 = int(std::strlen(first)), len2 = int(std::strlen(second));
    mvwaddstr(stdscr, row, COLS > len1 ? (COLS - len1) / 2 : 0, first);
    mvwaddstr(stdscr, row + 1 < LINES ? row + 1 : row, COLS > len2 ? (COLS - len2) / 2 : 0, second);
    if (cursor_mode_ != 0) curs_set(0);
    // Recorded so that present() sees a different mode and shows the cursor again once the picture
    // is back.
    cursor_mode_ = 0;
    wrefresh(stdscr);
    notice_shown_ = true;
}

DumpStyle TerminalScreen::dump_style() const {
    DumpStyle d;
    d.depth = depth_;
    d.monochrome = monochrome_;
    d.utf8 = utf8_;
    d.acs_on = acs_string("smacs");
    d.acs_off = acs_string("rmacs");
    const bool alternate = *d.acs_on && *d.acs_off;
    for (int letter = 0x20; letter < 0x7F; ++letter) {
        const chtype ch = NCURSES_ACS(letter);
        const int c = int(ch & A_CHARTEXT);
        if (c < 0x20 || c > 0x7E) continue;
        if (ch & A_ALTCHARSET) {
            // The high bit marks a character to be printed in the alternate set: 'q' (71h) is
            // stored as F1h. Without both switching strings the entry keeps its default.
            if (alternate) d.acs[letter] = uint8_t(c | 0x80);
        } else {
            d.acs[letter] = uint8_t(c);
        }
    }
    return d;
}

}  // namespace platform
