// The locale's character set, as the terminal, the printer and the typed
// arguments read it: from the environment, with the program's locale untouched.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "platform/locale_charset.h"

namespace {

// Sets LC_ALL for one case and gives the old value back.
class LocaleCharset : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const char* old = std::getenv("LC_ALL")) old_ = old, had_ = true;
    }
    void TearDown() override {
        if (had_) {
            setenv("LC_ALL", old_.c_str(), 1);
        } else {
            unsetenv("LC_ALL");
        }
    }
    std::string old_;
    bool had_ = false;
};

TEST_F(LocaleCharset, TheEnvironmentDecidesAndTheProgramsLocaleStays) {
    const struct {
        const char* lc_all;
        const char* charset;
        bool utf8;
    } cases[] = {
        {"C.UTF-8", "UTF-8", true},
        {"C", "ANSI_X3.4-1968", false},
        {"POSIX", "ANSI_X3.4-1968", false},
        {"xx_NO.SUCH-LOCALE", "", false},
    };
    const std::string before = std::setlocale(LC_CTYPE, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lc_all);
        setenv("LC_ALL", c.lc_all, 1);
        char charset[64] = "untouched";
        platform::locale_charset(charset, sizeof charset);
        EXPECT_STREQ(charset, c.charset);
        EXPECT_EQ(platform::locale_is_utf8(), c.utf8);
        EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), before);
    }
}

TEST_F(LocaleCharset, ANameTooLongForTheBufferIsCut) {
    setenv("LC_ALL", "C.UTF-8", 1);
    char charset[4] = "xxx";
    platform::locale_charset(charset, sizeof charset);
    EXPECT_STREQ(charset, "UTF");
}

}  // namespace
