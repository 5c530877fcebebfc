// The journal entry's bytes: what the reader takes as a whole entry, with the
// checksum made to fit each forged field so that only the field's own check
// can refuse it.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>

#include "journal/journal_entry.h"

namespace {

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
        e.count = 256;
        e.offset = 0x100;
        std::memset(e.before, 0x11, sizeof e.before);
        std::memset(e.after, 0x22, sizeof e.after);
        std::snprintf(e.path, sizeof e.path, "/a/file");
        uint8_t bytes[JOURNAL_ENTRY_SIZE];
        encode_journal_entry(e, bytes);
        if (c.at >= 0) put_le(bytes + c.at, c.value, c.size);
        if (c.sealed) seal_journal_entry(bytes);
        JournalEntry out;
        EXPECT_EQ(decode_journal_entry(bytes, &out), c.read);
        if (c.read) {
            EXPECT_EQ(out.count, 256u);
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
        put_le(bytes + 24, last_sector, 8);
        seal_journal_entry(bytes);
        JournalEntry out;
        EXPECT_EQ(decode_journal_entry(bytes, &out), c.read);
    }
}

}  // namespace
