// The viewed file is never the target of a report or a listing: an Alt-F4 report
// named like it (VORKELIN itself, or a link to it) creates nothing, and a printer
// destination that is the viewed file gives the printer's I/O error. Nor is the
// journal: no report replaces it, and viewed it is read-only. Run through
// the whole program on the headless back-end, in a directory of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/startup.h"
#include "journal/journal_file.h"
#include "journal/journal_state.h"
#include "model/file_state.h"
#include "platform/printer/printer.h"
#include "scan_fixture.h"
#include "screen/field.h"
#include "screen_log.h"
#include "test_env.h"

using namespace scan_fixture;

namespace {

constexpr int kEnter = KEY_ENTER, kEsc = KEY_ESC;

enum class Alias { None, Symlink, HardLink };

class ViewedFileSafety : public ::testing::Test {
  protected:
    void SetUp() override {
        fresh_state();
        ASSERT_NE(getcwd(old_cwd_, sizeof old_cwd_), nullptr);
        const char* old = std::getenv("SECVIEW_PRINTER");
        had_printer_ = old != nullptr;
        if (had_printer_) old_printer_ = old;
        platform::set_printer(nullptr);  // the port behind SECVIEW_PRINTER
    }
    void TearDown() override {
        platform::printer().end_job();
        if (had_printer_) {
            setenv("SECVIEW_PRINTER", old_printer_.c_str(), 1);
        } else {
            unsetenv("SECVIEW_PRINTER");
        }
        ASSERT_EQ(chdir(old_cwd_), 0);
    }

