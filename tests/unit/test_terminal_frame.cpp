// The picture written to the terminal: SGR changes in one sequence with only
// what differs, and frames that a small ECMA-48 terminal model replays into
// exactly the screen asked for, with no byte for what did not change.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "platform/terminal/terminal_frame.h"
#include "platform/terminal/terminal_style.h"

using namespace platform;

namespace {

TEST(SgrChange, OnlyWhatDiffersInOneSequence) {
    struct Case {
        const char* what;
        uint8_t from, to;
        ColourDepth depth;
        const char* sgr;
    };
    // The differences are weighed against a full reset and the shorter is sent: from 0x9E to 0x07
    // with eight colours they are 22;25;37;40, 14 bytes as a sequence, while 0;37;40 takes 10.
    // Where intensity is bold, 0x02 and 0x0A share colour 32 and differ in code 1 or 22 alone.
    const Case cases[] = {
        {"same attribute", 0x1E, 0x1E, ColourDepth::Sixteen, ""},
        {"foreground only", 0x02, 0x03, ColourDepth::Sixteen, "\033[36m"},
        {"background only", 0x02, 0x12, ColourDepth::Sixteen, "\033[44m"},
        {"both colours, one sequence", 0x02, 0x1E, ColourDepth::Sixteen, "\033[93;44m"},
        {"intensity is a colour of its own", 0x02, 0x0A, ColourDepth::Sixteen, "\033[92m"},
        {"bold on with eight colours", 0x02, 0x0A, ColourDepth::Eight, "\033[1m"},
        {"bold off with eight colours", 0x0A, 0x02, ColourDepth::Eight, "\033[22m"},
        {"blink on", 0x02, 0x82, ColourDepth::Sixteen, "\033[5m"},
        {"blink off and a colour", 0x82, 0x03, ColourDepth::Sixteen, "\033[25;36m"},
        {"no colours: colour change draws the same", 0x02, 0x03, ColourDepth::None, ""},
        {"no colours: reverse for a light background", 0x07, 0x70, ColourDepth::None, "\033[7m"},
        {"reset when shorter", 0x9E, 0x07, ColourDepth::Eight, "\033[0;37;40m"},
    };
    for (const Case& c : cases) {
        char out[64];
        const size_t n = sgr_change(cell_style(c.from, false), cell_style(c.to, false), c.depth,
                                    out, sizeof out);
        EXPECT_EQ(std::string(out, n), c.sgr) << c.what;
    }
}

TEST(SgrChange, MonochromeUnderline) {
    char out[64];
    // Both attributes are white on black in monochrome, so the underline is the one difference.
    const size_t n =
        sgr_change(cell_style(0x07, true), cell_style(0x01, true), ColourDepth::Sixteen, out, 64);
    EXPECT_EQ(std::string(out, n), "\033[4m");
}

// A terminal model for what the frame writer sends: CUP, CUU, CUD, CUF, CUB,
// CHA, CR, BS, SGR and UTF-8 text, with the VT100's delayed wrap.
struct ModelTerminal {
    struct Pen {
        int fg = 39, bg = 49;
        bool bold = false, underline = false, blink = false, reverse = false;
        bool operator==(const Pen&) const = default;
    };
    struct ModelCell {
        char32_t ch = ' ';
        Pen pen;
    };
    ModelCell cells[kRows][kCols];
    int row = 0, col = 0;
    // Set once the last column is written: col stays at kCols - 1 and the move to the next row
    // waits for the next glyph.
    bool wrap_pending = false;
    // False: a terminal with automatic margins but no delayed wrap, whose
    // cursor goes to the next row as soon as the last column is written.
    bool delayed_wrap = true;
    Pen pen;
    std::string error;

