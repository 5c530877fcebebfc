// Video memory presented on the user's terminal: only the cells that changed
// since the last picture are written (terminal_frame), the hardware cursor
// follows the BIOS cursor, a terminal of 24 rows shows the screen as
// terminal_rows says, and a smaller one shows a notice instead until it is
// large enough. curses has set the terminal up and reads
// the keys; the picture is written here, straight to the terminal.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/terminal/terminal_dump.h"
#include "platform/terminal/terminal_frame.h"
#include "platform/terminal/terminal_glyphs.h"
#include "platform/terminal/terminal_rows.h"
#include "platform/terminal/terminal_style.h"
#include "platform/video.h"

namespace platform {

// Writes all of data to the terminal (stdout), retried when interrupted.
void write_to_terminal(const char* data, size_t len);

class TerminalScreen {
  public:
    // Once curses has the terminal: colours, glyphs, the first full picture.
    void open(bool utf8);
    // Brings the terminal up to date with video memory; true when it wrote.
    bool present();
    // The terminal changed size, or something else wrote over the picture (a
    // job stopped and continued, a spooler writing to /dev/tty, Ctrl-L): the
    // whole screen is drawn again.
    void repaint();
    // Before curses lets go: plain rendition, cursor shown.
    void close();
    bool too_small() const { return too_small_; }
    // How to print the last screen once curses has let go.
    const DumpStyle& dump_style() const { return style_; }
    const GlyphPlan& glyphs() const { return plan_; }

  private:
    struct Terminal final : ByteOut {
        size_t written = 0;
        void write_out(const char* data, size_t len) override;
    };
    void start_over();
    bool place_cursor();
    void show_notice();

    Terminal out_;
    FrameWriter frame_;
    TermState term_;
    GlyphPlan plan_;
    DumpStyle style_;
    bool blank_is_plain_ = false;  // a cleared screen looks like blanks of attribute 07h
    bool clear_first_ = true;      // the next picture starts on a cleared screen
    void compose();
    // The terminal's cells: video memory row by row as the terminal shows it,
    // and beyond the 80 x 25 screen the outer screen's cells.
    Cell shown_[kMaxRows][kMaxCols];
    Cell picture_[kMaxRows][kMaxCols];
    Cell classic_[kRows][kCols];  // video memory as the terminal's first rows show it
    int rows_ = kRows;            // the terminal rows the picture uses
    int cols_ = kCols;            // the terminal columns the picture uses
    bool shown_valid_ = false;
    bool too_small_ = false;
    bool notice_shown_ = false;
    // The terminfo strings that hide, show and enlarge the cursor.
    char cursor_caps_[3][32] = {};
    char acs_on_[16] = {}, acs_off_[16] = {};  // without padding
    int cursor_mode_ = -1;                     // 0 hidden, 1 normal, 2 block; -1 not known
};

}  // namespace platform