    // A fresh directory to work in, holding the viewed file: 8 sectors, each
    // with one record.
    void enter_directory(const std::string& name, const std::string& viewed) {
        const std::string dir = temp_path(name);
        ASSERT_EQ(mkdir(dir.c_str(), 0700), 0) << dir;
        ASSERT_EQ(chdir(dir.c_str()), 0);
        std::vector<std::vector<uint8_t>> sectors;
        for (int s = 0; s < 8; ++s)
            sectors.push_back(record_sector({{static_cast<uint8_t>(s), 0x11, 0x22}}));
        bytes_ = join(sectors);
        write_here(viewed, bytes_);
    }
    static void write_here(const std::string& name, const std::vector<uint8_t>& bytes) {
        FILE* f = std::fopen(name.c_str(), "wb");
        ASSERT_NE(f, nullptr) << name;
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // Makes name another name of the viewed file.
    static void alias(const std::string& viewed, const std::string& name, Alias kind) {
        int made = 0;
        if (kind == Alias::Symlink) made = symlink(viewed.c_str(), name.c_str());
        if (kind == Alias::HardLink) made = link(viewed.c_str(), name.c_str());
        ASSERT_EQ(made, 0) << name;
    }
    static bool is_symlink(const std::string& name) {
        struct stat st {};
        return lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    }
    static int run_program(const std::string& viewed) {
        const char* argv[] = {viewed.c_str()};
        return run_secview(1, argv);
    }

    std::vector<uint8_t> bytes_;

  private:
    char old_cwd_[4096] = {};
    bool had_printer_ = false;
    std::string old_printer_;
};

TEST_F(ViewedFileSafety, AnAltF4ReportNamedLikeTheViewedFileCreatesNothing) {
    const struct {
        const char* name;
        const char* viewed;
        Alias vorkelin;  // how VORKELIN names the viewed file
    } cases[] = {
        {"viewing VORKELIN itself", "VORKELIN", Alias::None},
        {"VORKELIN a symbolic link to the viewed file", "data.dat", Alias::Symlink},
        {"VORKELIN a hard link to the viewed file", "data.dat", Alias::HardLink},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_state();
        enter_directory("altf4-" + std::to_string(n++), c.viewed);
        alias(c.viewed, "VORKELIN", c.vorkelin);
        ScreenLog log;
        // Alt-F4, the four fields of the dialog, the letter prompt, Esc.
        keys({KEY_ALT_F4, kEnter, kEnter, kEnter, kEnter, KEY_PAUSE, 'x', kEsc});
        EXPECT_EQ(run_program(c.viewed), 0);
        EXPECT_TRUE(log.saw(19, 54, "Error Creating File - 0005")) << log.all();
        EXPECT_EQ(beeps(), 1);
        EXPECT_EQ(keys_left(), 0u);
        EXPECT_EQ(read_file(c.viewed), bytes_) << "the viewed file is as it was";
        EXPECT_EQ(is_symlink("VORKELIN"), c.vorkelin == Alias::Symlink);
    }
}

TEST_F(ViewedFileSafety, APrinterThatIsTheViewedFileGivesTheIoError) {
    const struct {
        const char* name;
        const char* viewed;
        const char* printer;  // SECVIEW_PRINTER, or nullptr for unset
        Alias kind;           // how the printer names the viewed file
    } cases[] = {
        {"the viewed file's name", "data.dat", "data.dat", Alias::None},
        {"a symbolic link to it", "data.dat", "printer.lnk", Alias::Symlink},
        {"a hard link to it", "data.dat", "printer.lnk", Alias::HardLink},
        {"unset, while viewing secview.prn", "secview.prn", nullptr, Alias::None},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_state();
        enter_directory("printer-" + std::to_string(n++), c.viewed);
        if (c.printer != nullptr) {
            alias(c.viewed, c.printer, c.kind);
            setenv("SECVIEW_PRINTER", c.printer, 1);
        } else {
            unsetenv("SECVIEW_PRINTER");
        }
        // F7, F6 (the current sector), the paper prompt; Esc at the fault dialog
        // voids the listing, once the drain of typed-ahead keys and the dialog
        // have found nothing waiting; Esc in the browser ends the run.
        ScreenLog log;
        keys({KEY_F7, KEY_F6, 'x', KEY_PAUSE, KEY_PAUSE, kEsc, KEY_PAUSE, kEsc});
        EXPECT_EQ(run_program(c.viewed), 0);
        EXPECT_TRUE(log.saw(22, 15, "PRINTER I/O ERROR")) << log.all();
        EXPECT_EQ(beeps(), 1);
        EXPECT_EQ(keys_left(), 0u);
        platform::printer().end_job();
        EXPECT_EQ(read_file(c.viewed), bytes_) << "nothing was printed into the viewed file";
        if (c.printer != nullptr) {
            EXPECT_EQ(is_symlink(c.printer), c.kind == Alias::Symlink);
        }
    }
}

// A journal of one write-back in the working directory, at name.
std::vector<uint8_t> make_journal(const std::string& name) {
    JournalEntry e;
    e.file = DosFileId{1, 2, false};
    e.count = 1;
    e.after[0] = 0x42;
    EXPECT_EQ(journal_record(name.c_str(), e, JOURNAL_LIMIT), JournalFault::None);
    return read_file(name);
}

TEST_F(ViewedFileSafety, AnAltF4ReportNamedLikeTheJournalCreatesNothing) {
    const struct {
        const char* name;
        const char* journal;
        bool empty;  // a journal with no entry yet, which a report could replace
    } cases[] = {
        {"the journal is VORKELIN, empty", "VORKELIN", true},
        {"the journal is VORKELIN, with an entry", "VORKELIN", false},
        {"VORKELIN a symbolic link to the empty journal", "journal", true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_state();
        enter_directory("altf4-journal-" + std::to_string(n++), "data.dat");
        std::vector<uint8_t> journal;
        if (c.empty)
            write_here(c.journal, {});
        else
            journal = make_journal(c.journal);
        if (std::string(c.journal) != "VORKELIN") alias(c.journal, "VORKELIN", Alias::Symlink);
        choose_journal(c.journal, false);
        ScreenLog log;
        keys({KEY_ALT_F4, kEnter, kEnter, kEnter, kEnter, KEY_PAUSE, 'x', kEsc});
        EXPECT_EQ(run_program("data.dat"), 0);
        EXPECT_TRUE(log.saw(19, 54, "Error Creating File - 0005")) << log.all();
        EXPECT_EQ(keys_left(), 0u);
        EXPECT_EQ(read_file(c.journal), journal) << "the journal is as it was";
        EXPECT_EQ(read_file("data.dat"), bytes_);
    }
}

TEST_F(ViewedFileSafety, TheJournalIsViewedReadOnly) {
    const struct {
        const char* name;
        const char* viewed;  // the journal, or a link to it
    } cases[] = {
        {"the journal itself", "journal"},
        {"a symbolic link to the journal", "journal.lnk"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_state();
        enter_directory("viewed-journal-" + std::to_string(n++), "data.dat");
        const std::vector<uint8_t> journal = make_journal("journal");
        if (std::string(c.viewed) != "journal") alias("journal", c.viewed, Alias::Symlink);
        choose_journal("journal", false);
        ScreenLog log;
        // F2, a digit over the journal's mark, F3, the letter prompt, Esc.
        keys({KEY_F2, '0', KEY_F3, KEY_PAUSE, 'x', kEsc});
        EXPECT_EQ(run_program(c.viewed), 0);
        EXPECT_TRUE(log.saw(19, 61, "READ-ONLY")) << log.all();
        EXPECT_TRUE(log.saw(19, 54, "Error on write 0005")) << log.all();
        EXPECT_EQ(keys_left(), 0u);
        EXPECT_EQ(read_file("journal"), journal) << "the journal is as it was";
    }
}

}  // namespace
