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
    char buf_[16384] = {};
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
    // How many rows and columns, from the top left, the terminal shows (kRows
    // x kCols unless it is smaller or larger); update leaves the others alone.
    void set_rows(int rows) { rows_ = rows; }
    void set_size(int rows, int cols) {
        rows_ = rows;
        cols_ = cols;
    }
    // Writes what turns shown into target (every cell when shown_valid is
    // false) and makes shown equal to target; a picture of R x C cells, of
    // which the top left rows x cols are the terminal's.
    template <int R, int C>
    void update(Cell (&shown)[R][C], bool shown_valid, const Cell (&target)[R][C], TermState& state,
                ByteOut& out) {
        Picture picture{&shown[0][0], &target[0][0], C};
        update_picture(picture, shown_valid, state, out);
    }
    // The cheapest move of the cursor to (row, col).
    void move_to(int row, int col, TermState& state, ByteOut& out);

  private:
    struct Picture {
        Cell* shown;
        const Cell* target;
        int stride;
        Cell* shown_row(int r) const { return shown + r * stride; }
        const Cell* target_row(int r) const { return target + r * stride; }
    };
    void update_picture(const Picture& picture, bool shown_valid, TermState& state, ByteOut& out);
    struct Run {
        int16_t row = 0, first = 0, last = 0;  // cells first..last of row
        uint8_t attr = 0;
    };
    int row_end(int row) const;
    size_t glyph(const Cell* row, int col, int end, bool& alternate, char* out) const;
    size_t emit(const Run* runs, const int* order, int count, const Picture& picture,
                TermState& state, ByteOut* out) const;

    const GlyphPlan* plan_ = nullptr;
    const DumpStyle* style_ = nullptr;
    bool skip_last_cell_ = false;
    int rows_ = kRows;
    int cols_ = kCols;
    Run runs_[kMaxRows * kMaxCols] = {};
    int by_row_[kMaxRows * kMaxCols] = {};
    int by_attr_[kMaxRows * kMaxCols] = {};
};

}  // namespace platform
