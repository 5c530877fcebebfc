// The six file services on real files, with the faults that cannot be produced
// on demand (as root, or on working hardware) injected through the test seam.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "dos/dos.h"
#include "dos/dos_range_lock.h"
#include "dos/errno_map.h"
#include "dos/fault_injection.h"
#include "test_env.h"

namespace {

// Runs the file services on real files and checks each call's result together with the code it
// leaves in dos_state. Each test starts from fresh_state, and TearDown clears the injected faults
// so that one left unused cannot reach the next test. A fault is armed shortly before the call it
// is meant for, since a later call of the same kind would take it instead. Checks that change
// descriptor limits or close standard streams run in a forked child, which reports through its
// exit status.
class DosServices : public testing::Test {
  protected:
    void SetUp() override { fresh_state(); }
    void TearDown() override { dos_clear_injections(); }

    // Opens for read and write, asserting success.
    int16_t open_rw(const std::string& path) {
        // The checks below are EXPECT because ASSERT cannot be used in a function that returns a
        // value. A failed open therefore still hands its -1 to the caller.
        int16_t h = dos_open(path.c_str(), 0x8002);
        EXPECT_GT(h, 2) << path;
        EXPECT_EQ(dos_state.dos_error, 0);
        return h;
    }
};

// Runs fn in a forked child (for limits that must not touch the test process) and
// gives its exit status; fn returns 0 when all its checks held.
int in_child(int (*fn)()) {
    pid_t pid = fork();
    // _exit ends the child without running exit handlers or flushing the stdio buffers it copied
    // from the parent, and keeps it from returning into the test runner.
    if (pid == 0) _exit(fn());
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal gives 128 plus the signal's number, for example 139 for signal
    // 11, so a crash cannot pass for the 0 of success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_F(DosServices, MissingFileAndMissingDirectory) {
    const std::string file = write_file("plain", {1, 2, 3});
    struct Case {
        std::string name;
        int16_t code;
    };
    // The system reports ENOENT both for a missing last part and for a missing folder before it.
    // The service has to look at the folder to choose between the two codes.
    const Case cases[] = {
        {temp_path("no-such-file"), DOS_FILE_NOT_FOUND},
        {temp_path("no-such-dir/file"), DOS_PATH_NOT_FOUND},
        {temp_path("no-such-dir/deeper/file"), DOS_PATH_NOT_FOUND},
        {file + "/file", DOS_PATH_NOT_FOUND},  // a file used as a directory
        {"", DOS_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The code must not depend on the access asked for, so each name is tried with every mode.
        for (uint16_t mode : {0, 1, 2, 0x8002}) {
            SCOPED_TRACE(mode);
            EXPECT_EQ(dos_open(c.name.c_str(), mode), -1);
            EXPECT_EQ(dos_state.dos_error, c.code);
            EXPECT_EQ(dos_state.crit_error, 0);
        }
    }
    EXPECT_EQ(dos_create(temp_path("no-such-dir/new").c_str()), -1);
    EXPECT_EQ(dos_state.dos_error, DOS_PATH_NOT_FOUND);
}

TEST_F(DosServices, SuccessAfterFailureReportsZero) {
    const std::string file = write_file("ok", {1, 2, 3});
    dos_inject_errno(DosOp::Open, ENXIO);
    EXPECT_EQ(dos_open(file.c_str(), 2), -1);
    EXPECT_EQ(dos_state.dos_error, CRIT_DRIVE_NOT_READY);
    // A device failure is negative and stands in both words; an ordinary DOS error leaves
    // crit_error at 0.
    EXPECT_EQ(dos_state.crit_error, CRIT_DRIVE_NOT_READY);

    // The injected fault was used up by the open before, so this one reaches the real file and
    // must clear both words.
    int16_t h = dos_open(file.c_str(), 2);
    EXPECT_GT(h, 2);
    EXPECT_EQ(dos_state.dos_error, 0);
    EXPECT_EQ(dos_state.crit_error, 0);

    // Fails while h is still open, so that the read below has an old error to clear and shows that
    // another name's failure does not harm the handle.
    EXPECT_EQ(dos_open(temp_path("missing").c_str(), 0), -1);
    EXPECT_EQ(dos_state.dos_error, DOS_FILE_NOT_FOUND);
    uint8_t buf[8];
    EXPECT_EQ(dos_read(h, buf, sizeof buf), 3);
    EXPECT_EQ(dos_state.dos_error, 0);
    EXPECT_EQ(dos_close(h), 0);
    EXPECT_EQ(dos_state.dos_error, 0);
}

// Beside the DOS code, the system's errno of each failure, for the command
// line's words; a call that succeeds clears it, as it clears the code.
TEST_F(DosServices, TheSystemsErrnoIsKeptBesideTheCode) {
    const std::string file = write_file("kept", {1, 2, 3});
    const struct {
        const char* what;
        std::string name;
        int16_t code;
        int err;
    } cases[] = {
        {"missing file", temp_path("missing"), DOS_FILE_NOT_FOUND, ENOENT},
        {"missing folder", temp_path("no-such-dir/f"), DOS_PATH_NOT_FOUND, ENOENT},
        {"a file as a folder", file + "/f", DOS_PATH_NOT_FOUND, ENOTDIR},
        {"a folder", temp_path(""), DOS_ACCESS_DENIED, EISDIR},
        {"the file", file, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int16_t h = dos_open(c.name.c_str(), DOS_OPEN_READ);
        EXPECT_EQ(dos_state.dos_error, c.code);
        EXPECT_EQ(dos_state.last_errno, c.err);
        // The system's words win over the code's when there is an errno. A missing folder has the
        // code for a missing path but reads as the text of ENOENT.
        EXPECT_STREQ(dos_error_words(dos_state.dos_error, dos_state.last_errno),
                     c.err != 0 ? std::strerror(c.err) : "no error");
        if (h >= 0) dos_close(h);
    }
    // Read at an offset gives its errno through its own argument.
    dos_inject_bad_block(0, EIO);
    const int16_t h = dos_open(file.c_str(), DOS_OPEN_READ);
    uint8_t buf[4];
    int16_t code = 0;
    int err = 0;
    // The bad block begins at offset 0, so no byte comes before the failure and the result is -1
    // instead of a short count.
    EXPECT_EQ(dos_read_at(h, buf, sizeof buf, 0, &code, &err), -1);
    EXPECT_EQ(code, CRIT_READ_FAULT);
    EXPECT_EQ(err, EIO);
    dos_close(h);
    // Without an errno, the words are the code's.
    EXPECT_STREQ(dos_error_words(DOS_INVALID_HANDLE, 0), "invalid handle");
    // Set by hand, so that the reset has something to clear.
    dos_state.last_errno = EIO;
    reset_dos_state();
    EXPECT_EQ(dos_state.last_errno, 0);
}

TEST_F(DosServices, ReadWriteSeekRoundTrip) {
    const auto bytes = pattern_bytes(1000);
    const std::string file = write_file("rw", bytes);
    int16_t h = open_rw(file);
    EXPECT_FALSE(dos_read_only(h));

    EXPECT_EQ(dos_lseek(h, 512, DOS_SEEK_SET), 512);
    uint8_t buf[256];
    EXPECT_EQ(dos_read(h, buf, 256), 256);
    EXPECT_EQ(0, std::memcmp(buf, bytes.data() + 512, 256));
    // A seek by 0 from the current position only asks where it is: 512 plus the 256 bytes read is
    // 768. Going back 256 puts the patch below at 512.
    EXPECT_EQ(dos_lseek(h, 0, DOS_SEEK_CUR), 768);
    EXPECT_EQ(dos_lseek(h, -256, DOS_SEEK_CUR), 512);

    const uint8_t patch[4] = {0xDE, 0xAD, 0xBE, 0xEF};
    EXPECT_EQ(dos_write(h, patch, 4), 4);
    EXPECT_EQ(dos_state.dos_error, 0);
    // The tail of the file: a short read, then 0 at the end with no error.
    EXPECT_EQ(dos_lseek(h, 900, DOS_SEEK_SET), 900);
    // The file has 1000 bytes, so 100 are left after offset 900. Only the next read, starting at
    // the end, gives 0.
    EXPECT_EQ(dos_read(h, buf, 256), 100);
    EXPECT_EQ(dos_read(h, buf, 256), 0);
    EXPECT_EQ(dos_state.dos_error, 0);
    EXPECT_EQ(dos_close(h), 0);

    auto expect = bytes;
    // Writing inside the file replaces bytes 512 to 515 and leaves the length and the rest alone.
    std::memcpy(expect.data() + 512, patch, 4);
    EXPECT_EQ(read_file(file), expect);
}

TEST_F(DosServices, SeekFromEndGivesLength) {
    struct Case {
        const char* name;
        size_t size;
    };
    for (const Case& c :
         {Case{"empty", 0}, Case{"one", 1}, Case{"sector", 256}, Case{"odd", 70001}}) {
        SCOPED_TRACE(c.name);
        int16_t h = open_rw(write_file(c.name, pattern_bytes(c.size)));
        // The length is the result of the seek itself. 70001 is beyond 16 bits and no multiple of
        // 256, so a cut or rounded length would show.
        EXPECT_EQ(dos_lseek(h, 0, DOS_SEEK_END), static_cast<int64_t>(c.size));
        EXPECT_EQ(dos_state.dos_error, 0);
        dos_close(h);
    }
}

TEST_F(DosServices, OffsetsBeyondFourGiB) {
    int16_t h = open_rw(write_file("sparse", {}));
    ASSERT_GT(h, 2);
    // This is 5368709137. Cut to 32 bits it would become 1073741841, so a narrow offset anywhere
    // on the way gives a wrong position.
    const int64_t far = (int64_t{5} << 30) + 17;
    EXPECT_EQ(dos_lseek(h, far, DOS_SEEK_SET), far);
    const uint8_t b = 0x5A;
    EXPECT_EQ(dos_write(h, &b, 1), 1);
    // One byte written at far makes the file far + 1 long; the stretch before it was never
    // written. One back from the end is far again, where the byte is read.
    EXPECT_EQ(dos_lseek(h, 0, DOS_SEEK_END), far + 1);
    EXPECT_EQ(dos_lseek(h, -1, DOS_SEEK_END), far);
    uint8_t back = 0;
    EXPECT_EQ(dos_read(h, &back, 1), 1);
    EXPECT_EQ(back, 0x5A);
    dos_close(h);
}

TEST_F(DosServices, SeekFailures) {
    int16_t h = open_rw(write_file("seek", {1, 2, 3}));
    EXPECT_EQ(dos_lseek(h, -10, DOS_SEEK_SET), -1);
    EXPECT_GT(dos_state.dos_error, 0);
    // On Linux the system's own lseek knows 3 as SEEK_DATA and could accept it, so the refusal has
    // to come from dos_lseek.
    EXPECT_EQ(dos_lseek(h, 0, 3), -1);
    EXPECT_GT(dos_state.dos_error, 0);
    // The position is where it was.
    EXPECT_EQ(dos_lseek(h, 0, DOS_SEEK_CUR), 0);
    dos_close(h);
}

TEST_F(DosServices, TransfersAreNotCutAt16Bits) {
    const auto bytes = pattern_bytes(70000);
    int16_t h = open_rw(write_file("big", bytes));
    // Static, to keep 70000 bytes off the stack.
    static uint8_t buf[70000];
    // 65535 is a byte count like any other, not a failure value.
    EXPECT_EQ(dos_read(h, buf, 65535), 65535);
    EXPECT_EQ(dos_state.dos_error, 0);
    EXPECT_EQ(dos_lseek(h, 0, DOS_SEEK_SET), 0);
    // In 16 bits this count would wrap to 4464.
    EXPECT_EQ(dos_read(h, buf, 70000), 70000);
    EXPECT_EQ(0, std::memcmp(buf, bytes.data(), 70000));
    EXPECT_EQ(dos_lseek(h, 0, DOS_SEEK_SET), 0);
    EXPECT_EQ(dos_write(h, buf, 65535), 65535);
    EXPECT_EQ(dos_state.dos_error, 0);
    dos_close(h);
}

TEST_F(DosServices, CreateTruncatesAndGivesWriteOnlyHandle) {
    const std::string file = write_file("victim", pattern_bytes(500));
    int16_t h = dos_create(file.c_str());
    ASSERT_GT(h, 2);
    EXPECT_EQ(dos_state.dos_error, 0);
    // The old 500 bytes are gone as soon as the create returns, before anything is written.
    EXPECT_EQ(dos_lseek(h, 0, DOS_SEEK_END), 0);
    EXPECT_EQ(dos_write(h, "abc", 3), 3);
    // Back to the start, where three bytes could be read, so that the -1 below is a refusal and
    // not the end of the file.
    EXPECT_EQ(dos_lseek(h, 0, DOS_SEEK_SET), 0);
    // The report is never read back: the handle refuses it.
    char back[4] = {};
    EXPECT_EQ(dos_read(h, back, 3), -1);
    EXPECT_EQ(dos_state.dos_error, DOS_ACCESS_DENIED);
    dos_close(h);
    EXPECT_EQ(read_file(file), (std::vector<uint8_t>{'a', 'b', 'c'}));
}

// A FIFO is only written: with a reader the bytes reach it, without one the
// create is refused at once instead of waiting (or of being its own reader).
TEST_F(DosServices, CreateOnAFifoWritesToItsReader) {
    const std::string fifo = temp_path("report.fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for writing without waiting fails with ENXIO when nobody reads it, and that
    // errno maps to the drive-not-ready code.
    EXPECT_EQ(dos_create(fifo.c_str()), -1);
    EXPECT_EQ(dos_state.dos_error, CRIT_DRIVE_NOT_READY);

    // O_NONBLOCK lets the reading end open although there is no writer yet. It must be open before
    // the create, or the create is refused again.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    int16_t h = dos_create(fifo.c_str());
    ASSERT_GT(h, 2);
    EXPECT_EQ(dos_write(h, "0102\r\n", 6), 6);
    // Zeroed and larger than the message, so the six bytes read are followed by a terminator for
    // the string comparison.
    char got[8] = {};
    EXPECT_EQ(read(reader, got, sizeof got), 6);
    EXPECT_STREQ(got, "0102\r\n");
    // Once the reader has gone, a write fails with an error code; the program
    // is not ended by SIGPIPE.
    close(reader);
    EXPECT_EQ(dos_write(h, "03", 2), -1);
    EXPECT_NE(dos_state.dos_error, 0);
    dos_close(h);
}

TEST_F(DosServices, SameFileFollowsLinksAndTellsOtherFilesApart) {
    const std::string file = write_file("viewed", pattern_bytes(300));
    // The same bytes as the viewed file, so an answer based on contents would be wrong here.
    const std::string other = write_file("other", pattern_bytes(300));
    const std::string sym = temp_path("viewed.sym");
    const std::string hard = temp_path("viewed.hard");
    ASSERT_EQ(symlink(file.c_str(), sym.c_str()), 0);
    ASSERT_EQ(link(file.c_str(), hard.c_str()), 0);
    int16_t h = open_rw(file);
    const struct {
        std::string name;
        bool same;
    } cases[] = {
        {file, true},        {sym, true},
        {hard, true},        {temp_path("./viewed"), true},
        {other, false},      {temp_path("no-such-file"), false},
        {temp_dir(), false}, {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dos_inject_errno(DosOp::Read, EIO);  // dos_error set by a failed read
        // The injected fault answers even this empty read without a buffer. Each row arms it
        // again, so dos_error holds a known value before the comparison.
        dos_read(h, nullptr, 0);
        EXPECT_EQ(dos_same_file(h, c.name.c_str()), c.same);
        EXPECT_EQ(dos_state.dos_error, CRIT_READ_FAULT) << "dos_error left as it was";
    }
    EXPECT_FALSE(dos_same_file(h, nullptr));
    EXPECT_FALSE(dos_same_file(-1, file.c_str()));
    // Renamed over, or deleted: the name no longer names the open file.
    ASSERT_EQ(rename(other.c_str(), file.c_str()), 0);
    EXPECT_FALSE(dos_same_file(h, file.c_str()));
    EXPECT_TRUE(dos_same_file(h, hard.c_str()));
    // This removes the last name, yet the handle stays open: an open file may have no name at all.
    ASSERT_EQ(unlink(hard.c_str()), 0);
    EXPECT_FALSE(dos_same_file(h, hard.c_str()));
    dos_close(h);
}

TEST_F(DosServices, SyncPutsWrittenDataOnTheDevice) {
    int16_t h = open_rw(write_file("synced", pattern_bytes(300)));
    EXPECT_EQ(dos_write(h, "abc", 3), 3);
    EXPECT_EQ(dos_sync(h), 0);
    EXPECT_EQ(dos_state.dos_error, 0);
    // A file the system cannot sync keeps nothing back: no error.
    dos_inject_errno(DosOp::Sync, EINVAL);
    EXPECT_EQ(dos_sync(h), 0);
    EXPECT_EQ(dos_state.dos_error, 0);
    dos_close(h);
    // Once closed, the number is refused like one that was never opened.
    EXPECT_EQ(dos_sync(h), -1);
    EXPECT_EQ(dos_state.dos_error, DOS_INVALID_HANDLE);
    EXPECT_EQ(dos_sync(1), -1) << "the terminal's streams are never handles";
}

TEST_F(DosServices, AccessModes) {
    const auto bytes = pattern_bytes(64);
    const std::string file = write_file("modes", bytes);
    uint8_t buf[64];

    int16_t r = dos_open(file.c_str(), DOS_OPEN_READ);
    ASSERT_GT(r, 2);
    EXPECT_TRUE(dos_read_only(r));
    EXPECT_EQ(dos_write(r, "x", 1), -1);
    EXPECT_EQ(dos_state.dos_error, DOS_ACCESS_DENIED);
    // The refused write moved nothing, so the whole file can still be read from its start.
    EXPECT_EQ(dos_read(r, buf, 64), 64);
    dos_close(r);

    int16_t w = dos_open(file.c_str(), DOS_OPEN_WRITE);
    ASSERT_GT(w, 2);
    EXPECT_FALSE(dos_read_only(w));
    EXPECT_EQ(dos_read(w, buf, 64), -1);
    EXPECT_EQ(dos_state.dos_error, DOS_ACCESS_DENIED);
    dos_close(w);

    // Only the low byte of the mode is the access code.
    int16_t rw = dos_open(file.c_str(), 0x8002);
    ASSERT_GT(rw, 2);
    EXPECT_FALSE(dos_read_only(rw));
    EXPECT_EQ(dos_read(rw, buf, 64), 64);
    dos_close(rw);

    // Access codes DOS does not know.
    for (uint16_t mode : {3, 0x80FF, 0x0010}) {
        // The whole low byte must be a known code. 0x80FF has 0xFF there, and 0x0010 has 16, which
        // must not pass as a read although its lowest bits are 0.
        SCOPED_TRACE(mode);
        EXPECT_EQ(dos_open(file.c_str(), mode), -1);
        EXPECT_EQ(dos_state.dos_error, 12);
    }
    EXPECT_EQ(read_file(file), bytes);
}

// dos_read_at reads to count or the end, and tells a failure's code through
// its error argument only: dos_state stays as it was.
TEST_F(DosServices, ReadAtGivesTheBytesOrTheFailuresCode) {
    const auto bytes = pattern_bytes(300);
    const std::string file = write_file("read_at", bytes);
    const int16_t r = dos_open(file.c_str(), DOS_OPEN_READ);
    const int16_t w = dos_open(file.c_str(), DOS_OPEN_WRITE);
    ASSERT_GT(r, 2);
    ASSERT_GT(w, 2);
    const struct {
        const char* what;
        int16_t handle;
        uint32_t count;
        int64_t offset;
        int32_t result;
        int16_t error;
    } cases[] = {
        {"all of it", r, 300, 0, 300, 0},
        {"short at the end", r, 100, 250, 50, 0},
        {"past the end", r, 10, 400, 0, 0},
        {"a handle open for writing", w, 10, 0, -1, DOS_ACCESS_DENIED},
        {"a handle not open", 250, 10, 0, -1, DOS_INVALID_HANDLE},
        {"a standard stream", 0, 10, 0, -1, DOS_INVALID_HANDLE},
        {"a negative offset", r, 10, -1, -1, dos_code_for_errno(EINVAL, DosOp::Read)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        uint8_t buf[300] = {};
        // A value no row expects, so any write to the error word shows. The error argument gets
        // its own such value, 99, and must be set even on success, to 0.
        dos_state.dos_error = 77;
        int16_t error = 99;
        EXPECT_EQ(dos_read_at(c.handle, buf, c.count, c.offset, &error), c.result);
        EXPECT_EQ(error, c.error);
        // The error argument may be left out. The same offset gives the same result again, because
        // the read does not depend on where an earlier one stopped.
        EXPECT_EQ(dos_read_at(c.handle, buf, c.count, c.offset), c.result);
        EXPECT_EQ(dos_state.dos_error, 77);
        // Only a positive result has bytes to compare; a -1 turned into size_t would be a huge
        // length.
        if (c.result > 0) {
            EXPECT_EQ(0, std::memcmp(buf, bytes.data() + c.offset, static_cast<size_t>(c.result)));
        }
    }
    dos_close(r);
    dos_close(w);
}

// A read that fails after some bytes came gives those bytes and the failure's
// code; the bytes after a bad block read again. A read never reaches past the
// largest offset, where the system would refuse it whole.
TEST_F(DosServices, ReadAtTellsAFailureAfterSomeBytes) {
    const auto bytes = pattern_bytes(2048);
    const std::string file = write_file("bad_block", bytes);
    const int16_t r = dos_open(file.c_str(), DOS_OPEN_READ);
    ASSERT_GT(r, 2);
    const struct {
        const char* what;
        uint32_t count;
        int64_t offset;
        int32_t result;
        int16_t error;
    } cases[] = {
        {"the bytes before the bad block, then its error", 1000, 0, 600, CRIT_READ_FAULT},
        {"a read that starts in it", 100, 700, -1, CRIT_READ_FAULT},
        {"a read that ends before it", 600, 0, 600, 0},
        {"a read after it", 100, 600 + DOS_BAD_BLOCK_SIZE, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The bad range starts at 600 and is DOS_BAD_BLOCK_SIZE long. A read of 1000 from 0 gets
        // the 600 bytes before it, while one starting at 700 is already inside and gets none.
        dos_inject_bad_block(600, EIO);
        uint8_t buf[2048] = {};
        int16_t error = 99;
        EXPECT_EQ(dos_read_at(r, buf, c.count, c.offset, &error), c.result);
        EXPECT_EQ(error, c.error);
        if (c.result > 0) {
            EXPECT_EQ(0, std::memcmp(buf, bytes.data() + c.offset, static_cast<size_t>(c.result)));
        }
    }
    dos_close(r);

    // A sparse memory file of the largest size: its last sector has 255 bytes.
    const int fd = memfd_create("largest", MFD_CLOEXEC);
    ASSERT_GE(fd, 0);
    // Setting the size writes no data, so the largest possible file takes up almost no memory.
    ASSERT_EQ(ftruncate(fd, INT64_MAX), 0);
    // A memory file has no path of its own; its entry under /proc/self/fd gives dos_open a name to
    // use.
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    const int16_t h = dos_open(path.c_str(), DOS_OPEN_READ);
    ASSERT_GT(h, 2);
    uint8_t buf[256];
    int16_t error = 99;
    // The last byte is at INT64_MAX - 1, so 255 bytes remain from here. A request for 256 would
    // end past the largest offset and has to be shortened before it reaches the system.
    EXPECT_EQ(dos_read_at(h, buf, 256, INT64_MAX - 255, &error), 255);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(dos_lseek(h, INT64_MAX - 255, DOS_SEEK_SET), INT64_MAX - 255);
    // The same limit holds for a read at the handle's own position, which then stands at the end
    // and gives 0.
    EXPECT_EQ(dos_read(h, buf, 256), 255);
    EXPECT_EQ(dos_state.dos_error, 0);
    EXPECT_EQ(dos_read(h, buf, 256), 0);
    dos_close(h);
    close(fd);
}

// A file without a size that can be read (/proc) is copied into a sealed
// memory file: read-only, the same file as its original, writes refused. A
// file that is empty indeed, or no regular file, is not copied.
TEST_F(DosServices, AFileWithoutASizeIsCopied) {
    // The system reports size 0 for this file although reading it gives text.
    const std::string original = "/proc/version";
    const int16_t h = dos_open(original.c_str(), 0x8002);
    ASSERT_GT(h, 2);
    // After a successful copy the test goes on with the copy and closes only that. When no copy is
    // made, as further down, the first handle is still the caller's to close.
    const int16_t copy = dos_copy_sizeless(h);
    ASSERT_GT(copy, 2);
    EXPECT_EQ(dos_state.dos_error, 0);
    EXPECT_TRUE(dos_read_only(copy));
    // A memory file has an inode of its own, so the match with the original's name must rest on
    // the identity the original had.
    EXPECT_TRUE(dos_same_file(copy, original.c_str()));
    // The end of the copy can be found by a seek, which the original could not offer.
    const int64_t size = dos_lseek(copy, 0, DOS_SEEK_END);
    EXPECT_EQ(size, static_cast<int64_t>(read_file(original).size()));
    uint8_t buf[5] = {};
    EXPECT_EQ(dos_read_at(copy, buf, 5, 0), 5);
    EXPECT_EQ(0, std::memcmp(buf, "Linux", 5));
    EXPECT_EQ(dos_lseek(copy, 0, DOS_SEEK_SET), 0);
    EXPECT_EQ(dos_write(copy, "x", 1), -1);
    EXPECT_EQ(dos_state.dos_error, DOS_ACCESS_DENIED);
    EXPECT_EQ(dos_close(copy), 0);

    const std::string empty = write_file("empty", {});
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    // Opening this name gives a second descriptor for the pipe's reading end, so the two from
    // pipe() still need closing at the end.
    const std::string pipe_path = "/proc/self/fd/" + std::to_string(pipe_fds[0]);
    for (const std::string& name : {empty, pipe_path}) {
        SCOPED_TRACE(name);
        const int16_t e = dos_open(name.c_str(), DOS_OPEN_READ);
        ASSERT_GT(e, 2);
        // Here -1 with dos_error 0 means there was nothing to copy, not a failure. A caller has to
        // look at both to tell them apart.
        EXPECT_EQ(dos_copy_sizeless(e), -1);
        EXPECT_EQ(dos_state.dos_error, 0);
        EXPECT_EQ(dos_close(e), 0) << "the handle stays open";
    }
    close(pipe_fds[0]);
    close(pipe_fds[1]);
}

TEST_F(DosServices, DirectoriesAreAccessDenied) {
    const std::string dir = temp_dir();
    // The system itself lets a directory be opened for reading, so for mode 0 the service must
    // find out that it is one and refuse it.
    for (uint16_t mode : {0, 1, 2, 0x8002}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(dos_open(dir.c_str(), mode), -1);
        EXPECT_EQ(dos_state.dos_error, DOS_ACCESS_DENIED);
    }
    EXPECT_EQ(dos_create(dir.c_str()), -1);
    EXPECT_EQ(dos_state.dos_error, DOS_ACCESS_DENIED);
}

TEST_F(DosServices, FileThatMayNotBeWrittenOpensReadOnly) {
    const auto bytes = pattern_bytes(300);
    const std::string file = write_file("readonly", bytes);
    for (int err : {EACCES, EPERM, EROFS}) {
        SCOPED_TRACE(err);
        // Refuses the open for writing only. Asked for both reading and writing, the service tries
        // again for reading alone.
        dos_inject_open_write_refused(err);
        int16_t h = dos_open(file.c_str(), 0x8002);
        ASSERT_GT(h, 2);
        EXPECT_EQ(dos_state.dos_error, 0);
        // The open counts as a success with no error, so this call is how a caller learns that
        // writes will be refused.
        EXPECT_TRUE(dos_read_only(h));
        uint8_t buf[256];
        EXPECT_EQ(dos_read(h, buf, 256), 256);
        EXPECT_EQ(dos_lseek(h, 0, DOS_SEEK_SET), 0);
        EXPECT_EQ(dos_write(h, "patch", 5), -1);
        EXPECT_EQ(dos_state.dos_error, DOS_ACCESS_DENIED);
        EXPECT_EQ(dos_close(h), 0);
    }
    EXPECT_EQ(read_file(file), bytes);
}

TEST_F(DosServices, WriteOnlyOpenOfReadOnlyFileGivesItsError) {
    const std::string file = write_file("ro2", {1});
    struct Case {
        int err;
        int16_t code;
    };
    for (Case c : {Case{EACCES, DOS_ACCESS_DENIED}, Case{EROFS, CRIT_WRITE_PROTECTED}}) {
        SCOPED_TRACE(c.err);
        dos_inject_open_write_refused(c.err);
        // A handle for reading would be no use to someone who asked only to write, so there is no
        // second try and the refusal's own code comes back.
        EXPECT_EQ(dos_open(file.c_str(), DOS_OPEN_WRITE), -1);
        EXPECT_EQ(dos_state.dos_error, c.code);
    }
}

TEST_F(DosServices, InjectedFaultsByService) {
    const std::string file = write_file("faults", pattern_bytes(512));
    int16_t h = open_rw(file);
    uint8_t buf[256];
    struct Case {
        DosOp op;
        int err;
        int16_t code;
    };
    const Case cases[] = {
        {DosOp::Open, EACCES, DOS_ACCESS_DENIED},
        {DosOp::Open, EPERM, DOS_ACCESS_DENIED},
        {DosOp::Open, ENXIO, CRIT_DRIVE_NOT_READY},
        {DosOp::Open, ENOMEDIUM, CRIT_DRIVE_NOT_READY},
        {DosOp::Open, EIO, CRIT_GENERAL_FAILURE},
        {DosOp::Open, EMFILE, DOS_TOO_MANY_FILES},
        {DosOp::Create, EACCES, DOS_ACCESS_DENIED},
        {DosOp::Create, EROFS, CRIT_WRITE_PROTECTED},
        {DosOp::Read, EIO, CRIT_READ_FAULT},
        {DosOp::Read, ENODEV, CRIT_DRIVE_NOT_READY},
        {DosOp::Write, EIO, CRIT_WRITE_FAULT},
        {DosOp::Write, EROFS, CRIT_WRITE_PROTECTED},
        {DosOp::Seek, EIO, CRIT_GENERAL_FAILURE},
        {DosOp::Seek, ESPIPE, 31},
        {DosOp::Sync, EIO, CRIT_WRITE_FAULT},
        {DosOp::Sync, ENOSPC, 31},
        {DosOp::Sync, EROFS, CRIT_WRITE_PROTECTED},
        {DosOp::Lock, EIO, CRIT_GENERAL_FAILURE},
        {DosOp::Lock, EDEADLK, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "op " << static_cast<int>(c.op) << " errno " << c.err);
        // Each row arms one service and the switch calls that same one; a mismatch would leave the
        // fault waiting for a later call.
        dos_inject_errno(c.op, c.err);
        int64_t result = 0;
        switch (c.op) {
            case DosOp::Open:
                result = dos_open(file.c_str(), 2);
                break;
            case DosOp::Create:
                result = dos_create(temp_path("created").c_str());
                break;
            case DosOp::Read:
                result = dos_read(h, buf, 256);
                break;
            case DosOp::Write:
                result = dos_write(h, buf, 256);
                break;
            case DosOp::Seek:
                result = dos_lseek(h, 100, DOS_SEEK_SET);
                break;
            case DosOp::Sync:
                result = dos_sync(h);
                break;
            case DosOp::Lock:
                // The lock answers with an enum instead of a number, so its failure is turned into
                // -1 to share the checks below.
                result = dos_lock_range(h, 0, 256) == DosRangeLock::Failed ? -1 : 0;
                break;
            // No row uses Close, because it would release the handle that the other rows share. It
            // has its own test below.
            case DosOp::Close:
                break;
        }
        EXPECT_EQ(result, -1);
        EXPECT_EQ(dos_state.dos_error, c.code);
        // crit_error repeats the code only when it is negative. A failed read with EIO has
        // CRIT_READ_FAULT in both words, while a lock with EDEADLK has 31 in one and 0 in the
        // other.
        EXPECT_EQ(dos_state.crit_error, c.code < 0 ? c.code : 0);
        // The fault was for one call only, and did not move the file position.
        EXPECT_EQ(dos_lseek(h, 0, DOS_SEEK_CUR), 0);
        EXPECT_EQ(dos_state.dos_error, 0);
    }
    // A read-only open cannot fall back: its injected refusal is the answer.
    dos_inject_errno(DosOp::Open, EACCES);
    EXPECT_EQ(dos_open(file.c_str(), DOS_OPEN_READ), -1);
    EXPECT_EQ(dos_state.dos_error, DOS_ACCESS_DENIED);
    // Nothing was written by the failed writes, and the failed create made nothing.
    dos_close(h);
    EXPECT_EQ(read_file(file), pattern_bytes(512));
    EXPECT_NE(access(temp_path("created").c_str(), F_OK), 0);
}

TEST_F(DosServices, InjectedCloseFaultStillReleasesTheHandle) {
    int16_t h = open_rw(write_file("closing", {1}));
    dos_inject_errno(DosOp::Close, EIO);
    EXPECT_EQ(dos_close(h), -1);
    EXPECT_EQ(dos_state.dos_error, CRIT_GENERAL_FAILURE);
    // Asks the system directly: the descriptor is gone although the close reported an error. A
    // caller must not close it again, since the number may already belong to another file.
    EXPECT_EQ(fcntl(h, F_GETFD), -1);
}

TEST_F(DosServices, FullDiskIsAShortWriteWithoutError) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    int16_t h = dos_open("/dev/full", DOS_OPEN_WRITE);
    ASSERT_GT(h, 2);
    uint8_t buf[256] = {};
    // Writes to /dev/full fail with ENOSPC, which maps to 0 for a write. A caller notices the full
    // disk only by comparing the count with what it asked for.
    EXPECT_EQ(dos_write(h, buf, 256), 0);
    EXPECT_EQ(dos_state.dos_error, 0);
    EXPECT_EQ(dos_state.crit_error, 0);
    dos_close(h);
}

TEST_F(DosServices, InjectedShortWriteWritesThePart) {
    const std::string file = write_file("short", std::vector<uint8_t>(256, 0xEE));
    int16_t h = open_rw(file);
    const auto data = pattern_bytes(256, 7);
    dos_inject_short_write(100);
    // The first 100 bytes really reach the file and the position moves with them, so the rest
    // would have to be written from offset 100.
    EXPECT_EQ(dos_write(h, data.data(), 256), 100);
    EXPECT_EQ(dos_state.dos_error, 0);
    // The next write is whole again.
    EXPECT_EQ(dos_lseek(h, 0, DOS_SEEK_SET), 0);
    // A limit of 0 is a real limit, not the absence of one: nothing is written and still no error
    // is given.
    dos_inject_short_write(0);
    EXPECT_EQ(dos_write(h, data.data(), 256), 0);
    EXPECT_EQ(dos_state.dos_error, 0);
    dos_close(h);

    auto expect = std::vector<uint8_t>(256, 0xEE);
    // Bytes 0 to 99 are new and the other 156 keep 0xEE. The write limited to 0 left no trace.
    std::memcpy(expect.data(), data.data(), 100);
    EXPECT_EQ(read_file(file), expect);

    // A new handle starts at offset 0, so the whole write covers the file from its beginning.
    h = open_rw(file);
    dos_inject_short_write(1000);  // more than asked: the whole write goes
    EXPECT_EQ(dos_write(h, data.data(), 256), 256);
    dos_close(h);
    EXPECT_EQ(read_file(file), data);
}

// Space reserved ahead of the writes leaves the file's size and bytes as the
// writes make them; given back, no block past the end stays taken.
TEST_F(DosServices, ReservedSpaceKeepsTheSizeAndIsGivenBack) {
    const std::string file = write_file("reserved", {});
    int16_t h = dos_create(file.c_str());
    ASSERT_GT(h, 2);
    EXPECT_EQ(dos_write(h, "abc", 3), 3);
    dos_state.dos_error = 77;  // neither call touches the error word
    dos_reserve(h, 1 << 20);
    EXPECT_EQ(dos_state.dos_error, 77);
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 3);
    // st_blocks counts units of 512 bytes whatever the file system's block size, so 1 MiB is 2048
    // of them. The answer is kept instead of asserted, as some file systems cannot reserve.
    const bool reserved = st.st_blocks * 512 >= (1 << 20);  // where the file system can
    EXPECT_EQ(dos_write(h, "de", 2), 2);
    dos_release_reserve(h);
    // The write before the release replaced the 77 with 0, and the release left that as it was.
    EXPECT_EQ(dos_state.dos_error, 0);
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 5);
    if (reserved) {
        // The file holds five bytes, but its blocks are rounded up by the file system, so the
        // bound leaves room for that while staying far below the reserved 1 MiB.
        EXPECT_LT(st.st_blocks * 512, 64 * 1024);
    }
    // Giving the space back neither closes the handle nor moves its position: this byte follows
    // the first five.
    EXPECT_EQ(dos_write(h, "f", 1), 1);
    dos_close(h);
    EXPECT_EQ(read_file(file), (std::vector<uint8_t>{'a', 'b', 'c', 'd', 'e', 'f'}));

    // Not a regular file, or a standard stream: nothing happens.
    h = dos_open("/dev/null", DOS_OPEN_WRITE);
    ASSERT_GT(h, 2);
    dos_reserve(h, 4096);
    dos_release_reserve(h);
    // The handle still works after both calls, so ignoring them did it no harm.
    EXPECT_EQ(dos_write(h, "x", 1), 1);
    dos_close(h);
    dos_reserve(1, 4096);
    dos_release_reserve(1);
}

// Write-back started while a file is written leaves its bytes, size, file
// position and the error word as they were, also for a range past its end.
TEST_F(DosServices, StartedWriteBackKeepsTheFileAsWritten) {
    const std::string file = write_file("written-back", {});
    int16_t h = dos_create(file.c_str());
    ASSERT_GT(h, 2);
    // 12293 bytes: three full blocks of 4096 and five more, so the last block is only partly
    // filled.
    const std::vector<uint8_t> data(3 * 4096 + 5, 0xC1);
    ASSERT_EQ(dos_write(h, data.data(), static_cast<uint32_t>(data.size())),
              static_cast<int32_t>(data.size()));
    dos_state.dos_error = 77;
    dos_start_write_back(h, 0, 2 * 4096);
    // Starts at 8192 and reaches 1 MiB further, well past the end at 12293. The file must not grow
    // to cover it.
    dos_start_write_back(h, 2 * 4096, 1 << 20);
    // An empty range and, next, a negative start must pass without setting an error, as the call
    // has no result to report one.
    dos_start_write_back(h, 0, 0);
    dos_start_write_back(h, -1, 4096);
    EXPECT_EQ(dos_state.dos_error, 77);
    // Lands at offset 12293 only if the calls above left the position at the end of the data.
    EXPECT_EQ(dos_write(h, "z", 1), 1);
    dos_close(h);
    std::vector<uint8_t> want = data;
    want.push_back('z');
    EXPECT_EQ(read_file(file), want);

    // Not a regular file, or a standard stream: nothing happens.
    h = dos_open("/dev/null", DOS_OPEN_WRITE);
    ASSERT_GT(h, 2);
    dos_state.dos_error = 77;
    dos_start_write_back(h, 0, 4096);
    dos_start_write_back(1, 0, 4096);
    EXPECT_EQ(dos_state.dos_error, 77);
    EXPECT_EQ(dos_write(h, "x", 1), 1);
    dos_close(h);
}

TEST_F(DosServices, UnknownAndStandardHandlesAreRefused) {
    uint8_t buf[4];
    // Covers a negative number, the three standard streams, and 32000, which fits a handle but is
    // not open here.
    for (int16_t h : {int16_t{-1}, int16_t{0}, int16_t{1}, int16_t{2}, int16_t{32000}}) {
        SCOPED_TRACE(h);
        EXPECT_EQ(dos_close(h), -1);
        EXPECT_EQ(dos_state.dos_error, DOS_INVALID_HANDLE);
        EXPECT_EQ(dos_read(h, buf, 4), -1);
        EXPECT_EQ(dos_state.dos_error, DOS_INVALID_HANDLE);
        // The handle is checked before the count; otherwise writing 0 bytes would look like a
        // success.
        EXPECT_EQ(dos_write(h, buf, 0), -1);
        EXPECT_EQ(dos_state.dos_error, DOS_INVALID_HANDLE);
        EXPECT_EQ(dos_lseek(h, 0, DOS_SEEK_END), -1);
        EXPECT_EQ(dos_state.dos_error, DOS_INVALID_HANDLE);
        // False is also the answer for a handle that is not valid, so it does not by itself mean
        // that writing is possible.
        EXPECT_FALSE(dos_read_only(h));
    }
    // The standard streams are still open.
    EXPECT_GE(fcntl(2, F_GETFD), 0);
    int16_t h = open_rw(write_file("twice", {1}));
    EXPECT_EQ(dos_close(h), 0);
    EXPECT_EQ(dos_close(h), -1);
    EXPECT_EQ(dos_state.dos_error, DOS_INVALID_HANDLE);
}

TEST_F(DosServices, FifoOpensWithoutHangingAndCannotSeek) {
    const std::string fifo = temp_path("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Read-only with no writer, and read-write: both return at once.
    for (uint16_t mode : {0, 2}) {
        SCOPED_TRACE(mode);
        int16_t h = dos_open(fifo.c_str(), mode);
        ASSERT_GT(h, 2);
        // The open must not wait for the other end, yet the handle it returns has to block as
        // usual, or later reads would fail with EAGAIN instead of waiting for data.
        EXPECT_EQ(fcntl(h, F_GETFL) & O_NONBLOCK, 0);
        // A pipe has no position, so the system answers ESPIPE, which maps to a positive code and
        // not to a device failure.
        EXPECT_EQ(dos_lseek(h, 0, DOS_SEEK_END), -1);
        EXPECT_GT(dos_state.dos_error, 0);
        dos_close(h);
    }
}

TEST_F(DosServices, HandlesAreCloseOnExec) {
    int16_t h = open_rw(write_file("cloexec", {1}));
    // Without this flag, a program started by exec would inherit the open file.
    EXPECT_NE(fcntl(h, F_GETFD) & FD_CLOEXEC, 0);
    dos_close(h);
}

// An empty handler is needed because an ignored signal interrupts nothing, and the default action
// of SIGUSR1 ends the process. Only a caught signal makes a blocked read return EINTR.
void ignore_signal(int) {}

TEST_F(DosServices, InterruptedReadIsRetried) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The descriptor is passed straight in as a handle below, and numbers up to 2 are refused.
    ASSERT_GT(fds[0], 2);
    struct sigaction sa = {};
    struct sigaction old = {};
    sa.sa_handler = ignore_signal;  // no SA_RESTART: the read sees EINTR
    sigaction(SIGUSR1, &sa, &old);
    // The signal must hit the thread that reads, so this thread's id is taken before the helper
    // starts.
    pthread_t reader = pthread_self();
    std::thread helper([&] {
        // The first pause gives the read time to block; the second leaves it interrupted with no
        // data there yet. Only a read that is started again can return the four bytes.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        pthread_kill(reader, SIGUSR1);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(write(fds[1], "data", 4), 4);
    });
    char buf[8] = {};
    EXPECT_EQ(dos_read(static_cast<int16_t>(fds[0]), buf, 8), 4);
    EXPECT_EQ(dos_state.dos_error, 0);
    EXPECT_STREQ(buf, "data");
    // The helper uses fds and reader by reference, so it has to finish before the pipe is closed
    // and these variables go away.
    helper.join();
    sigaction(SIGUSR1, &old, nullptr);
    close(fds[0]);
    close(fds[1]);
}

// Exit codes of the child checks below: 0 all held, others name the failure.
int no_handle_left() {
    // Made before the limit drops, so that preparing the file cannot be what runs out of
    // descriptors.
    const std::string file = write_file("many", {1});
    struct rlimit lim = {16, 16};
    if (setrlimit(RLIMIT_NOFILE, &lim) != 0) return 1;
    int16_t h = 0;
    // A limit of 16 allows descriptors 0 to 15 only, so 32 opens that are never closed must run
    // out before the loop ends.
    for (int i = 0; i < 32; ++i) {
        h = dos_open(file.c_str(), 0);
        if (h == -1) break;
        if (h <= 2) return 2;
    }
    if (h != -1) return 3;
    if (dos_state.dos_error != DOS_TOO_MANY_FILES) return 4;
    // A create needs a descriptor as well, and must give the same code.
    if (dos_create(temp_path("one-more").c_str()) != -1) return 5;
    return dos_state.dos_error == DOS_TOO_MANY_FILES ? 0 : 6;
}

TEST_F(DosServices, NoHandleLeftIsTooManyOpenFiles) {
    // The hard limit is lowered too, and an ordinary process cannot raise it again, so this must
    // not happen in the test process itself.
    EXPECT_EQ(in_child(no_handle_left), 0);
}

int standard_streams_closed() {
    const std::string file = write_file("std", {1});
    // The system hands out the lowest free number, so with 0 and 1 closed a plain open would get
    // 0.
    close(0);
    close(1);
    int16_t h = dos_open(file.c_str(), 2);
    if (h <= 2) return 1;
    // The service must not keep a low number occupied once it has found a higher one for its
    // handle.
    if (fcntl(0, F_GETFD) != -1 || fcntl(1, F_GETFD) != -1) return 2;  // left free
    int16_t c = dos_create(temp_path("std-new").c_str());
    if (c <= 2 || c == h) return 3;
    return 0;
}

TEST_F(DosServices, HandleIsNeverAStandardStream) {
    EXPECT_EQ(in_child(standard_streams_closed), 0);
}

int descriptor_beyond_16_bits() {
    const std::string file = write_file("wide", {1});
    struct rlimit lim = {};
    // 77 means the conditions could not be set up and the test is skipped; the small numbers
    // further down are real failures.
    if (getrlimit(RLIMIT_NOFILE, &lim) != 0) return 77;
    // Descriptor 32768 has to be allowed by the limit, or the open would fail for want of
    // descriptors and the check on width would never be reached. Raising the hard limit needs
    // privileges.
    if (lim.rlim_max < 32800) lim.rlim_max = 32800;
    lim.rlim_cur = lim.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &lim) != 0) return 77;
    // One file is enough: dup gives the lowest free number each time, so copies of this descriptor
    // fill every gap up to 32767.
    int base = open(file.c_str(), O_RDONLY);
    int fd = base;
    while (fd >= 0 && fd < INT16_MAX) fd = dup(base);
    if (fd != INT16_MAX) return 77;
    // The next descriptor would be 32768: too wide for a handle.
    if (dos_open(file.c_str(), 0) != -1) return 1;
    if (dos_state.dos_error != DOS_TOO_MANY_FILES) return 2;
    // The system did open descriptor 32768, so the service has to close it before reporting the
    // failure, or it would leak with no handle to name it.
    if (fcntl(INT16_MAX + 1, F_GETFD) != -1) return 3;  // not left open
    return 0;
}

TEST_F(DosServices, DescriptorTooWideForAHandle) {
    int rc = in_child(descriptor_beyond_16_bits);
    if (rc == 77) GTEST_SKIP() << "cannot raise the descriptor limit";
    EXPECT_EQ(rc, 0);
}

}  // namespace
