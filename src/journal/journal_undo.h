// Undo and redo of write-backs from the journal. The journal's entries of one
// file (known by device, inode and what tells it from a later file at that
// inode: DosFileId) are replayed in order: a write-back goes on
// the undo stack and empties the redo stack, an undo moves its write-back from
// the undo stack to the redo stack, a redo moves it back.
#pragma once
#include <cstdint>

#include "journal/journal_entry.h"
#include "journal/journal_file.h"

enum class JournalStep {
    Found,    // *out is the write-back to take back (or redo), and the sector allows it
    Nothing,  // no write-back of the file is left to take back (or redo)
    Changed,  // *out is the write-back, but the sector holds other bytes now
    PastEnd,  // *out is the write-back, but the file ends before its last byte now
    Failed,   // the journal or the file could not be read
};
// The write-back of the file open on handle that undo (or redo) would act on.
// A write-back whose sector still holds its "before" bytes was never written (a
// crash between the journal and the sector) and is passed over. With *out,
// *match says whether the entry is surely of this file (Same) or may be
// (Unconfirmed: an entry without the file's birth time, a block device).
// On Failed, *why (when given) says what kept the journal from being read.
JournalStep find_journal_step(const char* journal, int16_t file, bool redo, JournalEntry* out,
                              DosIdMatch* match, JournalFault* why = nullptr);

enum class StepWrite { Done, Changed, NoJournal, WriteFailed };
// Takes back (or redoes) write-back w in the file open on handle: only when
// the sector holds the bytes w left there (before w, for a redo); journals the
// step first, then writes the sector and fdatasyncs the file, all under the
// sector's write lock, as F3 takes it.
StepWrite apply_journal_step(const char* journal, int16_t file, const char* file_path,
                             const JournalEntry& w, bool redo);

// A write-back to journal: count bytes (1 to 256) at offset of the file open on
// handle file and named file_path, as the sector held them and as they go there.
struct WriteBack {
    const char* journal = nullptr;
    int16_t file = -1;
    const char* file_path = nullptr;
    int64_t offset = 0;
    const uint8_t* before = nullptr;
    const uint8_t* after = nullptr;
    uint32_t count = 0;
};
// Journals the write-back. None, or why it could not.
JournalFault record_write_back(const WriteBack& w);

struct JournalReader;
// The index of the file's newest entry when its sector never got its bytes (a
// crash between the journal and the sector), else -1: that entry is left out.
int64_t unwritten_newest_entry(const JournalReader& r, const DosFileId& id, int16_t file);

// More write-backs than a journal of JOURNAL_LIMIT bytes holds: what one replay
// keeps on its undo and on its redo stack, and the files one walk of the
// whole journal tells apart. A bigger journal (of another limit) is replayed
// from its newest entries that fit.
constexpr int JOURNAL_REPLAY_MAX = 16384;

// The room of a walk of the whole journal from its newest entry: the files met
// so far. About 1.4 MiB, so its owner gives it static storage, not stack.
struct JournalWalk {
    DosFileId seen[JOURNAL_REPLAY_MAX];
};

// For a list of the whole journal: the entries that are their file's newest
// and whose file, found at the entry's path, never got their bytes, newest
// first, at most max of them into out. Their number. walk is the walk's room.
int unwritten_newest_entries(const JournalReader& r, JournalWalk& walk, int64_t* out, int max);

// True when the journal has dropped its oldest entries at its bound.
bool journal_dropped_entries(const char* journal);

// True when the first count bytes at offset of the file equal bytes.
bool sector_holds(int16_t file, int64_t offset, const uint8_t* bytes, uint32_t count);
