// The record window in the whole program: its screens at 80 x 25 and as a
// terminal of 24 rows shows them (golden), a value typed into a packed field
// that the editor then holds and F3 writes, the refusals with their messages
// (too many decimals, too many digits, a field across two sectors), the
// search by name, Tab over record types, Esc giving the screen back, and the
// one line without a layout.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "app/startup.h"
#include "compare/compare_view.h"
#include "golden_screen.h"
#include "platform/terminal/terminal_rows.h"
#include "platform/video.h"
#include "print_keyboard.h"
#include "records/copybook.h"
#include "screen/key_codes.h"
#include "test_env.h"

namespace {

// 30-byte sales records; record 9 (offset 240) has its PRICE at 253 to 257,
// across sectors 0 and 1.
constexpr const char* kSale =
    "01 SALE.\n"
    "  05 ITEM       PIC X(8).\n"
    "  05 STORE      PIC S9(3) COMP-3.\n"
    "  05 QTY        PIC S9(5) COMP-3.\n"
    "  05 PRICE      PIC S9(7)V99 COMP-3.\n"
    "  05 STATE      PIC X.\n"
    "     88 SOLD    VALUE 'S'.\n"
    "  05 FILLER     PIC X(11).\n"
    "01 NOTE.\n"
    "  05 TEXT-LINE  PIC X(30).\n";
constexpr int kRecord = 30, kRecords = 20;
constexpr int kQty = 10;
constexpr int kCtrlK = 11;

// Record n: ITEM "ITEM00nn" in EBCDIC, STORE +12, QTY +n, PRICE +19.99, STATE
// 'S', blanks. Record 4 (n = 3) has a nibble above 9 in its PRICE.
std::vector<uint8_t> sales() {
    std::vector<uint8_t> file;
    for (int n = 0; n < kRecords; ++n) {
        const uint8_t item[8] = {0xC9,
                                 0xE3,
                                 0xC5,
                                 0xD4,
                                 0xF0,
                                 0xF0,
                                 static_cast<uint8_t>(0xF0 + n / 10),
                                 static_cast<uint8_t>(0xF0 + n % 10)};
        file.insert(file.end(), item, item + 8);
        file.insert(file.end(), {0x01, 0x2C});
        file.insert(file.end(),
                    {0x00, static_cast<uint8_t>(n / 10), static_cast<uint8_t>(n % 10 << 4 | 0xC)});
        file.insert(file.end(), {0x00, 0x00, 0x01, 0x99, 0x9C});
        if (n == 3) file[file.size() - 2] = 0xA9;
        file.push_back(0xE2);
        file.insert(file.end(), 11, 0x40);
    }
    return file;
}

class RecordWindowRun : public ::testing::Test {
  protected:
    void SetUp() override {
        fresh_state();
        std::filesystem::current_path(temp_dir());
        path = write_file("sales.dat", sales());
        CopybookError error;
        ASSERT_TRUE(parse_copybook(kSale, static_cast<int>(std::strlen(kSale)), *layout, error))
            << error.message;
        choice = {layout.get(), 0};
    }

    // The run with keys typed ahead; with a layout unless told otherwise.
    int run(bool with_layout = true) {
        const char* argv[] = {"sales.dat"};
        return run_secview(1, argv, false, nullptr, with_layout ? &choice : nullptr);
    }
    std::vector<platform::VideoMemory> waits(std::initializer_list<int> answers) {
        AnsweringUser user(answers);
        run();
        EXPECT_TRUE(user.answered_all());
        return user.at_wait;
    }
    // The run with the keys queued so far typed ahead, then answers at the waits
    // after them: the screens at those waits.
    std::vector<platform::VideoMemory> waits_after_typed(std::initializer_list<int> answers) {
        AnsweringUser user(answers);
        EXPECT_EQ(run(), 0);
        EXPECT_TRUE(user.answered_all());
        return user.at_wait;
    }
    std::vector<uint8_t> file_now() const { return read_file(path); }

