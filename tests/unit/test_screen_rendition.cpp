// Rendition codes, the attribute they build, and the two monochrome tests.
#include <gtest/gtest.h>

#include "platform/video.h"
#include "screen/screen.h"
#include "test_env.h"

namespace {

// The codes as the numbers they are, any 16-bit value included.
::Rendition sgr(int code) {
    return static_cast<::Rendition>(code);
}

// Within this namespace the fixture's name hides the global type, which is why the code above
// writes ::Rendition.
class Rendition : public ::testing::Test {
  protected:
    void SetUp() override { fresh_state(); }
    // Sets both bits of 30h. The adapter test needs the two together and does not look at the
    // video mode.
    static void monochrome_adapter() { platform::video().equipment_word = 0x0030; }
    static void monochrome_mode() { platform::video().video_mode = 7; }
};

// The steps share one state, so their order matters. Red gives 04h, bright adds 08h, a blue
// background adds 10h and blink adds 80h, which makes 9Ch. Yellow then replaces the foreground
// with 6 and clears blink: 1Eh.
TEST_F(Rendition, ChainOfCodes) {
    struct Step {
        int16_t code;
        uint8_t attribute;
    };
    const Step steps[] = {
        {0, 0x07},  {31, 0x04}, {1, 0x0C},
        {44, 0x1C}, {5, 0x9C},  {33, 0x1E},  // bright kept, blink dropped
        {4, 0x11},                           // underline: foreground 1, background kept
        {7, 0x70},  {8, 0x00},  {0, 0x07},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.code);
        set_rendition(sgr(s.code));
        EXPECT_EQ(screen.cur_attribute, s.attribute);
    }
}

TEST_F(Rendition, UnderlineDropsBrightAndBlink) {
    for (int16_t code : {1, 5, 4}) set_rendition(sgr(code));
    EXPECT_EQ(screen.cur_attribute, 0x01);
}

TEST_F(Rendition, ColourCodesMapToPcColours) {
    // The two numberings swap the bits for red and blue: code 31 gives PC colour 4, and code 34
    // gives 1. Green keeps its bit.
    const uint8_t pc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        set_rendition(sgr(0));
        set_rendition(sgr(30 + i));
        EXPECT_EQ(screen.cur_attribute, pc[i]);
        // Back to normal, so that the background is tested over foreground 7 and not over the
        // colour just set.
        set_rendition(sgr(0));
        set_rendition(sgr(40 + i));
        EXPECT_EQ(screen.cur_attribute, 0x07 | pc[i] << 4);
    }
}

TEST_F(Rendition, UnlistedCodesChangeNothing) {
    set_rendition(sgr(31));
    set_rendition(sgr(44));
    save_attribute();
    screen.cur_attribute = 0x5A;  // not derived from the rendition state
    for (int16_t code : {2, 3, 6, 9, 10, 29, 38, 39, 48, 99, 255}) {
        SCOPED_TRACE(code);
        set_rendition(sgr(code));
        EXPECT_EQ(screen.cur_attribute, 0x5A) << "the attribute is not rebuilt";
        // The state holds PC colours, not codes: 31 was stored as 4 and 44 as 1.
        EXPECT_EQ(screen.rend_fore, 0x04);
        EXPECT_EQ(screen.rend_back, 0x01);
    }
}

TEST_F(Rendition, OnlyTheLowByteCounts) {
    set_rendition(sgr(0x100 + 31));
    EXPECT_EQ(screen.cur_attribute, 0x04);
    set_rendition(sgr(0x200 + 1));
    EXPECT_EQ(screen.cur_attribute, 0x0C);
    // 31 - 256 is -225, whose low byte is 1Fh, or 31. Red is set again and bright stays from the
    // step before, hence 0Ch.
    set_rendition(sgr(31 - 0x100));  // low byte 31 as well
    EXPECT_EQ(screen.cur_attribute, 0x0C);
}

TEST_F(Rendition, MonochromeAdapterTurnsColoursWhite) {
    monochrome_adapter();
    set_rendition(sgr(31));
    EXPECT_EQ(screen.cur_attribute, 0x07);
    // Black is the exception and stays 0. Bright then makes 08h, and blue, turned into white,
    // makes 0Fh.
    set_rendition(sgr(30));
    EXPECT_EQ(screen.cur_attribute, 0x00);
    set_rendition(sgr(1));
    set_rendition(sgr(34));
    EXPECT_EQ(screen.cur_attribute, 0x0F);
    set_rendition(sgr(44));
    EXPECT_EQ(screen.cur_attribute, 0x1F) << "backgrounds are not adjusted";
}

TEST_F(Rendition, AdapterTestReadsEquipmentWordNotVideoMode) {
    monochrome_mode();
    set_rendition(sgr(31));
    EXPECT_EQ(screen.cur_attribute, 0x04);
    // With one bit alone the adapter does not count as monochrome, so red stays 4.
    platform::video().equipment_word = 0x0010;  // only one of the two bits
    set_rendition(sgr(31));
    EXPECT_EQ(screen.cur_attribute, 0x04);
}

// In mode 7 at most one blue of the pair becomes white. For 34 and 34 the first is replaced and
// the second still sets blue, which leaves 01h. For 34 and 1 the result is 07h with bright added,
// 0Fh, where mode 3 gives 09h.
TEST_F(Rendition, PairTurnsBlueWhiteInMonochromeMode) {
    struct Case {
        const char* name;
        uint8_t mode;
        int16_t first, second;
        uint8_t attribute;
    };
    const Case cases[] = {
        {"mode 7, blue first", 7, 34, 1, 0x0F},
        {"mode 7, blue second", 7, 0, 34, 0x07},
        {"mode 7, only the first of two blues", 7, 34, 34, 0x01},
        {"mode 3 keeps blue first", 3, 34, 1, 0x09},
        {"mode 3 keeps blue second", 3, 0, 34, 0x01},
        {"mode 7, other colours unchanged", 7, 31, 1, 0x0C},
        {"normal pair", 3, 0, 40, 0x07},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, intensity or colours from the previous pair would show in the next
        // attribute.
        fresh_state();
        platform::video().video_mode = c.mode;
        set_rendition_pair(sgr(c.first), sgr(c.second));
        EXPECT_EQ(screen.cur_attribute, c.attribute);
    }
}

TEST_F(Rendition, PairModeTestIgnoresEquipmentWord) {
    monochrome_adapter();  // video mode stays 3
    set_rendition_pair(RENDITION_NORMAL, RENDITION_BLUE);
    EXPECT_EQ(screen.cur_attribute, 0x07) << "set_rendition's own adapter test still applies";
    // One bit switches the adapter test off, so the white below can only come from the pair's own
    // test of mode 7.
    platform::video().equipment_word = 0x0020;
    platform::video().video_mode = 7;
    set_rendition_pair(RENDITION_NORMAL, RENDITION_BLUE);
    EXPECT_EQ(screen.cur_attribute, 0x07);
    platform::video().video_mode = 3;
    set_rendition_pair(RENDITION_NORMAL, RENDITION_BLUE);
    EXPECT_EQ(screen.cur_attribute, 0x01);
}

}  // namespace
