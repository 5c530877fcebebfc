// Video memory presented on the curses screen: only the cells that changed since
// the last picture are drawn, the hardware cursor follows the BIOS cursor, and a
// terminal smaller than 80 x 25 shows a notice instead until it is large enough.
#pragma once
#include <cstdint>

#include "platform/terminal_dump.h"
#include "platform/terminal_glyphs.h"
#include "platform/terminal_style.h"
#include "platform/video.h"

namespace platform {

class TerminalScreen {
  public:
    // Once curses has the terminal: colours, glyphs, the first full picture.
    void open(bool utf8);
    // Brings the terminal up to date with video memory; true when it wrote.
    bool present();
    // The terminal changed size: everything is drawn again.
    void resized();
    bool too_small() const { return too_small_; }
    // How to print the last screen once curses has let go.
    DumpStyle dump_style() const;
    const GlyphPlan& glyphs() const { return plan_; }

  private:
    void build_styles();
    void draw_cell(int row, int col, const Cell& cell);
    bool place_cursor();
    void show_notice();

    GlyphPlan plan_;
    bool utf8_ = true;
    ColourDepth depth_ = ColourDepth::None;
    bool monochrome_ = false;
    bool pair_zero_is_grey_ = false;  // a terminal with too few pairs for all
    uint32_t attrs_[256] = {};        // curses attributes of each PC attribute byte
    int16_t pairs_[256] = {};         // and its colour pair
    Cell shown_[kRows][kCols];
    bool shown_valid_ = false;
    bool too_small_ = false;
    bool notice_shown_ = false;
    int cursor_mode_ = -1;  // curs_set value last used
    int cursor_row_ = -1, cursor_col_ = -1;
};

}  // namespace platform
