// What a listing's PC characters become on the way to the printer.
#include <gtest/gtest.h>

#include <string>

#include "platform/printer/printer_charset.h"

namespace {

TEST(PrinterCharset, TheSettingThenTheDestinationAndTheLocaleDecide) {
    const struct {
        const char* setting;
        bool device, locale_utf8, utf8;
    } cases[] = {
        {nullptr, false, true, true},    // a file or a pipe in a UTF-8 locale
        {nullptr, false, false, false},  // another locale: the bytes
        {nullptr, true, true, false},    // a character device: the bytes
        {"", false, true, true},        {"cp437", false, true, false},
        {"CP437", false, true, false},  {"utf-8", true, false, true},
        {"UTF-8", false, false, true},  {"utf8", true, true, true},
        {"latin1", false, true, true},  // not one of the two: as without it
        {"latin1", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.setting ? c.setting : "(unset)") << " " << c.device
                                        << " " << c.locale_utf8);
        EXPECT_EQ(platform::printer_writes_utf8(c.setting, c.device, c.locale_utf8), c.utf8);
    }
}

TEST(PrinterCharset, PcCharactersBecomeTheirGlyphsInUtf8) {
    const uint8_t in[] = {'A', 0x0C, 0x0D, 0x0A, 0x84, 0xA0, 0xB3, 0xE1, 0xFE, 0xFF, 0x7F};
    uint8_t out[sizeof in * platform::kUtf8PerByte];
    int ends[sizeof in];
    const int n = platform::cp437_to_utf8(in, sizeof in, out, ends);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<size_t>(n)),
              "A\f\r\n\u00E4\u00E1\u2502\u00DF\u25A0\u00A0\x7F");
    const int expected_ends[] = {1, 2, 3, 4, 6, 8, 11, 13, 16, 18, 19};
    for (size_t i = 0; i < sizeof in; ++i) EXPECT_EQ(ends[i], expected_ends[i]) << i;
}

TEST(PrinterCharset, CharactersBesideTheBytesGoOutInTheirPlace) {
    // A PC blank that stands for Ø, a UTF-8 name's bytes as they are, a PC
    // character without a character beside it, and characters beyond the BMP
    // and beyond Unicode.
    const uint8_t in[] = {' ', 0xC3, 0xB6, 0x84, 'x', ' ', ' ', ' '};
    const char32_t chars[] = {
        U'\u00D8', platform::kPrintAsIs, platform::kPrintAsIs, 0, 0, U'\U0001F600', 0x110000,
        0xD800};
    uint8_t out[sizeof in * platform::kUtf8PerLineByte];
    int ends[sizeof in];
    const int n = platform::line_to_utf8(in, chars, sizeof in, out, ends);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<size_t>(n)),
              "\u00D8\xC3\xB6\u00E4x\U0001F600??");
    const int expected_ends[] = {2, 3, 4, 6, 7, 11, 12, 13};
    for (size_t i = 0; i < sizeof in; ++i) EXPECT_EQ(ends[i], expected_ends[i]) << i;
}

}  // namespace
