/*
 * Maps each journal fault to a pair of fixed texts, one for the screen and one for the command
 * line. The texts are string literals, so the pointers stay valid for the whole run and nobody
 * frees them.
 */
#include "journal/journal_fault_words.h"

JournalFaultWords journal_fault_words(JournalFault fault) {
    switch (fault) {
        case JournalFault::TooLarge:
            return {"Journal too large", "journal too large"};
        case JournalFault::FolderOpen:
            return {"No journal - folder open to others",
                    "folder open to others: another user's, or writable by group or others"};
        case JournalFault::NotRegular:
            return {"Journal not a regular file", "not a regular file"};
        case JournalFault::NotOwned:
            return {"Journal of another user", "owned by another user"};
        case JournalFault::OpenToOthers:
            return {"Journal open to others", "open to others: its mode must be 0600"};
        case JournalFault::HardLinked:
            return {"Journal has other names", "has other names (hard links)"};
        case JournalFault::ForeignLink:
            return {"Journal link not your own", "a symbolic link that is not your own"};
        // These leave the switch for the general words below. None does too, so ask for words just
        // after a real fault.
        case JournalFault::None:
        case JournalFault::Failed:
        case JournalFault::NotJournal:
            break;
    }
    return {"Journal not readable", "cannot read the journal"};
}