    std::unique_ptr<Layout> layout = std::make_unique<Layout>();
    LayoutChoice choice;
    std::string path;
};

// The picture a terminal of 24 rows shows, its 25th row left blank.
platform::VideoMemory on_24_rows(const platform::VideoMemory& screen) {
    platform::VideoMemory shown = screen;
    platform::compose_picture(screen.cells, platform::kMinTerminalRows, shown.cells);
    for (platform::Cell& c : shown.cells[platform::kRows - 1]) c = {' ', 0x07, 0};
    return shown;
}

// The window on record 1 at ITEM, three down to PRICE, three records on to
// the one whose PRICE is bad, Esc.
const std::initializer_list<int> kGoldenAnswers = {'l',      KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_PGDN,
                                                   KEY_PGDN, KEY_PGDN, KEY_ESC,  KEY_ESC};

}  // namespace

TEST_F(RecordWindowRun, GoldenScreensAt80x25) {
    EXPECT_TRUE(matches_golden_run(waits(kGoldenAnswers), "record_window"));
}

TEST_F(RecordWindowRun, GoldenScreensAt80x24) {
    std::vector<platform::VideoMemory> shown;
    for (const platform::VideoMemory& s : waits(kGoldenAnswers)) shown.push_back(on_24_rows(s));
    EXPECT_TRUE(matches_golden_run(shown, "record_window_24"));
}

TEST_F(RecordWindowRun, EscGivesTheScreenBackExactly) {
    const auto screens = waits({'l', KEY_DOWN, KEY_PGDN, KEY_END_KEY, KEY_DOWN, KEY_ESC, KEY_ESC});
    ASSERT_EQ(screens.size(), 7U);
    EXPECT_EQ(golden_text(screens[0]), golden_text(screens[6]));
    EXPECT_NE(golden_text(screens[0]), golden_text(screens[4]));
}

TEST_F(RecordWindowRun, AValueTypedIntoAPackedFieldIsWrittenByF3) {
    const std::vector<uint8_t> before = file_now();
    // Record 2, QTY: -42; the editor holds the bytes, F3 writes, a letter for
    // its prompt, Esc ends.
    keys({'l', KEY_PGDN, KEY_DOWN, KEY_DOWN, KEY_ENTER});
    type_text("-42   ");
    keys({KEY_ENTER, KEY_F3, 'x', KEY_ESC});
    EXPECT_EQ(run(), 0);
    std::vector<uint8_t> want = before;
    const size_t at = kRecord + kQty;
    want[at] = 0x00;
    want[at + 1] = 0x04;
    want[at + 2] = 0x2D;
    EXPECT_EQ(file_now(), want);
}

TEST_F(RecordWindowRun, EscInTheEditorDropsTheTypedValue) {
    const std::vector<uint8_t> before = file_now();
    keys({'l', KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER, kCtrlK});
    type_text("1.5");
    keys({KEY_ENTER, KEY_ESC, KEY_ESC});
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(file_now(), before);
}

TEST_F(RecordWindowRun, ValuesThatDoNotFitAreRefusedWithTheirReasons) {
    const struct {
        int downs;  // from ITEM, where the window opens (-1: up to the group)
        const char* typed;
        const char* message;
    } cases[] = {
        {3, "19.999", "19.999 has 3 decimals, the field has 2"},
        {1, "12345", "12345 is longer than S9(3)"},
        {-1, "", "SALE is a group: choose one of its fields"},
    };
    const std::vector<uint8_t> before = file_now();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        keys({'l'});
        for (int i = 0; i < c.downs; ++i) keys({KEY_DOWN});
        if (c.downs < 0) keys({KEY_UP});
        keys({KEY_ENTER});
        if (c.downs >= 0) {
            keys({kCtrlK});  // the field's text cleared, then the value typed
            type_text(c.typed);
            keys({KEY_ENTER});
        }
        const auto screens = waits_after_typed({KEY_ESC, KEY_ESC});
        ASSERT_EQ(screens.size(), 2U);
        const std::string shown = golden_text(screens[0]);
        EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
        EXPECT_EQ(file_now(), before);
    }
}

