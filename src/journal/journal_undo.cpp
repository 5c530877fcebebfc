#include "journal/journal_undo.h"

#include <cstdio>
#include <cstring>

#include "dos/dos.h"
#include "dos/dos_file_identity.h"
#include "dos/dos_private_file.h"
#include "dos/dos_range_lock.h"
#include "journal/journal_file.h"
#include "journal/journal_state.h"

namespace {

constexpr int kMaxChain = JOURNAL_REPLAY_MAX;

// Every member has its initial value, so that the static Replay below is
// zeros from the program's load rather than built at its first use under a
// guard from the C++ runtime library, which the program does not otherwise
// need (its package does not depend on it).
struct Stack {
    int64_t index[kMaxChain] = {};
    uint64_t serial[kMaxChain] = {};
    int size = 0;
};
// The write-backs of one file that undo and redo would take, from the replay
// of one call.
struct Replay {
    Stack undo;
    Stack redo;
};

void push(Stack& s, int64_t index, uint64_t serial) {
    if (s.size == kMaxChain) {  // the oldest goes: it could never be reached
        std::memmove(s.index, s.index + 1, sizeof s.index[0] * (kMaxChain - 1));
        std::memmove(s.serial, s.serial + 1, sizeof s.serial[0] * (kMaxChain - 1));
        --s.size;
    }
    s.index[s.size] = index;
    s.serial[s.size] = serial;
    ++s.size;
}

// Takes serial out of the stack; its entry's index, or -1 when it was not there.
int64_t take(Stack& s, uint64_t serial) {
    for (int i = s.size - 1; i >= 0; --i) {
        if (s.serial[i] != serial) continue;
        const int64_t index = s.index[i];
        std::memmove(s.index + i, s.index + i + 1, sizeof s.index[0] * (s.size - i - 1));
        std::memmove(s.serial + i, s.serial + i + 1, sizeof s.serial[0] * (s.size - i - 1));
        --s.size;
        return index;
    }
    return -1;
}

// True when the entry may be of the file known as id: the same file, or one
// that nothing tells apart from it.
bool of_file(const JournalEntry& e, const DosFileId& id) {
    return dos_compare_file_ids(e.file, id) != DosIdMatch::Different;
}

bool never_written(int16_t file, const JournalEntry& e) {
    return sector_holds(file, e.offset, e.before, e.count) &&
           !sector_holds(file, e.offset, e.after, e.count);
}

}  // namespace

int64_t unwritten_newest_entry(const JournalReader& r, const DosFileId& id, int16_t file) {
    JournalEntry newest;
    for (int64_t i = r.entries - 1; i >= 0; --i) {
        if (!read_journal_entry(r, i, &newest) || !of_file(newest, id)) continue;
        return never_written(file, newest) ? i : -1;
    }
    return -1;
}

namespace {

// Replays the file's entries into the two stacks. The file's newest entry is
// left out when its sector never got its bytes.
void replay(const JournalReader& r, const DosFileId& id, int16_t file, Replay& out) {
    out.undo.size = 0;
    out.redo.size = 0;
    const int64_t left_out = unwritten_newest_entry(r, id, file);
    JournalEntry e;
    for (int64_t i = 0; i < r.entries; ++i) {
        if (i == left_out || !read_journal_entry(r, i, &e)) continue;
        if (!of_file(e, id)) continue;
        switch (e.kind) {
            case JournalKind::Write:
                push(out.undo, i, e.serial);
                out.redo.size = 0;
                break;
            case JournalKind::Undo: {
                const int64_t w = take(out.undo, e.target);
                if (w >= 0) push(out.redo, w, e.target);
                break;
            }
            case JournalKind::Redo: {
                const int64_t w = take(out.redo, e.target);
                if (w >= 0) push(out.undo, w, e.target);
                break;
            }
        }
    }
}

void fill_entry(JournalEntry& e, JournalKind kind, const DosFileId& id, const WriteBack& w) {
    e = JournalEntry{};
    e.kind = kind;
    e.file = id;
    e.offset = w.offset;
    e.count = w.count;
    std::memcpy(e.before, w.before, w.count);
    std::memcpy(e.after, w.after, w.count);
    // The name as the file system knows it, so that a list names it from anywhere.
    const char* path = w.file_path;
    if (path == nullptr || !dos_full_path(path, e.path, sizeof e.path))
        std::snprintf(e.path, sizeof e.path, "%s", path != nullptr ? path : "");
}

}  // namespace

bool sector_holds(int16_t file, int64_t offset, const uint8_t* bytes, uint32_t count) {
    uint8_t disk[JOURNAL_SECTOR];
    if (count > JOURNAL_SECTOR) return false;
    return dos_read_at(file, disk, count, offset) == static_cast<int32_t>(count) &&
           std::memcmp(disk, bytes, count) == 0;
}

