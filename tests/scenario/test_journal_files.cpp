// The journal's file and folders on a shared machine: links planted at its
// name, journals and folders that are not the user's own and private, the
// trim's new journal beside the old one, and a journal past its bound. F3
// writes nothing without a journal it may trust, and u reads nothing of one.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/undo_keys.h"
#include "dos/fault_injection.h"
#include "editor_fixture.h"
#include "journal/journal_file.h"
#include "journal/journal_state.h"

namespace {

namespace fs = std::filesystem;

// Also serves as a group id in the chown and lchown calls below, though no_other_user looks up
// only the user.
constexpr uid_t kOtherUser = 65534;  // nobody
// The write side shows this one text for a refused journal whatever the fault, while the undo side
// names the fault. A refused folder is the exception: both sides then show kFolderOpen.
const char kNoJournal[] = "No journal - not written";
const char kFolderOpen[] = "No journal - folder open to others";
const char kUpdated[] = "SECTOR UPDATED";

// Why the cases of another user cannot run here, or empty when they can.
std::string no_other_user() {
    // Only root may give files away with chown, so the cases marked other_user need the tests to
    // run as root.
    if (geteuid() != 0) return "not root: no file can be given to another user";
    if (getpwuid(kOtherUser) == nullptr) return "no user 65534 (nobody) on this machine";
    return "";
}

// row_text hands back the blanks that fill the row up to column 80, and the expected messages have
// none.
std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The chmod sets the exact mode, 0777 or 01777 included, whatever the umask took away and even if
// the folder was there before. Parents that create_directories makes on the way keep the umask's
// mode, so the cases make "/a" before "/a/b". A failed ASSERT here returns from this function
// only, and the caller goes on.
void make_folder(const std::string& path, mode_t mode) {
    fs::create_directories(path);
    ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

// Gives each test a private folder of its own with the journal's path in it, and a fresh viewed
// file of 1000 bytes. f3 and undo_key go through the program's own write and undo, record appends
// to the same journal directly, and the message helpers read row 19 of the screen. A test usually
// compares the viewed file with original to see whether the sector was written.
class JournalFiles : public EditorFixture {
  protected:
    void SetUp() override {
        EditorFixture::SetUp();
        // The test's name is part of the folder's name, so two tests never share a journal, and
        // remove_all clears what an interrupted run left there.
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        root = temp_path("journal-files-" + name);
        fs::remove_all(root);
        make_folder(root, 0700);
        folder = root + "/state";
        make_folder(folder, 0700);
        journal = folder + "/journal";
        choose_journal(journal.c_str(), false);
        open_sector(pattern_bytes(1000, 7), 0);
    }
    void TearDown() override {
        EditorFixture::TearDown();
        // remove_all can empty root only if the owner may search and write it.
        chmod(root.c_str(), 0700);
        fs::remove_all(root);
    }
    // A new run of the program, with the journal at path.
    void use_journal(const std::string& name) {
        // Tests also pass the member journal itself, so name may refer to the string assigned
        // here; a string assigned to itself stays as it is.
        journal = name;
        choose_journal(journal.c_str(), false);
    }
    // One byte changed and F3; the letter prompt takes a key.
    WriteOutcome f3() {
        // Reads the sector from the file again, so that as_read holds what is on disk now and not
        // what an earlier call left in the buffer. Flipping all bits of byte 1 changes it whatever
        // its value, and a second call flips it back: 3Ch becomes C3h, then 3Ch again. After two
        // written F3s the file therefore equals the one before the first.
        read_sector(0);
        uint8_t as_read[256];
        std::memcpy(as_read, browser.sector.bytes, sizeof as_read);
        browser.sector.bytes[1] ^= 0xFF;
        platform::headless().reset();
        platform::headless().push_key('x');
        return write_sector(as_read, browser.sector.bytes, viewed_target());
    }
    // u, answered Y, and a key for the letter prompt.
    void undo_key() {
        platform::headless().reset();
        platform::headless().push_key('Y');
        platform::headless().push_key('x');
        undo_write_back(false);
    }
    // The message row from the status line's column 47 to its end.
    std::string message_row() { return trimmed(row_text(19, 47, 80)); }
    // The message row from where text starts: the area's column, or further
    // left for a text too long for it.
    std::string shown_from(const char* text) {
        // The message area is columns 54 to 80, 27 characters. A longer text is moved left so that
        // it still ends in column 80: kFolderOpen has 34 characters and starts at 81 - 34 = 47,
        // while kNoJournal has 24 and starts at 54.
        const int len = static_cast<int>(std::strlen(text));
        return trimmed(row_text(19, len > 27 ? 81 - len : 54, 80));
    }
    // Sees only the 27 columns of the area, so a longer text loses its start here; kFolderOpen is
    // checked with message_row or shown_from instead.
    std::string message_area() { return trimmed(row_text(19, 54, 80)); }
    // Called before an action whose message is checked, so that a text left by the step before
    // cannot pass for the new one.
    void clear_message_row() {
        set_cursor({19, 1});
        clear_to_eol();
    }
    // An entry through the journal at the session's path.
    JournalFault record(int64_t limit) {
        // The entry names a made-up file, not the viewed one, so undo_key finds nothing to restore
        // in it. The caller's limit sets when a trim is due, which lets a test force one after a
        // few entries.
        JournalEntry e;
        e.file = DosFileId{1, 2, false};
        e.count = 1;
        e.after[0] = 0x5A;
        return journal_record(journal.c_str(), e, limit);
    }
    // The fault is copied before the reader is closed. Any result other than Failed gives None, so
    // None alone does not prove that a journal was opened.
    JournalFault reader_fault() {
        JournalReader r;
        const JournalOpen opened = open_journal_reader(journal.c_str(), &r);
        const JournalFault fault = r.fault;
        close_journal_reader(&r);
        return opened == JournalOpen::Failed ? fault : JournalFault::None;
    }

    std::string root, folder, journal;
};

// ---- Links planted at the journal's name ----------------------------------

TEST_F(JournalFiles, APlantedLinkIsNeverFollowed) {
    const std::string other = no_other_user();
    // Collects the names of cases that need another user. The skip is called after the loop,
    // because GTEST_SKIP returns from the test and would drop the cases still to come.
    std::string skipped;
    // The targets stand outside the journal's folder, so the 0777 given to that folder in one case
    // opens only the place of the link and not that of its target.
    const std::string victims = root + "/victims";
    make_folder(victims, 0700);
    const struct {
        const char* name;
        bool other_user;    // the link at the journal's name is another user's
        bool empty_victim;  // the link names an empty file (0644), else a missing one
        bool open_folder;   // the link stands in a folder that others can write
        bool to_link;       // the link names another link, which names the victim
        const char* message;
    } cases[] = {
        {"another user's link to a missing file", true, false, false, false, kNoJournal},
        {"another user's link to an empty file", true, true, false, false, kNoJournal},
        {"another user's link to an empty private file of the user's", true, true, false, false,
         kNoJournal},
        {"the user's own link in a folder open to others", false, false, true, false, kFolderOpen},
        {"the user's own link to another link", false, false, false, true, kNoJournal},
        {"the user's own link to an empty file open to others", false, true, false, false,
         kNoJournal},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.other_user && !other.empty()) {
            skipped += std::string(skipped.empty() ? "" : ", ") + c.name;
            continue;
        }
        // A new number for each case that runs, so no target or middle link meets one left by an
        // earlier case.
        const std::string victim = victims + "/victim-" + std::to_string(++n);
        if (c.empty_victim) {
            write_file("empty", {});
            fs::rename(temp_path("empty"), victim);
            // The case's name is data here: the word "private" in it selects 0600, and every other
            // empty target gets 0644. Rewording a name can change what the case tests.
            chmod(victim.c_str(), std::strstr(c.name, "private") != nullptr ? 0600 : 0644);
        }
        // Removes the link itself and leaves its target alone.
        fs::remove(journal);
        if (c.to_link) {
            // Two steps: journal names middle-n, which names victim-n. Both links are the user's
            // own and the folder is private, so the second step is what gets this case refused.
            const std::string middle = victims + "/middle-" + std::to_string(n);
            fs::create_symlink(victim, middle);
            fs::create_symlink(middle, journal);
        } else {
            fs::create_symlink(victim, journal);
        }
        if (c.other_user) {
            // lchown changes the owner of the link itself; chown would follow it, and would fail
            // where the target is missing.
            ASSERT_EQ(lchown(journal.c_str(), kOtherUser, kOtherUser), 0);
        }
        chmod(folder.c_str(), c.open_folder ? 0777 : 0700);
        clear_message_row();
        EXPECT_EQ(f3(), WriteOutcome::Kept);
        EXPECT_EQ(shown_from(c.message), c.message);
        EXPECT_EQ(read_file(path), original) << "the sector is not written";
        // In the cases with a missing target this shows that no file was created through the link,
        // and in the others that the empty file is still there.
        EXPECT_EQ(fs::exists(victim), c.empty_victim) << "nothing made at the link's target";
        if (c.empty_victim) {
            EXPECT_EQ(fs::file_size(victim), 0u) << "nothing written into it";
        }
        EXPECT_NE(reader_fault(), JournalFault::None) << "and nothing read of it";
        EXPECT_TRUE(fs::is_symlink(journal)) << "the link stays as it was";
        // Makes the folder private again, so that the next case is judged by its link alone.
        chmod(folder.c_str(), 0700);
    }
    if (!skipped.empty()) GTEST_SKIP() << other << ": skipped " << skipped;
}

TEST_F(JournalFiles, TheUsersOwnLinkIsFollowedAndTheTrimReplacesItsTarget) {
    const std::string elsewhere = root + "/elsewhere";
    make_folder(elsewhere, 0700);
    const std::string target = elsewhere + "/real-journal";
    fs::create_symlink(target, journal);
    EXPECT_EQ(f3(), WriteOutcome::Written);
    EXPECT_EQ(message_area(), kUpdated);
    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
    // Room for six entries. With the F3 above, the twelve entries make thirteen, so the journal
    // must be trimmed on the way.
    const int64_t limit = JOURNAL_HEADER_SIZE + 6 * JOURNAL_ENTRY_SIZE;
    for (int i = 0; i < 12; ++i) ASSERT_EQ(record(limit), JournalFault::None) << i;
    EXPECT_TRUE(fs::is_symlink(journal)) << "the link is not replaced";
    EXPECT_EQ(fs::read_symlink(journal), target);
    EXPECT_LE(static_cast<int64_t>(fs::file_size(target)), limit) << "the target was trimmed";
    // The new journal of a trim could be left beside the link or beside its target, so both places
    // are checked.
    EXPECT_FALSE(fs::exists(journal + ".trim"));
    EXPECT_FALSE(fs::exists(target + ".trim"));
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // The F3's entry was the oldest and went with the trim; the entries that remain are those of
    // record, which name another file.
    undo_key();
    EXPECT_EQ(message_area(), "Nothing to undo") << "the trim dropped the write-back";
}

// ---- The journal itself -----------------------------------------------------

TEST_F(JournalFiles, AJournalThatIsNotTheUsersOwnPrivateFileIsNeitherWrittenNorRead) {
    const std::string other = no_other_user();
    std::string skipped;
    const struct {
        const char* name;
        bool other_user;
        // Changes the journal at the given path, or makes something else, and returns the path the
        // program is to use. For a device, a pipe or a folder the real journal stays unchanged at
        // its old path.
        std::function<std::string(const std::string& journal)> make;  // gives the journal
        JournalFault fault;
        const char* undo_message;
    } cases[] = {
        {"a journal open to others", false,
         [](const std::string& j) {
             chmod(j.c_str(), 0640);
             return j;
         },
         JournalFault::OpenToOthers, "Journal open to others"},
        {"a journal with a second name", false,
         [](const std::string& j) {
             fs::create_hard_link(j, j + ".second");
             return j;
         },
         JournalFault::HardLinked, "Journal has other names"},
        {"another user's journal", true,
         [](const std::string& j) {
             EXPECT_EQ(chown(j.c_str(), kOtherUser, kOtherUser), 0);
             return j;
         },
         JournalFault::NotOwned, "Journal of another user"},
        {"/dev/null", false, [](const std::string&) { return std::string("/dev/null"); },
         JournalFault::NotRegular, "Journal not a regular file"},
        {"/dev/zero", false, [](const std::string&) { return std::string("/dev/zero"); },
         JournalFault::NotRegular, "Journal not a regular file"},
        {"a pipe", false,
         [](const std::string& j) {
             // A plain open of a pipe for reading waits until a writer comes, so a program that
             // opened it that way would hang this case instead of failing it.
             EXPECT_EQ(mkfifo((j + ".pipe").c_str(), 0600), 0);
             return j + ".pipe";
         },
         JournalFault::NotRegular, "Journal not a regular file"},
        {"a folder", false,
         [](const std::string& j) {
             fs::create_directory(j + ".folder");
             return j + ".folder";
         },
         JournalFault::NotRegular, "Journal not a regular file"},
    };
    // use_journal changes the member journal in each case, so the path of the real journal is kept
    // here for the cleaning and the comparisons.
    const std::string made = journal;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.other_user && !other.empty()) {
            skipped += std::string(skipped.empty() ? "" : ", ") + c.name;
            continue;
        }
        fs::remove(made);
        // Removed along with the first name, as a link left by the earlier case would make the
        // next create_hard_link fail if that case were repeated.
        fs::remove(made + ".second");
        use_journal(made);
        // The journal starts out accepted and with an entry in it, so the refusals below come from
        // what make does to it and not from an empty or missing journal.
        ASSERT_EQ(record(JOURNAL_LIMIT), JournalFault::None) << "a journal of one entry";
        use_journal(c.make(made));
        const std::vector<uint8_t> journal_bytes = read_file(made);
        clear_message_row();
        EXPECT_EQ(f3(), WriteOutcome::Kept);
        EXPECT_EQ(message_area(), kNoJournal);
        EXPECT_EQ(read_file(path), original);
        EXPECT_EQ(read_file(made), journal_bytes) << "the journal is not written";
        EXPECT_EQ(reader_fault(), c.fault);
        clear_message_row();
        undo_key();
        EXPECT_EQ(message_area(), c.undo_message);
    }
    if (!skipped.empty()) GTEST_SKIP() << other << ": skipped " << skipped;
}

