// The keyed-file lookup on the headless back-end: the header checks and their
// messages, the key field and its default, the hash of the typed key, and the
// lines under the pop-up given back exactly.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "demo_file.h"
#include "dos/dos.h"
#include "dos/fault_injection.h"
#include "keyed/keyed_lookup.h"
#include "model/file_state.h"
#include "platform/headless.h"
#include "platform/video.h"
#include "screen/field.h"
#include "screen/settings.h"
#include "test_env.h"

namespace {

// Builds a 16-byte header with the 16-bit values low byte first: flags in bytes 4 and 5, buckets
// in 12 and 13, with the key length in byte 10. Flags 0x0400 therefore give byte 5 the value 0x04.
std::vector<uint8_t> keyed_header(uint16_t flags, uint8_t key_length, uint16_t buckets) {
    std::vector<uint8_t> h(16, 0);
    std::memcpy(h.data(), "HDR!", 4);
    h[4] = static_cast<uint8_t>(flags & 0xFF);
    h[5] = static_cast<uint8_t>(flags >> 8);
    // The FFh filler beside the real fields makes a read from a wrong offset or of a wrong width
    // change the outcome, which zeros might hide.
    h[6] = 0xFF;  // bytes the lookup does not read
    h[10] = key_length;
    h[11] = 0xFF;
    h[12] = static_cast<uint8_t>(buckets & 0xFF);
    h[13] = static_cast<uint8_t>(buckets >> 8);
    h[14] = h[15] = 0xFF;
    return h;
}

// Rows and columns count from 1, as on the screen, while the cells count from 0: row 22, column 50
// is cells[21][49].
std::string text_of(const platform::VideoMemory& v, int row, int col, int count) {
    std::string s;
    for (int c = col; c < col + count; ++c) s += static_cast<char>(v.cells[row - 1][c - 1].ch);
    return s;
}

// Both ends are included and count from 1, so 1 to 24 compares cells[0] to cells[23], colours as
// well as characters.
bool same_rows(const platform::VideoMemory& a, const platform::VideoMemory& b, int from, int to) {
    for (int r = from - 1; r < to; ++r)
        for (int c = 0; c < platform::kCols; ++c)
            if (a.cells[r][c].ch != b.cells[r][c].ch || a.cells[r][c].attr != b.cells[r][c].attr)
                return false;
    return true;
}

// Each test types its keys ahead, runs a lookup to its end and then judges it from the screens
// copied at the key reads, since nothing can look at the pop-up while the call is running.
class Keyed : public ::testing::Test {
  protected:
    void SetUp() override {
        fresh_state();
        // A main screen of distinct characters and colours, to see what comes back.
        for (int r = 0; r < platform::kRows; ++r)
            for (int c = 0; c < platform::kCols; ++c)
                platform::video().cells[r][c] = {static_cast<uint8_t>('!' + (r * 7 + c) % 90),
                                                 static_cast<uint8_t>((r * 3 + c) % 0x80)};
        // Taken after the pattern is drawn, as this is what every later comparison is held
        // against. The pattern has no blanks, so a cell left cleared shows up.
        before = platform::video();
        platform::headless().set_read_observer(&Keyed::take, this);
    }
    void TearDown() override {
        // The observer holds a pointer to this fixture, so it must be gone before the fixture is
        // destroyed.
        platform::headless().set_read_observer(nullptr, nullptr);
        close_file();
    }
    // A static function, because the observer takes a plain function and an untyped pointer. It
    // copies the whole screen, so shots[0] shows what stood there when the first key was asked
    // for.
    static void take(void* self) { static_cast<Keyed*>(self)->shots.push_back(platform::video()); }

    void open_file(const std::vector<uint8_t>& bytes) {
        close_file();
        // The test's name and a running number give each file of a test its own path, even when
        // several are opened in a row.
        const std::string path = write_file(
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(++files_made),
            bytes);
        files.file_handle = dos_open(path.c_str(), DOS_OPEN_READ_WRITE);
        // A failed ASSERT here leaves open_file but not the test that called it.
        ASSERT_GE(files.file_handle, 0);
    }
    void close_file() {
        if (files.file_handle >= 0) dos_close(files.file_handle);
        // The -1 marks the file as closed, so calling this again does nothing. That matters
        // because some tests call TearDown themselves and the framework calls it once more at the
        // end.
        files.file_handle = -1;
    }

