// What the program says when the journal cannot be used: the message area's
// short text and the command line's words, for each reason.
#pragma once

#include "journal/journal_file.h"

struct JournalFaultWords {
    const char* screen;  // fits the message area, or ends in the row's last column
    const char* line;    // after "secview: JOURNAL: " on stderr
};
JournalFaultWords journal_fault_words(JournalFault fault);
