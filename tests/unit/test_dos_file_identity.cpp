// A file's identity: how a recorded one stands to a file's now, as a table of
// cases, and what dos_file_id reads from real files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "dos/dos.h"
#include "dos/dos_file_identity.h"
#include "test_env.h"

namespace {

// Checks how a recorded identity compares with a file's present one, first on hand-built values
// and then on handles to real files. The two builders fill an identity from a few numbers, where a
// negative argument means that fact is not known, so a table row can say what each side knew.
// Every row passes through dos_compare_file_ids, the recorded side first. The real-file tests call
// fresh_state before they make files, and read an identity while the handle is still open.
DosFileId file_id(uint64_t inode, int birth = -1, int generation = -1) {
    DosFileId id;
    id.device = 0x801;
    id.inode = inode;
    id.has_birth = birth >= 0;
    id.birth_sec = birth >= 0 ? 1700000000 + birth : 0;
    id.birth_nsec = birth >= 0 ? 123 : 0;
    id.has_generation = generation >= 0;
    id.generation = generation >= 0 ? static_cast<uint32_t>(generation) : 0;
    return id;
}

// A negative size or backing inode leaves its flag off and its values at 0, so device_id(4096) is
// a device of known size with no known backing. The offset is stored as given, with or without a
// backing.
DosFileId device_id(int64_t size = -1, int backing_inode = -1, uint64_t offset = 0) {
    DosFileId id;
    id.device = 0x700;
    id.block_device = true;
    id.has_size = size >= 0;
    id.size = size >= 0 ? static_cast<uint64_t>(size) : 0;
    id.has_backing = backing_inode >= 0;
    id.backing_device = backing_inode >= 0 ? 0x801 : 0;
    id.backing_inode = backing_inode >= 0 ? static_cast<uint64_t>(backing_inode) : 0;
    id.backing_offset = offset;
    return id;
}

TEST(DosFileIdentity, ARecordedIdentityAgainstTheFileNow) {
    using M = DosIdMatch;
    // Differs from the recorded side in the device number alone, 0x802 against 0x801, so an equal
    // inode, birth and generation must not be enough for a match.
    DosFileId other_device = file_id(12, 1, 7);
    other_device.device = 0x802;
    DosFileId nanoseconds = file_id(12, 1, 7);
    // file_id gives each known birth 123 nanoseconds, so 124 with the same second and generation
    // leaves only the nanosecond field to tell the two apart.
    nanoseconds.birth_nsec = 124;
    const struct {
        const char* name;
        DosFileId recorded, now;
        DosIdMatch match;
    } cases[] = {
        {"another inode", file_id(12, 1, 7), file_id(13, 1, 7), M::Different},
        {"another device", file_id(12, 1, 7), other_device, M::Different},
        {"a file and a block device", file_id(0), device_id(), M::Different},
        {"the same birth and generation", file_id(12, 1, 7), file_id(12, 1, 7), M::Same},
        {"the same birth, no generation", file_id(12, 1), file_id(12, 1), M::Same},
        {"the same generation, no birth", file_id(12, -1, 7), file_id(12, -1, 7), M::Same},
        {"a reused inode: another birth", file_id(12, 1, 7), file_id(12, 2, 7), M::Different},
        {"a reused inode: its birth a nanosecond on", file_id(12, 1, 7), nanoseconds, M::Different},
        {"a reused inode born the same tick: another generation", file_id(12, 1, 7),
         file_id(12, 1, 8), M::Different},
        {"an entry of an older program: nothing recorded", file_id(12), file_id(12, 1, 7),
         M::Unconfirmed},
        {"a file system without either", file_id(12), file_id(12), M::Unconfirmed},
        {"birth on one side, generation on the other", file_id(12, 1), file_id(12, -1, 7),
         M::Unconfirmed},
        {"a block device, nothing known", device_id(), device_id(), M::Unconfirmed},
        {"a block device of the same size", device_id(4096), device_id(4096), M::Unconfirmed},
        {"a block device of another size", device_id(4096), device_id(8192), M::Different},
        {"a loop device on the same image", device_id(4096, 40), device_id(4096, 40),
         M::Unconfirmed},
        {"a loop device on another image", device_id(4096, 40), device_id(4096, 41), M::Different},
        {"a loop device at another offset", device_id(4096, 40, 0), device_id(4096, 40, 512),
         M::Different},
        {"a loop device that was detached", device_id(4096, 40), device_id(4096), M::Different},
        {"an older entry of a loop device", device_id(), device_id(4096, 40), M::Unconfirmed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The order of the arguments matters. A backing recorded but absent now is Different,
        // while a backing present now that was never recorded is Unconfirmed. Size can only rule a
        // device out: 4096 against 8192 is Different, 4096 against 4096 proves nothing.
        EXPECT_EQ(dos_compare_file_ids(c.recorded, c.now), c.match);
    }
}

TEST(DosFileIdentity, AFileMadeAgainUnderItsNameIsAnotherFile) {
    fresh_state();
    const std::string path = write_file("identity-again", {1, 2, 3});
    const int16_t first = dos_open(path.c_str(), DOS_OPEN_READ);
    ASSERT_GE(first, 0);
    DosFileId before, again, now;
    ASSERT_TRUE(dos_file_id(first, &before));
    // A second reading through the same handle, so nothing about the file has changed between the
    // two.
    ASSERT_TRUE(dos_file_id(first, &again));
    dos_close(first);
    EXPECT_EQ(dos_compare_file_ids(before, again), before.has_birth || before.has_generation
                                                       ? DosIdMatch::Same
                                                       : DosIdMatch::Unconfirmed);
    // Deleted and made again: the file system may give it the same inode.
    ASSERT_EQ(unlink(path.c_str()), 0);
    // The same name and the same bytes, so only the identity can show that this is a new file.
    write_file("identity-again", {1, 2, 3});
    const int16_t second = dos_open(path.c_str(), DOS_OPEN_READ);
    ASSERT_GE(second, 0);
    ASSERT_TRUE(dos_file_id(second, &now));
    dos_close(second);
    // With the same inode and neither birth nor generation known, the comparison has nothing to
    // tell the files by, so the check below could not hold.
    if (now.inode == before.inode && !before.has_birth && !before.has_generation)
        GTEST_SKIP() << "the inode came back, and this file system keeps no birth time";
    EXPECT_EQ(dos_compare_file_ids(before, now), DosIdMatch::Different)
        << (now.inode == before.inode ? "the same inode again" : "another inode");
}

TEST(DosFileIdentity, BothNamesOfOneFile) {
    fresh_state();
    const std::string path = write_file("identity-names", {1});
    const std::string other = write_file("identity-other", {1});
    const std::string link = temp_path("identity-link");
    // symlink fails if the name exists, so a link left by an earlier run has to go first.
    std::remove(link.c_str());
    ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
    EXPECT_TRUE(dos_same_name(path.c_str(), link.c_str()));
    EXPECT_TRUE(dos_same_name(path.c_str(), path.c_str()));
    EXPECT_FALSE(dos_same_name(path.c_str(), other.c_str()));
    // A name that leads to no file matches nothing, and a null name is answered with false too.
    EXPECT_FALSE(dos_same_name(path.c_str(), temp_path("identity-missing").c_str()));
    EXPECT_FALSE(dos_same_name(nullptr, path.c_str()));
}

}  // namespace