    // Queues the text first and the special keys after it, then runs the lookup. Earlier shots are
    // dropped, so shots[0] belongs to this call; the key buffer is left alone, so the next lookup
    // can offer the last key.
    int16_t lookup(const std::string& typed, std::vector<int> then = {}) {
        shots.clear();
        type_text(typed);
        for (int k : then) platform::headless().push_key(k);
        // A value from an earlier lookup can't pass for the result of this one.
        end_key = -1;
        return keyed_lookup(&end_key);
    }
    KeyCode end_key = -1;  // the key that ended the last lookup's field

    // Lines 1 to 24 as they were; line 25 as well unless the letter prompt stood there.
    void expect_lines_given_back(bool prompted = false) const {
        EXPECT_TRUE(same_rows(platform::video(), before, 1, 24)) << screen_dump();
        // The letter prompt is 29 characters long and covers columns 26 to 54, which are expected
        // blank afterwards instead of restored.
        if (prompted) {
            EXPECT_EQ(row_text(25, 26, 54), std::string(29, ' '));
        } else {
            EXPECT_TRUE(same_rows(platform::video(), before, 25, 25));
        }
    }

    void expect_header_message(const std::string& text) {
        ASSERT_EQ(shots.size(), 1u) << "one key read: the letter prompt";
        const platform::VideoMemory& v = shots[0];
        EXPECT_EQ(text_of(v, 19, 54, static_cast<int>(text.size())), text);
        EXPECT_EQ(v.cells[18][53].attr, 0x70) << "error rendition, then reverse";
        EXPECT_EQ(text_of(v, 25, 26, 29), "PRESS ANY LETTER TO CONTINUE ");
        EXPECT_EQ(v.cells[19][0].ch, 0xDA) << "the pop-up frame";
        EXPECT_EQ(text_of(v, 22, 2, 78), std::string(78, ' ')) << "no prompt";
        EXPECT_EQ(beeps(), 1);
        expect_lines_given_back(true);
    }

