// The journal file: entries appended under an exclusive lock and put on the
// device before the caller writes the sector, and read back under a shared one.
#pragma once
#include <cstdint>

#include "journal/journal_entry.h"

// Appends e to the journal at path (created with its folders when missing),
// giving it the next serial and, when it has none, the time; then fdatasyncs the
// journal. A journal over limit bytes first drops its oldest entries, down to half
// of limit. False, with nothing appended, when the journal cannot be written or
// is no journal of this program.
bool journal_record(const char* path, JournalEntry& e, int64_t limit);

// An open journal, locked shared, for reading.
struct JournalReader {
    int16_t handle = -1;
    int64_t entries = 0;
};
enum class JournalOpen { Opened, Missing, Failed };
// Opens the journal at path for reading; Missing when there is none yet.
JournalOpen open_journal_reader(const char* path, JournalReader* reader);
void close_journal_reader(JournalReader* reader);
// Entry index (0 the oldest). False when it is not a whole entry.
bool read_journal_entry(const JournalReader& reader, int64_t index, JournalEntry* e);
