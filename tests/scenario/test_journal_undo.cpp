// The journal of write-backs: F3 against a sector another program changed, F3
// with a journal that cannot be written or is off, and sequences of F3, undo
// and redo against a model of the file's bytes, across runs, a rename and a
// replaced file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/journal_command.h"
#include "app/status_marks.h"
#include "app/undo_keys.h"
#include "dos/dos.h"
#include "dos/fault_injection.h"
#include "edit/editor.h"
#include "journal/journal_file.h"
#include "journal/journal_state.h"
#include "journal/journal_undo.h"
#include "model/browser_state.h"
#include "model/charset.h"
#include "model/dump.h"
#include "model/file_state.h"
#include "model/names.h"
#include "model/sector.h"
#include "platform/headless.h"
#include "platform/video.h"
#include "screen/field.h"
#include "screen/screen.h"
#include "screen/settings.h"
#include "test_env.h"

namespace {

constexpr size_t kFileSize = 1000;
const char kUpdated[] = "SECTOR UPDATED     ";
const char kRestored[] = "SECTOR RESTORED    ";
const char kRedone[] = "SECTOR REDONE      ";
const char kNothingToUndo[] = "Nothing to undo";
const char kNothingToRedo[] = "Nothing to redo";
const char kNotUndone[] = "Sector changed - not undone";
const char kNotWritten[] = "Sector changed - not saved";
const char kNoJournal[] = "No journal - not written";

std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

std::string test_name() {
    return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

class Journal : public ::testing::Test {
  protected:
    void SetUp() override {
        journal = temp_path("journal-" + test_name());
        std::filesystem::remove(journal);
        start_run();
    }
    void TearDown() override { close_file(); }

    // A new run of the program: every global back to its start, the same journal.
    void start_run() {
        fresh_state();
        settings.msg_row = 19;
        settings.msg_col = 54;
        choose_journal(journal.c_str(), false);
    }
    void open_file(const std::string& name) {
        set_viewed_name(name.c_str());
        files.file_handle = dos_open(name.c_str(), DOS_OPEN_READ_WRITE);
        ASSERT_GE(files.file_handle, 0) << name;
        files.last_sector = static_cast<int64_t>(kFileSize - 1) / SECTOR_SIZE;
    }
    void close_file() {
        if (files.file_handle >= 0) dos_close(files.file_handle);
        files.file_handle = -1;
    }
    std::string message() { return row_text(19, 54, 80).substr(0, 27); }
    std::string trimmed_message() { return trimmed(message()); }

    // F2 on the sector, one byte typed, F3. outside, when set, is a write of
    // another program between the read and F3.
    WriteOutcome f3(int sector, int index, uint8_t value, int outside = -1) {
        read_sector(sector);
        uint8_t as_read[SECTOR_SIZE];
        std::memcpy(as_read, browser.sector_buf, SECTOR_SIZE);
        browser.sector_buf[index] = value;
        if (outside >= 0)
            write_outside(sector * SECTOR_SIZE + index, static_cast<uint8_t>(outside));
        platform::headless().push_key('x');
        return write_sector(as_read, browser.sector_buf, files.file_handle, browser.sector_offset);
    }
    void write_outside(int64_t offset, uint8_t value) {
        FILE* f = std::fopen(path.c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        std::fseek(f, static_cast<long>(offset), SEEK_SET);
        std::fputc(value, f);
        std::fclose(f);
    }
    // u (or Ctrl-R), then answer at the question and a key for the letter prompt.
    void undo_key(bool redo, int answer = 'Y') {
        platform::headless().reset();  // no key of an earlier step left over
        platform::headless().push_key(answer);
        platform::headless().push_key('x');
        undo_write_back(redo);
    }
    // What a command prints on stdout, and its exit status.
    int command(std::vector<const char*> args, std::string* out) {
        testing::internal::CaptureStdout();
        CommandLine line;
        if (!parse_command_line(static_cast<int>(args.size()), args.data(), line)) return -1;
        const int code = run_journal_command(line);
        *out = testing::internal::GetCapturedStdout();
        return code;
    }
    int lines(const std::string& text) {
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }

    std::string journal;
    std::string path;
};

// ---- F3 refuses to overwrite what it did not read --------------------------

TEST_F(Journal, F3LeavesASectorThatAnotherProgramChangedAsItIs) {
    path = write_file(test_name(), pattern_bytes(kFileSize, 2));
    open_file(path);
    std::vector<uint8_t> expected = read_file(path);
    expected[256 + 9] = 0x5A;  // the other program's byte; the typed one never lands
    EXPECT_EQ(f3(1, 9, 0xC1, 0x5A), WriteOutcome::Kept);
    EXPECT_EQ(read_file(path), expected);
    EXPECT_EQ(trimmed_message(), kNotWritten);
    EXPECT_TRUE(attr_at(19, 54) & 0x80) << "blinking, as an error";
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(keys_left(), 0u) << "the letter prompt took its key";
    // Another byte of the file changed elsewhere does not stop the write-back.
    EXPECT_EQ(f3(2, 0, 0xC2, -1), WriteOutcome::Written);
}

TEST_F(Journal, TheEditStaysInTheEditorAfterARefusedWrite) {
    path = write_file(test_name(), pattern_bytes(kFileSize, 3));
    open_file(path);
    read_sector(0);
    write_outside(0, 0x77);
    // F3 refused, the letter prompt's key, then Esc: the editor still had them.
    platform::headless().push_key('A');
    platform::headless().push_key(KEY_F3);
    platform::headless().push_key('x');
    platform::headless().push_key(KEY_ESC);
    edit_sector(browser.sector_buf, browser.sector_len, files.file_handle, browser.sector_offset,
                0);
    EXPECT_EQ(keys_left(), 0u) << "Esc was read by the editor";
    EXPECT_EQ(trimmed_message(), kNotWritten);
    EXPECT_EQ(read_file(path)[0], 0x77);
    EXPECT_EQ(browser.sector_buf[0] >> 4, 0xA) << "the typed digit is kept";
}

// ---- A journal that cannot take the write-back -------------------------------

TEST_F(Journal, NoJournalNoWrite) {
    const std::string not_a_folder = write_file("plain-file", {1, 2, 3});
    const std::string foreign = write_file("foreign-journal", {'h', 'e', 'l', 'l', 'o'});
    const struct {
        const char* name;
        std::string journal;  // empty: the default, under XDG_STATE_HOME
        std::string state_home;
        int injected;  // errno of the journal's open, or 0
    } cases[] = {
        {"a read-only home", "", "", EROFS},
        {"a state folder that is a file", "", not_a_folder + "/state", 0},
        {"a full disk", journal, "", ENOSPC},
        {"a file that is no journal", foreign, "", 0},
    };
    const std::string saved = std::getenv("XDG_STATE_HOME");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        close_file();
        start_run();
        if (c.journal.empty()) {
            journal_state = JournalState{};  // settled again from the environment
            if (!c.state_home.empty()) setenv("XDG_STATE_HOME", c.state_home.c_str(), 1);
        } else {
            choose_journal(c.journal.c_str(), false);
        }
        path = write_file(test_name(), pattern_bytes(kFileSize, 4));
        open_file(path);
        const std::vector<uint8_t> before = read_file(path);
        if (c.injected) dos_inject_errno(DosOp::Create, c.injected);
        EXPECT_EQ(f3(0, 1, 0xEE), WriteOutcome::Kept);
        EXPECT_EQ(read_file(path), before);
        EXPECT_EQ(trimmed_message(), kNoJournal);
        setenv("XDG_STATE_HOME", saved.c_str(), 1);
    }
    EXPECT_EQ(read_file(foreign), (std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}));
}

TEST_F(Journal, OffWritesWithoutOneAndTheStatusLineSaysNoUndo) {
    choose_journal(nullptr, true);
    path = write_file(test_name(), pattern_bytes(kFileSize, 5));
    open_file(path);
    std::vector<uint8_t> expected = read_file(path);
    expected[5] = 0x42;
    EXPECT_EQ(f3(0, 5, 0x42), WriteOutcome::Written);
    EXPECT_EQ(read_file(path), expected);
    EXPECT_FALSE(std::filesystem::exists(journal));
    write_status_marks();
    EXPECT_EQ(row_text(19, 61, 68), "NO UNDO ");
    undo_key(false);
    EXPECT_EQ(trimmed_message(), "Journal off - no undo");
    // With the journal on, the mark is not there.
    choose_journal(journal.c_str(), false);
    set_cursor(19, 1);
    clear_to_eol();  // as the browser clears the line before its marks
    write_status_marks();
    EXPECT_EQ(row_text(19, 61, 68), "        ");
}

// ---- F3, undo and redo against a model of the bytes --------------------------

enum class Op { F3, Undo, Redo, Cancel, NewRun, Rename, Replace, Outside };
struct Step {
    Op op;
    int sector = 0, index = 0, value = 0;
    const char* message = "";  // the message area afterwards
};

// The file as the steps leave it: written bytes, and the undo and redo stacks.
struct ByteModel {
    std::vector<uint8_t> bytes;
    struct Change {
        size_t at;
        uint8_t before, after;
    };
    std::vector<Change> undo, redo;
    void apply(const Step& s) {
        const size_t at = static_cast<size_t>(s.sector * SECTOR_SIZE + s.index);
        const std::string m = s.message;
        switch (s.op) {
            case Op::F3:
                undo.push_back({at, bytes[at], static_cast<uint8_t>(s.value)});
                bytes[at] = static_cast<uint8_t>(s.value);
                redo.clear();
                break;
            case Op::Undo:
                if (m != kRestored) break;
                bytes[undo.back().at] = undo.back().before;
                redo.push_back(undo.back());
                undo.pop_back();
                break;
            case Op::Redo:
                if (m != kRedone) break;
                bytes[redo.back().at] = redo.back().after;
                undo.push_back(redo.back());
                redo.pop_back();
                break;
            case Op::Outside:
                bytes[at] = static_cast<uint8_t>(s.value);
                break;
            case Op::Replace:
                bytes = pattern_bytes(kFileSize, 99);
                undo.clear();
                redo.clear();
                break;
            case Op::Cancel:
            case Op::NewRun:
            case Op::Rename:
                break;
        }
    }
};

TEST_F(Journal, SequencesOfWriteBacksUndoesAndRedoes) {
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"undo goes back one write-back at a time, redo forward",
         {{Op::F3, 0, 5, 0xAA, kUpdated},
          {Op::F3, 1, 3, 0xBB, kUpdated},
          {Op::F3, 0, 5, 0xCC, kUpdated},
          {Op::Undo, 0, 0, 0, kRestored},
          {Op::Undo, 0, 0, 0, kRestored},
          {Op::Undo, 0, 0, 0, kRestored},
          {Op::Undo, 0, 0, 0, kNothingToUndo},
          {Op::Redo, 0, 0, 0, kRedone},
          {Op::Redo, 0, 0, 0, kRedone},
          {Op::Undo, 0, 0, 0, kRestored},
          {Op::Redo, 0, 0, 0, kRedone},
          {Op::Redo, 0, 0, 0, kRedone},
          {Op::Redo, 0, 0, 0, kNothingToRedo}}},
        {"undo across runs of the program",
         {{Op::F3, 0, 1, 0x11, kUpdated},
          {Op::F3, 3, 2, 0x22, kUpdated},
          {Op::NewRun},
          {Op::Undo, 0, 0, 0, kRestored},
          {Op::NewRun},
          {Op::Redo, 0, 0, 0, kRedone},
          {Op::Undo, 0, 0, 0, kRestored},
          {Op::Undo, 0, 0, 0, kRestored},
          {Op::NewRun},
          {Op::Undo, 0, 0, 0, kNothingToUndo}}},
        {"a renamed file keeps its write-backs",
         {{Op::F3, 2, 0, 0x33, kUpdated}, {Op::Rename}, {Op::Undo, 0, 0, 0, kRestored}}},
        {"a new file at the old name gets none",
         {{Op::F3, 0, 0, 0x44, kUpdated},
          {Op::Replace},
          {Op::Undo, 0, 0, 0, kNothingToUndo},
          {Op::F3, 0, 9, 0x45, kUpdated},
          {Op::Undo, 0, 0, 0, kRestored},
          {Op::Undo, 0, 0, 0, kNothingToUndo}}},
        {"a sector changed since is not undone, nor is an older write-back",
         {{Op::F3, 0, 7, 0x55, kUpdated},
          {Op::Outside, 0, 7, 0x66},
          {Op::Undo, 0, 0, 0, kNotUndone},
          {Op::Undo, 0, 0, 0, kNotUndone}}},
        {"a change elsewhere in the file does not stop the undo",
         {{Op::F3, 0, 7, 0x55, kUpdated},
          {Op::Outside, 1, 0, 0x01},
          {Op::Undo, 0, 0, 0, kRestored}}},
        {"a redo whose sector changed since is not redone",
         {{Op::F3, 0, 7, 0x55, kUpdated},
          {Op::Undo, 0, 0, 0, kRestored},
          {Op::Outside, 0, 7, 0x77},
          {Op::Redo, 0, 0, 0, "Sector changed - not redone"}}},
        {"a new write-back ends the redo",
         {{Op::F3, 0, 1, 0x01, kUpdated},
          {Op::Undo, 0, 0, 0, kRestored},
          {Op::F3, 0, 2, 0x02, kUpdated},
          {Op::Redo, 0, 0, 0, kNothingToRedo},
          {Op::Undo, 0, 0, 0, kRestored},
          {Op::Undo, 0, 0, 0, kNothingToUndo}}},
        {"any key but Y cancels",
         {{Op::F3, 0, 1, 0x01, kUpdated}, {Op::Cancel}, {Op::Undo, 0, 0, 0, kRestored}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        close_file();
        std::filesystem::remove(journal);
        start_run();
        path = write_file(test_name(), pattern_bytes(kFileSize, 8));
        open_file(path);
        ByteModel model{read_file(path), {}, {}};
        int n = 0;
        for (const Step& s : c.steps) {
            SCOPED_TRACE("step " + std::to_string(++n));
            switch (s.op) {
                case Op::F3:
                    EXPECT_EQ(f3(s.sector, s.index, static_cast<uint8_t>(s.value)),
                              WriteOutcome::Written);
                    break;
                case Op::Undo:
                case Op::Redo:
                    undo_key(s.op == Op::Redo);
                    break;
                case Op::Cancel:
                    undo_key(false, 'n');
                    EXPECT_EQ(keys_left(), 1u) << "no letter prompt after a cancel";
                    platform::headless().reset();
                    break;
                case Op::NewRun:
                    close_file();
                    start_run();
                    open_file(path);
                    break;
                case Op::Rename: {
                    close_file();
                    const std::string renamed = path + ".renamed";
                    std::filesystem::rename(path, renamed);
                    path = renamed;
                    start_run();
                    open_file(path);
                    break;
                }
                case Op::Replace: {
                    close_file();
                    write_file("replacement", pattern_bytes(kFileSize, 99));
                    std::filesystem::rename(temp_path("replacement"), path);
                    start_run();
                    open_file(path);
                    break;
                }
                case Op::Outside:
                    write_outside(s.sector * SECTOR_SIZE + s.index, static_cast<uint8_t>(s.value));
                    break;
            }
            if (s.message[0] != '\0') {
                EXPECT_EQ(trimmed_message(), trimmed(s.message));
            }
            model.apply(s);
            EXPECT_EQ(read_file(path), model.bytes);
        }
    }
}

TEST_F(Journal, UndoShowsTheBytesThatWillChangeBackInReverseVideo) {
    path = write_file(test_name(), pattern_bytes(kFileSize, 10));
    open_file(path);
    ASSERT_EQ(f3(2, 17, 0x00), WriteOutcome::Written);
    browser.cur_sector = 0;
    undo_key(false, 'n');
    EXPECT_EQ(browser.cur_sector, 2) << "the undo shows the sector it would change";
    // Byte 17 is in the second dump line (row 4): its digits and its character.
    int reversed = 0;
    for (int col = 1; col <= 80; ++col) reversed += (attr_at(4, col) & 0x70) == 0x70;
    EXPECT_EQ(reversed, 3) << "two digits and one character\n" << screen_dump();
    for (int row = 3; row <= 18; ++row) {
        if (row == 4) continue;
        for (int col = 1; col <= 80; ++col)
            EXPECT_NE(attr_at(row, col) & 0x70, 0x70) << "row " << row << " col " << col;
    }
}

// With a code page in a UTF-8 terminal the marked character is the code page's
// own letter, as the dump shows it, not the PC set's stand-in.
TEST_F(Journal, TheUndoMarkShowsACodePageLetterAsItself) {
    if (!choose_code_page("IBM1142")) GTEST_SKIP() << "no IBM1142 in this system's iconv";
    charset.utf8 = true;
    path = write_file(test_name(), pattern_bytes(kFileSize, 10));
    open_file(path);
    ASSERT_EQ(f3(2, 17, 0x7C), WriteOutcome::Written);  // Ø in IBM1142
    undo_key(false, 'n');
    const platform::Cell& c = platform::video().cells[3][dump_layout(2).char_col(17) - 1];
    EXPECT_EQ(c.wide, 0x00D8) << screen_dump();
    EXPECT_EQ(c.attr & 0x70, 0x70) << "in reverse video";
}

TEST_F(Journal, AnUndoOfAFileOpenedReadOnlyWritesNothingAndJournalsNothing) {
    path = write_file(test_name(), pattern_bytes(kFileSize, 19));
    open_file(path);
    ASSERT_EQ(f3(1, 1, 0x11), WriteOutcome::Written);
    const std::vector<uint8_t> written = read_file(path);
    const uintmax_t journal_size = std::filesystem::file_size(journal);
    close_file();
    files.file_handle = dos_open(path.c_str(), DOS_OPEN_READ);
    ASSERT_GE(files.file_handle, 0);
    undo_key(false);
    EXPECT_EQ(trimmed_message(), "Error on write 0005");
    EXPECT_EQ(read_file(path), written);
    EXPECT_EQ(std::filesystem::file_size(journal), journal_size) << "no undo entry";
    // Opened for writing again, the write-back is still there to undo.
    close_file();
    open_file(path);
    undo_key(false);
    EXPECT_EQ(trimmed_message(), trimmed(kRestored));
}

// ---- The command line ------------------------------------------------------

TEST_F(Journal, ListAndUndoFromTheCommandLine) {
    path = write_file(test_name(), pattern_bytes(kFileSize, 11));
    const std::vector<uint8_t> original = read_file(path);
    open_file(path);
    ASSERT_EQ(f3(0, 0x10, 0xA1), WriteOutcome::Written);
    ASSERT_EQ(f3(3, 0x02, 0xB2), WriteOutcome::Written);
    const std::string other = write_file("other-file", pattern_bytes(kFileSize, 12));
    close_file();
    open_file(other);
    ASSERT_EQ(f3(1, 0, 0xC3), WriteOutcome::Written);
    close_file();

    std::string out;
    EXPECT_EQ(command({"--journal-list"}, &out), 0);
    EXPECT_EQ(lines(out), 3) << out;
    EXPECT_NE(out.find("sector 0001"), std::string::npos) << out;
    EXPECT_LT(out.find("sector 0001"), out.find("sector 0003")) << "newest first\n" << out;
    EXPECT_EQ(command({"--journal-list", path.c_str()}, &out), 0);
    EXPECT_EQ(lines(out), 2) << out;
    char change[32];
    std::snprintf(change, sizeof change, "302:%02X>B2", original[0x302]);
    EXPECT_NE(out.find(std::string("write  sector 0003  ") + path + "  1 byte: " + change),
              std::string::npos)
        << out;

    EXPECT_EQ(command({"--undo", path.c_str(), "2"}, &out), 0) << out;
    EXPECT_EQ(lines(out), 2) << out;
    EXPECT_EQ(read_file(path), original);
    EXPECT_EQ(command({"--undo", path.c_str()}, &out), 1) << "nothing left";
    EXPECT_EQ(command({"--undo", path.c_str(), "0"}, &out), 2);
    EXPECT_EQ(command({"--undo", temp_path("missing").c_str()}, &out), 2);
    EXPECT_EQ(read_file(other)[256], 0xC3) << "the other file's write-back stays";
    // A sector changed since: exit 1, and nothing written.
    std::vector<uint8_t> changed = read_file(other);
    changed[256] = 0x01;
    {
        FILE* f = std::fopen(other.c_str(), "r+b");
        std::fseek(f, 256, SEEK_SET);
        std::fputc(0x01, f);
        std::fclose(f);
    }
    EXPECT_EQ(command({"--undo", other.c_str()}, &out), 1);
    EXPECT_NE(out.find("sector 0001 changed since - not undone"), std::string::npos) << out;
    EXPECT_EQ(read_file(other), changed);
}

// ---- Crashes ---------------------------------------------------------------

TEST_F(Journal, AKillBetweenTheJournalAndTheSectorLeavesNothingToUndo) {
    path = write_file(test_name(), pattern_bytes(kFileSize, 13));
    const std::vector<uint8_t> original = read_file(path);
    open_file(path);
    ASSERT_EQ(f3(0, 1, 0x11), WriteOutcome::Written);
    const std::vector<uint8_t> after_first = read_file(path);
    const std::vector<uint8_t> journal_before = read_file(journal);

    // The journal's write and fdatasync, then the sector's write: killed there.
    fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dos_inject_kill(DosOp::Write, 2);
        f3(0, 2, 0x22);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_EQ(read_file(path), after_first) << "the sector was never written";
    EXPECT_GT(read_file(journal).size(), journal_before.size()) << "the entry is in the journal";

    std::string out;
    EXPECT_EQ(command({"--journal-list", path.c_str()}, &out), 0);
    EXPECT_EQ(lines(out), 1) << "only the first write-back\n" << out;
    EXPECT_EQ(out.find(">22"), std::string::npos) << out;
    // The undo passes over the entry that was never written.
    EXPECT_EQ(command({"--undo", path.c_str()}, &out), 0) << out;
    EXPECT_EQ(read_file(path), original);

    // A file whose one write-back was killed so: nothing at all to list or undo.
    close_file();
    const std::string lone = write_file("lone-file", pattern_bytes(kFileSize, 20));
    const std::vector<uint8_t> lone_bytes = read_file(lone);
    path = lone;
    open_file(lone);
    fflush(nullptr);
    const pid_t second = fork();
    ASSERT_GE(second, 0);
    if (second == 0) {
        dos_inject_kill(DosOp::Write, 2);
        f3(3, 0, 0x33);
        _exit(0);
    }
    ASSERT_EQ(waitpid(second, &status, 0), second);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_EQ(read_file(lone), lone_bytes);
    EXPECT_EQ(command({"--journal-list", lone.c_str()}, &out), 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(command({"--undo", lone.c_str()}, &out), 1) << "nothing to undo";
    EXPECT_EQ(read_file(lone), lone_bytes);
}

TEST_F(Journal, AKillAfterTheSectorsWriteCanBeUndone) {
    path = write_file(test_name(), pattern_bytes(kFileSize, 14));
    const std::vector<uint8_t> original = read_file(path);
    open_file(path);
    fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The journal's fdatasync, then the file's: killed before the second.
        dos_inject_kill(DosOp::Sync, 2);
        f3(2, 5, 0x99);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_EQ(read_file(path)[512 + 5], 0x99);
    std::string out;
    EXPECT_EQ(command({"--undo", path.c_str()}, &out), 0) << out;
    EXPECT_EQ(read_file(path), original);
}

// ---- The journal file ---------------------------------------------------------

TEST_F(Journal, TwoProgramsAtOnceNeverInterleaveAnEntry) {
    path = write_file(test_name(), pattern_bytes(kFileSize, 15));
    open_file(path);
    constexpr int kEach = 40;
    fflush(nullptr);
    pid_t children[2];
    for (int k = 0; k < 2; ++k) {
        children[k] = fork();
        ASSERT_GE(children[k], 0);
        if (children[k] == 0) {
            uint8_t before[SECTOR_SIZE], after[SECTOR_SIZE];
            for (int i = 0; i < kEach; ++i) {
                std::memset(before, k, sizeof before);
                std::memset(after, 0x80 + i, sizeof after);
                if (record_write_back(journal.c_str(), files.file_handle, path.c_str(), i * 256,
                                      before, after, SECTOR_SIZE) != JournalFault::None)
                    _exit(1);
            }
            _exit(0);
        }
    }
    for (pid_t c : children) {
        int status = 0;
        ASSERT_EQ(waitpid(c, &status, 0), c);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    JournalReader r;
    ASSERT_EQ(open_journal_reader(journal.c_str(), &r), JournalOpen::Opened);
    EXPECT_EQ(r.entries, 2 * kEach);
    EXPECT_EQ(std::filesystem::file_size(journal),
              static_cast<uintmax_t>(JOURNAL_HEADER_SIZE + 2 * kEach * JOURNAL_ENTRY_SIZE));
    std::vector<int> next(2, 0);
    JournalEntry e;
    for (int64_t i = 0; i < r.entries; ++i) {
        ASSERT_TRUE(read_journal_entry(r, i, &e)) << "entry " << i << " is whole";
        EXPECT_EQ(e.serial, static_cast<uint64_t>(i + 1));
        const int k = e.before[0];
        ASSERT_LT(k, 2);
        EXPECT_EQ(e.after[255], 0x80 + next[k]) << "each program's entries in its order";
        EXPECT_EQ(e.offset, next[k] * 256);
        ++next[k];
    }
    close_journal_reader(&r);
}

TEST_F(Journal, TheJournalKeepsItsNewestEntriesWithinItsLimit) {
    path = write_file(test_name(), pattern_bytes(kFileSize, 16));
    open_file(path);
    const int64_t limit = JOURNAL_HEADER_SIZE + 10 * JOURNAL_ENTRY_SIZE;
    JournalEntry e;
    e.file = DosFileId{1, 2, false};
    e.count = 1;
    for (int i = 1; i <= 25; ++i) {
        e.time_sec = 0;
        e.after[0] = static_cast<uint8_t>(i);
        ASSERT_EQ(journal_record(journal.c_str(), e, limit), JournalFault::None) << i;
        EXPECT_LE(static_cast<int64_t>(std::filesystem::file_size(journal)), limit) << i;
    }
    JournalReader r;
    ASSERT_EQ(open_journal_reader(journal.c_str(), &r), JournalOpen::Opened);
    ASSERT_GE(r.entries, 4);
    for (int64_t i = 0; i < r.entries; ++i) {
        ASSERT_TRUE(read_journal_entry(r, i, &e));
        EXPECT_EQ(e.serial, static_cast<uint64_t>(25 - r.entries + 1 + i))
            << "the newest, in order";
        EXPECT_EQ(e.after[0], e.serial);
    }
    close_journal_reader(&r);
    EXPECT_EQ(std::filesystem::status(journal).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(Journal, AnEntryCutShortByACrashIsDroppedAtTheNextWrite) {
    path = write_file(test_name(), pattern_bytes(kFileSize, 17));
    open_file(path);
    ASSERT_EQ(f3(0, 1, 0x11), WriteOutcome::Written);
    {
        FILE* f = std::fopen(journal.c_str(), "ab");
        std::fputs("SVJE half an entry", f);
        std::fclose(f);
    }
    ASSERT_EQ(f3(0, 2, 0x22), WriteOutcome::Written);
    EXPECT_EQ(std::filesystem::file_size(journal),
              static_cast<uintmax_t>(JOURNAL_HEADER_SIZE + 2 * JOURNAL_ENTRY_SIZE));
    undo_key(false);
    EXPECT_EQ(trimmed_message(), "SECTOR RESTORED");
    undo_key(false);
    EXPECT_EQ(trimmed_message(), "SECTOR RESTORED");
}

TEST_F(Journal, TheDefaultJournalIsPrivateUnderTheStateFolder) {
    journal_state = JournalState{};
    path = write_file(test_name(), pattern_bytes(kFileSize, 18));
    open_file(path);
    ASSERT_EQ(f3(0, 1, 0x11), WriteOutcome::Written);
    const std::string state = std::getenv("XDG_STATE_HOME");
    namespace fs = std::filesystem;
    EXPECT_TRUE(fs::exists(state + "/secview/journal"));
    EXPECT_EQ(fs::status(state + "/secview").permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(state + "/secview/journal").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