    // Static and free of cursor state, so that pen_of can build the expected pen with the same
    // parser. Codes act in order, so the 0 in 0;37;40 clears the pen before the colours are set;
    // codes not listed change nothing.
    static void apply_sgr(Pen& p, const std::string& params) {
        size_t at = 0;
        // Runs once even for empty parameters, which count as code 0. For 93;44 the first pass
        // reads 93 and moves to offset 3, the second reads 44 and finds no more separators.
        do {
            const size_t end = params.find(';', at);
            const std::string part =
                params.substr(at, end == std::string::npos ? std::string::npos : end - at);
            const int code = part.empty() ? 0 : std::stoi(part);
            if (code == 0) p = Pen{};
            if (code == 1) p.bold = true;
            if (code == 22) p.bold = false;
            if (code == 4) p.underline = true;
            if (code == 24) p.underline = false;
            if (code == 5) p.blink = true;
            if (code == 25) p.blink = false;
            if (code == 7) p.reverse = true;
            if (code == 27) p.reverse = false;
            if ((code >= 30 && code <= 37) || (code >= 90 && code <= 97)) p.fg = code;
            if (code >= 40 && code <= 47) p.bg = code;
            at = end == std::string::npos ? end : end + 1;
        } while (at != std::string::npos);
    }

    // Replays the bytes on the current cursor, pen and cells, which carry over from earlier
    // frames. error is never cleared here, so a failure stays visible to the check after the
    // frame.
    void feed(const std::string& bytes) {
        for (size_t i = 0; i < bytes.size();) {
            const unsigned char b = bytes[i];
            if (b == '\033') {
                if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
                    error = "ESC without [";
                    return;
                }
                size_t j = i + 2;
                std::string params;
                // Just digits and semicolons count as parameters; a private marker such as ? would
                // be taken for the final byte and rejected by control.
                while (j < bytes.size() &&
                       ((bytes[j] >= '0' && bytes[j] <= '9') || bytes[j] == ';'))
                    params += bytes[j++];
                if (j >= bytes.size()) {
                    error = "unfinished CSI";
                    return;
                }
                control(bytes[j], params);
                if (!error.empty()) return;
                i = j + 1;
                continue;
            }
            if (b == '\r') {
                col = 0;
                wrap_pending = false;
                ++i;
                continue;
            }
            if (b == '\b') {
                if (!wrap_pending && col > 0) --col;
                wrap_pending = false;
                ++i;
                continue;
            }
            if (b < 0x20 || b == 0x7F) {
                error = "control byte " + std::to_string(b);
                return;
            }
            char32_t c = b;
            size_t len = 1;
            if (b >= 0xF0) {
                c = b & 0x07, len = 4;
            } else if (b >= 0xE0) {
                c = b & 0x0F, len = 3;
            } else if (b >= 0xC0) {
                c = b & 0x1F, len = 2;
            }
            // Each continuation byte adds six bits: E2 94 80 starts as 2, becomes 148 and then
            // 9472, which is U+2500.
            for (size_t k = 1; k < len; ++k) c = (c << 6) | (bytes[i + k] & 0x3F);
            i += len;
            put(c);
        }
    }
    void put(char32_t c) {
        // The wrap put off by the glyph in the last column happens now, before this one is drawn.
        // On the bottom row it would scroll the picture's top row away, hence the error.
        if (wrap_pending) {
            col = 0;
            if (row < kRows - 1) {
                ++row;
            } else {
                error = "the screen scrolled";
            }
            wrap_pending = false;
        }
        cells[row][col] = ModelCell{c, pen};
        // Such a terminal moves on at once, so writing the bottom-right cell scrolls the screen by
        // itself, without a further glyph.
        if (col == kCols - 1 && !delayed_wrap) {
            col = 0;
            if (row < kRows - 1) {
                ++row;
            } else {
                error = "the screen scrolled";
            }
        } else if (col == kCols - 1) {
            wrap_pending = true;
        } else {
            ++col;
        }
    }
    void control(char final, const std::string& params) {
        const int n = params.empty() ? 1 : std::atoi(params.c_str());
        // A colour change keeps the pending wrap, so a glyph after it still goes to the next row;
        // the other controls cancel it and count from the last column.
        wrap_pending = final == 'm' ? wrap_pending : false;
        switch (final) {
            case 'H': {
                const size_t semi = params.find(';');
                // Positions are counted from 1 and the row number ends at the semicolon: 5;11
                // gives row 4 and column 10.
                row = (params.empty() ? 1 : std::atoi(params.c_str())) - 1;
                col = semi == std::string::npos ? 0 : std::atoi(params.c_str() + semi + 1) - 1;
                break;
            }
            case 'A':
                row -= n;
                break;
            case 'B':
                row += n;
                break;
            case 'C':
                col += n;
                break;
            case 'D':
                col -= n;
                break;
            case 'G':
                col = n - 1;
                break;
            case 'm':
                apply_sgr(pen, params);
                break;
            default:
                error = std::string("unknown control ") + final;
        }
        // A real terminal would stop the cursor at the edge; the model reports it, since a writer
        // that overshoots has lost track of the position.
        if (row < 0 || row >= kRows || col < 0 || col >= kCols) error = "cursor off the screen";
    }
};

