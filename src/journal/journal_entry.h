// One entry of the write-back journal, and its bytes in the journal file.
// docs/journal.md describes the file's layout.
#pragma once
#include <cstdint>

#include "dos/dos_file_identity.h"

constexpr int JOURNAL_SECTOR = 256;
constexpr int JOURNAL_PATH_MAX = 4096;
constexpr int JOURNAL_VERSION = 1;
constexpr int JOURNAL_HEADER_SIZE = 64;
constexpr int JOURNAL_ENTRY_SIZE = 5120;

enum class JournalKind : uint8_t { Write = 1, Undo = 2, Redo = 3 };

struct JournalEntry {
    JournalKind kind = JournalKind::Write;
    DosFileId file;
    int64_t offset = 0;
    uint32_t count = 0;  // bytes of the sector written, 1 to 256
    int64_t time_sec = 0;
    uint32_t time_nsec = 0;
    uint64_t serial = 0;  // 1, 2, ... in the order of the journal
    uint64_t target = 0;  // undo and redo: the serial of the write they take back or redo
    uint8_t before[JOURNAL_SECTOR] = {};
    uint8_t after[JOURNAL_SECTOR] = {};
    char path[JOURNAL_PATH_MAX + 1] = "";
};

// The journal file's first bytes.
void encode_journal_header(uint8_t* out);
// True when the bytes are a header this program can read and write.
bool journal_header_ok(const uint8_t* in);
// The entry as JOURNAL_ENTRY_SIZE bytes, its checksum at the end.
void encode_journal_entry(const JournalEntry& e, uint8_t* out);
// Puts the checksum of an entry's other bytes at its end.
void seal_journal_entry(uint8_t* bytes);
// False when the bytes are no whole entry: a wrong mark, kind, count or
// checksum, or bytes that are not of one sector (an offset that is negative,
// not a sector's start, or that the count would carry past INT64_MAX).
bool decode_journal_entry(const uint8_t* in, JournalEntry* e);
// An entry's first bytes: enough to pass over an entry of another file.
constexpr int JOURNAL_HEAD_SIZE = 24;
// False when the entry whose first JOURNAL_HEAD_SIZE bytes are head is surely
// not of the file known as id (another device, inode or kind of file); true
// when it may be (decode_journal_entry then tells).
bool journal_head_may_be_of(const uint8_t* head, const DosFileId& id);
