// The write-back of an edited sector: exactly the bytes that were read go back
// to where they were read from, the file never grows, and each failure shows its
// message in the message area and waits at the letter prompt.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "dos/fault_injection.h"
#include "editor_fixture.h"
#include "journal/journal_state.h"
#include "model/dump.h"
#include "screen/field.h"

namespace {

// Checks what reaches the disk when an edited sector is saved, and what the user sees when the
// save fails. Each test opens a file through the fixture, changes the buffer directly or by keys,
// may alter the file, its name or the next DOS call, and then saves through write_back() or the
// editor's F3. The file is compared as a whole with the bytes expected, together with the message,
// the beeps and the keys left over. Faults meant for the save are set after the sector is opened,
// so that opening it cannot use them up.
constexpr int kThousand = 1000;

// Unlike the menu and key tests, this fixture opens no sector by itself: each test picks the file
// size and sector, and must do so before using the helpers, which rely on browser.sector and
// original.
class WriteBack : public EditorFixture {
  protected:
    // Fills the whole buffer, the spare byte included, with bytes unlike the file's.
    void scribble_buffer() {
        // Byte 0 becomes A0h, byte 1 A1h and byte 255 5Fh. The index runs to 256, one past the
        // sector, so a write that is one byte too long would put a known value into the file.
        for (int i = 0; i < 257; ++i) browser.sector.bytes[i] = static_cast<uint8_t>(0xA0 ^ i);
    }
    // The file as it should be after n bytes of the buffer went to the sector's offset.
    std::vector<uint8_t> with_buffer_written(std::vector<uint8_t> bytes, size_t n) const {
        // Works on its own copy of the bytes. The sector's offset plus n must not pass their end:
        // for a file cut to 900 bytes and sector 3 at 768, n may be at most 132.
        for (size_t i = 0; i < n; ++i)
            bytes[static_cast<size_t>(browser.sector.offset) + i] = browser.sector.bytes[i];
        return bytes;
    }
    // Saves the buffer without running the editor and tells whether the outcome was Written. The
    // key is queued first because the save waits at the letter prompt after success and failure
    // alike.
    bool write_back() {
        queue({'x'});  // for the letter prompt
        // The sector as it was read: the file's bytes at the time of the edit.
        uint8_t as_read[256] = {};
        // Taken from original, not from the disk, since a test may have cut or replaced the file
        // by now. Where the file has no bytes the zeros stay; for a sector wholly past the end the
        // loop does not run at all.
        for (size_t i = 0; i < 256 && browser.sector.offset + i < original.size(); ++i)
            as_read[i] = original[static_cast<size_t>(browser.sector.offset) + i];
        return write_sector(as_read, browser.sector.bytes, viewed_target()) ==
               WriteOutcome::Written;
    }
};

// The count is what the file holds from the sector's start, at most 256: sector 3 of 1,000 bytes
// starts at 768 and has 1000-768=232.
TEST_F(WriteBack, WritesExactlyTheBytesThatWereRead) {
    const struct {
        const char* name;
        size_t file_size;
        int sector;
        size_t count;
    } cases[] = {
        {"a middle sector", kThousand, 1, 256},
        {"the first sector", kThousand, 0, 256},
        {"the short last sector of a 1,000-byte file", kThousand, 3, 232},
        {"a file of one byte", 1, 0, 1},
        {"a file of exactly two sectors, the last", 512, 1, 256},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        open_sector(pattern_bytes(c.file_size, 7), c.sector);
        // Makes sure the read gave the count the case is about; otherwise the comparison below
        // would prove nothing about a short sector.
        ASSERT_EQ(browser.sector.len, c.count);
        scribble_buffer();
        EXPECT_TRUE(write_back());
        const std::vector<uint8_t> after = read_file(path);
        EXPECT_EQ(after.size(), c.file_size) << "the file never grows";
        // The buffer differs from the file beyond the count too, so this fails both when bytes are
        // missing and when the rest of the buffer goes out.
        EXPECT_EQ(after, with_buffer_written(original, c.count));
        EXPECT_EQ(message(), "SECTOR UPDATED     ");
        EXPECT_TRUE(attr_at(19, 54) & 0x08) << "bright";
        EXPECT_EQ(beeps(), 0);
        EXPECT_EQ(keys_left(), 0u) << "the letter prompt took its key";
    }
}

// In a 300-byte file, sector 1 holds 44 bytes of the file: a change typed on
// byte 44 or later beeps and changes nothing, in hex and in character mode;
// byte 43 still takes one, and F3 writes it.
TEST_F(WriteBack, BytesPastTheEndOfTheFileTakeNoTyping) {
    const std::vector<int> to_byte_44 = {KEY_DOWN, KEY_DOWN, KEY_TAB, KEY_TAB,
                                         KEY_TAB,  KEY_TAB,  KEY_TAB, KEY_TAB};
    // Two digits on the last byte give two beeps, because a refused digit leaves the cursor in
    // place and the second is refused there again. For byte 43, two steps left go back over both
    // of its digits, while in character mode one step is enough.
    const struct {
        const char* name;
        std::vector<int> keys;
        int beeps;
        int changed;  // the byte that changes, -1 for none
        uint8_t value;
    } cases[] = {
        {"a hex digit on byte 44", {'F'}, 1, -1, 0},
        {"a low hex digit on byte 44", {KEY_RIGHT, 'F'}, 1, -1, 0},
        {"a hex digit on the last byte", {KEY_END_KEY, 'F', 'F'}, 2, -1, 0},
        {"a character on byte 44", {KEY_F10, 'A'}, 1, -1, 0},
        {"a character on the last byte", {KEY_F10, KEY_END_KEY, 'A'}, 1, -1, 0},
        {"a hex digit on byte 43, the file's last", {KEY_LEFT, KEY_LEFT, 'F', '0'}, 0, 43, 0xF0},
        {"a character on byte 43", {KEY_F10, KEY_LEFT, 'A'}, 0, 43, 0xC1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        open_sector(pattern_bytes(300, 3), 1);
        ASSERT_EQ(browser.sector.len, 44);
        // Draws the real dump first, so that the rows compared later hold what a user would see.
        dump_sector(browser.sector.bytes, 1, DUMP_TO_SCREEN);
        std::string before;
        for (int r = 1; r <= 18; ++r) before += row_text(r);
        std::vector<int> keys = to_byte_44;
        keys.insert(keys.end(), c.keys.begin(), c.keys.end());
        queue(keys);
        // F3 is pressed even when every typed key was refused; the save then writes the same bytes
        // back and still reports success.
        queue({KEY_F3, 'x'});
        edit_sector(browser.sector.bytes, viewed_target(), 0);
        EXPECT_EQ(beeps(), c.beeps);
        std::vector<uint8_t> expected(original.begin() + 256, original.end());
        // The 44 bytes of the file are followed by zeros up to 256, which is what the buffer holds
        // past the end and must go on holding.
        expected.resize(256, 0);
        if (c.changed >= 0) expected[static_cast<size_t>(c.changed)] = c.value;
        EXPECT_EQ(std::vector<uint8_t>(browser.sector.bytes, browser.sector.bytes + 256), expected);
        std::vector<uint8_t> file = original;
        if (c.changed >= 0) file[256 + static_cast<size_t>(c.changed)] = c.value;
        EXPECT_EQ(read_file(path), file);
        EXPECT_EQ(message(), "SECTOR UPDATED     ");
        // Only for refused keys: an accepted one is echoed, so the rows would rightly differ.
        if (c.changed < 0) {
            std::string after;
            for (int r = 1; r <= 18; ++r) after += row_text(r);
            EXPECT_EQ(after, before) << "nothing echoed past the end";
        }
    }
}

TEST_F(WriteBack, TheWriteGoesToTheOffsetGivenNotTheCurrentSector) {
    open_sector(pattern_bytes(kThousand, 4), 2);
    // Sector 2 starts at offset 512. A save that worked out its place from this number would
    // overwrite the start of the file instead.
    browser.cur_sector = 0;  // another number typed into the browser's field
    scribble_buffer();
    EXPECT_TRUE(write_back());
    EXPECT_EQ(read_file(path), with_buffer_written(original, 256));
}

// The sector starts at 768 and 232 bytes were read. With the file cut to 900 only 900-768=132 of
// them still have a place; cut to 768 or less, none has.
TEST_F(WriteBack, AFileShortenedSinceTheReadIsNeverLengthened) {
    const struct {
        const char* name;
        off_t new_size;
        size_t written;
    } cases[] = {
        {"cut inside the sector: the part still in the file is written", 900, 132},
        {"cut at the sector's start: nothing is written", 768, 0},
        {"cut before the sector: nothing is written", 500, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        open_sector(pattern_bytes(kThousand, 5), 3);
        scribble_buffer();
        // Cut by name while the editor's handle stays open, as another program could do it between
        // the read and the save.
        ASSERT_EQ(truncate(path.c_str(), c.new_size), 0);
        std::vector<uint8_t> shortened(original.begin(), original.begin() + c.new_size);
        EXPECT_FALSE(write_back());
        const std::vector<uint8_t> after = read_file(path);
        EXPECT_EQ(after.size(), static_cast<size_t>(c.new_size));
        if (c.written > 0) {
            EXPECT_EQ(after, with_buffer_written(shortened, c.written));
        } else {
            EXPECT_EQ(after, shortened);
        }
        // Code 0000 stands for a write that took fewer bytes than asked without DOS reporting an
        // error. Saving only a part counts as a failure.
        EXPECT_EQ(message(), "Error on write 0000") << "not all of the sector was saved";
        EXPECT_EQ(beeps(), 1);
    }
}

TEST_F(WriteBack, ASectorWhoseReadGaveNothingWritesNothing) {
    const struct {
        const char* name;
        int sector;
    } cases[] = {
        {"a sector past the end", 5},
        {"a read that failed inside the file", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        open_sector(pattern_bytes(512, 6), c.sector);
        // Set by hand to stand for a failed read. The offset alone would not stop the save: in the
        // second case sector 0 lies inside the file, so only the length of 0 keeps the scribbled
        // buffer out.
        browser.sector.len = 0;
        scribble_buffer();
        EXPECT_FALSE(write_back());
        EXPECT_EQ(read_file(path), original);
        EXPECT_EQ(message(), "Error on write 0000");
        EXPECT_EQ(beeps(), 1);
    }
}

// Typing is still accepted on such a file: the single beep comes from the failed save, not from
// the keys A and B. Code 0005 is DOS's access denied.
TEST_F(WriteBack, AReadOnlyFileFailsAtF3AndStaysAsItWas) {
    const struct {
        const char* name;
        uint16_t mode;
        bool refuse_write_access;
    } cases[] = {
        {"opened for reading", DOS_OPEN_READ, false},
        {"write access refused, opened read-only instead", DOS_OPEN_READ_WRITE, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // Must be set before open_sector(), because it is the opening that has to be refused.
        if (c.refuse_write_access) dos_inject_open_write_refused(EACCES);
        open_sector(pattern_bytes(kThousand, 8), 1, c.mode);
        ASSERT_TRUE(dos_read_only(files.file_handle));
        queue({'A', 'B', KEY_F3, 'x'});
        edit_sector(browser.sector.bytes, viewed_target(), 0);
        EXPECT_EQ(message(), "Error on write 0005");
        EXPECT_TRUE(attr_at(19, 54) & 0x80) << "blinking";
        EXPECT_EQ(read_file(path), original);
        EXPECT_EQ(keys_left(), 0u);
        EXPECT_EQ(beeps(), 1);
    }
}

// The file is checked after each failure as well, since a failed save may still have written
// something: nothing after a failed seek, 100 bytes after a short write, and all 256 when only the
// sync fails.
TEST_F(WriteBack, FailuresShowTheirMessageAndCode) {
    // The step of the save that goes wrong. The same errno can lead to different codes: ENOSPC
    // gives 0000 at the write but 001F at the sync.
    enum Fault { SeekErrno, WriteErrno, ShortWrite, SyncErrno };
    const struct {
        const char* name;
        Fault fault;
        int value;  // errno, or the count of a short write
        const char* text;
        // How many bytes of the buffer are in the file afterwards, counted from the sector's
        // start.
        size_t written;
    } cases[] = {
        {"a failed seek", SeekErrno, EINVAL, "Sector out of range", 0},
        {"a failed seek, invalid handle", SeekErrno, EBADF, "Sector out of range", 0},
        {"a write refused: access denied", WriteErrno, EACCES, "Error on write 0005", 0},
        {"a write fault: the critical error FFF5h", WriteErrno, EIO, "Error on write FFF5", 0},
        {"a full disk writes nothing and has no code", WriteErrno, ENOSPC, "Error on write 0000",
         0},
        {"a short write keeps what went out", ShortWrite, 100, "Error on write 0000", 100},
        {"a write of one byte less", ShortWrite, 255, "Error on write 0000", 255},
        // The bytes went to the file, but are not known to be on the device.
        {"a failed sync: the write fault FFF5h", SyncErrno, EIO, "Error on write FFF5", 256},
        {"a sync on a full disk", SyncErrno, ENOSPC, "Error on write 001F", 256},
        {"a sync on a write-protected disk", SyncErrno, EROFS, "Error on write FFFF", 256},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        open_sector(pattern_bytes(kThousand, 9), 1);
        scribble_buffer();
        // The faults are the sector's own: no journal takes them first.
        choose_journal(nullptr, true);
        // One of the four lines applies to each case, so the message can be put down to a single
        // fault.
        if (c.fault == SeekErrno) dos_inject_errno(DosOp::Seek, c.value);
        if (c.fault == WriteErrno) dos_inject_errno(DosOp::Write, c.value);
        if (c.fault == ShortWrite) dos_inject_short_write(c.value);
        if (c.fault == SyncErrno) dos_inject_errno(DosOp::Sync, c.value);
        EXPECT_FALSE(write_back());
        EXPECT_EQ(message(), c.text);
        EXPECT_TRUE(attr_at(19, 54) & 0x80) << "blinking";
        if (c.fault == SeekErrno) {
            // 84h is the blink bit 80h plus 04h, red.
            EXPECT_EQ(attr_at(19, 54), 0x84) << "red, blinking";
        }
        EXPECT_EQ(read_file(path), with_buffer_written(original, c.written));
        EXPECT_EQ(beeps(), 1);
        EXPECT_EQ(keys_left(), 0u) << "the letter prompt took its key";
        // The prompt's place on row 25 must be blank again, or its text would stay on the screen
        // after the key.
        EXPECT_EQ(row_text(25, 26, 54), std::string(29, ' ')) << "the prompt is wiped";
    }
}

// On a POSIX system an open handle keeps its file when the name is removed or given to another
// file. A write would then succeed but go to a file the user no longer sees under that name, so
// the save has to compare the two first.
TEST_F(WriteBack, AFileNoLongerAtItsNameIsNotWritten) {
    // After Replaced the name leads to another file; after Deleted and MovedAway it leads to none.
    enum Change { Replaced, Deleted, MovedAway };
    const struct {
        const char* name;
        Change change;
    } cases[] = {
        {"another file moved over its name", Replaced},
        {"deleted", Deleted},
        {"moved to another name", MovedAway},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        open_sector(pattern_bytes(kThousand, 11), 1);
        scribble_buffer();
        const std::vector<uint8_t> other = pattern_bytes(kThousand, 12);
        const std::string moved = path + ".moved";
        int changed = 0;
        switch (c.change) {
            case Replaced:
                // rename() puts the new file in place of the old one in a single step, while the
                // handle stays with the old one.
                changed = rename(write_file("other", other).c_str(), path.c_str());
                break;
            case Deleted:
                changed = unlink(path.c_str());
                break;
            case MovedAway:
                changed = rename(path.c_str(), moved.c_str());
                break;
        }
        ASSERT_EQ(changed, 0);

        EXPECT_FALSE(write_back());
        // Read from the screen row directly, because this text has 24 characters and message()
        // returns only 19.
        EXPECT_EQ(row_text(19, 54, 80), "File moved - not written   ");
        EXPECT_EQ(attr_at(19, 54), 0x84) << "red, blinking";
        EXPECT_EQ(beeps(), 1);
        EXPECT_EQ(keys_left(), 0u) << "the letter prompt took its key";
        // Neither the open file nor the one now at the name was written.
        std::vector<uint8_t> open_bytes(kThousand);
        // The old file may have no name left, so its bytes are read through the handle, from the
        // start.
        ASSERT_EQ(dos_lseek(files.file_handle, 0, DOS_SEEK_SET), 0);
        ASSERT_EQ(dos_read(files.file_handle, open_bytes.data(), kThousand), kThousand);
        EXPECT_EQ(open_bytes, original);
        if (c.change == Replaced) {
            EXPECT_EQ(read_file(path), other);
        }
        if (c.change == MovedAway) {
            EXPECT_EQ(read_file(moved), original);
        }
        // Only MovedAway leaves this file behind; in the other cases the call finds nothing and
        // its result does not matter.
        std::remove(moved.c_str());
    }
}

// What counts is whether the name leads to the open file, not whether the names are spelled alike.
TEST_F(WriteBack, AFileStillAtItsNameUnderAnotherPathIsWritten) {
    open_sector(pattern_bytes(kThousand, 13), 1);
    // The name on the screen is a link to the file: the same file, so written.
    const std::string link_name = temp_path("edit-link");
    // A link left over from an earlier run would make symlink() fail.
    std::remove(link_name.c_str());
    ASSERT_EQ(symlink(path.c_str(), link_name.c_str()), 0);
    // Changed after the opening, so the handle belongs to path while the name now goes through the
    // link.
    set_viewed_name(link_name.c_str());
    scribble_buffer();
    EXPECT_TRUE(write_back());
    EXPECT_EQ(message(), "SECTOR UPDATED     ");
    EXPECT_EQ(read_file(path), with_buffer_written(original, 256));
    std::remove(link_name.c_str());
}

TEST_F(WriteBack, TheSeekMessageStandsAtTheMessageArea) {
    open_sector(pattern_bytes(kThousand, 10), 1);
    dos_inject_errno(DosOp::Seek, EINVAL);
    // The buffer is left as it was read, so the failed seek is reported even though saving would
    // have changed no byte.
    EXPECT_FALSE(write_back());
    EXPECT_EQ(message(), "Sector out of range");
}

}  // namespace
