// The picture written to the terminal: SGR changes in one sequence with only
// what differs, and frames that a small ECMA-48 terminal model replays into
// exactly the screen asked for, with no byte for what did not change.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "platform/char_columns.h"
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
            for (size_t k = 1; k < len; ++k) c = (c << 6) | (bytes[i + k] & 0x3F);
            i += len;
            put(c);
        }
    }
    // Writing over either half of a character two columns wide blanks the
    // other half, as xterm and tmux do; kCovered marks the second half.
    static constexpr char32_t kCovered = 0;
    void clear_partner(int at) {
        if (at < 0 || at >= kCols) return;
        if (cells[row][at].ch == kCovered && at > 0) cells[row][at - 1].ch = U' ';
        if (at + 1 < kCols && cells[row][at + 1].ch == kCovered) cells[row][at + 1].ch = U' ';
    }
    void put(char32_t c) {
        const int width = char_columns(c) == 2 ? 2 : 1;
        if (wrap_pending) {
            col = 0;
            if (row < kRows - 1) {
                ++row;
            } else {
                error = "the screen scrolled";
            }
            wrap_pending = false;
        }
        if (width == 2 && col == kCols - 1) {
            error = "a wide character in the last column";
            return;
        }
        clear_partner(col);
        if (width == 2) clear_partner(col + 1);
        cells[row][col] = ModelCell{c, pen};
        if (width == 2) cells[row][++col] = ModelCell{kCovered, pen};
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
        wrap_pending = final == 'm' ? wrap_pending : false;
        switch (final) {
            case 'H': {
                const size_t semi = params.find(';');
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
        ModelTerminal::apply_sgr(p, std::string(sgr + 2, n - 3));
        return p;
    }
    // What the terminal should show in cell c of target row r: the cell's
    // glyph, its wide character, or the second half of the one left of it.
    char32_t expected_char(int r, int c, int end) const {
        switch (cell_shape(target[r], c, end)) {
            case CellShape::Covered:
                return ModelTerminal::kCovered;
            case CellShape::Wide:
                return target[r][c].wide;
            case CellShape::Byte:
                break;
        }
        return plan.glyph[target[r][c].ch].code;
    }
    // skip_last_cell: the bottom-right cell, which a terminal without delayed
    // wrap never gets, is not compared.
    void expect_model_shows_target(bool skip_last_cell = false) {
        ASSERT_EQ(model.error, "");
        for (int r = 0; r < kRows; ++r) {
            const int end = skip_last_cell && r == kRows - 1 ? kCols - 1 : kCols;
            for (int c = 0; c < end; ++c) {
                const Cell& want = target[r][c];
                const char32_t ch = expected_char(r, c, end);
                ASSERT_EQ(model.cells[r][c].ch, ch) << r << "," << c;
                if (ch != ModelTerminal::kCovered) {
                    ASSERT_EQ(model.cells[r][c].pen, pen_of(want.attr)) << r << "," << c;
                }
            }
        }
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

// Writes text into target row r from column col as the screen does: a
// character two columns wide in its cell and the covered cell after it.
void put_cells(Cell (&target)[kRows][kCols], int r, int col, const std::u32string& text,
               uint8_t attr) {
    for (char32_t c : text) {
        if (c < 0x80) {
            target[r][col++] = Cell{uint8_t(c), attr};
            continue;
        }
        target[r][col++] = Cell{'?', attr, uint16_t(c)};
        if (char_columns(c) == 2) target[r][col++] = Cell{' ', attr, kSecondCell};
    }
}

// The text a row of the model shows, each character once.
std::u32string model_row(const ModelTerminal& model, int r) {
    std::u32string out;
    for (int c = 0; c < kCols; ++c)
        if (model.cells[r][c].ch != ModelTerminal::kCovered) out += model.cells[r][c].ch;
    while (!out.empty() && out.back() == U' ') out.pop_back();
    return out;
}

// The status line with names of characters two columns wide: the terminal's
// columns stay those of video memory, so the mode, a message over it and the
// line written again after F9 stand where they are written.
TEST_F(Frames, CharactersTwoColumnsWideKeepTheColumnsOfVideoMemory) {
    const struct {
        const char* what;
        std::u32string name;  // 37 columns
    } cases[] = {
        {"a CJK name", U"数据文件记录.dat" + std::u32string(21, U' ')},
        {"a long CJK name cut at the front", U"<本語のファイル名でございます記録.dat"},
        {"a blank where a wide character stood across the cut",
         U"< 本語のファイル名でございます記録.da"},
        {"accented letters", U"Größe.dat" + std::u32string(28, U' ')},
    };
    constexpr int kRow = 18;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        model = ModelTerminal{};
        state = TermState{};
        for (auto& row : target)
            for (Cell& cell : row) cell = Cell{};
        frame(false);
        put_cells(target, kRow, 2, U"FILE: " + c.name + U"  MODE: EBCDIC", 0x02);
        frame();
        expect_model_shows_target();
        const std::u32string line = model_row(model, kRow);
        EXPECT_EQ(line, U"  FILE: " + c.name + U"  MODE: EBCDIC");
        EXPECT_EQ(model.cells[kRow][45 + 2].ch, U'M') << "MODE: in column 48";

        // A message over the mode, and the mode written again.
        put_cells(target, kRow, 53, U"SECTOR UPDATED", 0x0C);
        frame();
        expect_model_shows_target();
        EXPECT_EQ(model.cells[kRow][53].ch, U'S');
        EXPECT_EQ(model.cells[kRow][45].ch, U' ');
        put_cells(target, kRow, 2, U"FILE: " + c.name + U"  MODE: ASCII         ", 0x02);
        frame();
        expect_model_shows_target();
        EXPECT_EQ(model_row(model, kRow), U"  FILE: " + c.name + U"  MODE: ASCII");
    }
}

// Half of a pair written over, a pair without its covered cell, a covered
// cell alone, a pair at the end of a row, and the covered cell's rendition
// changed alone: every cell keeps its column.
TEST_F(Frames, BrokenPairsKeepTheirColumns) {
    frame(false);
    state = TermState{0, 0, 0x07, false};
    put_cells(target, 3, 10, U"数据文件", 0x07);
    frame();
    expect_model_shows_target();
    const struct {
        const char* what;
        int col;
        Cell cell;
    } changes[] = {
        {"the first half written over", 10, Cell{'A', 0x07}},
        {"the second half written over", 13, Cell{'B', 0x07}},
        {"a pair's covered cell in another rendition", 15, Cell{' ', 0x1E, kSecondCell}},
        {"a wide character alone", 30, Cell{'?', 0x07, u'数'}},
        {"a covered cell alone", 40, Cell{' ', 0x07, kSecondCell}},
        {"a wide character in the last column", kCols - 1, Cell{'?', 0x07, u'数'}},
        {"a narrow wide character", 50, Cell{0x99, 0x07, u'Ö'}},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        target[3][c.col] = c.cell;
        frame();
        expect_model_shows_target();
    }
    EXPECT_EQ(model.cells[3][30].ch, U'?') << "alone, its stand-in";
    EXPECT_EQ(model.cells[3][kCols - 1].ch, U'?');
}

// Random screens of pairs, broken pairs and plain cells, changed at random.
TEST_F(Frames, ReplayedFramesWithCharactersTwoColumnsWide) {
    std::mt19937 rng(29);
    const uint8_t attrs[] = {0x07, 0x02, 0x0E, 0x1F};
    const char32_t wides[] = {u'数', u'日', u'ö', u'Ø', u'€'};
    auto scribble = [&](Cell& cell, Cell* next) {
        const unsigned pick = rng() % 6;
        const uint8_t attr = attrs[rng() % 4];
        if (pick == 0 && next != nullptr) {
            cell = Cell{'?', attr, uint16_t(wides[rng() % 2])};
            *next = Cell{' ', attr, kSecondCell};
        } else if (pick == 1) {
            cell = Cell{'?', attr, uint16_t(wides[rng() % 5])};
        } else if (pick == 2) {
            cell = Cell{' ', attr, kSecondCell};
        } else {
            cell = Cell{uint8_t(0x20 + rng() % 0x5F), attr};
        }
    };
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            scribble(target[r][c], c + 1 < kCols ? &target[r][c + 1] : nullptr);
    frame(false);
    expect_model_shows_target();
    for (int round = 0; round < 60; ++round) {
        const int changes = int(rng() % 200);
        for (int i = 0; i < changes; ++i) {
            const int r = int(rng() % kRows), c = int(rng() % kCols);
            scribble(target[r][c], c + 1 < kCols ? &target[r][c + 1] : nullptr);
        }
        if (round % 10 == 0) state.row = state.col = -1;
        frame();
        expect_model_shows_target();
    }
}

}  // namespace
