// The bytes that bring the terminal from the picture it shows to video memory:
// only cells that changed, each SGR change one sequence with only what differs,
// the cheaper of the cursor moves (ECMA-48), and changed cells of one rendition
// drawn together when that takes fewer bytes than going row by row.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/terminal/terminal_dump.h"
#include "platform/terminal/terminal_glyphs.h"
#include "platform/video.h"

namespace platform {

// Bytes for the terminal, gathered and handed on in large pieces.
class ByteOut {
  public:
    void put(const char* data, size_t len);
    void put(const char* text);
    void flush();

  protected:
    ~ByteOut() = default;
    virtual void write_out(const char* data, size_t len) = 0;

  private:
    char buf_[16384];
    size_t len_ = 0;
};

// What the terminal is known to be in; -1 where it is not known.
struct TermState {
    int row = -1, col = -1;  // the cursor (col -1 also after the last column)
    int attr = -1;           // the PC attribute its SGR state draws
    bool acs = false;        // inside the alternate character set
};

class FrameWriter {
  public:
    // plan and style outlive the writer. skip_last_cell: the bottom right
    // cell is never written (a terminal that would scroll when it is).
    void set_style(const GlyphPlan* plan, const DumpStyle* style, bool skip_last_cell);
    // How many rows, from the top, the terminal shows (kRows unless it is
    // smaller); update leaves the others alone.
    void set_rows(int rows) { rows_ = rows; }
    // Writes what turns shown into target (every cell when shown_valid is
    // false) and makes shown equal to target.
    void update(Cell (&shown)[kRows][kCols], bool shown_valid, const Cell (&target)[kRows][kCols],
                TermState& state, ByteOut& out);
    // The cheapest move of the cursor to (row, col).
    void move_to(int row, int col, TermState& state, ByteOut& out);

  private:
    struct Run {
        int16_t row, first, last;  // cells first..last of row
        uint8_t attr;
    };
    int row_end(int row) const;
    size_t glyph(const Cell* row, int col, int end, bool& alternate, char* out) const;
    size_t emit(const Run* runs, const int* order, int count, const Cell (&target)[kRows][kCols],
                TermState& state, ByteOut* out) const;

    const GlyphPlan* plan_ = nullptr;
    const DumpStyle* style_ = nullptr;
    bool skip_last_cell_ = false;
    int rows_ = kRows;
    Run runs_[kRows * kCols];
    int by_row_[kRows * kCols];
    int by_attr_[kRows * kCols];
};

}  // namespace platform
