// Where the session's journal is: the file named by --journal or
// SECVIEW_JOURNAL, else $XDG_STATE_HOME/secview/journal, else
// ~/.local/state/secview/journal; or none at all (--no-journal, SECVIEW_JOURNAL=off).
#pragma once

#include "journal/journal_entry.h"

// The most bytes the journal keeps: an entry that would pass it drops the oldest
// entries, down to half of it.
constexpr int64_t JOURNAL_LIMIT = 64ll * 1024 * 1024;

struct JournalState {
    bool chosen = false;  // the path (or off) has been settled
    bool off = false;
    bool too_long = false;  // the name chosen, or made from the state folder, does not fit
    char path[JOURNAL_PATH_MAX + 1] = "";
};
extern JournalState journal_state;
void reset_journal_state();

// The command line's choice, which wins over the environment: path, or off.
void choose_journal(const char* path, bool off);
// A number that each choice of the journal (and each reset) changes: a journal
// kept open under an older one is opened anew, as by a new run.
uint64_t journal_choice();
// True when write-backs are journaled (and can be undone).
bool journal_on();
// The journal's path, or nullptr when it is off, no home can be found or its
// name is too long (then no write-back is possible with it on).
const char* journal_path();
// True when the journal's name, as chosen or made, is longer than a journal's
// path may be: there is then no journal.
bool journal_name_too_long();
// True when name (links followed) is the journal's file: no report may replace it.
bool names_the_journal(const char* name);
// True when the file open on handle is the journal's: it is viewed read-only.
bool journal_open_on(int16_t handle);
