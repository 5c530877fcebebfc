// What a printed listing becomes at a file destination (SECVIEW_PRINTER) with
// a code page and a locale: the code page's own letters in UTF-8 where the
// printer takes UTF-8, the heading's UTF-8 name once, and elsewhere the very
// bytes the print run hands to the port.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dos/dos.h"
#include "memory_printer.h"
#include "model/browser_state.h"
#include "model/charset.h"
#include "model/file_state.h"
#include "model/names.h"
#include "platform/printer/printer.h"
#include "platform/printer/printer_charset.h"
#include "print/print_dialog.h"
#include "print_listing.h"
#include "screen/key_codes.h"
#include "screen/settings.h"
#include "test_env.h"

namespace {

constexpr int kF6 = KEY_F6;
const char* const kVariables[] = {"LC_ALL", "SECVIEW_PRINTER", "SECVIEW_PRINTER_CHARSET"};

// The environment variables a case sets, put back afterwards.
class PrintCodePage : public testing::Test {
  protected:
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            const char* value = std::getenv(kVariables[i]);
            had_[i] = value != nullptr;
            if (had_[i]) saved_[i] = value;
        }
    }
    void TearDown() override {
        for (int i = 0; i < 3; ++i) set(kVariables[i], had_[i] ? saved_[i].c_str() : nullptr);
        if (files.file_handle >= 0) dos_close(files.file_handle);
        files.file_handle = -1;
        platform::set_printer(nullptr);
        fresh_state();
    }
    static void set(const char* name, const char* value) {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }

    // Prints sector 0 of `name` (F7, F6) with the code page given ("" none), or
    // in ASCII mode with the character set ascii_set. Returns false when this
    // system's iconv lacks the code page or the set.
    static bool print_sector(const std::string& name, const std::vector<uint8_t>& bytes,
                             const char* page, const char* ascii_set = nullptr) {
        fresh_state();
        if (page[0] != '\0' && !choose_code_page(page)) return false;
        if (ascii_set != nullptr) {
            if (choose_ascii_charset(ascii_set) != CharsetChoice::Chosen) return false;
            charset.char_mode = CharMode::Ascii;
        }
        build_ebcdic_table();
        const std::string path = write_file(name, bytes);
        files.file_handle = dos_open(path.c_str(), DOS_OPEN_READ);
        EXPECT_GE(files.file_handle, 0);
        files.last_sector = 0;
        set_viewed_name(name.c_str());
        std::snprintf(browser.sector_text, sizeof browser.sector_text, "0000");
        keys({kF6, 'x'});
        print_dialog(browser.cur_sector, browser.sector_text);
        dos_close(files.file_handle);
        files.file_handle = -1;
        return true;
    }

    bool had_[3] = {};
    std::string saved_[3];
};

std::string utf8_of_pc(const std::string& bytes) {
    std::vector<uint8_t> out(bytes.size() * platform::kUtf8PerByte);
    std::vector<int> ends(bytes.size());
    const int n = platform::cp437_to_utf8(reinterpret_cast<const uint8_t*>(bytes.data()),
                                          static_cast<int>(bytes.size()), out.data(), ends.data());
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(n));
}

std::string file_text(const std::string& path) {
    const std::vector<uint8_t> b = read_file(path);
    return std::string(b.begin(), b.end());
}

