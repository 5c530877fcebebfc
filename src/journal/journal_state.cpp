/*
 * Settles once where the session's journal is and answers from that one global state. The queries
 * call settle first, which reads the environment unless a choice has already been made; a choice
 * or a reset replaces the whole state and raises a counter, by which a journal kept open elsewhere
 * is known to be outdated.
 */
#include "journal/journal_state.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dos/dos.h"
#include "dos/dos_file_identity.h"

JournalState journal_state;

namespace {
// Kept outside JournalState, so that clearing the state does not set the count back to an older
// value.
uint64_t choices = 0;
}  // namespace

uint64_t journal_choice() {
    return choices;
}

void reset_journal_state() {
    ++choices;
    journal_state = JournalState{};
}

namespace {

void set_path(const char* path) {
    std::snprintf(journal_state.path, sizeof journal_state.path, "%s", path);
}

// The default under the state folder: an absolute XDG_STATE_HOME, else HOME's.
void set_default_path() {
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    char path[JOURNAL_PATH_MAX + 1] = "";
    // Stays -1 when neither variable holds an absolute path: the path is then empty without being
    // too long.
    int n = -1;
    if (state != nullptr && state[0] == '/')
        n = std::snprintf(path, sizeof path, "%s/secview/journal", state);
    else if (home != nullptr && home[0] == '/')
        n = std::snprintf(path, sizeof path, "%s/.local/state/secview/journal", home);
    // A name cut short would be another file: then there is no journal.
    if (n > 0 && n < static_cast<int>(sizeof path))
        set_path(path);
    else if (n > 0)
        journal_state.too_long = true;
}

void set_chosen_path(const char* path) {
    if (std::strlen(path) <= JOURNAL_PATH_MAX)
        set_path(path);
    else
        journal_state.too_long = true;
}

void settle() {
    // A later change of the environment has no effect until a reset.
    if (journal_state.chosen) return;
    journal_state.chosen = true;
    const char* env = std::getenv("SECVIEW_JOURNAL");
    // The match is exact: "OFF" would be taken as a file name. An empty value counts as unset.
    if (env != nullptr && std::strcmp(env, "off") == 0) {
        journal_state.off = true;
    } else if (env != nullptr && env[0] != '\0') {
        set_chosen_path(env);
    } else {
        set_default_path();
    }
}

}  // namespace

void choose_journal(const char* path, bool off) {
    ++choices;
    journal_state = JournalState{};
    // Marked as settled, so settle never reads the environment after this, even when path is null
    // and no path results.
    journal_state.chosen = true;
    journal_state.off = off;
    if (!off && path != nullptr) set_chosen_path(path);
}

bool journal_on() {
    settle();
    return !journal_state.off;
}

const char* journal_path() {
    settle();
    // An empty path covers both a missing home and a name too long; journal_name_too_long tells
    // them apart.
    if (journal_state.off || journal_state.path[0] == '\0') return nullptr;
    return journal_state.path;
}

bool journal_name_too_long() {
    settle();
    return !journal_state.off && journal_state.too_long;
}

bool names_the_journal(const char* name) {
    const char* journal = journal_path();
    return journal != nullptr && name != nullptr && dos_same_name(name, journal);
}

bool journal_open_on(int16_t handle) {
    const char* journal = journal_path();
    return journal != nullptr && dos_same_file(handle, journal);
}