TEST_F(RecordWindowRun, AFieldAcrossTwoSectorsIsNeverWrittenByHalves) {
    const std::vector<uint8_t> before = file_now();
    keys({'l'});
    for (int i = 0; i < 8; ++i) keys({KEY_PGDN});
    keys({KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER});
    const auto screens = waits_after_typed({KEY_ESC, KEY_ESC});
    ASSERT_EQ(screens.size(), 2U);
    const std::string shown = golden_text(screens[0]);
    EXPECT_NE(shown.find("Record 9 SALE at 240 (F0h), 30 bytes"), std::string::npos) << shown;
    EXPECT_NE(shown.find("PRICE spans sectors 0 and 1: change its bytes with F2 in each"),
              std::string::npos)
        << shown;
    EXPECT_EQ(file_now(), before);
}

TEST_F(RecordWindowRun, SlashFindsAFieldAndTabSwitchesTheRecordType) {
    keys({'l', '/'});
    type_text("pri");
    keys({KEY_ENTER});
    auto screens = waits_after_typed({KEY_TAB, KEY_ESC, KEY_ESC});
    ASSERT_EQ(screens.size(), 3U);
    std::string shown = golden_text(screens[0]);
    EXPECT_NE(shown.find("PRICE: 19.99"), std::string::npos) << shown;
    shown = golden_text(screens[1]);
    EXPECT_NE(shown.find("Record 1 NOTE at 0 (0h), 30 bytes"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Record type 2 of 2: NOTE"), std::string::npos) << shown;
    EXPECT_NE(shown.find("05 TEXT-LINE"), std::string::npos) << shown;
}

TEST_F(RecordWindowRun, WithoutALayoutLSaysSoInOneLine) {
    const auto screens = [&] {
        AnsweringUser user({'l', KEY_ESC});
        EXPECT_EQ(run(false), 0);
        return user.at_wait;
    }();
    ASSERT_EQ(screens.size(), 2U);
    const std::string after = golden_text(screens[1]);
    EXPECT_NE(after.find("No layout: start with --layout"), std::string::npos) << after;
}

TEST_F(RecordWindowRun, VariableRecordsArePagedThroughTheirDescriptors) {
    // Three V records of the NOTE type: 5, 30 and 12 data bytes; then a
    // descriptor that breaks the chain.
    std::vector<uint8_t> file;
    for (const int n : {5, 30, 12}) {
        file.insert(file.end(), {0, static_cast<uint8_t>(n + 4), 0, 0});
        file.insert(file.end(), static_cast<size_t>(n), 0xC1);
    }
    file.insert(file.end(), {0, 2, 0, 0});
    write_file("sales.dat", file);
    choice.record = 1;
    RecordFormat format;
    format.kind = RecordKind::Variable;
    keys({'l', KEY_PGDN});
    AnsweringUser user({KEY_PGDN, KEY_PGDN, KEY_HOME, KEY_ESC, KEY_ESC});
    const char* argv[] = {"sales.dat"};
    EXPECT_EQ(run_secview(1, argv, false, &format, &choice), 0);
    ASSERT_EQ(user.at_wait.size(), 5U);
    const std::string second = golden_text(user.at_wait[0]);
    EXPECT_NE(second.find("Record 2 NOTE at 13 (Dh), 30 bytes"), std::string::npos) << second;
    EXPECT_NE(second.find("05 TEXT-LINE               0    30 X(30)        C1C1C1C1>  AAAAAAAA"),
              std::string::npos)
        << second;
    const std::string third = golden_text(user.at_wait[1]);
    EXPECT_NE(third.find("Record 3 NOTE at 47 (2Fh), 12 bytes"), std::string::npos) << third;
    // Its 12 bytes are too few for the 30 of TEXT-LINE.
    EXPECT_NE(third.find("X(30)        C1C1C1C1>  past the record'"), std::string::npos) << third;
    const std::string broken = golden_text(user.at_wait[2]);
    EXPECT_NE(broken.find("Record 3 NOTE at 47"), std::string::npos) << broken;
    EXPECT_NE(broken.find("The records' chain breaks at offset 59: length below 4"),
              std::string::npos)
        << broken;
    const std::string first = golden_text(user.at_wait[3]);
    EXPECT_NE(first.find("Record 1 NOTE at 4 (4h), 5 bytes"), std::string::npos) << first;
}

TEST_F(RecordWindowRun, AFileTooShortForOneRecordSaysSoAndStays) {
    write_file("sales.dat", std::vector<uint8_t>(20, 0x40));
    const auto screens = waits({'l', KEY_ESC});
    ASSERT_EQ(screens.size(), 2U);
    const std::string after = golden_text(screens[1]);
    EXPECT_NE(after.find("The file holds no record of this format"), std::string::npos) << after;
}

TEST_F(RecordWindowRun, LOpensOnTheMarkedByteOrTheEditorsCursor) {
    // A go-to to 64h (record 4 from 5Ah, its QTY from 10), then l.
    keys({'g', '6', '4', KEY_ENTER, 'l'});
    auto screens = waits_after_typed({KEY_ESC, KEY_ESC});
    ASSERT_EQ(screens.size(), 2U);
    std::string shown = golden_text(screens[0]);
    EXPECT_NE(shown.find("Record 4 SALE at 90 (5Ah), 30 bytes"), std::string::npos) << shown;
    EXPECT_NE(shown.find("QTY: 3"), std::string::npos) << shown;
    // The editor left on byte 30h (record 2, its STATE), then l.
    keys({KEY_F2, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ESC, 'l'});
    screens = waits_after_typed({KEY_ESC, KEY_ESC});
    ASSERT_EQ(screens.size(), 2U);
    shown = golden_text(screens[0]);
    EXPECT_NE(shown.find("Record 2 SALE at 30 (1Eh), 30 bytes"), std::string::npos) << shown;
    EXPECT_NE(shown.find("STATE: S (SOLD)"), std::string::npos) << shown;
    // Any other key between: the sector's first byte.
    keys({KEY_F2, KEY_DOWN, KEY_ESC, KEY_F9, KEY_F9, 'l'});
    screens = waits_after_typed({KEY_ESC, KEY_ESC});
    ASSERT_EQ(screens.size(), 2U);
    shown = golden_text(screens[0]);
    EXPECT_NE(shown.find("Record 1 SALE at 0 (0h), 30 bytes"), std::string::npos) << shown;
}

TEST_F(RecordWindowRun, ARecordOfMoreLinesThanTheWindowHoldsSaysSo) {
    const std::string copybook = "01 BIG.\n  05 CELL OCCURS 5000 TIMES PIC X.\n";
    CopybookError error;
    ASSERT_TRUE(parse_copybook(copybook.data(), static_cast<int>(copybook.size()), *layout, error))
        << error.message;
    write_file("sales.dat", std::vector<uint8_t>(5000, 0xC1));
    keys({'l'});
    const auto screens = waits_after_typed({KEY_ESC, KEY_ESC});
    ASSERT_EQ(screens.size(), 2U);
    const std::string shown = golden_text(screens[0]);
    EXPECT_NE(shown.find("Record 1 BIG at 0 (0h), 5000 bytes (its first 4000 lines)"),
              std::string::npos)
        << shown;
    EXPECT_NE(shown.find("05 CELL(8)"), std::string::npos) << shown;
}

// On a terminal of 160 columns the live panel lists the fields of the record
// under the mark, the bad PRICE of record 4 in the error rendition; after Tab,
// Up selects the field above it.
TEST_F(RecordWindowRun, ThePanelListsTheRecordUnderTheMarkAndItsSelectionMoves) {
    struct PanelRows {
        std::vector<std::vector<std::string>> texts;
        std::vector<std::vector<uint8_t>> attrs;
        static void at(void* c) {
            auto* self = static_cast<PanelRows*>(c);
            std::vector<std::string> rows;
            std::vector<uint8_t> attrs;
            for (int r = 0; r < 50; ++r) {
                std::string s;
                for (int col = 81; col < 160; ++col)
                    s += static_cast<char>(platform::outer().cells[r][col].ch);
                while (!s.empty() && s.back() == ' ') s.pop_back();
                rows.push_back(s);
                attrs.push_back(platform::outer().cells[r][81].attr);
            }
            self->texts.push_back(rows);
            self->attrs.push_back(attrs);
        }
        // The row of the key read `read` whose text starts with the field's name.
        int row_of(size_t read, const std::string& name) const {
            for (size_t r = 0; r < texts[read].size(); ++r) {
                const std::string& t = texts[read][r];
                const size_t first = t.find_first_not_of(' ');
                if (first != std::string::npos && t.compare(first, name.size(), name) == 0)
                    return static_cast<int>(r);
            }
            return -1;
        }
    } seen;
    platform::set_outer_size(50, 160);
    platform::headless().set_read_observer(PanelRows::at, &seen);
    // PRICE of record 4 is at 3 * 30 + 13 = 103 = 67h.
    keys({'g', '6', '7', KEY_ENTER, KEY_TAB, KEY_UP, KEY_TAB, KEY_ESC});
    EXPECT_EQ(run(), 0);
    platform::headless().set_read_observer(nullptr, nullptr);
    platform::set_outer_size(platform::kRows, platform::kCols);
    // The reads: g, its two digits, Enter, then Tab (the mark shown), Up, Tab, Esc.
    ASSERT_GE(seen.texts.size(), 8U);
    const size_t marked = 4, after_up = 6;
    const int price = seen.row_of(marked, "PRICE ");
    ASSERT_GE(price, 0);
    EXPECT_NE(seen.texts[marked][price].find("nibble A"), std::string::npos)
        << seen.texts[marked][price];
    EXPECT_NE(seen.row_of(marked, "ITEM "), -1);
    const int qty = seen.row_of(after_up, "QTY ");
    ASSERT_GE(qty, 0);
    EXPECT_NE(seen.texts[after_up][qty].find(" 3"), std::string::npos) << "record 4's QTY";
    EXPECT_NE(seen.attrs[after_up][qty], seen.attrs[marked][seen.row_of(marked, "QTY ")])
        << "QTY selected after Up";
    EXPECT_NE(seen.attrs[marked][price], seen.attrs[marked][seen.row_of(marked, "ITEM ")])
        << "the bad field in a rendition of its own";
}

// With a second file, a field whose bytes differ from its bytes stands out,
// and the detail line gives both values.
TEST_F(RecordWindowRun, WithACompareTheDetailLineGivesBothValues) {
    std::vector<uint8_t> other = sales();
    other[kRecord + kQty + 2] = 0x7C;  // OTHER's record 2 has QTY 7, FILE's 1
    const std::string other_path = write_file("other.dat", other);
    ASSERT_TRUE(open_compare_other(other_path.c_str()));
    keys({'l', KEY_PGDN, KEY_DOWN, KEY_DOWN});
    const auto screens = waits_after_typed({KEY_UP, KEY_ESC, KEY_ESC});
    ASSERT_EQ(screens.size(), 3U);
    const std::string at_qty = golden_text(screens[0]);
    EXPECT_NE(at_qty.find("QTY: 1, OTHER: 7"), std::string::npos) << at_qty;
    const std::string at_store = golden_text(screens[1]);
    EXPECT_NE(at_store.find("STORE: 12"), std::string::npos) << at_store;
    EXPECT_EQ(at_store.find(", OTHER:"), std::string::npos) << "STORE is alike in both";
}

// F5 takes the second file's bytes of the selected field across, F6 those of
// the whole record; F3 writes them, and the second file stays as it was.
TEST_F(RecordWindowRun, F5AndF6TakeTheSecondFilesFieldAndRecord) {
    std::vector<uint8_t> other = sales();
    other[kRecord + kQty + 2] = 0x7C;      // record 2: QTY 7
    other[kRecord] = 0xD1;                 // and the first letter of ITEM
    other[2 * kRecord + kQty + 2] = 0x9C;  // record 3: QTY 9
    const std::string other_path = write_file("other.dat", other);
    const std::vector<uint8_t> before = file_now();
    ASSERT_TRUE(open_compare_other(other_path.c_str()));
    // Record 2's QTY alone, then the whole of record 3.
    keys({'l', KEY_PGDN, KEY_DOWN, KEY_DOWN, KEY_F5, KEY_F3, 'x'});
    keys({'l', KEY_PGDN, KEY_PGDN, KEY_F6, KEY_F3, 'x', KEY_ESC});
    EXPECT_EQ(run(), 0);
    std::vector<uint8_t> want = before;
    want[kRecord + kQty + 2] = 0x7C;
    std::copy(other.begin() + 2 * kRecord, other.begin() + 3 * kRecord, want.begin() + 2 * kRecord);
    EXPECT_EQ(file_now(), want) << "ITEM of record 2 stays FILE's";
    EXPECT_EQ(read_file(other_path), other);
}