// The journal stays open between two F3s of one run: what another program
// (or the user) does to it meanwhile is seen at the second one, which writes
// into the file the name names now, or refuses as a new run would.
TEST_F(JournalFiles, TheJournalKeptOpenIsCheckedAgainAtTheNextF3) {
    // An existing file open to others, the target of the link in the last case. Its three bytes
    // are compared after every case.
    const std::string decoy = write_file("kept-journal-decoy", {1, 2, 3});
    const struct {
        const char* name;
        std::function<void(const std::string& journal)> meanwhile;
        bool written;
        int64_t entries;  // of the journal at the name afterwards, when written
    } cases[] = {
        {"removed: a new journal is made", [](const std::string& j) { fs::remove(j); }, true, 1},
        {"replaced by another journal: the new one gets the entry",
         [](const std::string& j) {
             // The copy brings along the entry of the first F3, so the second F3 makes it two. It
             // gets mode 0600 before the rename puts it at the journal's name.
             fs::copy_file(j, j + ".copy");
             ASSERT_EQ(chmod((j + ".copy").c_str(), 0600), 0);
             fs::rename(j + ".copy", j);
         },
         true, 2},
        {"moved away: a new journal is made at the name",
         [](const std::string& j) { fs::rename(j, j + ".moved"); }, true, 1},
        {"its folder moved and another made in its place: a new journal in the new folder",
         [](const std::string& j) {
             // The journal that is still open moves along with its folder. An entry written to it
             // would land under the moved folder, where a reader going by the name would not find
             // it.
             const std::string state = fs::path(j).parent_path().string();
             fs::rename(state, state + ".moved");
             make_folder(state, 0700);
         },
         true, 1},
        {"made open to others", [](const std::string& j) { chmod(j.c_str(), 0644); }, false, 0},
        {"given a second name",
         [](const std::string& j) { fs::create_hard_link(j, j + ".second"); }, false, 0},
        {"a link to a file open to others put in its place",
         [&decoy](const std::string& j) {
             // rename replaces the name itself and follows no link, so the journal gives way to
             // the link in one step.
             fs::create_symlink(decoy, j + ".link");
             fs::rename(j + ".link", j);
         },
         false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The empty suffix removes the journal itself, the others what the cases leave beside it;
        // the moved folder goes in the next step.
        for (const char* suffix : {"", ".second", ".moved", ".copy", ".link"})
            fs::remove(journal + suffix);
        fs::remove_all(folder + ".moved");
        ASSERT_EQ(chmod(decoy.c_str(), 0644), 0);
        // Starts a new run for each case, so that the journal held open in the case before plays
        // no part in the first F3.
        use_journal(journal);
        ASSERT_EQ(f3(), WriteOutcome::Written);
        const std::vector<uint8_t> after_first = read_file(path);
        c.meanwhile(journal);
        clear_message_row();
        if (c.written) {
            EXPECT_EQ(f3(), WriteOutcome::Written);
            EXPECT_EQ(message_area(), kUpdated);
            JournalReader r;
            ASSERT_EQ(open_journal_reader(journal.c_str(), &r), JournalOpen::Opened);
            EXPECT_EQ(r.entries, c.entries);
            close_journal_reader(&r);
            // The second F3 flipped byte 1 back, so undoing it must give the file as the first F3
            // left it, not the original.
            undo_key();
            EXPECT_EQ(message_area(), "SECTOR RESTORED") << "the entry at the name is undone";
            EXPECT_EQ(read_file(path), after_first);
        } else {
            EXPECT_EQ(f3(), WriteOutcome::Kept);
            EXPECT_EQ(message_area(), kNoJournal);
            EXPECT_EQ(read_file(path), after_first);
        }
        EXPECT_EQ(read_file(decoy), (std::vector<uint8_t>{1, 2, 3}));
        // The file as it was, for the next case.
        dos_close(files.file_handle);
        // The first F3 changed the viewed file in every case, so a fresh one is put in its place
        // once the old handle is closed.
        open_sector(pattern_bytes(1000, 7), 0);
    }
}

// Another program trims the journal between two F3s of this one: the second
// F3 writes into the trimmed journal, after its newest entry.
TEST_F(JournalFiles, AJournalTrimmedByAnotherProgramIsOpenedAnew) {
    ASSERT_EQ(f3(), WriteOutcome::Written);
    const int64_t limit = JOURNAL_HEADER_SIZE + 6 * JOURNAL_ENTRY_SIZE;
    // Writes out buffered output before the fork, so that the child holds no copy of it that could
    // be printed twice.
    fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The journal this process had open is its parent's: a program of its own.
        for (int i = 0; i < 12; ++i)
            if (record(limit) != JournalFault::None) _exit(1);
        // _exit leaves without running the rest of the test program in the child. The exit status
        // carries the result, since a failed check in the child would not be counted in the
        // parent.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const auto trimmed_size = static_cast<int64_t>(fs::file_size(journal));
    ASSERT_LE(trimmed_size, limit);
    EXPECT_EQ(f3(), WriteOutcome::Written);
    JournalReader r;
    ASSERT_EQ(open_journal_reader(journal.c_str(), &r), JournalOpen::Opened);
    // The entries the child left, worked out from the file's size, and one more for this F3: six
    // left would make seven. An entry written to the file from before the trim would be missing
    // here.
    EXPECT_EQ(r.entries, (trimmed_size - JOURNAL_HEADER_SIZE) / JOURNAL_ENTRY_SIZE + 1);
    JournalEntry before, last;
    ASSERT_TRUE(read_journal_entry(r, r.entries - 2, &before));
    ASSERT_TRUE(read_journal_entry(r, r.entries - 1, &last));
    close_journal_reader(&r);
    // Serials go on across the trim and do not start again from the number of entries left.
    EXPECT_EQ(last.serial, before.serial + 1);
    EXPECT_EQ(last.serial, 14u) << "one F3, twelve entries of the other program, this F3";
    undo_key();
    EXPECT_EQ(message_area(), "SECTOR RESTORED");
}

// ---- The folders --------------------------------------------------------------

TEST_F(JournalFiles, AFolderOpenToOthersIsRefused) {
    const std::string other = no_other_user();
    std::string skipped;
    const struct {
        const char* name;
        bool other_user;
        const char* journal;  // under root
        std::function<void(const std::string& root)> make;
        bool refused;
    } cases[] = {
        {"the journal's folder writable by a group of others", true, "/a/journal",
         [](const std::string& r) {
             // The -1 keeps the owner and changes only the group, so the folder is still the
             // user's own and its group's write bit is what gets it refused.
             make_folder(r + "/a", 0770);
             EXPECT_EQ(chown((r + "/a").c_str(), static_cast<uid_t>(-1), kOtherUser), 0);
         },
         true},
        {"a folder above it writable by a group of others", true, "/a/b/journal",
         [](const std::string& r) {
             make_folder(r + "/a", 0775);
             make_folder(r + "/a/b", 0700);
             EXPECT_EQ(chown((r + "/a").c_str(), static_cast<uid_t>(-1), kOtherUser), 0);
         },
         true},
        {"the journal's folder sticky and writable by all", false, "/a/journal",
         [](const std::string& r) { make_folder(r + "/a", 01777); }, true},
        {"a folder above it writable by all", false, "/a/b/journal",
         [](const std::string& r) {
             // The journal's own folder is private here, but whoever can write the one above could
             // rename it and put another in its place.
             make_folder(r + "/a", 0777);
             make_folder(r + "/a/b", 0700);
         },
         true},
        {"a sticky folder above it writable by all, as /tmp", false, "/a/b/journal",
         [](const std::string& r) {
             // The sticky bit keeps other users from renaming or removing the user's folder b, so
             // this mode is accepted above the journal's folder. In the case of the journal's own
             // folder it is refused, as others could still create files beside the journal.
             make_folder(r + "/a", 01777);
             make_folder(r + "/a/b", 0700);
         },
         false},
        {"the journal's folder of another user", true, "/a/journal",
         [](const std::string& r) {
             make_folder(r + "/a", 0700);
             EXPECT_EQ(chown((r + "/a").c_str(), kOtherUser, kOtherUser), 0);
         },
         true},
        {"a folder above it of another user", true, "/a/b/journal",
         [](const std::string& r) {
             make_folder(r + "/a", 0755);
             make_folder(r + "/a/b", 0700);
             EXPECT_EQ(chown((r + "/a").c_str(), kOtherUser, kOtherUser), 0);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.other_user && !other.empty()) {
            skipped += std::string(skipped.empty() ? "" : ", ") + c.name;
            continue;
        }
        fs::remove_all(root + "/a");
        c.make(root);
        use_journal(root + c.journal);
        clear_message_row();
        if (c.refused) {
            EXPECT_EQ(f3(), WriteOutcome::Kept);
            // The text is 34 characters long and starts in column 47, left of the area that
            // message_area reads.
            EXPECT_EQ(message_row(), kFolderOpen) << "the whole text, to the row's end";
            EXPECT_EQ(read_file(path), original);
            EXPECT_FALSE(fs::exists(journal));
            EXPECT_EQ(reader_fault(), JournalFault::FolderOpen);
            clear_message_row();
            undo_key();
            EXPECT_EQ(message_row(), kFolderOpen);
        } else {
            EXPECT_EQ(f3(), WriteOutcome::Written);
            EXPECT_EQ(message_area(), kUpdated);
            dos_close(files.file_handle);
            open_sector(pattern_bytes(1000, 7), 0);  // the file as it was, for the next
        }
    }
    if (!skipped.empty()) GTEST_SKIP() << other << ": skipped " << skipped;
}

// Where each user has a group of his own (umask 002 leaves ~/.local at 0775),
// that group's write bit lets nobody else in: F3 journals there.
TEST_F(JournalFiles, AFolderWritableByTheOwnersOwnGroupIsAccepted) {
    const struct group* own = getgrgid(getegid());
    const struct passwd* user = getpwuid(geteuid());
    if (own == nullptr || user == nullptr || user->pw_gid != own->gr_gid)
        GTEST_SKIP() << "the user's group is not his primary group here";
    // gr_mem ends with a null pointer and may list the user himself, which does no harm. Anyone
    // else in the list could write the folders, and the test would then expect the wrong result.
    for (char** member = own->gr_mem; *member != nullptr; ++member)
        if (std::string(*member) != user->pw_name)
            GTEST_SKIP() << "the user's group " << own->gr_name << " has other members here";
    make_folder(root + "/a", 0775);
    make_folder(root + "/a/b", 0770);
    use_journal(root + "/a/b/journal");
    clear_message_row();
    EXPECT_EQ(f3(), WriteOutcome::Written);
    EXPECT_EQ(message_area(), kUpdated);
    EXPECT_TRUE(fs::exists(journal));
}

// The default state folder of another user, as ssh refuses such a ~/.ssh.
TEST_F(JournalFiles, AStateFolderOfAnotherUserIsRefused) {
    const std::string other = no_other_user();
    if (!other.empty()) GTEST_SKIP() << other;
    // Copied into a string, because the setenv below may replace the storage that getenv's pointer
    // refers to.
    const std::string saved = std::getenv("XDG_STATE_HOME");
    const std::string state = root + "/state-home";
    make_folder(state + "/secview", 0700);
    ASSERT_EQ(chown((state + "/secview").c_str(), kOtherUser, kOtherUser), 0);
    setenv("XDG_STATE_HOME", state.c_str(), 1);
    // Drops the journal chosen in SetUp, so that the next F3 works out the default path from the
    // variable just set.
    journal_state = JournalState{};
    EXPECT_EQ(f3(), WriteOutcome::Kept);
    EXPECT_EQ(message_row(), kFolderOpen);
    EXPECT_EQ(read_file(path), original);
    EXPECT_FALSE(fs::exists(state + "/secview/journal"));
    // The checks after the variable is changed are EXPECTs, which do not return, so the old value
    // is put back even when one of them fails.
    setenv("XDG_STATE_HOME", saved.c_str(), 1);
}

TEST_F(JournalFiles, FoldersMadeAre0700AndTheJournal0600WhateverTheUmask) {
    use_journal(root + "/new/deeper/journal");
    // This umask takes away the owner's write bit too: 0700 would become 0500 and 0600 would
    // become 0400. The modes below come out right only if they are set apart from the creating
    // call. The umask is put back before any check, so that nothing else is made under it.
    const mode_t saved = umask(0277);
    const WriteOutcome outcome = f3();
    umask(saved);
    EXPECT_EQ(outcome, WriteOutcome::Written);
    for (const char* made : {"/new", "/new/deeper"})
        EXPECT_EQ(fs::status(root + made).permissions() & fs::perms::all, fs::perms::owner_all)
            << made;
    EXPECT_EQ(fs::status(journal).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// ---- The trim -------------------------------------------------------------------

constexpr int64_t kSmallLimit = JOURNAL_HEADER_SIZE + 4 * JOURNAL_ENTRY_SIZE;

// Four entries fill the journal to kSmallLimit, so the fifth needs a trim, and the injected fault
// strikes while that entry is recorded.
TEST_F(JournalFiles, ATrimThatFailsLeavesNoNewJournalBehind) {
    const struct {
        const char* name;
        std::function<void()> inject;
    } cases[] = {
        {"a full disk at its first write", [] { dos_inject_errno(DosOp::Write, ENOSPC); }},
        {"a write cut short", [] { dos_inject_short_write(10); }},
        {"its sync fails", [] { dos_inject_errno(DosOp::Sync, EIO); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(journal);
        for (int i = 0; i < 4; ++i) ASSERT_EQ(record(kSmallLimit), JournalFault::None);
        const std::vector<uint8_t> before = read_file(journal);
        // Injected only after the four entries are in, so that they are written without a fault.
        c.inject();
        EXPECT_EQ(record(kSmallLimit), JournalFault::Failed);
        // A fault that was not used up must not reach the next case.
        dos_clear_injections();
        // symlink_status does not follow links, so even a link with a missing target would count
        // as left behind.
        EXPECT_FALSE(fs::exists(fs::symlink_status(journal + ".trim")));
        EXPECT_EQ(read_file(journal), before) << "the old journal stays";
    }
}

TEST_F(JournalFiles, AStaleTrimFileIsRemovedNeverReused) {
    const std::string victim = root + "/victim";
    const std::vector<uint8_t> victim_bytes = pattern_bytes(3000, 9);
    const struct {
        const char* name;
        bool as_link;  // a link to the victim, else a file of its own (0644)
        int entries;   // in the journal before the next entry: 4 trims it
    } cases[] = {
        {"a link to another file, at a trim", true, 4},
        {"a file open to others, at a trim", false, 4},
        {"a link to another file, at an entry without a trim", true, 1},
        {"a file open to others, at an entry without a trim", false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(journal);
        fs::remove(victim);
        write_file("victim", victim_bytes);
        fs::rename(temp_path("victim"), victim);
        // Recorded before the stale file is put in place, since recording an entry removes it.
        for (int i = 0; i < c.entries; ++i) ASSERT_EQ(record(kSmallLimit), JournalFault::None);
        const std::string stale = journal + ".trim";
        if (c.as_link) {
            fs::create_symlink(victim, stale);
        } else {
            // Ten entries long, more than the limit of four. If a trim wrote over it without
            // cutting it, the last entry read below would be pattern bytes.
            write_file("stale", pattern_bytes(10 * JOURNAL_ENTRY_SIZE, 3));
            fs::rename(temp_path("stale"), stale);
            chmod(stale.c_str(), 0644);
        }
        EXPECT_EQ(record(kSmallLimit), JournalFault::None);
        EXPECT_EQ(read_file(victim), victim_bytes) << "the link's target is untouched";
        EXPECT_FALSE(fs::exists(fs::symlink_status(stale)));
        EXPECT_EQ(fs::status(journal).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
        JournalReader r;
        ASSERT_EQ(open_journal_reader(journal.c_str(), &r), JournalOpen::Opened);
        JournalEntry e;
        EXPECT_TRUE(read_journal_entry(r, r.entries - 1, &e)) << "the new entry is whole";
        // Serials count from 1: the new entry is 5 after four entries, with a trim, and 2 after
        // one, without.
        EXPECT_EQ(e.serial, static_cast<uint64_t>(c.entries + 1));
        close_journal_reader(&r);
    }
}

// ---- The bound ------------------------------------------------------------------

TEST_F(JournalFiles, AJournalPastItsBoundIsNeitherReadNorWritten) {
    const struct {
        const char* name;
        // Needs 64 bits: 8 GiB is 8589934592 bytes, more than 32 bits hold.
        int64_t size;
        bool read;
    } cases[] = {
        {"at the bound", JOURNAL_READ_BOUND, true},
        {"one entry past it", JOURNAL_READ_BOUND + JOURNAL_ENTRY_SIZE, false},
        {"8 GiB", 8ll << 30, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(journal);
        ASSERT_EQ(record(JOURNAL_LIMIT), JournalFault::None);
        fs::resize_file(journal, static_cast<uintmax_t>(c.size));  // sparse: no disk taken
        EXPECT_EQ(reader_fault(), c.read ? JournalFault::None : JournalFault::TooLarge);
        // The journal at the bound is checked only for opening; undo and F3 are tried on the sizes
        // that are refused.
        if (c.read) continue;
        clear_message_row();
        undo_key();
        EXPECT_EQ(message_area(), "Journal too large");
        clear_message_row();
        EXPECT_EQ(f3(), WriteOutcome::Kept);
        EXPECT_EQ(message_area(), kNoJournal);
        // Neither an entry nor a trim has changed the journal's length. Only the size is compared,
        // as reading the journal back would take 8 GiB in the last case.
        EXPECT_EQ(fs::file_size(journal), static_cast<uintmax_t>(c.size));
        EXPECT_EQ(read_file(path), original);
    }
}

}  // namespace