    platform::VideoMemory before;
    std::vector<platform::VideoMemory> shots;
    int files_made = 0;
};

TEST_F(Keyed, AShortOrUnreadableHeader) {
    const struct {
        const char* name;
        size_t size;
        bool read_fault;
    } cases[] = {
        {"an empty file", 0, false},
        {"a file of 10 bytes", 10, false},
        {"a file of 15 bytes", 15, false},
        {"a read fault", 256, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs the fixture's own steps again so that each case starts with a fresh state and
        // screen; the single beep and the empty key buffer are checked per case.
        TearDown();
        SetUp();
        std::vector<uint8_t> bytes = keyed_header(0x0400, 4, 40);
        // Cuts or pads a header that is otherwise acceptable, so the size alone decides. With 15
        // bytes all the fields are there and just the last filler byte is missing.
        bytes.resize(c.size, 0);
        open_file(bytes);
        // Set once the file is open, so that it meets the lookup's read. The 256 bytes would be
        // enough without it.
        if (c.read_fault) dos_inject_errno(DosOp::Read, EIO);
        EXPECT_EQ(lookup("x"), 0);
        expect_header_message("Error Reading Header");
        EXPECT_EQ(keyed_state.key_buf[0], '\0') << "no key asked for";
    }
}

TEST_F(Keyed, HeadersThatAreRefused) {
    // FBFFh is every bit except 0400h, and 0004h is the same bit in the wrong byte, which would
    // pass if the two bytes were swapped. FFFFh has the keyed bit, so that case gets as far as the
    // length check.
    const struct {
        const char* name;
        uint16_t flags;
        uint8_t key_length;
        const char* message;
    } cases[] = {
        {"flags clear", 0x0000, 4, "Not a Keyed File"},
        {"every flag but the keyed one", 0xFBFF, 4, "Not a Keyed File"},
        {"bit 2 of the low byte is not the keyed bit", 0x0004, 4, "Not a Keyed File"},
        {"a key of 20 bytes", 0x0400, 20, "Key Length Too Long"},
        {"a key of 255 bytes", 0xFFFF, 255, "Key Length Too Long"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        open_file(keyed_header(c.flags, c.key_length, 40));
        EXPECT_EQ(lookup("x"), 0);
        expect_header_message(c.message);
        EXPECT_EQ(keyed_state.key_buf[0], '\0');
    }
}

TEST_F(Keyed, AnEmptyKeyIsNotAskedForAndGivesSector1) {
    std::vector<uint8_t> bytes(16, 0);
    // Flags 0400h with everything else zero: a key length of 0 and no buckets.
    bytes[5] = 0x04;
    open_file(bytes);
    EXPECT_EQ(lookup(""), 1);
    EXPECT_TRUE(shots.empty()) << "no key was read";
    EXPECT_EQ(beeps(), 0);
    expect_lines_given_back();
}

TEST_F(Keyed, TheFirstLookupOffersZerosAndTheNextTheKeyTyped) {
    open_file(keyed_header(0x0400, 4, 100));
    // Four key bytes are eight hex characters, so the eighth digit fills the field and ends it
    // without Enter.
    EXPECT_EQ(lookup("12345678"), 85);
    ASSERT_FALSE(shots.empty());
    EXPECT_EQ(text_of(shots[0], 22, 11, 47), "ENTER THE ENTIRE KEY IN HEX         :  00000000");
    EXPECT_EQ(text_of(shots[0], 22, 58, 22), std::string(22, ' ')) << "the field is 8 long";
    EXPECT_EQ(shots[0].cells[21][49].attr, 0x0E) << "field rendition, bright";
    EXPECT_EQ(shots[0].cells[19][0].ch, 0xDA);
    EXPECT_EQ(shots[0].cells[23][79].ch, 0xD9);
    EXPECT_EQ(end_key, 0) << "ended by being filled";
    expect_lines_given_back();

    // Enter alone accepts the key kept from the lookup before, so the sector must be the same 85.
    EXPECT_EQ(lookup("", {KEY_ENTER}), 85);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(text_of(shots[0], 22, 50, 8), "12345678");
    EXPECT_EQ(end_key, KEY_ENTER);
    EXPECT_EQ(beeps(), 0);
    expect_lines_given_back();
}

TEST_F(Keyed, LowerCaseDigitsGiveTheSameSector) {
    open_file(keyed_header(0x0400, 3, 100));
    EXPECT_EQ(lookup("abcdef"), 49);
    EXPECT_STREQ(keyed_state.key_buf, "ABCDEF") << "kept in upper case, ended after the key";
    EXPECT_EQ(lookup("ABCDEF"), 49);
    EXPECT_EQ(lookup("aBcDeF"), 49);
}

TEST_F(Keyed, OnlyTheFirst20CharactersAreUpperCased) {
    // A key of 12 bytes: characters 21 to 24 stay as typed, and the home sector
    // is the one of the key in upper case.
    open_file(keyed_header(0x0400, 12, 30000));
    const std::string typed = "abcdef0123456789abcdefab";
    const std::string upper = "ABCDEF0123456789ABCDEFAB";
    const std::string kept = "ABCDEF0123456789ABCDefab";
    const int16_t expected = key_hash(30000, upper.c_str());
    // If the typed key were ignored and the default zeros hashed, the result would differ, so a
    // match below proves something.
    ASSERT_NE(expected, key_hash(30000, "000000000000000000000000")) << "a key that tells";
    EXPECT_EQ(lookup(typed), expected);
    EXPECT_EQ(keyed_state.key_buf, kept);
    // The next lookup offers the key as it was kept, and hashes it the same.
    EXPECT_EQ(lookup("", {KEY_ENTER}), expected);
    ASSERT_FALSE(shots.empty());
    EXPECT_EQ(text_of(shots[0], 22, 50, 24), kept);
    EXPECT_EQ(keyed_state.key_buf, kept);
}

TEST_F(Keyed, BytesWithBit7AreTheirHexDigits) {
    // The field takes B1h and B2h as the digits 1 and 2 (their 7-bit classes).
    open_file(keyed_header(0x0400, 1, 100));
    const int16_t expected = key_hash(100, "12");
    // Pushed as raw codes: B1h without bit 7 is 31h, the character '1', and B2h gives '2'.
    platform::headless().push_key(0xB1);
    platform::headless().push_key(0xB2);
    EXPECT_EQ(keyed_lookup(), expected);
    EXPECT_STREQ(keyed_state.key_buf, "12");
}

TEST_F(Keyed, EscGivesBackTheLinesAndSector0) {
    open_file(keyed_header(0x0400, 4, 100));
    // Two of eight digits are typed, so the field is still open when Esc arrives. Sector 0 is also
    // what a refused header returns; end_key tells the two apart.
    EXPECT_EQ(lookup("12", {KEY_ESC}), 0);
    EXPECT_EQ(end_key, KEY_ESC);
    EXPECT_EQ(beeps(), 0);
    expect_lines_given_back();
}

TEST_F(Keyed, ALongerKeyThanLastTimeShowsWhatWillBeHashed) {
    open_file(keyed_header(0x0400, 4, 1000));
    EXPECT_EQ(lookup("12345678"), key_hash(1000, "12345678"));
    // No fresh state between the three files: the two-character key must overwrite the start of
    // the eight-character one for the last step to mean anything.
    open_file(keyed_header(0x0400, 1, 1000));
    EXPECT_EQ(lookup("9A"), key_hash(1000, "9A"));

    // The end mark after "9A" and the old key's rest become '0' characters.
    open_file(keyed_header(0x0400, 4, 1000));
    EXPECT_EQ(lookup("", {KEY_ENTER}), key_hash(1000, "9A000000"));
    ASSERT_FALSE(shots.empty());
    EXPECT_EQ(text_of(shots[0], 22, 50, 8), "9A000000");
    EXPECT_STREQ(keyed_state.key_buf, "9A000000");
}

TEST_F(Keyed, LongKeysMoveLeftSoThatEveryCharacterCanBeTyped) {
    // The prompt is 39 characters, so the field starts 39 columns after it. With 15 bytes the 30
    // characters end at column 79; 16 bytes need 32 and run from 49 to 80, and 19 bytes need 38
    // and run from 43 to 80.
    const struct {
        int key_length;
        int prompt_col, field_col;
    } cases[] = {
        {15, 11, 50},
        {16, 10, 49},
        {19, 4, 43},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key_length);
        TearDown();
        SetUp();
        open_file(keyed_header(0x0400, static_cast<uint8_t>(c.key_length), 30000));
        std::string typed;
        // Steps of 7 modulo 16 go through all 16 digits before repeating (3, A, 1, 8 and so on),
        // so a lost or shifted character changes the key.
        for (int i = 0; i < 2 * c.key_length; ++i) typed += "0123456789ABCDEF"[(i * 7 + 3) % 16];
        EXPECT_EQ(lookup(typed), key_hash(30000, typed.c_str()));
        EXPECT_EQ(keys_left(), 0u) << "the field took every character and ended";
        ASSERT_FALSE(shots.empty());
        EXPECT_EQ(text_of(shots[0], 22, c.prompt_col, 39),
                  "ENTER THE ENTIRE KEY IN HEX         :  ");
        EXPECT_EQ(text_of(shots[0], 22, c.field_col, 2 * c.key_length),
                  std::string(static_cast<size_t>(2 * c.key_length), '0'));
        EXPECT_EQ(keyed_state.key_buf, typed);
        expect_lines_given_back();
    }
}

TEST_F(Keyed, BucketCounts) {
    // The count is taken as a signed 16-bit number and its sign dropped: FF9Ch is 65436 - 65536 =
    // -100, which gives the same sector 85 as 100 buckets.
    const struct {
        const char* name;
        uint16_t buckets;
        const char* key;
        int16_t sector;
    } cases[] = {
        {"one bucket", 1, "12345678", 1},
        {"FFFFh acts as one bucket", 0xFFFF, "12345678", 1},
        {"FF9Ch is -100: 100 buckets", 0xFF9C, "12345678", 85},
        {"no buckets", 0, "ABCDEF01", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open_file(keyed_header(0x0400, 4, c.buckets));
        EXPECT_EQ(lookup(c.key), c.sector);
    }
}

TEST_F(Keyed, EveryRecordOfTheDemoFileHasItsHomeSector) {
    // The first call builds the demo and resets every global on the way.
    const std::vector<uint8_t> bytes = demo_file_bytes();
    // Needed after the demo is built, because the globals it resets include what SetUp prepared.
    TearDown();
    SetUp();
    open_file(bytes);
    // An empty list would let the loop pass without checking anything.
    ASSERT_FALSE(demo_records().empty());
    for (const DemoRecord& r : demo_records()) {
        SCOPED_TRACE(demo_key_text(r));
        EXPECT_EQ(lookup(demo_key_text(r)), r.home_sector);
        // The record stands there: its length byte, then its key.
        const size_t at =
            static_cast<size_t>(r.home_sector) * 256 + static_cast<size_t>(r.position);
        // Stops before the comparison could read past the end of the file's bytes.
        ASSERT_LT(at + 1 + kDemoKeyLength, bytes.size());
        EXPECT_EQ(0, std::memcmp(&bytes[at + 1], r.key, kDemoKeyLength));
    }
    expect_lines_given_back();
}

}  // namespace