struct Capture final : ByteOut {
    std::string bytes;
    void write_out(const char* data, size_t len) override { bytes.append(data, len); }
};

bool shows_all(char32_t) {
    return true;
}

struct Frames : testing::Test {
    GlyphPlan plan;
    DumpStyle style;
    FrameWriter writer;
    Cell shown[kRows][kCols];
    Cell target[kRows][kCols];
    TermState state;
    ModelTerminal model;

    void SetUp() override {
        build_glyph_plan(plan, true, shows_all);
        writer.set_style(&plan, &style, false);
    }
    // Writes the frame from shown to target and replays it on the model.
    std::string frame(bool shown_valid = true) {
        Capture out;
        writer.update(shown, shown_valid, target, state, out);
        out.flush();
        model.feed(out.bytes);
        return out.bytes;
    }
    ModelTerminal::Pen pen_of(uint8_t attr) {
        char sgr[64];
        const size_t n = sgr_for_style(cell_style(attr, false), style.depth, sgr, sizeof sgr);
        ModelTerminal::Pen p;
        // Cuts off ESC [ in front and m at the end: of the 10 bytes of a 0;37;40 sequence 7 are
        // left. The full rendition is the yardstick for the shortened changes in the frame.
        ModelTerminal::apply_sgr(p, std::string(sgr + 2, n - 3));
        return p;
    }
    // skip_last_cell: the bottom-right cell, which a terminal without delayed
    // wrap never gets, is not compared.
    void expect_model_shows_target(bool skip_last_cell = false) {
        ASSERT_EQ(model.error, "");
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) {
                if (skip_last_cell && r == kRows - 1 && c == kCols - 1) continue;
                const Cell& want = target[r][c];
                ASSERT_EQ(model.cells[r][c].ch, plan.glyph[want.ch].code) << r << "," << c;
                ASSERT_EQ(model.cells[r][c].pen, pen_of(want.attr)) << r << "," << c;
            }
        // The bottom-right cell is the last in memory, so leaving it out means comparing one Cell
        // less at the end.
        const size_t compared = sizeof shown - (skip_last_cell ? sizeof(Cell) : 0);
        ASSERT_EQ(std::memcmp(shown, target, compared), 0) << "shown follows the terminal";
    }
};

TEST_F(Frames, UnchangedScreenSendsNothing) {
    // Nothing is known of the terminal yet, so the whole picture is written once; from here on
    // only differences from shown count.
    frame(false);
    std::memcpy(target, shown, sizeof target);
    EXPECT_EQ(frame(), "");
}

TEST_F(Frames, OneCellIsAMoveAndTheGlyph) {
    frame(false);
    target[4][10] = Cell{'A', 0x07};
    // Puts the cursor at the top left with 0x07 set, so that the bytes expected below do not
    // depend on where the first frame ended.
    state = TermState{0, 0, 0x07, false};
    EXPECT_EQ(frame(), "\033[5;11HA");
    target[4][11] = Cell{'B', 0x0E};
    EXPECT_EQ(frame(), "\033[93mB") << "the cursor stands there already";
}

TEST_F(Frames, SameRenditionOnManyRowsIsSetOnce) {
    frame(false);
    state = TermState{0, 0, 0x07, false};
    // 16 rows with two renditions each: written row by row, the colour would change 32 times. Two
    // changes are possible only if the cells of one rendition are written together across rows.
    for (int r = 2; r < 18; ++r) {
        target[r][3] = Cell{'1', 0x02};
        target[r][20] = Cell{'x', 0x03};
    }
    const std::string bytes = frame();
    size_t sgr_count = 0;
    // None of the glyphs is an m, so each m found ends an SGR sequence.
    for (size_t at = bytes.find('m'); at != std::string::npos; at = bytes.find('m', at + 1))
        ++sgr_count;
    EXPECT_EQ(sgr_count, 2u) << "one change to green, one to cyan";
    expect_model_shows_target();
}

