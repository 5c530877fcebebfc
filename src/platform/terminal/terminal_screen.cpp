/*
 * Keeps a copy of what the terminal shows and, on each present, composes the wanted picture from
 * video memory and the outer screen, has the frame writer send the difference, then places the
 * cursor and flushes. open must come first: it reads the terminal's abilities and gives the frame
 * writer pointers to the plan and style held here. start_over draws nothing; it marks the copy,
 * cursor and rendition as unknown, so the next present clears and rebuilds. A terminal that is too
 * small gets a notice instead.
 */
#include "platform/terminal/terminal_screen.h"

#include <curses.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "platform/terminal/terminal_signals.h"
#include "platform/terminal/terminfo.h"

namespace platform {

namespace {

bool fits_one_cell(char32_t c) {
    return wcwidth(wchar_t(c)) == 1;
}

bool locale_has(char32_t c) {
    std::mbstate_t state{};
    char out[MB_LEN_MAX];
    // wcwidth is tested as well because a character the locale can encode may still take no cell
    // or two, which would shift the rest of the row.
    return std::wcrtomb(out, wchar_t(c), &state) != size_t(-1) && wcwidth(wchar_t(c)) == 1;
}

// The cursor shape word as the terminal can show it: hidden, underline, or a block.
int cursor_mode() {
    if (cursor_hidden()) return 0;
    const uint16_t shape = video().cursor_shape;
    const int start = (shape >> 8) & 0x1F, end = shape & 0x1F;
    // The result indexes cursor_caps_. Shape 0607h has start 6 and end 7, so it gives 1; 0007h
    // spans 0 to 7 and gives 2, as does an end before the start.
    return end - start >= 2 || end < start ? 2 : 1;
}

constexpr char kClear[] = "\033[H\033[2J";

}  // namespace

void write_to_terminal(const char* data, size_t len) {
    while (len > 0) {
        const ssize_t n = write(STDOUT_FILENO, data, len);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        // write may take less than it was given, so the loop goes on with what is left.
        data += n;
        len -= size_t(n);
    }
}

void TerminalScreen::Terminal::write_out(const char* data, size_t len) {
    written += len;
    write_to_terminal(data, len);
}

void TerminalScreen::open(bool utf8) {
    build_glyph_plan(plan_, utf8, utf8 ? fits_one_cell : locale_has);
    style_ = DumpStyle{};
    style_.utf8 = utf8;
    style_.depth = ColourDepth::None;
    if (has_colors()) {
        const int colours = tigetnum(const_cast<char*>("colors"));
        const int pairs = tigetnum(const_cast<char*>("pairs"));
        // tigetnum gives a negative number for a missing capability, which fails both tests and
        // leaves None. 256 colours with 64 pairs give Eight.
        if (colours >= 16 && pairs >= 128) {
            style_.depth = ColourDepth::Sixteen;
        } else if (colours >= 8 && pairs >= 64) {
            style_.depth = ColourDepth::Eight;
        }
    }
    style_.monochrome = video().video_mode == 7;
    // A terminal that scrolls when its last cell is written (auto margins
    // without the VT100's delayed wrap) never gets that cell.
    frame_.set_style(&plan_, &style_, terminfo_flag("am") && !terminfo_flag("xenl"));
    // Clearing fills the screen with the current background colour where the
    // terminal has bce; without colours, blanks of 07h are the terminal's own.
    blank_is_plain_ = style_.depth == ColourDepth::None || terminfo_flag("bce");
    const char* names[3] = {"civis", "cnorm", "cvvis"};
    for (int i = 0; i < 3; ++i) {
        // The limit of one less than the array keeps a byte for the terminator set below.
        const unsigned n =
            append_terminfo(cursor_caps_[i], 0, sizeof cursor_caps_[i] - 1, terminfo(names[i]));
        cursor_caps_[i][n] = 0;
    }
    // Without cvvis, the block cursor falls back to the normal one.
    if (!*cursor_caps_[2]) std::memcpy(cursor_caps_[2], cursor_caps_[1], sizeof cursor_caps_[2]);
    const unsigned on = append_terminfo(acs_on_, 0, sizeof acs_on_ - 1, terminfo("smacs"));
    const unsigned off = append_terminfo(acs_off_, 0, sizeof acs_off_ - 1, terminfo("rmacs"));
    acs_on_[on] = acs_off_[off] = 0;
    // style_ points into this object's own arrays, so a copy of it is good only while this object
    // lives.
    style_.acs_on = acs_on_;
    style_.acs_off = acs_off_;
    set_line_characters(style_, terminfo("acsc"));
    if (!utf8) {
        char enacs[64];
        const unsigned n = append_terminfo(enacs, 0, sizeof enacs, terminfo("enacs"));
        out_.put(enacs, n);
    }
    start_over();
}

void TerminalScreen::start_over() {
    rows_ = picture_rows(LINES);
    // 24 lines keep 24 rows; 30 lines first give 25 and are then raised to 30, or to kMaxRows if
    // that is less. When too small, the sizes return to the full screen's.
    too_small_ = rows_ == 0 || COLS < kCols;
    // Rows below the 80 x 25 screen only where it shows whole.
    if (rows_ == kRows) rows_ = LINES < kMaxRows ? LINES : kMaxRows;
    cols_ = COLS < kMaxCols ? COLS : kMaxCols;
    if (too_small_) {
        rows_ = kRows;
        cols_ = kCols;
    }
    frame_.set_size(rows_, cols_);
    set_outer_size(too_small_ ? kRows : rows_, cols_);
    notice_shown_ = false;
    shown_valid_ = false;
    clear_first_ = true;
    // No mode equals -1, so the next place_cursor sends the cursor string again.
    cursor_mode_ = -1;
    term_ = TermState{};
}

bool TerminalScreen::place_cursor() {
    const VideoMemory& v = video();
    const int mode = cursor_mode();
    if (mode != cursor_mode_) {
        out_.put(cursor_caps_[mode]);
        cursor_mode_ = mode;
    }
    // On a 24-row terminal a cursor on video row 24 lands on row 23, the line where that row's
    // text is shown.
    const int row = v.cursor_row < rows_ ? v.cursor_row : rows_ - 1;
    const int col = v.cursor_col < kCols ? v.cursor_col : kCols - 1;
    frame_.move_to(row, col, term_, out_);
    return true;
}

bool TerminalScreen::present() {
    if (terminal_take_repaint()) start_over();
    const size_t before = out_.written;
    if (too_small_) {
        if (notice_shown_) return false;
        show_notice();
        return true;
    }
    const VideoMemory& v = video();
    // The same cells now need other sequences, so comparing them with the copy would miss the
    // change: all are redrawn and the current rendition is forgotten.
    if ((v.video_mode == 7) != style_.monochrome) {
        style_.monochrome = v.video_mode == 7;
        shown_valid_ = false;
        term_.attr = -1;
    }
    if (clear_first_) {
        char sgr[48];
        // The rendition goes out before the clear, because a terminal with bce fills the screen
        // with the current background.
        out_.put(sgr,
                 sgr_for_style(cell_style(0x07, style_.monochrome), style_.depth, sgr, sizeof sgr));
        out_.put(kClear);
        term_ = TermState{0, 0, 0x07, false};
        if (blank_is_plain_) {
            // Recording the blanks spares sending them again; otherwise shown_valid_ stays false
            // and update writes every cell.
            for (int r = 0; r < rows_; ++r)
                for (int c = 0; c < cols_; ++c) shown_[r][c] = Cell{' ', 0x07};
            shown_valid_ = true;
        }
        clear_first_ = false;
    }
    compose();
    frame_.update(shown_, shown_valid_, picture_, term_, out_);
    shown_valid_ = true;
    // Drawing moves the cursor, so it is placed after update. The flush must precede the
    // comparison, as written counts bytes when they leave the buffer.
    place_cursor();
    out_.flush();
    return out_.written != before;
}

void TerminalScreen::compose() {
    const int classic_rows = rows_ < kRows ? rows_ : kRows;
    compose_picture(video().cells, classic_rows, classic_);
    const OuterScreen& o = outer();
    for (int r = 0; r < rows_; ++r) {
        int c = 0;
        if (r < kRows) {
            std::memcpy(picture_[r], classic_[r], sizeof classic_[r]);
            c = kCols;
        }
        // On 100 columns, row 3 takes 80 cells from the classic screen and 20 from the outer one;
        // row 30 takes all 100 from the outer one.
        if (c < cols_)
            std::memcpy(picture_[r] + c, o.cells[r] + c, sizeof(Cell) * size_t(cols_ - c));
    }
}

void TerminalScreen::repaint() {
    start_over();
    present();
}

void TerminalScreen::close() {
    out_.put("\033[0m");
    if (cursor_mode_ != 1) out_.put(cursor_caps_[1]);
    out_.flush();
    term_ = TermState{};
    cursor_mode_ = 1;
}

void TerminalScreen::show_notice() {
    char first[64], second[64];
    std::snprintf(first, sizeof first, "secview needs a terminal of at least %d x %d;", kCols,
                  kMinTerminalRows);
    std::snprintf(second, sizeof second, "this one is %d x %d.", COLS, LINES);
    out_.put("\033[0m");
    out_.put(kClear);
    // With 20 lines and 60 columns, the first text of 45 characters starts at row 9, column 7. On
    // a single line both texts use row 0.
    const int row = LINES > 2 ? LINES / 2 - 1 : 0;
    const int len1 = int(std::strlen(first)), len2 = int(std::strlen(second));
    TermState at;
    frame_.move_to(row, COLS > len1 ? (COLS - len1) / 2 : 0, at, out_);
    out_.put(first);
    // The text moved the cursor without at being told, so its position is forgotten before the
    // next move.
    at = TermState{};
    frame_.move_to(row + 1 < LINES ? row + 1 : row, COLS > len2 ? (COLS - len2) / 2 : 0, at, out_);
    out_.put(second);
    if (cursor_mode_ != 0) out_.put(cursor_caps_[0]);
    cursor_mode_ = 0;
    out_.flush();
    term_ = TermState{};
    notice_shown_ = true;
}

}  // namespace platform
