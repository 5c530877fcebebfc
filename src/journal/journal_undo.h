// Undo and redo of write-backs from the journal. The journal's entries of one
// file (known by device and inode) are replayed in order: a write-back goes on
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
    Failed,   // the journal or the file could not be read
};
// The write-back of the file open on handle that undo (or redo) would act on.
// A write-back whose sector still holds its "before" bytes was never written (a
// crash between the journal and the sector) and is passed over.
// On Failed, *why (when given) says what kept the journal from being read.
JournalStep find_journal_step(const char* journal, int16_t file, bool redo, JournalEntry* out,
                              JournalFault* why = nullptr);

enum class StepWrite { Done, Changed, NoJournal, WriteFailed };
// Takes back (or redoes) write-back w in the file open on handle: only when
// the sector holds the bytes w left there (before w, for a redo); journals the
// step first, then writes the sector and fdatasyncs the file.
StepWrite apply_journal_step(const char* journal, int16_t file, const char* file_path,
                             const JournalEntry& w, bool redo);

// Journals a write-back of count bytes at offset of the file open on handle.
// None, or why it could not.
JournalFault record_write_back(const char* journal, int16_t file, const char* file_path,
                               int64_t offset, const uint8_t* before, const uint8_t* after,
                               uint32_t count);

struct JournalReader;
// The index of the file's newest entry when its sector never got its bytes (a
// crash between the journal and the sector), else -1: that entry is left out.
int64_t unwritten_newest_entry(const JournalReader& r, const DosFileId& id, int16_t file);

// True when the first count bytes at offset of the file equal bytes.
bool sector_holds(int16_t file, int64_t offset, const uint8_t* bytes, uint32_t count);
