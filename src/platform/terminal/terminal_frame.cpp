#include "platform/terminal/terminal_frame.h"

#include <cstring>

#include "platform/char_columns.h"
#include "platform/terminal/terminal_style.h"

namespace platform {

void ByteOut::put(const char* data, size_t len) {
    // Flushing first keeps the order: a piece larger than the whole buffer also passes this test,
    // so older bytes are out before it is written directly.
    if (len_ + len > sizeof buf_) flush();
    if (len > sizeof buf_) {
        write_out(data, len);
        return;
    }
    std::memcpy(buf_ + len_, data, len);
    len_ += len;
}

void ByteOut::put(const char* text) {
    put(text, std::strlen(text));
}

void ByteOut::flush() {
    if (len_ > 0) write_out(buf_, len_);
    len_ = 0;
}

namespace {

// Digits come out lowest first and are then reversed. The loop runs at least once, so 0 gives "0";
// n must not be negative, and no NUL is added.
size_t put_number(char* out, int n) {
    char digits[12];
    size_t len = 0;
    do {
        digits[len++] = char('0' + n % 10);
        n /= 10;
    } while (n > 0);
    for (size_t i = 0; i < len; ++i) out[i] = digits[len - 1 - i];
    return len;
}

// CSI n final; n 1 is left out, as the default.
size_t csi(char* out, int n, char final) {
    size_t len = 0;
    out[len++] = '\033';
    out[len++] = '[';
    if (n != 1) len += put_number(out + len, n);
    out[len++] = final;
    return len;
}

size_t cursor_position(char* out, int row, int col) {
    size_t len = 0;
    out[len++] = '\033';
    out[len++] = '[';
    // Positions count from 0 here and from 1 on the terminal, and trailing defaults are dropped:
    // (0, 0) is CSI H, (5, 0) is CSI 6 H, (0, 4) is CSI 1;5 H.
    if (row > 0 || col > 0) len += put_number(out + len, row + 1);
    if (col > 0) {
        out[len++] = ';';
        len += put_number(out + len, col + 1);
    }
    out[len++] = 'H';
    return len;
}

// Within a row: from column from (-1 unknown) to column to.
size_t horizontal(char* out, int from, int to) {
    if (from == to) return 0;
    // Carriage return, then forward: works from anywhere.
    char best[16];
    size_t best_len = 0;
    best[best_len++] = '\r';
    if (to > 0) best_len += csi(best + best_len, to, 'C');
    char other[16];
    size_t len = csi(other, to + 1, 'G');  // to the column
    // Later candidates replace the best only when strictly shorter. From 10 to 12, carriage return
    // with CSI 12 C takes 6 bytes, CSI 13 G takes 5 and CSI 2 C wins with 4.
    if (len < best_len) {
        std::memcpy(best, other, len);
        best_len = len;
    }
    if (from >= 0 && to > from) {
        len = csi(other, to - from, 'C');
        if (len < best_len) {
            std::memcpy(best, other, len);
            best_len = len;
        }
    }
    if (from >= 0 && to < from) {
        const int back = from - to;
        // Up to three backspaces are no longer than the sequence: 3 bytes against 4 for CSI 3 D.
        len = back <= 3 ? size_t(back) : csi(other, back, 'D');
        if (back <= 3) std::memset(other, '\b', size_t(back));
        if (len < best_len) {
            std::memcpy(best, other, len);
            best_len = len;
        }
    }
    std::memcpy(out, best, best_len);
    return best_len;
}

size_t move_bytes(const TermState& st, int row, int col, char* out) {
    if (st.row == row && st.col == col) return 0;
    size_t len = cursor_position(out, row, col);
    // With the row unknown no relative move can be trusted, so the absolute one stands.
    if (st.row < 0) return len;
    char rel[32];
    size_t rel_len = 0;
    // Vertical moves keep the column, so the horizontal part still starts from st.col. From (3,
    // 10) to (4, 10) this is CSI B, 3 bytes against 7 for CSI 5;11 H.
    if (row > st.row) rel_len = csi(rel, row - st.row, 'B');
    if (row < st.row) rel_len = csi(rel, st.row - row, 'A');
    rel_len += horizontal(rel + rel_len, st.col, col);
    if (rel_len < len) {
        std::memcpy(out, rel, rel_len);
        len = rel_len;
    }
    return len;
}

}  // namespace

void FrameWriter::set_style(const GlyphPlan* plan, const DumpStyle* style, bool skip_last_cell) {
    plan_ = plan;
    style_ = style;
    skip_last_cell_ = skip_last_cell;
}

int FrameWriter::row_end(int row) const {
    return skip_last_cell_ && row == rows_ - 1 ? cols_ - 1 : cols_;
}

// The bytes of the glyph of cell col of a row; alternate says whether they
// belong inside the alternate character set. The second cell of a character
// two columns wide has none: the character covers it.
size_t FrameWriter::glyph(const Cell* row, int col, int end, bool& alternate, char* out) const {
    alternate = false;
    const Cell& cell = row[col];
    if (style_->utf8) {
        switch (cell_shape(row, col, end)) {
            case CellShape::Covered:
                return 0;
            case CellShape::Wide:
                return utf8_encode(cell.wide, out);
            case CellShape::Byte:
                break;
        }
    }
    const Glyph& g = plan_->glyph[cell.ch];
    if (g.kind != GlyphKind::Line) return glyph_bytes(g, *style_, out);
    const uint8_t mapped = style_->acs[g.code & 0x7F];
    const char c = char(mapped & 0x7F);
    out[0] = mapped && c >= 0x20 ? c : kUnknownGlyph;
    alternate = mapped & 0x80 && c >= 0x20;
    return 1;
}

size_t FrameWriter::emit(const Run* runs, const int* order, int count, const Picture& picture,
                         TermState& st, ByteOut* out) const {
    size_t total = 0;
    auto put = [&](const char* data, size_t len) {
        total += len;
        if (out && len) out->put(data, len);
    };
    for (int i = 0; i < count; ++i) {
        const Run& run = runs[order[i]];
        char piece[64];
        put(piece, move_bytes(st, run.row, run.first, piece));
        st.row = run.row;
        if (st.attr != run.attr) {
            const CellStyle to = cell_style(run.attr, style_->monochrome);
            const size_t len = st.attr < 0
                                   ? sgr_for_style(to, style_->depth, piece, sizeof piece)
                                   : sgr_change(cell_style(uint8_t(st.attr), style_->monochrome),
                                                to, style_->depth, piece, sizeof piece);
            put(piece, len);
            st.attr = run.attr;
        }
        for (int c = run.first; c <= run.last; ++c) {
            bool alternate = false;
            const size_t len =
                glyph(picture.target_row(run.row), c, row_end(run.row), alternate, piece);
            if (len == 0) continue;
            if (alternate != st.acs) {
                const char* shift = alternate ? style_->acs_on : style_->acs_off;
                put(shift, std::strlen(shift));
                st.acs = alternate;
            }
            put(piece, len);
        }
        if (run.last + 1 < cols_) {
            st.col = run.last + 1;
        } else {
            // After the last column the cursor waits at the margin or has gone
            // to the next row, by terminal: the next move is absolute.
            st.row = st.col = -1;
        }
    }
    if (st.acs) {
        put(style_->acs_off, std::strlen(style_->acs_off));
        st.acs = false;
    }
    return total;
}

void FrameWriter::update_picture(const Picture& picture, bool shown_valid, TermState& state,
                                 ByteOut& out) {
    int count = 0;
    const size_t row_bytes = sizeof(Cell) * size_t(cols_);
    for (int r = 0; r < rows_; ++r) {
        Cell* const shown = picture.shown_row(r);
        const Cell* const target = picture.target_row(r);
        if (shown_valid && !std::memcmp(shown, target, row_bytes)) continue;
        const int end = row_end(r);
        auto differs = [&](int c) {
            return !shown_valid || shown[c].ch != target[c].ch || shown[c].attr != target[c].attr ||
                   shown[c].wide != target[c].wide;
        };
        // A character two columns wide and the cell it covers, on the terminal
        // or in video memory, are drawn together: a terminal that writes over
        // either half blanks the other.
        auto paired = [&](int c) {
            return c + 1 < end && (target[c + 1].wide == kSecondCell ||
                                   (shown_valid && shown[c + 1].wide == kSecondCell));
        };
        auto pair_differs = [&](int c) {
            return differs(c) || (paired(c) && differs(c + 1)) ||
                   (c > 0 && paired(c - 1) && differs(c - 1));
        };
        // The covered cell goes with its character, whatever its rendition, and
        // never starts a run of its own.
        auto covered = [&](int c) {
            return style_->utf8 && cell_shape(target, c, end) == CellShape::Covered;
        };
        auto changed = [&](int c) {
            return pair_differs(c) || (c + 1 < end && covered(c + 1) && pair_differs(c + 1));
        };
        int c = 0;
        while (c < end) {
            if (!changed(c)) {
                ++c;
                continue;
            }
            const uint8_t attr = target[c].attr;
            const int first = c;
            int last = c;
            int j = c + 1;
            for (;;) {
                while (j < end && changed(j) && (target[j].attr == attr || covered(j))) last = j++;
                // Unchanged cells of the same rendition are written again when
                // that is shorter than moving over them.
                int k = j;
                size_t gap_bytes = 0;
                bool plain = true;
                while (k < end && !changed(k) && plain) {
                    char g[16];
                    bool alternate = false;
                    gap_bytes += glyph(target, k, end, alternate, g);
                    plain = target[k].attr == attr && !alternate;
                    ++k;
                }
                char move[16];
                const bool bridge = plain && k > j && k < end && changed(k) &&
                                    target[k].attr == attr &&
                                    gap_bytes <= size_t(csi(move, k - j, 'C'));
                if (!bridge) break;
                j = k;
            }
            runs_[count++] = Run{int16_t(r), int16_t(first), int16_t(last), attr};
            c = last + 1;
        }
    }
    if (count == 0) return;

    // Two orders: row by row, and by rendition (the terminal's current one
    // first, the others as they first appear); the shorter one is written.
    int group_of[256];
    for (int& g : group_of) g = -1;
    int groups = 0;
    if (state.attr >= 0) {
        for (int i = 0; i < count; ++i)
            if (runs_[i].attr == state.attr) {
                group_of[state.attr] = groups++;
                break;
            }
    }
    int group_size[256] = {};
    for (int i = 0; i < count; ++i) {
        by_row_[i] = i;
        int& g = group_of[runs_[i].attr];
        if (g < 0) g = groups++;
        ++group_size[g];
    }
    int start[256];
    for (int g = 0, at = 0; g < groups; ++g) {
        start[g] = at;
        at += group_size[g];
    }
    for (int i = 0; i < count; ++i) by_attr_[start[group_of[runs_[i].attr]]++] = i;

    // A whole new picture goes row by row: every cell is written anyway.
    bool rendition_order = false;
    if (shown_valid) {
        TermState row_state = state, attr_state = state;
        const size_t by_row = emit(runs_, by_row_, count, picture, row_state, nullptr);
        rendition_order = emit(runs_, by_attr_, count, picture, attr_state, nullptr) < by_row;
    }
    emit(runs_, rendition_order ? by_attr_ : by_row_, count, picture, state, &out);
    for (int i = 0; i < count; ++i) {
        const Run& run = runs_[i];
        std::memcpy(picture.shown_row(run.row) + run.first, picture.target_row(run.row) + run.first,
                    sizeof(Cell) * size_t(run.last - run.first + 1));
    }
}

void FrameWriter::move_to(int row, int col, TermState& state, ByteOut& out) {
    char piece[32];
    out.put(piece, move_bytes(state, row, col, piece));
    state.row = row;
    state.col = col;
}

}  // namespace platform
