// The journal file: entries appended under an exclusive lock and put on the
// device before the caller writes the sector, and read back under a shared one.
#pragma once
#include <cstdint>

#include "dos/dos_private_file.h"
#include "journal/journal_entry.h"
#include "journal/journal_state.h"

// The most bytes a reader reads: the bound of the writers and a few entries
// more. A bigger journal is no journal of this program's writers.
constexpr int64_t JOURNAL_BOUND_MARGIN = 4 * JOURNAL_ENTRY_SIZE;
constexpr int64_t JOURNAL_READ_BOUND = JOURNAL_LIMIT + JOURNAL_BOUND_MARGIN;

// Why the journal could not be used.
enum class JournalFault : uint8_t {
    None,
    Failed,        // it could not be opened, read or written
    NotJournal,    // a file of another kind or format
    TooLarge,      // past the bound of its readers and writers
    FolderOpen,    // its folder, or one above it, is another user's or writable by others
    NotRegular,    // a device, a folder, a pipe
    NotOwned,      // another user's file
    OpenToOthers,  // group or others have a permission on it
    HardLinked,    // it has more than one name
    ForeignLink,   // a symbolic link that is not the user's own
};

// Appends e to the journal at path (created with its folders when missing),
// giving it the next serial and, when it has none, the time; then fdatasyncs the
// journal. A journal over limit bytes first drops its oldest entries, down to half
// of limit; one past the greater of limit and JOURNAL_LIMIT, and its margin,
// is neither read nor trimmed. A new journal left beside it by a run that was
// killed while trimming is removed. None, or why nothing was appended: the journal cannot be
// written, is no journal of this program or fails the checks of a private file (dos_open_private).
JournalFault journal_record(const char* path, JournalEntry& e, int64_t limit);

// The journal is opened once, with every check above, and kept open for the
// session: each later use takes its lock and then checks the open file again
// (fstat: still the user's own private file of one name) and that its name
// still names it; a journal replaced, moved, removed or trimmed by another
// program is opened anew, with every check. Closes the kept journal: the next
// use opens it anew. A new choice of the journal (journal_choice) does the same.
void forget_kept_journal();

// The journal as one use of it holds it, locked: the session's kept-open
// journal, or (while that one is in use) an open of its own.
struct JournalHold {
    bool kept = false;
    DosPrivateFile own;
};

// An open journal, locked shared, for reading.
struct JournalReader {
    int16_t handle = -1;
    int64_t entries = 0;
    JournalFault fault = JournalFault::None;  // why it was not opened
    JournalHold hold;
};
enum class JournalOpen { Opened, Missing, Failed };
// Opens the journal at path for reading; Missing when there is none yet, Failed
// with reader->fault saying why. A journal past JOURNAL_READ_BOUND is never read.
JournalOpen open_journal_reader(const char* path, JournalReader* reader);
void close_journal_reader(JournalReader* reader);
// Entry index (0 the oldest). False when it is not a whole entry.
bool read_journal_entry(const JournalReader& reader, int64_t index, JournalEntry* e);
// The first JOURNAL_HEAD_SIZE bytes of entry index. False when they cannot be read.
bool read_journal_head(const JournalReader& reader, int64_t index, uint8_t* head);
