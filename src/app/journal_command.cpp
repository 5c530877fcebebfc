// --journal, --no-journal, --journal-list and --undo.
#include "app/journal_command.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "app/shown_argument.h"
#include "dos/dos.h"
#include "dos/dos_private_file.h"
#include "journal/journal_fault_words.h"
#include "journal/journal_file.h"
#include "journal/journal_state.h"
#include "journal/journal_undo.h"

namespace {

constexpr int kExitDone = 0, kExitNotAll = 1, kExitError = 2;

void usage(const char* what) {
    std::fprintf(stderr,
                 "secview: %s\n"
                 "usage: secview [--journal PATH | --no-journal] --journal-list [FILE]\n"
                 "       secview [--journal PATH | --no-journal] --undo FILE [N]\n",
                 what);
}

// A name on stderr or in the list, as every message shows one: control bytes
// and invalid UTF-8 as '?'.
void put_name(std::FILE* out, const char* name) {
    // The temporary lives until fputs returns, so the pointer from text() holds just long enough.
    // Don't split this into a kept pointer.
    std::fputs(ShownArgument(name).text(), out);
}

// The names are padded to five characters so that the columns after them line up. A kind outside
// the three gives "?" at the same width.
const char* kind_name(JournalKind kind) {
    switch (kind) {
        case JournalKind::Write:
            return "write";
        case JournalKind::Undo:
            return "undo ";
        case JournalKind::Redo:
            return "redo ";
    }
    return "?    ";
}

// One line: time, kind, sector, the file's name (the entry's path in a list),
// then each changed byte as offset:old>new.
void print_entry(const JournalEntry& e, const char* name) {
    char when[32] = "?";
    const std::time_t t = static_cast<std::time_t>(e.time_sec);
    if (const std::tm* local = std::localtime(&t))
        std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", local);
    int changed = 0;
    for (uint32_t i = 0; i < e.count; ++i) changed += e.before[i] != e.after[i];
    std::printf("%s  %s  sector %04llX  ", when, kind_name(e.kind),
                static_cast<unsigned long long>(e.offset / JOURNAL_SECTOR));
    put_name(stdout, name);
    std::printf("  %d byte%s:", changed, changed == 1 ? "" : "s");
    for (uint32_t i = 0; i < e.count; ++i) {
        if (e.before[i] == e.after[i]) continue;
        std::printf(" %llX:%02X>%02X", static_cast<unsigned long long>(e.offset + i),
                    static_cast<unsigned>(e.before[i]), static_cast<unsigned>(e.after[i]));
    }
    std::printf("\n");
}

void file_error(const char* name, const char* what) {
    std::fprintf(stderr, "secview: ");
    put_name(stderr, name);
    std::fprintf(stderr, ": %s\n", what);
}

// "cannot open NAME: " and the system's words for why.
void open_error(const char* name, int16_t code, int err) {
    std::fprintf(stderr, "secview: cannot open ");
    put_name(stderr, name);
    std::fprintf(stderr, ": %s\n", dos_error_words(code, err));
}

// The entries a list leaves out: a file's newest write-back that never
// reached the file (a crash between the journal and the sector), as undo
// passes over it. For one file, of that file; for the whole journal, of each
// file found at its entry's path. Newest first, into out; their number.
constexpr int kMostLeftOut = 1024;

int entries_left_out(const JournalReader& r, const DosFileId& id, int16_t file,
                     int64_t (&out)[kMostLeftOut]) {
    if (file < 0) {
        // The walk tells apart every file of a whole journal: more than a
        // stack should carry, and one list runs at a time.
        static JournalWalk walk;
        return unwritten_newest_entries(r, walk, out, kMostLeftOut);
    }
    out[0] = unwritten_newest_entry(r, id, file);
    return out[0] >= 0 ? 1 : 0;
}

void print_listed_entries(const JournalReader& r, const DosFileId& id, int16_t file) {
    int64_t left_out[kMostLeftOut];
    const int left_out_count = entries_left_out(r, id, file, left_out);
    int next = 0;
    JournalEntry e;
    for (int64_t i = r.entries - 1; i >= 0; --i) {
        if (next < left_out_count && left_out[next] == i) {
            ++next;
            continue;
        }
        if (!read_journal_entry(r, i, &e)) continue;
        if (file >= 0 && dos_compare_file_ids(e.file, id) == DosIdMatch::Different) continue;
        print_entry(e, e.path);
    }
}

int list_journal(const char* journal, const char* file_name) {
    int16_t file = -1;
    DosFileId id;
    if (file_name != nullptr) {
        file = dos_open(file_name, DOS_OPEN_READ);
        if (file < 0 || !dos_file_id(file, &id)) {
            open_error(file_name, dos_state.dos_error, dos_state.last_errno);
            if (file >= 0) dos_close(file);
            return kExitError;
        }
    }
    JournalReader r;
    const JournalOpen opened = open_journal_reader(journal, &r);
    int status = kExitDone;
    if (opened == JournalOpen::Failed) {
        file_error(journal, journal_fault_words(r.fault).line);
        status = kExitError;
    } else if (opened == JournalOpen::Opened) {
        print_listed_entries(r, id, file);
        close_journal_reader(&r);
    }
    if (file >= 0) dos_close(file);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) return kExitError;
    return status;
}