JournalStep find_journal_step(const char* journal, int16_t file, bool redo, JournalEntry* out,
                              DosIdMatch* match, JournalFault* why) {
    if (why != nullptr) *why = JournalFault::Failed;
    DosFileId id;
    if (!dos_file_id(file, &id)) return JournalStep::Failed;
    const int64_t size = dos_lseek(file, 0, DOS_SEEK_END);
    if (size < 0) return JournalStep::Failed;
    JournalReader r;
    const JournalOpen opened = open_journal_reader(journal, &r);
    if (why != nullptr) *why = r.fault;
    if (opened == JournalOpen::Missing) return JournalStep::Nothing;
    if (opened == JournalOpen::Failed) return JournalStep::Failed;
    // Half a MiB, too much for a thread's stack under a low ulimit: kept in
    // static storage, filled anew by every call, handed down as an argument.
    static Replay stacks;
    replay(r, id, file, stacks);
    JournalStep found = JournalStep::Nothing;
    const Stack& s = redo ? stacks.redo : stacks.undo;
    for (int i = s.size - 1; i >= 0; --i) {
        if (!read_journal_entry(r, s.index[i], out)) continue;
        *match = dos_compare_file_ids(out->file, id);
        // The file was cut short since: the bytes have no place to go back to.
        if (out->offset > size - static_cast<int64_t>(out->count)) {
            found = JournalStep::PastEnd;
            break;
        }
        const uint8_t* now = redo ? out->before : out->after;
        if (sector_holds(file, out->offset, now, out->count)) {
            found = JournalStep::Found;
            break;
        }
        // A write-back whose sector holds what it found was never written.
        if (!redo && sector_holds(file, out->offset, out->before, out->count)) continue;
        found = JournalStep::Changed;
        break;
    }
    close_journal_reader(&r);
    return found;
}

namespace {

StepWrite apply_locked(const char* journal, int16_t file, const char* file_path,
                       const JournalEntry& w, bool redo) {
    const uint8_t* expected = redo ? w.before : w.after;
    const uint8_t* wanted = redo ? w.after : w.before;
    if (!sector_holds(file, w.offset, expected, w.count)) return StepWrite::Changed;
    // A file that cannot be written gets no entry that claims it was.
    if (dos_read_only(file)) {
        dos_state.dos_error = DOS_ACCESS_DENIED;
        return StepWrite::WriteFailed;
    }
    DosFileId id;
    if (!dos_file_id(file, &id)) return StepWrite::WriteFailed;
    JournalEntry e;
    fill_entry(e, redo ? JournalKind::Redo : JournalKind::Undo, id,
               WriteBack{.journal = journal,
                         .file = file,
                         .file_path = file_path,
                         .offset = w.offset,
                         .before = expected,
                         .after = wanted,
                         .count = w.count});
    e.target = w.serial;
    if (journal_record(journal, e, JOURNAL_LIMIT) != JournalFault::None)
        return StepWrite::NoJournal;
    if (dos_lseek(file, w.offset, DOS_SEEK_SET) < 0) return StepWrite::WriteFailed;
    if (dos_write(file, wanted, w.count) != static_cast<int32_t>(w.count))
        return StepWrite::WriteFailed;
    return dos_sync(file) == 0 ? StepWrite::Done : StepWrite::WriteFailed;
}

}  // namespace

StepWrite apply_journal_step(const char* journal, int16_t file, const char* file_path,
                             const JournalEntry& w, bool redo) {
    // The same lock as a write-back's (F3) on the sector: a write-back or
    // another undo waits, and then finds the sector as this one left it. A file
    // system without such locks is written unlocked; a handle that cannot write
    // takes none, and is refused below.
    const int64_t sector = w.offset - w.offset % JOURNAL_SECTOR;
    DosRangeLock lock = DosRangeLock::Unsupported;
    if (!dos_read_only(file)) lock = dos_lock_range(file, sector, JOURNAL_SECTOR);
    if (lock == DosRangeLock::Failed) return StepWrite::WriteFailed;
    const StepWrite result = apply_locked(journal, file, file_path, w, redo);
    if (lock == DosRangeLock::Held) dos_unlock_range(file, sector, JOURNAL_SECTOR);
    return result;
}

JournalFault record_write_back(const WriteBack& w) {
    DosFileId id;
    if (!dos_file_id(w.file, &id) || w.count < 1 || w.count > JOURNAL_SECTOR)
        return JournalFault::Failed;
    JournalEntry e;
    fill_entry(e, JournalKind::Write, id, w);
    return journal_record(w.journal, e, JOURNAL_LIMIT);
}

bool journal_dropped_entries(const char* journal) {
    JournalReader r;
    if (open_journal_reader(journal, &r) != JournalOpen::Opened) return false;
    // Serials count from 1 and a trim keeps the newest: the first entry kept
    // tells how many went before it.
    bool dropped = false;
    JournalEntry e;
    for (int64_t i = 0; i < r.entries; ++i) {
        if (!read_journal_entry(r, i, &e)) continue;
        dropped = e.serial > 1;
        break;
    }
    close_journal_reader(&r);
    return dropped;
}

namespace {

bool seen_before(const JournalWalk& walk, const DosFileId& id, int seen) {
    for (int i = 0; i < seen; ++i)
        if (dos_compare_file_ids(walk.seen[i], id) != DosIdMatch::Different) return true;
    return false;
}

// True when the file that e's path names now is e's file, and never got e's bytes.
bool file_at_path_never_written(const JournalEntry& e) {
    const DosFileKind kind = dos_file_kind(e.path);
    if (kind != DosFileKind::Regular && kind != DosFileKind::BlockDevice) return false;
    const int16_t file = dos_open(e.path, DOS_OPEN_READ);
    if (file < 0) return false;
    DosFileId id;
    const bool never = dos_file_id(file, &id) && of_file(e, id) && never_written(file, e);
    dos_close(file);
    return never;
}

}  // namespace

int unwritten_newest_entries(const JournalReader& r, JournalWalk& walk, int64_t* out, int max) {
    int found = 0, seen = 0;
    JournalEntry newest;
    for (int64_t i = r.entries - 1; i >= 0 && found < max; --i) {
        if (!read_journal_entry(r, i, &newest) || seen_before(walk, newest.file, seen)) continue;
        if (seen == kMaxChain) break;  // more files than a walk keeps: the rest are listed
        walk.seen[seen++] = newest.file;
        if (file_at_path_never_written(newest)) out[found++] = i;
    }
    return found;
}