// Random screens and random changes of them, the terminal state known or not:
// the model always ends up showing video memory.
void replay_random_frames(Frames& f, bool delayed_wrap) {
    // A fixed seed, so a failing round comes back the same on the next run.
    std::mt19937 rng(12);
    const uint8_t attrs[] = {0x07, 0x02, 0x03, 0x0E, 0x1F, 0x70, 0x8C, 0x0A};
    // Without delayed wrap the last cell would scroll the screen.
    f.writer.set_style(&f.plan, &f.style, !delayed_wrap);
    for (ColourDepth depth : {ColourDepth::Sixteen, ColourDepth::Eight, ColourDepth::None}) {
        f.style.depth = depth;
        // The model and state start over but shown keeps the picture of the previous depth, so the
        // first frame has to be a full one.
        f.model = ModelTerminal{};
        f.model.delayed_wrap = delayed_wrap;
        f.state = TermState{};
        for (auto& row : f.target)
            for (Cell& cell : row) cell = Cell{uint8_t(0x20 + rng() % 0x5F), attrs[rng() % 8]};
        f.frame(false);
        f.expect_model_shows_target(!delayed_wrap);
        for (int round = 0; round < 40; ++round) {
            const int changes = int(rng() % 300);
            for (int i = 0; i < changes; ++i) {
                Cell& cell = f.target[rng() % kRows][rng() % kCols];
                // Control bytes are included here, unlike in the first picture of 0x20 to 0x7E:
                // the model would report one sent raw. A cell may be picked twice or get the value
                // it had.
                cell.ch = uint8_t(rng() % 256);
                if (rng() % 3 == 0) cell.attr = attrs[rng() % 8];
            }
            // Rounds 0, 10, 20 and 30 forget the position while the attribute in state stays
            // known, so the writer has no starting point for a relative move.
            if (round % 10 == 0) f.state.row = f.state.col = -1;  // position not known
            f.frame();
            f.expect_model_shows_target(!delayed_wrap);
        }
    }
}

TEST_F(Frames, ReplayedFramesShowVideoMemory) {
    replay_random_frames(*this, true);
}

// After the last column such a terminal's cursor is on the next row: the next
// move must not count from the row just written.
TEST_F(Frames, ReplayedFramesShowVideoMemoryWithoutDelayedWrap) {
    replay_random_frames(*this, false);
}

TEST_F(Frames, LastCellLeftAloneWhereItWouldScroll) {
    writer.set_style(&plan, &style, true);
    for (auto& row : target)
        for (Cell& cell : row) cell = Cell{'#', 0x07};
    frame(false);
    ASSERT_EQ(model.error, "");
    EXPECT_EQ(model.cells[kRows - 1][kCols - 1].ch, U' ');
    EXPECT_EQ(model.cells[kRows - 1][kCols - 2].ch, U'#');
}

// A terminal of 24 rows: nothing is written below its last row, and its own
// bottom-right cell is the one left alone where writing it would scroll.
TEST_F(Frames, A24RowTerminalGetsNothingBelowItsLastRow) {
    writer.set_rows(kRows - 1);
    writer.set_style(&plan, &style, true);
    for (auto& row : target)
        for (Cell& cell : row) cell = Cell{'#', 0x07};
    frame(false);
    ASSERT_EQ(model.error, "");
    // The model keeps all kRows rows, so a glyph sent below the picture would show up here.
    for (int c = 0; c < kCols; ++c) ASSERT_EQ(model.cells[kRows - 1][c].ch, U' ') << c;
    EXPECT_EQ(model.cells[kRows - 2][kCols - 1].ch, U' ');
    EXPECT_EQ(model.cells[kRows - 2][kCols - 2].ch, U'#');
    target[kRows - 1][5] = Cell{'x', 0x0E};
    EXPECT_EQ(frame(), "") << "a change below the picture";
    target[kRows - 2][5] = Cell{'x', 0x07};
    EXPECT_NE(frame(), "");
    EXPECT_EQ(model.cells[kRows - 2][5].ch, U'x');
}

}  // namespace