TEST_F(PrintCodePage, TheListingCarriesTheCodePagesLettersAndTheNameOnce) {
    // In IBM1142: A C1h, Ø 7Ch, € 5Ah, a blank 40h, B C2h, æ C0h (CP437 has
    // æ but neither Ø nor €).
    std::vector<uint8_t> bytes(256, 0);
    const uint8_t head[] = {0xC1, 0x7C, 0x5A, 0x40, 0xC2, 0xC0};
    std::memcpy(bytes.data(), head, sizeof head);
    const std::string name =
        "gr\xC3\xB6\xC3\x9F"
        "e.bin";  // größe.bin
    const std::string pc_column = "*A   B\x91          *\n";
    // In a UTF-8 locale the name fills its 37 columns, two fewer than its
    // 11 bytes and 26 blanks; elsewhere it is the 37-byte field.
    const std::string utf8_heading = "FILE: " + name + std::string(28, ' ') + "  MODE: ";
    const std::string byte_heading = "FILE: " + print_listing::name_field(name) + "  MODE: ";
    const struct {
        const char* locale;
        const char* page;
        const char* charset;  // SECVIEW_PRINTER_CHARSET
        bool utf8;            // the destination takes UTF-8
        const char* column;   // line 0's character column, as the file holds it
    } cases[] = {
        {"C.UTF-8", "IBM1142", nullptr, true, "*AØ€ Bæ          *\n"},
        {"C.UTF-8", "", nullptr, true, nullptr},  // the built-in table
        {"C.UTF-8", "IBM1142", "cp437", false, nullptr},
        {"C", "IBM1142", nullptr, false, nullptr},
        {"C", "", nullptr, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.page + " " + (c.charset ? c.charset : ""));
        set("LC_ALL", c.locale);
        set("SECVIEW_PRINTER_CHARSET", c.charset);
        // What the print run hands to the port.
        MemoryPrinter handed;
        platform::set_printer(&handed);
        if (!print_sector(name, bytes, c.page)) {
            GTEST_SKIP() << "no " << c.page << " in this system's iconv";
        }
        platform::set_printer(nullptr);
        const std::string& heading =
            std::string(c.locale) == "C.UTF-8" ? utf8_heading : byte_heading;
        ASSERT_EQ(handed.bytes.compare(0, heading.size(), heading), 0) << handed.bytes;
        const std::string rest = handed.bytes.substr(heading.size());
        // With the code page, Ø and € are blanks among the PC characters.
        if (c.page[0] != '\0') {
            ASSERT_NE(rest.find(pc_column), std::string::npos) << rest;
        }

        // The same run into a file.
        const std::string prn = temp_path("listing.prn");
        std::remove(prn.c_str());
        set("SECVIEW_PRINTER", prn.c_str());
        ASSERT_TRUE(print_sector(name, bytes, c.page));
        set("SECVIEW_PRINTER", nullptr);
        const std::string printed = file_text(prn);
        if (!c.utf8) {
            EXPECT_EQ(printed, handed.bytes);
            continue;
        }
        std::string expected = heading + utf8_of_pc(rest);
        if (c.column) {
            const std::string glyphs = utf8_of_pc(pc_column);
            const size_t at = expected.find(glyphs);
            ASSERT_NE(at, std::string::npos);
            expected.replace(at, glyphs.size(), c.column);
        }
        EXPECT_EQ(printed, expected);
        EXPECT_EQ(printed.find("gr\xC3\x83"), std::string::npos) << "the name twice encoded";
    }
}

// In ASCII mode with a character set, the column prints each character of the
// set where the destination takes UTF-8 (a UTF-8 character on its first byte,
// the mark after it), and the PC stand-ins the screen shows where it does not.
TEST_F(PrintCodePage, AnAsciiCharacterSetPrintsItsCharacters) {
    const struct {
        const char* set;
        std::vector<uint8_t> head;
        const char* handed;  // line 0's column as the port gets it
        const char* utf8;    // as a UTF-8 file holds it
    } cases[] = {
        {"UTF-8",
         {0xC3, 0x84, 'r', 0xC3, 0xA9, 0xE2, 0x82, 0xAC},
         "*\x8E\xF9r\x82\xF9?\xF9\xF9        *\n",
         "*Ä∙ré∙€∙∙        *\n"},
        {"ISO-8859-1",
         {0xC4, 'r', 0xE9, 0xA4},
         "*\x8Er\x82?            *\n",
         "*Äré¤            *\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        std::vector<uint8_t> bytes(256, 0);
        std::memcpy(bytes.data(), c.head.data(), c.head.size());
        set("LC_ALL", "C.UTF-8");
        set("SECVIEW_PRINTER_CHARSET", nullptr);
        MemoryPrinter handed;
        platform::set_printer(&handed);
        if (!print_sector("set.bin", bytes, "", c.set)) GTEST_SKIP() << "no " << c.set;
        platform::set_printer(nullptr);
        EXPECT_NE(handed.bytes.find(c.handed), std::string::npos) << handed.bytes;

        const std::string prn = temp_path("set.prn");
        std::remove(prn.c_str());
        set("SECVIEW_PRINTER", prn.c_str());
        ASSERT_TRUE(print_sector("set.bin", bytes, "", c.set));
        set("SECVIEW_PRINTER", nullptr);
        EXPECT_NE(file_text(prn).find(c.utf8), std::string::npos) << file_text(prn);
    }
}

}  // namespace
