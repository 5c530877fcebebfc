// Names and arguments as headings and stderr show them: no control byte ever
// goes out, and in UTF-8 valid letters stay whole.
#include <gtest/gtest.h>

#include <string>

#include "model/names.h"

namespace {

std::string shown(const std::string& text, bool utf8, size_t size = 64) {
    char out[64];
    return printable_text(text.c_str(), out, size, utf8);
}

TEST(PrintableText, ControlBytesAreQuestionMarks) {
    const struct {
        const char* text;
        bool utf8;
        const char* shown;
    } cases[] = {
        {"plain.dat", false, "plain.dat"},
        {"\x1b]2;PWNED\x07\nx.dat", false, "?]2;PWNED??x.dat"},
        {"\x1b]2;PWNED\x07\nx.dat", true, "?]2;PWNED??x.dat"},
        {"tab\there\x7f\x01", false, "tab?here??"},
        {"caf\xc3\xa9.dat", true, "caf\xc3\xa9.dat"},   // é stays
        {"caf\xc3\xa9.dat", false, "caf\xc3\xa9.dat"},  // bytes from 80h pass
        {"\xe2\x82\xac \xf0\x9f\x98\x80", true, "\xe2\x82\xac \xf0\x9f\x98\x80"},
        {"bad\xff\xfe", true, "bad??"},      // no UTF-8 at all
        {"cut\xc3", true, "cut?"},           // a sequence cut short
        {"\xc3(x", true, "?(x"},             // a lead byte without its tail
        {"\xc0\xaf", true, "??"},            // overlong
        {"\xed\xa0\x80", true, "???"},       // a surrogate
        {"\xf4\x90\x80\x80", true, "????"},  // past U+10FFFF
        {"\xc2\x9b[31m", true, "??[31m"},    // C1 CSI in UTF-8
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shown(c.text, c.utf8), c.shown);
    }
}

TEST(PrintableText, ATextThatDoesNotFitIsCutAtAWholeLetter) {
    EXPECT_EQ(shown("abcdef", false, 4), "abc");
    EXPECT_EQ(shown("ab\xc3\xa9", true, 4), "ab");  // é needs two bytes and the NUL
    EXPECT_EQ(shown("ab\xc3\xa9", true, 5), "ab\xc3\xa9");
    EXPECT_EQ(shown("anything", true, 1), "");
}

}  // namespace
