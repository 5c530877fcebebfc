// The journal entry's bytes: what the reader takes as a whole entry, with the
// checksum made to fit each forged field so that only the field's own check
// can refuse it; and the identity of its file after the path, where an older
// program left zeros, which read as nothing recorded.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>

#include "journal/journal_entry.h"

namespace {

// Checks the journal entry's layout from both sides: which bytes the decoder accepts, and where
// the encoder puts the file's identity. The first tests encode a good entry, overwrite one field
// in the bytes with put_le, seal the checksum again where the case asks for it, and decode. The
// last one reads the encoded fields back with le_at at fixed offsets, then decodes them and
// compares the result with the original. Both helpers work byte by byte, lowest byte first, so the
// tests do not depend on the machine's byte order.
void put_le(uint8_t* at, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

struct Forged {
    const char* name;
    int at;  // the field's offset in the entry, or -1 for none
    int size;
    uint64_t value;
    bool sealed;  // the checksum made to fit
    bool read;
};

TEST(JournalEntry, OnlyWholeEntriesOfOneSectorAreRead) {
    const uint64_t top = static_cast<uint64_t>(INT64_MAX);
    const uint64_t last_sector = top - 255;  // 2^63 - 256, a sector's start
    // Each row changes at most one field, so a refusal can be put down to that field. The first
    // row changes nothing and must be read; without it the refusals could come from a bad starting
    // entry.
    const Forged cases[] = {
        {"as written", -1, 0, 0, true, true},
        {"a later sector", 24, 8, 0x1234500, true, true},
        {"256 bytes from 2^63 - 256 pass INT64_MAX", 24, 8, last_sector, true, false},
        {"a negative offset", 24, 8, static_cast<uint64_t>(-256), true, false},
        {"an offset inside a sector", 24, 8, 0x101, true, false},
        {"the sector's last byte", 24, 8, 0xFF, true, false},
        {"a count of 0", 32, 4, 0, true, false},
        {"a count past the sector", 32, 4, 257, true, false},
        {"kind 0", 4, 1, 0, true, false},
        {"kind 4", 4, 1, 4, true, false},
        {"a path too long", 6, 2, 4097, true, false},
        {"another mark", 0, 1, 'X', true, false},
        {"a field changed, the checksum not", 24, 8, 0x200, false, false},
    };
    for (const Forged& c : cases) {
        SCOPED_TRACE(c.name);
        JournalEntry e;
        // The starting entry covers the whole sector at 0x100, so a start moved inside a sector,
        // as with 0x101 or 0xFF, makes its 256 bytes cross into the next one.
        e.count = 256;
        e.offset = 0x100;
        std::memset(e.before, 0x11, sizeof e.before);
        std::memset(e.after, 0x22, sizeof e.after);
        std::snprintf(e.path, sizeof e.path, "/a/file");
        uint8_t bytes[JOURNAL_ENTRY_SIZE];
        encode_journal_entry(e, bytes);
        // The bytes are changed after encoding, because the encoder writes a checksum of its own.
        // Sealing has to follow the change; in the other order each forged entry would fail on the
        // checksum and its field would never be tested.
        if (c.at >= 0) put_le(bytes + c.at, c.value, c.size);
        if (c.sealed) seal_journal_entry(bytes);
        JournalEntry out;
        EXPECT_EQ(decode_journal_entry(bytes, &out), c.read);
        if (c.read) {
            EXPECT_EQ(out.count, 256u);
            // Only the offset rows carry a new offset; the other rows that are read keep 0x100.
            EXPECT_EQ(static_cast<uint64_t>(out.offset), c.at == 24 ? c.value : 0x100u);
            EXPECT_STREQ(out.path, "/a/file");
        }
    }
}

// The last byte a signed offset reaches: a count of 255 from the last sector's
// start ends there, one more would pass it.
TEST(JournalEntry, TheLastSectorReadWithinTheSignedRange) {
    const uint64_t last_sector = static_cast<uint64_t>(INT64_MAX) - 255;
    const struct {
        uint32_t count;
        bool read;
    } cases[] = {{1, true}, {255, true}, {256, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        JournalEntry e;
        e.count = c.count;
        uint8_t bytes[JOURNAL_ENTRY_SIZE];
        encode_journal_entry(e, bytes);
        // The offset is put into the encoded bytes and not into e, so the encoder never handles
        // this extreme value and only the decoder's range check is tested.
        put_le(bytes + 24, last_sector, 8);
        seal_journal_entry(bytes);
        JournalEntry out;
        EXPECT_EQ(decode_journal_entry(bytes, &out), c.read);
    }
}

// The file's identity, after the path.
constexpr int kIdentityAt = 4672;

uint64_t le_at(const uint8_t* bytes, int at, int size) {
    uint64_t value = 0;
    // The cast comes before the shift: a byte promoted to int could not be shifted by up to 56
    // bits.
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
    // The two identities share no optional field: the file has birth time and generation, the loop
    // device size and backing. Their flags, 1 | 8 and 2 | 4, therefore have no bit in common.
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
        // The size is checked here as well, since the loop device is the one row that has it,
        // along with the backing fields.
        if (c.id.has_backing) {
            EXPECT_EQ(le_at(bytes, kIdentityAt + 16, 8), c.id.size);
            EXPECT_EQ(le_at(bytes, kIdentityAt + 24, 8), c.id.backing_device);
            EXPECT_EQ(le_at(bytes, kIdentityAt + 32, 8), c.id.backing_inode);
            EXPECT_EQ(le_at(bytes, kIdentityAt + 40, 8), c.id.backing_offset);
        }
        // The identity fills 52 bytes, its last field being the 4 bytes at 48. What follows must
        // be zero up to the entry's last eight bytes, which are left out here.
        for (int i = kIdentityAt + 52; i < JOURNAL_ENTRY_SIZE - 8; ++i)
            ASSERT_EQ(bytes[i], 0) << "byte " << i << " stays zero";
        JournalEntry back;
        ASSERT_TRUE(decode_journal_entry(bytes, &back));
        // The mask 9 is 1 | 8, the flags of birth time and generation. The row with both gives
        // Same; equal device and inode, even with size and backing recorded, give only
        // Unconfirmed.
        EXPECT_EQ(dos_compare_file_ids(c.id, back.file),
                  c.flags & 9 ? DosIdMatch::Same : DosIdMatch::Unconfirmed);
        // The comparison above gives a single verdict, so the fields are also compared one by one.
        // Those that were not recorded must come back with the values they have in a fresh
        // identity.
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
