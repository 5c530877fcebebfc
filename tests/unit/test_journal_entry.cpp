// The journal entry's bytes: the identity of its file after the path, where an
// older program left zeros, which read as nothing recorded.
#include <gtest/gtest.h>

#include <cstring>

#include "journal/journal_entry.h"

namespace {

constexpr int kIdentityAt = 4672;

uint64_t le_at(const uint8_t* bytes, int at, int size) {
    uint64_t value = 0;
    for (int i = 0; i < size; ++i) value |= static_cast<uint64_t>(bytes[at + i]) << (8 * i);
    return value;
}

JournalEntry entry_with(const DosFileId& id) {
    JournalEntry e;
    e.file = id;
    e.offset = 512;
    e.count = 3;
    e.serial = 9;
    std::strcpy(e.path, "/data/a.dat");
    return e;
}

TEST(JournalEntry, TheFilesIdentityAtItsPlaceAndBack) {
    DosFileId file{0x801, 12, false};
    file.has_birth = true;
    file.birth_sec = 1700000001;
    file.birth_nsec = 999999999;
    file.has_generation = true;
    file.generation = 0xCAFEF00D;
    DosFileId loop{0x700, 0, true};
    loop.has_size = true;
    loop.size = 65536;
    loop.has_backing = true;
    loop.backing_device = 0x801;
    loop.backing_inode = 4242;
    loop.backing_offset = 1024;
    const struct {
        const char* name;
        DosFileId id;
        uint32_t flags;
    } cases[] = {
        {"a file with birth time and generation", file, 1 | 8},
        {"a loop device", loop, 2 | 4},
        {"nothing known", DosFileId{0x801, 12, false}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t bytes[JOURNAL_ENTRY_SIZE];
        encode_journal_entry(entry_with(c.id), bytes);
        EXPECT_EQ(le_at(bytes, kIdentityAt, 4), c.flags);
        if (c.id.has_birth) {
            EXPECT_EQ(le_at(bytes, kIdentityAt + 4, 4), c.id.birth_nsec);
            EXPECT_EQ(le_at(bytes, kIdentityAt + 8, 8), static_cast<uint64_t>(c.id.birth_sec));
            EXPECT_EQ(le_at(bytes, kIdentityAt + 48, 4), c.id.generation);
        }
        if (c.id.has_backing) {
            EXPECT_EQ(le_at(bytes, kIdentityAt + 16, 8), c.id.size);
            EXPECT_EQ(le_at(bytes, kIdentityAt + 24, 8), c.id.backing_device);
            EXPECT_EQ(le_at(bytes, kIdentityAt + 32, 8), c.id.backing_inode);
            EXPECT_EQ(le_at(bytes, kIdentityAt + 40, 8), c.id.backing_offset);
        }
        for (int i = kIdentityAt + 52; i < JOURNAL_ENTRY_SIZE - 8; ++i)
            ASSERT_EQ(bytes[i], 0) << "byte " << i << " stays zero";
        JournalEntry back;
        ASSERT_TRUE(decode_journal_entry(bytes, &back));
        EXPECT_EQ(dos_compare_file_ids(c.id, back.file),
                  c.flags & 9 ? DosIdMatch::Same : DosIdMatch::Unconfirmed);
        EXPECT_EQ(back.file.has_birth, c.id.has_birth);
        EXPECT_EQ(back.file.birth_sec, c.id.birth_sec);
        EXPECT_EQ(back.file.birth_nsec, c.id.birth_nsec);
        EXPECT_EQ(back.file.has_generation, c.id.has_generation);
        EXPECT_EQ(back.file.generation, c.id.generation);
        EXPECT_EQ(back.file.has_size, c.id.has_size);
        EXPECT_EQ(back.file.size, c.id.size);
        EXPECT_EQ(back.file.has_backing, c.id.has_backing);
        EXPECT_EQ(back.file.backing_inode, c.id.backing_inode);
        EXPECT_EQ(back.file.backing_offset, c.id.backing_offset);
        EXPECT_STREQ(back.path, "/data/a.dat");
    }
}

}  // namespace
