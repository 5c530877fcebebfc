// The journal of write-backs: F3 against a sector another program changed, F3
// with a journal that cannot be written or is off, and sequences of F3, undo
// and redo against a model of the file's bytes, across runs, a rename and a
// replaced file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/journal_command.h"
#include "app/status_marks.h"
#include "app/undo_keys.h"
#include "dos/dos.h"
#include "dos/dos_range_lock.h"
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
#include "viewed_target.h"

namespace {

// Three full sectors of 256 bytes and a last one of 232, so sectors run from 0 to 3 and an index
// in sector 3 has to stay below 232.
constexpr size_t kFileSize = 1000;
// The program pads its success messages with blanks to cover an older text. trimmed_message()
// strips the blanks from the screen, so an expected value with padding has to go through trimmed()
// too. The shorter refusals below have none and compare as they are.
const char kUpdated[] = "SECTOR UPDATED     ";
const char kRestored[] = "SECTOR RESTORED    ";
const char kRedone[] = "SECTOR REDONE      ";
const char kNothingToUndo[] = "Nothing to undo";
const char kNothingToRedo[] = "Nothing to redo";
const char kNotUndone[] = "Sector changed - not undone";
const char kNotWritten[] = "Sector changed - not saved";
const char kNoJournal[] = "No journal - not written";

// Strips blanks at the end alone. A message area that is all blanks comes back as an empty string.
std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// Valid while a test or its SetUp runs, since current_test_info() is null outside of one. The name
// keeps the data files and journals of different tests apart.
std::string test_name() {
    return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

// Plays one run of the program inside the test process. The program's own globals (files, browser,
// journal_state) hold its state, so the helpers set those, queue the keys the code under test will
// read, call it, and look at the screen and at the bytes on disk. Order matters: start_run()
// first, then open_file(), then f3() or undo_key(), with path set before any helper that writes as
// another program.
class Journal : public ::testing::Test {
  protected:
    void SetUp() override {
        journal = temp_path("journal-" + test_name());
        // A journal left by an earlier run of the test would add write-backs to undo. Removing a
        // file that is not there is no error.
        std::filesystem::remove(journal);
        start_run();
    }
    // Runs after a failed ASSERT as well, so a test may return early with the file still open.
    void TearDown() override { close_file(); }

    // A new run of the program: every global back to its start, the same journal.
    void start_run() {
        // The reset comes first, as it would wipe a journal chosen before it. The open handle is
        // one of the globals, so callers with a file open call close_file() before they start a
        // new run.
        fresh_state();
        choose_journal(journal.c_str(), false);
    }
    // The ASSERT returns from this helper alone. The test goes on with a negative handle, which
    // close_file() passes over.
    void open_file(const std::string& name) {
        set_viewed_name(name.c_str());
        files.file_handle = dos_open(name.c_str(), DOS_OPEN_READ_WRITE);
        ASSERT_GE(files.file_handle, 0) << name;
        // The last byte's offset divided by the sector size: 999 / 256 = 3. Without the - 1 a file
        // of exactly 1024 bytes would seem to have a sector 4. The length is taken as kFileSize,
        // so files opened here are made with that size.
        files.last_sector = static_cast<int64_t>(kFileSize - 1) / SECTOR_SIZE;
    }
    // Setting the handle to -1 makes a second call do nothing, so a test can close the file itself
    // and TearDown can close it again.
    void close_file() {
        if (files.file_handle >= 0) dos_close(files.file_handle);
        files.file_handle = -1;
    }
    // A forked child is another program: its own open of the file, so that the
    // sector's lock that a killed child held goes with it.
    void reopen_in_child() {
        // Closing the inherited handle in the child leaves the parent's own descriptor open. The
        // file opened next is path, which the test has to set before it forks.
        close_file();
        open_file(path);
    }
    // Columns 54 to 80 of row 19, both ends included, which is 27 characters. "Sector changed -
    // not undone" fills them exactly, so a longer message could not be compared in full.
    std::string message() { return row_text(19, 54, 80).substr(0, 27); }
    std::string trimmed_message() { return trimmed(message()); }

    // F2 on the sector, one byte typed, F3. outside, when set, is a write of
    // another program between the read and F3.
    WriteOutcome f3(int sector, int index, uint8_t value, int outside = -1) {
        // Reads the sector anew from disk, so a change typed in an earlier step and refused does
        // not carry over into this one.
        read_sector(sector, browser.sector);
        // The edit is made in place in browser.sector, so the bytes as read are copied first.
        // write_sector gets both: the copy to tell whether the disk still holds what was read, the
        // edited bytes to write.
        uint8_t as_read[SECTOR_SIZE];
        std::memcpy(as_read, browser.sector.bytes, SECTOR_SIZE);
        browser.sector.bytes[index] = value;
        // -1 stands for no outside write, since 0 is a byte that a test may want. The write has to
        // fall after the read above and before write_sector, or there would be no stale sector to
        // find.
        if (outside >= 0)
            write_outside(sector * SECTOR_SIZE + index, static_cast<uint8_t>(outside));
        // The key for the letter prompt is queued before the call, because write_sector reads it
        // before it returns.
        platform::headless().push_key('x');
        return write_sector(as_read, browser.sector.bytes, viewed_target());
    }
    // Acts on path, whatever file the handle is open on. A test that needs to change another file
    // writes to that one itself.
    void write_outside(int64_t offset, uint8_t value) {
        // "r+b" changes the one byte in place, where "wb" would empty the file. The fclose below
        // flushes the byte, so it is on disk before the caller goes on.
        FILE* f = std::fopen(path.c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        std::fseek(f, static_cast<long>(offset), SEEK_SET);
        std::fputc(value, f);
        std::fclose(f);
    }
    // u (or Ctrl-R), then answer at the question and a key for the letter prompt;
    // returns what the undo did for the browser.
    FeatureOutcome undo_key(bool redo, int answer = 'Y') {
        platform::headless().reset();  // no key of an earlier step left over
        // The queue is read in order: the answer to the question, then the key for the prompt that
        // follows a write. After a cancel the 'x' stays queued, which the Cancel step checks for.
        platform::headless().push_key(answer);
        platform::headless().push_key('x');
        return undo_write_back(redo);
    }
    // What a command prints on stdout, and its exit status.
    int command(std::vector<const char*> args, std::string* out, std::string* err = nullptr) {
        CommandLine line;
        if (!parse_command_line(static_cast<int>(args.size()), args.data(), line)) return -1;
        testing::internal::CaptureStdout();
        if (err != nullptr) testing::internal::CaptureStderr();
        const int code = run_journal_command(line);
        if (err != nullptr) *err = testing::internal::GetCapturedStderr();
        *out = testing::internal::GetCapturedStdout();
        return code;
    }
    // Rewrites entry index of the journal as change leaves it, its checksum made
    // anew: an entry as another program (or another file) would have left it.
    void forge_entry(int64_t index, const std::function<void(JournalEntry&)>& change) {
        JournalReader r;
        // Takes the entry apart and puts it back whole: read, let change edit the fields, encode
        // it again, write it over the old bytes. The reader is closed before the file is written.
        // Fields that change leaves alone keep what the program journaled.
        ASSERT_EQ(open_journal_reader(journal.c_str(), &r), JournalOpen::Opened);
        static JournalEntry e;
        ASSERT_TRUE(read_journal_entry(r, index, &e));
        close_journal_reader(&r);
        change(e);
        uint8_t bytes[JOURNAL_ENTRY_SIZE];
        encode_journal_entry(e, bytes);
        FILE* f = std::fopen(journal.c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        // Entries have a fixed size and follow the header, oldest first and counted from 0, so
        // entry 1 starts at the header's size plus one entry. "r+b" above keeps the entries around
        // it.
        std::fseek(f, JOURNAL_HEADER_SIZE + index * JOURNAL_ENTRY_SIZE, SEEK_SET);
        EXPECT_EQ(std::fwrite(bytes, 1, sizeof bytes, f), sizeof bytes);
        std::fclose(f);
    }
    // Another name of file, made new.
    static std::string hard_link_to(const std::string& file, const std::string& name) {
        const std::string link = temp_path(name);
        // create_hard_link fails when the name is taken, as it would be by a link from an earlier
        // run.
        std::filesystem::remove(link);
        std::filesystem::create_hard_link(file, link);
        return link;
    }
    // True when the file system of name keeps what tells a file from a later
    // one at its inode.
    bool keeps_identity(const std::string& name) {
        // Either one is enough to tell two files apart that had the same inode. Tests that depend
        // on it skip themselves when both are missing.
        const DosFileId id = id_of(name);
        return id.has_birth || id.has_generation;
    }
    // Opens the file for itself, so it works whether or not the test has it open. The checks are
    // EXPECTs because an ASSERT cannot be used in a function that returns a value.
    DosFileId id_of(const std::string& name) {
        DosFileId id;
        const int16_t h = dos_open(name.c_str(), DOS_OPEN_READ);
        EXPECT_GE(h, 0) << name;
        EXPECT_TRUE(dos_file_id(h, &id));
        dos_close(h);
        return id;
    }
    // Counts line ends, so a last line without one would not be counted.
    int lines(const std::string& text) {
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }

    // Set in SetUp and the same for all runs within a test, which is how a later run finds the
    // write-backs of an earlier one.
    std::string journal;
    // The file that write_outside() and reopen_in_child() work on. Each test sets it; a rename has
    // to update it as well.
    std::string path;
};

// ---- F3 refuses to overwrite what it did not read --------------------------

TEST_F(Journal, F3LeavesASectorThatAnotherProgramChangedAsItIs) {
    path = write_file(test_name(), pattern_bytes(kFileSize, 2));
    open_file(path);
    std::vector<uint8_t> expected = read_file(path);
    expected[256 + 9] = 0x5A;  // the other program's byte; the typed one never lands
    // Byte 9 of sector 1 is offset 265. The test needs the pattern's byte there to differ from
    // 0x5A, or the outside write would change nothing and F3 would have no reason to refuse.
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
    read_sector(0, browser.sector);
    // After the read, so the bytes the editor starts from no longer match the disk.
    write_outside(0, 0x77);
    // F3 refused, the letter prompt's key, then Esc: the editor still had them.
    platform::headless().push_key('A');
    platform::headless().push_key(KEY_F3);
    platform::headless().push_key('x');
    platform::headless().push_key(KEY_ESC);
    // Runs until Esc, so its four keys are queued beforehand. Had the refusal closed the editor,
    // Esc would still be in the queue afterwards.
    edit_sector(browser.sector.bytes, viewed_target(), 0);
    EXPECT_EQ(keys_left(), 0u) << "Esc was read by the editor";
    EXPECT_EQ(trimmed_message(), kNotWritten);
    EXPECT_EQ(read_file(path)[0], 0x77);
    // One digit was typed, so just the high half of the byte is checked. On disk the byte is still
    // the other program's 0x77.
    EXPECT_EQ(browser.sector.bytes[0] >> 4, 0xA) << "the typed digit is kept";
}

// ---- A journal that cannot take the write-back -------------------------------

TEST_F(Journal, NoJournalNoWrite) {
    // A plain file where a folder is needed: the state folder under it cannot be made, whatever
    // rights the user running the test has.
    const std::string not_a_folder = write_file("plain-file", {1, 2, 3});
    // Five bytes that are no journal header. The program must neither append to such a file nor
    // replace it, which is checked once the cases are done.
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
    // The test environment has to set the variable, as a std::string cannot be made from a null
    // pointer. It is put back at the end of each round, so one case's folder does not reach the
    // next.
    const std::string saved = std::getenv("XDG_STATE_HOME");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        close_file();
        start_run();
        if (c.journal.empty()) {
            // start_run() has just chosen the fixture's journal. Clearing the state drops that
            // choice, and the next write-back works out the default path. The environment is
            // changed before that first use.
            journal_state = JournalState{};  // settled again from the environment
            if (!c.state_home.empty()) setenv("XDG_STATE_HOME", c.state_home.c_str(), 1);
        } else {
            choose_journal(c.journal.c_str(), false);
        }
        path = write_file(test_name(), pattern_bytes(kFileSize, 4));
        open_file(path);
        const std::vector<uint8_t> before = read_file(path);
        // Armed after the data file is made and open, so that the failure is met inside F3 and not
        // while the test prepares.
        if (c.injected) dos_inject_errno(DosOp::Create, c.injected);
        // The sector itself could be written in these cases. F3 holds back because a write without
        // a journal entry could not be undone.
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
    // SetUp removed the journal, so a file here could only have come from the F3 above.
    EXPECT_FALSE(std::filesystem::exists(journal));
    write_status_marks();
    EXPECT_EQ(row_text(19, 61, 68), "NO UNDO ");
    undo_key(false);
    EXPECT_EQ(trimmed_message(), "Journal off - no undo");
    // With the journal on, the mark is not there.
    choose_journal(journal.c_str(), false);
    set_cursor({19, 1});
    // With the journal on, write_status_marks() leaves these columns alone, so the old mark would
    // still be read without the clearing.
    clear_to_eol();  // as the browser clears the line before its marks
    write_status_marks();
    EXPECT_EQ(row_text(19, 61, 68), "        ");
}

// ---- F3, undo and redo against a model of the bytes --------------------------

enum class Op { F3, Undo, Redo, Cancel, NewRun, Rename, Replace, Outside, OtherFile };
// One step of a sequence. Undo and redo leave sector, index and value at 0, since the journal and
// the model each work out which byte they touch. An empty message means that the message area is
// not checked after the step.
struct Step {
    Op op;
    int sector = 0, index = 0, value = 0;
    const char* message = "";  // the message area afterwards
};

// The file as the steps leave it: written bytes, and the undo and redo stacks.
struct ByteModel {
    std::vector<uint8_t> bytes;
    // One write-back of one byte: its offset in the file and its value on either side. Undo puts
    // before back, redo puts after back, so the same record moves between the two stacks
    // unchanged.
    struct Change {
        size_t at;
        uint8_t before, after;
    };
    std::vector<Change> undo, redo;
    // Follows the step's expected message, not the program's result: an undo that should be
    // refused leaves bytes and stacks alone. The caller checks the message and that the stack is
    // not empty before it gets here, as back() on an empty vector is undefined.
    void apply(const Step& s) {
        // The offset in the file, for example 3 * 256 + 2 = 770 for byte 2 of sector 3. Undo and
        // redo steps do not use it.
        const size_t at = static_cast<size_t>(s.sector * SECTOR_SIZE + s.index);
        const std::string m = s.message;
        switch (s.op) {
            case Op::F3:
                // The old value is saved before it is overwritten. With 0xAA and then 0xCC written
                // at offset 5, the second record is {5, 0xAA, 0xCC}, so one undo gives 0xAA and
                // not the original byte.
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
                // Another program's write is in neither stack, so no undo can take it back. It
                // shows up in the model's bytes alone.
                bytes[at] = static_cast<uint8_t>(s.value);
                break;
            case Op::Replace:
                // The same size and seed as the file that the test's Replace step moves into
                // place. The two have to be changed together.
                bytes = pattern_bytes(kFileSize, 99);
                undo.clear();
                redo.clear();
                break;
            case Op::Cancel:
            case Op::NewRun:
            case Op::Rename:
            case Op::OtherFile:
                break;
        }
    }
};

// A history longer than the first read back from the journal's end: write-backs
// of distinct bytes with entries of another file among them, then undoes and
// redoes that reach back past them, a write-back that ends the redo, and undoes
// and redoes past either end. The expected messages follow from the counts.
std::vector<Step> long_history(const std::vector<uint8_t>& original) {
    std::vector<Step> steps;
    // Counted along with the steps: after 20 writes and 18 undoes, 2 and 18; 8 redoes make it 10
    // and 10; the next write 11 and 0. So the single redo finds nothing, and of the 25 undoes 11
    // restore and 14 have nothing left, as do the 25 redoes that follow.
    int undoable = 0, redoable = 0;
    const auto write = [&](int k) {
        // Gives each k its own byte: 7 goes to sector 3, index 5, and 20 to sector 0, index 25.
        // With no offset used twice, an undo that took the wrong entry leaves bytes that differ
        // from the model.
        const int sector = k % 4, index = (k / 4) * 5;
        const uint8_t was = original[static_cast<size_t>(sector * SECTOR_SIZE + index)];
        // XOR with a value that is not 0 can never give the old byte back, so each write is a real
        // change. One that changed nothing would take no journal entry and the counts would be
        // off.
        steps.push_back({Op::F3, sector, index, was ^ 0x5A, kUpdated});
        ++undoable;
        redoable = 0;
    };
    const auto back = [&](Op op, int n) {
        for (int i = 0; i < n; ++i) {
            const bool undo = op == Op::Undo;
            // References, so one loop serves both directions: a step that succeeds takes one from
            // the side it reads and adds one to the other, and a step at 0 changes neither.
            int& from = undo ? undoable : redoable;
            int& to = undo ? redoable : undoable;
            const char* done = undo ? kRestored : kRedone;
            steps.push_back({op, 0, 0, 0,
                             from > 0 ? done
                             : undo   ? kNothingToUndo
                                      : kNothingToRedo});
            if (from > 0) --from, ++to;
        }
    };
    for (int k = 0; k < 20; ++k) {
        write(k);
        // After k = 3, 7, 11, 15 and 19, so groups of foreign entries lie between the file's own
        // and the search backwards has to pass over them.
        if (k % 4 == 3) steps.push_back({Op::OtherFile});
    }
    back(Op::Undo, 18);
    steps.push_back({Op::OtherFile});
    back(Op::Redo, 8);
    write(20);
    back(Op::Redo, 1);
    back(Op::Undo, 25);
    back(Op::Redo, 25);
    return steps;
}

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
        {"a long history, with entries of another file among its own",
         long_history(pattern_bytes(kFileSize, 8))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        close_file();
        // The cases share one journal name. Its entries go before the new run starts, or the first
        // undo of a case could find those of the case before it.
        std::filesystem::remove(journal);
        start_run();
        path = write_file(test_name(), pattern_bytes(kFileSize, 8));
        open_file(path);
        // The model starts from the bytes on disk with both stacks empty, to match the journal
        // just removed.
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
                case Op::Redo: {
                    // The browser goes to the sector written, and stays where it
                    // was when there was nothing to write.
                    const int64_t shown = undo_key(s.op == Op::Redo).sector.value_or(-1);
                    const std::string m = s.message;
                    // Taken before model.apply() moves the record, so back() is still the change
                    // that this step should have undone or redone. Its offset gives the sector:
                    // 259 / 256 = 1.
                    const auto& stack = s.op == Op::Redo ? model.redo : model.undo;
                    if (m == kRestored || m == kRedone) {
                        ASSERT_FALSE(stack.empty());
                        EXPECT_EQ(shown, static_cast<int64_t>(stack.back().at / SECTOR_SIZE));
                    }
                    if (m == kNothingToUndo || m == kNothingToRedo) {
                        EXPECT_EQ(shown, -1);
                    }
                    break;
                }
                case Op::Cancel:
                    undo_key(false, 'n');
                    EXPECT_EQ(keys_left(), 1u) << "no letter prompt after a cancel";
                    // Drops the key that was never asked for, so that a later step does not take
                    // it as its answer.
                    platform::headless().reset();
                    break;
                case Op::NewRun:
                    // The handle is closed before start_run() resets the globals, and the file is
                    // opened again after it. The journal on disk is all that passes from one run
                    // to the next.
                    close_file();
                    start_run();
                    open_file(path);
                    break;
                case Op::Rename: {
                    close_file();
                    const std::string renamed = path + ".renamed";
                    std::filesystem::rename(path, renamed);
                    // The helpers and the comparison after each step go by path, so it has to
                    // follow the file to its new name.
                    path = renamed;
                    start_run();
                    open_file(path);
                    break;
                }
                case Op::Replace: {
                    close_file();
                    write_file("replacement", pattern_bytes(kFileSize, 99));
                    // The rename puts a different inode at the old name. Writing the new bytes
                    // into the old file would keep its identity, and its write-backs would still
                    // belong to it.
                    std::filesystem::rename(temp_path("replacement"), path);
                    start_run();
                    open_file(path);
                    break;
                }
                case Op::Outside:
                    write_outside(s.sector * SECTOR_SIZE + s.index, static_cast<uint8_t>(s.value));
                    break;
                case Op::OtherFile:
                    for (int i = 0; i < 3; ++i) {
                        JournalEntry e;
                        // A made-up identity, so these entries belong to another file than the one
                        // under test. They are recorded straight into the journal, with no file
                        // written.
                        e.file = DosFileId{1, 2, false};
                        e.count = 1;
                        ASSERT_EQ(journal_record(journal.c_str(), e, JOURNAL_LIMIT),
                                  JournalFault::None);
                    }
                    break;
            }
            if (s.message[0] != '\0') {
                EXPECT_EQ(trimmed_message(), trimmed(s.message));
            }
            // The model moves after the program has, and then the whole file is compared, so a
            // stray write in any other sector fails the step too.
            model.apply(s);
            EXPECT_EQ(read_file(path), model.bytes);
        }
    }
}

TEST_F(Journal, UndoShowsTheBytesThatWillChangeBackInReverseVideo) {
    path = write_file(test_name(), pattern_bytes(kFileSize, 10));
    open_file(path);
    ASSERT_EQ(f3(2, 17, 0x00), WriteOutcome::Written);
    // Answering n leaves the sector on the screen with its marks, and nothing is written that
    // would redraw it.
    EXPECT_EQ(undo_key(false, 'n').sector, std::optional<int64_t>{2})
        << "the undo shows the sector it would change";
    // Byte 17 is in the second dump line (row 4): its digits and its character.
    int reversed = 0;
    // An attribute whose three background bits are all set is reverse video. The dump has 16 bytes
    // to a line and starts at row 3, so byte 17 is the second byte of row 4.
    for (int col = 1; col <= 80; ++col) reversed += (attr_at(4, col) & 0x70) == 0x70;
    EXPECT_EQ(reversed, 3) << "two digits and one character\n" << screen_dump();
    // Rows 3 to 18 are the 16 dump lines of a sector. No other row may be marked, as one byte
    // alone differs.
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
    // The cell array counts from 0 while rows and columns on the screen count from 1: cells[3] is
    // row 4, and the column is one less than char_col gives.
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
    // Opened by hand, because open_file() opens for writing. The viewed name and the last sector
    // that it set earlier still hold for this file.
    files.file_handle = dos_open(path.c_str(), DOS_OPEN_READ);
    ASSERT_GE(files.file_handle, 0);
    undo_key(false);
    EXPECT_EQ(trimmed_message(), "Error on write 0005");
    EXPECT_EQ(read_file(path), written);
    // An undo entry for a write that failed would count the write-back as undone. The next lines
    // show that it can still be taken back.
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
    // path goes on naming the first file here. f3() works on the open handle and the viewed name,
    // so this write-back is journaled for other.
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
    // The list gives the offset in the file in hex: byte 2 of sector 3 is 3 * 256 + 2 = 770, or
    // 302. The old byte comes before the > and the new one after it.
    std::snprintf(change, sizeof change, "302:%02X>B2", original[0x302]);
    EXPECT_NE(out.find(std::string("write  sector 0003  ") + path + "  1 byte: " + change),
              std::string::npos)
        << out;

    // The count asks for two write-backs, and there is one output line for each. They lie in
    // different sectors, so the file equals the original only if both were restored.
    EXPECT_EQ(command({"--undo", path.c_str(), "2"}, &out), 0) << out;
    EXPECT_EQ(lines(out), 2) << out;
    EXPECT_EQ(read_file(path), original);
    EXPECT_EQ(command({"--undo", path.c_str()}, &out), 1) << "nothing left";
    // Exit status 2 is for a count or a file that the command cannot use. 1, as just above, is for
    // a proper request with nothing undone.
    EXPECT_EQ(command({"--undo", path.c_str(), "0"}, &out), 2);
    EXPECT_EQ(command({"--undo", temp_path("missing").c_str()}, &out), 2);
    EXPECT_EQ(read_file(other)[256], 0xC3) << "the other file's write-back stays";
    // A sector changed since: exit 1, and nothing written.
    std::vector<uint8_t> changed = read_file(other);
    changed[256] = 0x01;
    {
        // write_outside() would change path, so the byte in the other file is written directly.
        FILE* f = std::fopen(other.c_str(), "r+b");
        std::fseek(f, 256, SEEK_SET);
        std::fputc(0x01, f);
        std::fclose(f);
    }
    EXPECT_EQ(command({"--undo", other.c_str()}, &out), 1);
    EXPECT_NE(out.find("sector 0001 changed since - not undone"), std::string::npos) << out;
    EXPECT_EQ(read_file(other), changed);
}

// ---- One writer of a sector at a time ------------------------------------------

// True while a program waits for a lock of the file with inode ino: the
// kernel's list of locks shows the waiter with "->".
bool someone_waits_for_a_lock_of(ino_t ino) {
    std::ifstream locks("/proc/locks");
    // The inode stands between a colon and a blank in the kernel's list. With both in the pattern,
    // 12 matches neither 212 nor 123.
    const std::string tail = ":" + std::to_string(ino) + " ";
    for (std::string line; std::getline(locks, line);)
        if (line.find("->") != std::string::npos && line.find(tail) != std::string::npos)
            return true;
    return false;
}

// Runs body in a child (another program, with its own open of the file) while
// this program holds the write lock of sector 0 on an open of its own. Once the
// child waits for the lock, outside runs (another program's write-back of the
// sector, done), and the lock is given back. The child's exit status, or -1
// when it never waited: it went ahead unlocked.
int run_while_sector_locked(const std::string& path, const std::function<int()>& body,
                            const std::function<void(int16_t)>& outside) {
    const int16_t holder = dos_open(path.c_str(), DOS_OPEN_READ_WRITE);
    EXPECT_GE(holder, 0);
    EXPECT_EQ(dos_lock_range(holder, 0, SECTOR_SIZE), DosRangeLock::Held);
    // Buffered output would be copied into the child by the fork and could be printed twice. _exit
    // in the child skips the stdio flush and the exit handlers for the same reason.
    fflush(nullptr);
    const pid_t child = fork();
    // The child never returns into the test framework. A check that fails in it does not count in
    // the parent, so body has to put its verdict in the exit status.
    if (child == 0) _exit(body());
    struct stat st {};
    stat(path.c_str(), &st);
    int status = 0;
    bool waited = false;
    // Polled, not timed: the bound only keeps a broken run from hanging.
    for (int i = 0; i < 20000 && !waited; ++i) {
        // The child ended without having been seen to wait. This call has already collected it, so
        // the later waitpid is skipped and the result is -1.
        if (waitpid(child, &status, WNOHANG) == child) break;
        waited = someone_waits_for_a_lock_of(st.st_ino);
        if (!waited) usleep(500);
    }
    // Written while the lock is still held. The child reads the sector after it gets the lock, so
    // it has to find these bytes. With the unlock first it could compare too early and go ahead.
    if (waited) outside(holder);
    dos_unlock_range(holder, 0, SECTOR_SIZE);
    if (waited) waitpid(child, &status, 0);
    dos_close(holder);
    if (!waited) return -1;
    // A child ended by a signal gives 128 plus its number, for example 137 for SIGKILL, which
    // cannot be taken for the 0 or 1 that the bodies return.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The other program's write-back of byte 9 of sector 0.
void write_byte_9(int16_t holder) {
    // Goes through the handle that holds the lock, as the write of the program that owns the
    // sector at that moment would.
    const uint8_t byte = 0x5A;
    dos_lseek(holder, 9, DOS_SEEK_SET);
    EXPECT_EQ(dos_write(holder, &byte, 1), 1);
    dos_sync(holder);
}

TEST_F(Journal, ASecondWriteBackOfTheSameSectorWaitsAndKeepsTheFirstOnesBytes) {
    if (!std::filesystem::exists("/proc/locks")) GTEST_SKIP() << "no /proc/locks to see a waiter";
    path = write_file(test_name(), pattern_bytes(kFileSize, 21));
    std::vector<uint8_t> expected = read_file(path);
    expected[9] = 0x5A;  // the first program's byte; the second one's never lands
    // The child reads the sector while the lock is held, so it has the old byte 9, and its F3 then
    // waits. Once it has the lock, the compare finds 0x5A and refuses, though its own edit was to
    // byte 5: the whole sector is compared, not just the typed byte.
    const int status = run_while_sector_locked(
        path,
        [&] {
            reopen_in_child();
            const WriteOutcome outcome = f3(0, 5, 0xAA);
            return outcome == WriteOutcome::Kept && trimmed_message() == kNotWritten ? 0 : 1;
        },
        write_byte_9);
    EXPECT_EQ(status, 0) << "-1: the second F3 did not wait for the sector's lock";
    EXPECT_EQ(read_file(path), expected);
    // No F3 came before in this test, so a journal could only be the child's. The compare has to
    // come before the entry is recorded.
    EXPECT_FALSE(std::filesystem::exists(journal)) << "the refused write-back has no entry";
}

TEST_F(Journal, AnUndoWaitsForAWriteBackOfItsSector) {
    if (!std::filesystem::exists("/proc/locks")) GTEST_SKIP() << "no /proc/locks to see a waiter";
    path = write_file(test_name(), pattern_bytes(kFileSize, 22));
    open_file(path);
    // Gives the journal one write-back to undo. It is made and the file closed before any child
    // starts, so both cases find the same entry.
    ASSERT_EQ(f3(0, 9, 0x11), WriteOutcome::Written);
    close_file();
    std::vector<uint8_t> expected = read_file(path);
    expected[9] = 0x5A;
    const struct {
        const char* name;
        std::function<int()> undo;
    } cases[] = {
        {"u",
         [&] {
             reopen_in_child();
             undo_key(false);
             return trimmed_message() == kNotUndone ? 0 : 1;
         }},
        {"--undo",
         [&] {
             std::string out;
             // The command opens the file by name for itself, so no reopen is needed. Exit status
             // and text must both be right for the child to report 0.
             return command({"--undo", path.c_str()}, &out) == 1 &&
                            out.find("changed since - not undone") != std::string::npos
                        ? 0
                        : 1;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run_while_sector_locked(path, c.undo, write_byte_9), 0)
            << "-1: the undo did not wait for the sector's lock";
        EXPECT_EQ(read_file(path), expected);
        write_outside(9, 0x11);  // the write-back's byte again, for the next case
    }
}

TEST_F(Journal, AFileSystemWithoutRangeLocksStillWritesBack) {
    const struct {
        const char* name;
        int err;
        WriteOutcome outcome;
    } cases[] = {
        {"no locks here (EINVAL)", EINVAL, WriteOutcome::Written},
        {"no lock daemon (ENOLCK)", ENOLCK, WriteOutcome::Written},
        {"a failing lock (EIO)", EIO, WriteOutcome::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        close_file();
        start_run();
        path = write_file(test_name(), pattern_bytes(kFileSize, 23));
        open_file(path);
        std::vector<uint8_t> expected = read_file(path);
        // When the system has no range locks the write goes ahead without one. Any byte changed
        // after a lock that failed for another reason would be an error, so expected then stays as
        // read.
        if (c.outcome == WriteOutcome::Written) expected[3] = 0x33;
        // Armed last, so that F3's lock of the sector meets it.
        dos_inject_errno(DosOp::Lock, c.err);
        EXPECT_EQ(f3(0, 3, 0x33), c.outcome);
        EXPECT_EQ(read_file(path), expected);
        if (c.outcome == WriteOutcome::Failed) {
            EXPECT_EQ(trimmed_message(), "Error on write FFF3");
        }
    }
}

// ---- Which file an entry is of --------------------------------------------------

TEST_F(Journal, AFileAtTheInodeOfADeletedOneGetsNoneOfItsWriteBacks) {
    const std::string a = write_file("a.dat", pattern_bytes(kFileSize, 24));
    path = a;
    open_file(a);
    ASSERT_EQ(f3(1, 3, 0x77), WriteOutcome::Written);
    close_file();
    // Without a birth time or a generation the program cannot rule the entry out and would ask the
    // user instead, which is a different test.
    if (!keeps_identity(a))
        GTEST_SKIP() << "this file system keeps neither birth times nor generations";
    // a.dat deleted and its bytes copied to b.dat, which the file system gave
    // a.dat's inode: the entry then names b.dat's device and inode.
    const std::vector<uint8_t> bytes = read_file(a);
    const std::string b = write_file("b.dat", bytes);
    const DosFileId b_id = id_of(b);
    // Device and inode now match b.dat, while birth time and generation are still those of a.dat.
    // As b.dat holds the very bytes that the entry wrote, the content would allow the undo, and
    // the identity alone stands against it.
    forge_entry(0, [&](JournalEntry& e) {
        e.file.device = b_id.device;
        e.file.inode = b_id.inode;
    });
    path = b;
    open_file(b);
    undo_key(false);
    EXPECT_EQ(trimmed_message(), kNothingToUndo);
    close_file();
    std::string out, err;
    EXPECT_EQ(command({"--undo", b.c_str()}, &out, &err), 1) << out << err;
    EXPECT_NE(err.find("nothing more to undo"), std::string::npos) << err;
    EXPECT_EQ(command({"--journal-list", b.c_str()}, &out), 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(read_file(b), bytes);
}

// A path too long for the window's row shows its end after the cut mark, in
// columns 3 to 78: one blank stays before the frame.
TEST_F(Journal, AnUnconfirmedFilesLongPathIsCutInsideTheWindow) {
    const std::string a = write_file("a.dat", pattern_bytes(kFileSize, 25));
    path = a;
    open_file(a);
    ASSERT_EQ(f3(0, 1, 0x11), WriteOutcome::Written);
    // 1 + 90 + 20 = 111 characters. The row has room for the cut mark and 75 more, so the first 36
    // are left out.
    const std::string long_path = "/" + std::string(90, 'd') + "/end-of-the-name.dat";
    forge_entry(0, [&](JournalEntry& e) {
        // With neither mark of identity the entry cannot be confirmed, and that is what makes the
        // program open the window with the path.
        e.file.has_birth = false;
        e.file.has_generation = false;
        std::snprintf(e.path, sizeof e.path, "%s", long_path.c_str());
    });
    platform::headless().reset();
    platform::headless().push_key('n');
    std::string row;  // row 22 as the program waited for the answer
    // The observer is called as the program reads a key, when the window is on the screen. After
    // the answer it is gone, so the row has to be caught here. The lambda is passed as a plain
    // function and cannot capture, so the string comes in through the context pointer.
    platform::headless().set_read_observer(
        [](void* context) {
            std::string& shown = *static_cast<std::string*>(context);
            // Keeps the first read alone, as a later key could be read with another screen
            // showing.
            if (shown.empty()) shown = row_text(22);
        },
        &row);
    undo_write_back(false);
    // The observer holds the address of a local string, so it is taken off before the test ends.
    platform::headless().set_read_observer(nullptr, nullptr);
    ASSERT_EQ(row.size(), 80u);
    EXPECT_EQ(row[2], '<') << row;
    // The string counts from 0: index 2 is column 3 with the mark, 3 to 77 are columns 4 to 78
    // with the end of the path, 78 is the blank and 79 the frame.
    EXPECT_EQ(row.substr(3, 75), long_path.substr(long_path.size() - 75)) << row;
    EXPECT_EQ(row[78], ' ') << row;
    // A plain char may be signed. The cast keeps a value above 0x7F from turning negative in the
    // comparison.
    EXPECT_EQ(static_cast<uint8_t>(row[79]), BOX_VERTICAL) << row;
    close_file();
}

TEST_F(Journal, AnEntryThatCannotConfirmItsFileIsUndoneOnlyWhenTheUserSaysSo) {
    const std::string a = write_file("a.dat", pattern_bytes(kFileSize, 25));
    const std::vector<uint8_t> original = read_file(a);
    path = a;
    open_file(a);
    ASSERT_EQ(f3(0, 1, 0x11), WriteOutcome::Written);
    ASSERT_EQ(f3(1, 2, 0x22), WriteOutcome::Written);
    // Entries of an older program, or of a file system without birth times.
    for (int64_t i = 0; i < 2; ++i)
        forge_entry(i, [](JournalEntry& e) {
            e.file.has_birth = false;
            e.file.has_generation = false;
        });
    const std::vector<uint8_t> written = read_file(a);
    // Taken before the box is drawn over these rows, to tell later whether it put back what it
    // covered.
    const std::string below = row_text(21) + row_text(22) + row_text(23);
    undo_key(false, 'n');
    EXPECT_EQ(read_file(a), written) << "no is no";
    EXPECT_EQ(row_text(21) + row_text(22) + row_text(23), below) << "the box is gone";
    // The question stands over the box that names the file.
    platform::headless().reset();
    platform::headless().push_key('Y');
    platform::headless().push_key('x');
    std::string box;  // rows 21 to 23 as the program waited for the answer
    platform::headless().set_read_observer(
        [](void* context) {
            std::string& rows = *static_cast<std::string*>(context);
            if (rows.empty()) rows = row_text(21) + "\n" + row_text(22) + "\n" + row_text(23);
        },
        &box);
    undo_write_back(false);
    platform::headless().set_read_observer(nullptr, nullptr);
    EXPECT_NE(box.find("The write-back was journaled for:"), std::string::npos) << box;
    // A long path is cut at its front, so the last 20 characters are looked for. The path has to
    // be at least that long.
    EXPECT_NE(box.find(a.substr(a.size() - 20)), std::string::npos) << box;
    EXPECT_NE(box.find("Nothing confirms that it is the file shown here."), std::string::npos)
        << box;
    EXPECT_EQ(trimmed_message(), trimmed(kRestored));
    close_file();

    // From the command line, only under the name it was journaled with.
    const std::string link = hard_link_to(a, "a-link.dat");
    std::string out, err;
    EXPECT_EQ(command({"--undo", link.c_str()}, &out, &err), 1);
    EXPECT_NE(err.find("not undone: the write-back was journaled for " + a), std::string::npos)
        << err;
    std::vector<uint8_t> after_undo = written;
    // The u above took back the newest write-back, byte 2 of sector 1 at offset 258. The older
    // one, in sector 0, is still there for the command that follows.
    after_undo[256 + 2] = original[256 + 2];
    EXPECT_EQ(read_file(a), after_undo) << "the link's undo wrote nothing";
    EXPECT_EQ(command({"--undo", a.c_str()}, &out, &err), 0) << out << err;
    EXPECT_NE(out.find("sector 0000 restored: "), std::string::npos) << out;
    EXPECT_EQ(read_file(a), original);
}

TEST_F(Journal, TheUndoNamesTheFileItWrote) {
    const std::string a = write_file("named.dat", pattern_bytes(kFileSize, 26));
    const std::vector<uint8_t> original = read_file(a);
    path = a;
    open_file(a);
    ASSERT_EQ(f3(2, 4, 0x44), WriteOutcome::Written);
    close_file();
    // The undo through the link is allowed because the identity matches. Without one the different
    // name would be refused, as in the test before.
    if (!keeps_identity(a))
        GTEST_SKIP() << "this file system keeps neither birth times nor generations";
    const std::string link = hard_link_to(a, "other-name.dat");
    std::string out;
    EXPECT_EQ(command({"--undo", link.c_str()}, &out), 0) << out;
    EXPECT_NE(out.find("sector 0002 restored: "), std::string::npos) << out;
    EXPECT_NE(out.find("  " + link + "  1 byte: "), std::string::npos) << out;
    EXPECT_EQ(out.find(a), std::string::npos) << "the entry's old name\n" << out;
    EXPECT_EQ(read_file(a), original);
}

// ---- What the messages say -------------------------------------------------------

TEST_F(Journal, AWriteBackThatChangesNothingTakesNoEntry) {
    path = write_file(test_name(), pattern_bytes(kFileSize, 27));
    const std::vector<uint8_t> original = read_file(path);
    open_file(path);
    ASSERT_EQ(f3(0, 5, 0xAA), WriteOutcome::Written);
    // f3() reads the sector again, so the bytes as read and the edited bytes are the same. The
    // user still gets the usual message, but no entry is added.
    ASSERT_EQ(f3(0, 5, 0xAA), WriteOutcome::Written) << "the byte it holds already";
    EXPECT_EQ(trimmed_message(), trimmed(kUpdated));
    // One entry for two write-backs. An entry for the second would make the first undo seem to
    // work and change nothing.
    EXPECT_EQ(std::filesystem::file_size(journal),
              static_cast<uintmax_t>(JOURNAL_HEADER_SIZE + JOURNAL_ENTRY_SIZE));
    undo_key(false);
    EXPECT_EQ(trimmed_message(), trimmed(kRestored));
    EXPECT_EQ(read_file(path), original) << "the undo took back the real change";
    undo_key(false);
    EXPECT_EQ(trimmed_message(), kNothingToUndo);
}

TEST_F(Journal, AnUndoPastTheEndOfATruncatedFileSaysSo) {
    path = write_file(test_name(), pattern_bytes(kFileSize, 28));
    open_file(path);
    ASSERT_EQ(f3(3, 0, 0x33), WriteOutcome::Written);
    // The changed byte, at 768, survives the cut with its new value. What stops the undo is that
    // sector 3 now ends after 32 bytes, and writing all of it back would make the file longer
    // again.
    std::filesystem::resize_file(path, 800);  // sector 3 held bytes 768 to 999
    const std::vector<uint8_t> cut = read_file(path);
    undo_key(false);
    EXPECT_EQ(trimmed_message(), "File truncated - not undone");
    close_file();
    std::string out;
    EXPECT_EQ(command({"--undo", path.c_str()}, &out), 1);
    EXPECT_EQ(out, "sector 0003 is past the end of the file now - not undone\n");
    EXPECT_EQ(read_file(path), cut);
}

TEST_F(Journal, AnUndoAfterATrimSaysOlderWriteBacksWereDropped) {
    const struct {
        const char* name;
        int others;  // entries of another file before the write-back
        bool dropped;
    } cases[] = {
        {"nothing dropped", 3, false},
        {"the oldest dropped at the bound", 25, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        close_file();
        std::filesystem::remove(journal);
        start_run();
        JournalEntry e;
        e.file = DosFileId{1, 2, false};
        e.count = 1;
        // These records use a bound of 10 entries. 3 of them never reach it, while 25 do, so the
        // journal has to drop its oldest.
        for (int i = 0; i < c.others; ++i) {
            e.time_sec = 0;
            ASSERT_EQ(
                journal_record(journal.c_str(), e, JOURNAL_HEADER_SIZE + 10 * JOURNAL_ENTRY_SIZE),
                JournalFault::None);
        }
        path = write_file(test_name(), pattern_bytes(kFileSize, 29));
        open_file(path);
        ASSERT_EQ(f3(0, 1, 0x11), WriteOutcome::Written);
        close_file();
        std::string out, err;
        // Asks for two undoes where the file has one write-back: one line on stdout for the one
        // restored, and exit status 1 because the second found nothing.
        EXPECT_EQ(command({"--undo", path.c_str(), "2"}, &out, &err), 1) << out << err;
        EXPECT_EQ(lines(out), 1) << out;
        EXPECT_NE(err.find(": nothing more to undo"), std::string::npos) << err;
        // The note belongs to the journal, not to the file: the dropped entries were another
        // file's, but the program can no longer tell whether this one had older write-backs.
        EXPECT_EQ(
            err.find("older write-backs were dropped at the journal's bound") != std::string::npos,
            c.dropped)
            << err;
    }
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
        reopen_in_child();
        // Armed after the reopen, so the count starts with F3: the first write is the journal
        // entry and the second would be the sector.
        dos_inject_kill(DosOp::Write, 2);
        f3(0, 2, 0x22);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Shows that the kill was reached. A child that got past it would have ended with _exit(0),
    // and the checks below would prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_EQ(read_file(path), after_first) << "the sector was never written";
    EXPECT_GT(read_file(journal).size(), journal_before.size()) << "the entry is in the journal";

    std::string out;
    // The journal holds two entries for the file, but the list gives one line. An entry is written
    // ahead of its sector, so having one does not prove that the sector was changed.
    EXPECT_EQ(command({"--journal-list", path.c_str()}, &out), 0);
    EXPECT_EQ(lines(out), 1) << "only the first write-back\n" << out;
    EXPECT_EQ(out.find(">22"), std::string::npos) << out;
    EXPECT_EQ(command({"--journal-list"}, &out), 0);
    EXPECT_EQ(lines(out), 1) << "the whole journal's list leaves it out too\n" << out;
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
        reopen_in_child();
        // The same kill for a file that has no earlier write-back, so there is no older entry for
        // the list or the undo to fall back on.
        dos_inject_kill(DosOp::Write, 2);
        f3(3, 0, 0x33);
        _exit(0);
    }
    ASSERT_EQ(waitpid(second, &status, 0), second);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_EQ(read_file(lone), lone_bytes);
    EXPECT_EQ(command({"--journal-list", lone.c_str()}, &out), 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(command({"--journal-list"}, &out), 0);
    EXPECT_EQ(out.find(">33"), std::string::npos) << out;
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
        reopen_in_child();
        // The journal's fdatasync, then the file's: killed before the second.
        dos_inject_kill(DosOp::Sync, 2);
        f3(2, 5, 0x99);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    // The sector was written but not yet synced. Killing a process does not lose what it has
    // handed to the kernel, so the byte can be read.
    EXPECT_EQ(read_file(path)[512 + 5], 0x99);
    std::string out;
    EXPECT_EQ(command({"--undo", path.c_str()}, &out), 0) << out;
    EXPECT_EQ(read_file(path), original);
}

// ---- The journal file ---------------------------------------------------------

// The journal kept open by this run sees what another program appends to it
// between two of its own steps: u takes back the other program's newest
// write-back first, and the other's write-back ends this run's redo.
TEST_F(Journal, UndoAndRedoSeeWhatAnotherProgramJournaledSince) {
    path = write_file(test_name(), pattern_bytes(kFileSize, 16));
    const std::vector<uint8_t> original = read_file(path);
    open_file(path);
    // Forks a child that does one F3 with its own open of the file and waits for it to end. The
    // parent's globals do not change, so it can learn of the write-back from the journal alone.
    const auto other_program_writes = [this](int sector, uint8_t value) {
        fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            reopen_in_child();
            _exit(f3(sector, 2, value) == WriteOutcome::Written ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    };
    ASSERT_EQ(f3(0, 1, 0x11), WriteOutcome::Written);
    other_program_writes(1, 0x22);
    EXPECT_EQ(undo_key(false).sector.value_or(-1), 1) << "the other program's, the newest";
    EXPECT_EQ(trimmed_message(), trimmed(kRestored));
    // The second undo goes on to this run's own write-back. Both are now undone, so a redo would
    // be possible here until the next write by the other program.
    EXPECT_EQ(undo_key(false).sector.value_or(-1), 0);
    EXPECT_EQ(read_file(path), original);
    other_program_writes(2, 0x33);
    undo_key(true);
    EXPECT_EQ(trimmed_message(), kNothingToRedo) << "a write-back since ends the redo";
    EXPECT_EQ(undo_key(false).sector.value_or(-1), 2);
    EXPECT_EQ(read_file(path), original);
    undo_key(false);
    EXPECT_EQ(trimmed_message(), kNothingToUndo);
}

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
                // The first byte tells which program an entry came from, 0 or 1. The after bytes
                // run from 0x80 to 0xA7, so they give the round and never equal the before bytes.
                std::memset(before, k, sizeof before);
                std::memset(after, 0x80 + i, sizeof after);
                // Just the journal is under test: no sector is written, and from i = 4 on the
                // offset lies past the file's 1000 bytes.
                const WriteBack w{.journal = journal.c_str(),
                                  .file = files.file_handle,
                                  .file_path = path.c_str(),
                                  .offset = i * 256,
                                  .before = before,
                                  .after = after,
                                  .count = SECTOR_SIZE};
                if (record_write_back(w) != JournalFault::None) _exit(1);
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
        // Serials start at 1 and run on across both programs without a gap or a repeat, whichever
        // of them wrote the entry.
        EXPECT_EQ(e.serial, static_cast<uint64_t>(i + 1));
        const int k = e.before[0];
        ASSERT_LT(k, 2);
        // before[0] and after[255] lie at opposite ends of the entry's data, so parts of two
        // entries mixed together would show here as a wrong round.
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
        // Equal to the serial that the entry should get, so the check below can tell that content
        // and serial stayed together when older entries were dropped.
        e.after[0] = static_cast<uint8_t>(i);
        ASSERT_EQ(journal_record(journal.c_str(), e, limit), JournalFault::None) << i;
        EXPECT_LE(static_cast<int64_t>(std::filesystem::file_size(journal)), limit) << i;
    }
    JournalReader r;
    ASSERT_EQ(open_journal_reader(journal.c_str(), &r), JournalOpen::Opened);
    // How many are left depends on how much is dropped at a time, so the test asks for a minimum
    // and works out the serials from the count: with 8 left they would be 18 to 25.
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
        // Bytes at the end that are shorter than an entry, as when a program died in the middle of
        // its write.
        FILE* f = std::fopen(journal.c_str(), "ab");
        std::fputs("SVJE half an entry", f);
        std::fclose(f);
    }
    ASSERT_EQ(f3(0, 2, 0x22), WriteOutcome::Written);
    // Exactly two entries: the fragment was removed and not just passed over. Left in place, it
    // would shift the entries after it from the offsets that their index gives.
    EXPECT_EQ(std::filesystem::file_size(journal),
              static_cast<uintmax_t>(JOURNAL_HEADER_SIZE + 2 * JOURNAL_ENTRY_SIZE));
    undo_key(false);
    EXPECT_EQ(trimmed_message(), "SECTOR RESTORED");
    undo_key(false);
    EXPECT_EQ(trimmed_message(), "SECTOR RESTORED");
}

TEST_F(Journal, TheDefaultJournalIsPrivateUnderTheStateFolder) {
    // Drops the journal chosen in SetUp, so that F3 has to find the default under XDG_STATE_HOME
    // and create it.
    journal_state = JournalState{};
    path = write_file(test_name(), pattern_bytes(kFileSize, 18));
    open_file(path);
    ASSERT_EQ(f3(0, 1, 0x11), WriteOutcome::Written);
    const std::string state = std::getenv("XDG_STATE_HOME");
    namespace fs = std::filesystem;
    EXPECT_TRUE(fs::exists(state + "/secview/journal"));
    // The journal holds bytes of the files that were edited, so the folder is open to its owner
    // alone and the file can be read and written by the owner alone.
    EXPECT_EQ(fs::status(state + "/secview").permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(state + "/secview/journal").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