bool parse_count(const char* text, long* count) {
    char* end = nullptr;
    *count = std::strtol(text, &end, 10);
    // The whole text must be a decimal number from 1 to 1000000: "12x" stops at the x and is
    // refused, as are "", "0" and "-3". A number too big for long comes back as LONG_MAX or
    // LONG_MIN, both outside the range, so errno need not be looked at.
    return end != text && *end == '\0' && *count >= 1 && *count <= 1000000;
}

// "sector NNNN " and what befell the entry's sector.
void print_step_sector(const JournalEntry& e, const char* what) {
    // Ends without a newline of its own: the caller's text brings it, or print_entry continues on
    // the same line.
    std::printf("sector %04llX %s", static_cast<unsigned long long>(e.offset / JOURNAL_SECTOR),
                what);
}

// True when name is the path the entry was journaled with (links followed, as
// the entry's path was taken).
bool is_entry_path(const char* name, const JournalEntry& e) {
    char full[JOURNAL_PATH_MAX + 1];
    if (!dos_full_path(name, full, sizeof full)) std::snprintf(full, sizeof full, "%s", name);
    return std::strcmp(full, e.path) == 0;
}

// An entry whose file nothing confirms to be the one named (no birth time, a
// block device) is undone only under the name it was journaled with.
bool may_undo_unconfirmed(const char* name, const JournalEntry& e) {
    if (is_entry_path(name, e)) return true;
    std::fprintf(stderr, "secview: ");
    put_name(stderr, name);
    std::fprintf(stderr, ": not undone: the write-back was journaled for ");
    put_name(stderr, e.path);
    std::fprintf(stderr,
                 ", and nothing confirms that it is this file; give that name to undo it\n");
    return false;
}

int nothing_to_undo(const char* journal, const char* name) {
    file_error(name, journal_dropped_entries(journal)
                         ? "nothing more to undo; older write-backs were dropped at the "
                           "journal's bound"
                         : "nothing more to undo");
    return kExitNotAll;
}

// One undo; prints its line, with the name the file was opened by. The exit
// status so far.
int undo_one(const char* journal, int16_t file, const char* name) {
    JournalEntry step;
    DosIdMatch match = DosIdMatch::Same;
    JournalFault fault = JournalFault::None;
    switch (find_journal_step(journal, file, false, &step, &match, &fault)) {
        case JournalStep::Nothing:
            return nothing_to_undo(journal, name);
        case JournalStep::Failed:
            file_error(journal, journal_fault_words(fault).line);
            return kExitError;
        case JournalStep::Changed:
            print_step_sector(step, "changed since - not undone\n");
            return kExitNotAll;
        case JournalStep::PastEnd:
            print_step_sector(step, "is past the end of the file now - not undone\n");
            return kExitNotAll;
        case JournalStep::Found:
            break;
    }
    if (match == DosIdMatch::Unconfirmed && !may_undo_unconfirmed(name, step)) return kExitNotAll;
    switch (apply_journal_step(journal, file, name, step, false)) {
        case StepWrite::Done:
            print_step_sector(step, "restored: ");
            print_entry(step, name);
            return kExitDone;
        case StepWrite::Changed:
            print_step_sector(step, "changed since - not undone\n");
            return kExitNotAll;
        case StepWrite::NoJournal:
            file_error(journal, "cannot write the journal - not undone");
            return kExitError;
        case StepWrite::WriteFailed:
            file_error(name, "cannot write the sector - not undone");
            return kExitError;
    }
    return kExitError;
}

int undo_from_command_line(const char* journal, const char* name, long count) {
    const int16_t file = dos_open(name, DOS_OPEN_READ_WRITE);
    if (file < 0) {
        open_error(name, dos_state.dos_error, dos_state.last_errno);
        return kExitError;
    }
    int status = kExitDone;
    for (long i = 0; i < count && status == kExitDone; ++i) status = undo_one(journal, file, name);
    dos_close(file);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) return kExitError;
    return status;
}

const char* no_journal_reason() {
    if (!journal_on()) return "the journal is off";
    if (journal_name_too_long()) return "the journal's name is too long";
    return "no journal: neither XDG_STATE_HOME nor HOME names a folder";
}

}  // namespace

// -1 means go on because 0 is itself an exit status. With both options set, --no-journal wins and
// the path is not looked at. Call this before run_journal_command, which asks journal_path() for
// the file to use.
int take_journal_options(const CommandLine& line) {
    if (line.no_journal) {
        choose_journal(nullptr, true);
    } else if (line.journal != nullptr) {
        if (line.journal[0] == '\0') {
            usage("--journal needs a file name");
            return kExitError;
        }
        choose_journal(line.journal, false);
    }
    return -1;
}

bool is_journal_command(const CommandLine& line) {
    return line.journal_list || line.undo;
}

int run_journal_command(const CommandLine& line) {
    const bool list = line.journal_list;
    const int n = line.operand_count;
    if (line.journal_list && line.undo) {
        usage("--journal-list or --undo, not both");
        return kExitError;
    }
    if (list ? n > 1 : (n < 1 || n > 2)) {
        usage(list ? "--journal-list takes one FILE at most" : "--undo takes FILE and N");
        return kExitError;
    }
    const char* journal = journal_path();
    if (journal == nullptr) {
        usage(no_journal_reason());
        return kExitError;
    }
    if (list) return list_journal(journal, n == 1 ? line.operands[0] : nullptr);
    long count = 1;
    if (n == 2 && !parse_count(line.operands[1], &count)) {
        usage("N is a number of write-backs, 1 or more");
        return kExitError;
    }
    return undo_from_command_line(journal, line.operands[0], count);
}
