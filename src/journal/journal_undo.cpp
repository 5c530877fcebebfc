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

// Every member has its initial value, so that the static storage below is
// zeros from the program's load rather than built at its first use under a
// guard from the C++ runtime library, which the program does not otherwise
// need (its package does not depend on it).
//
// A stack of write-backs; one marked maybe may be there or not, and below
// the stack (unknown_below) there may be more: both are told by entries
// older than the ones replayed.
struct Stack {
    int64_t index[kMaxChain] = {};
    uint64_t serial[kMaxChain] = {};
    bool maybe[kMaxChain] = {};
    int size = 0;
    bool unknown_below = false;
};
// The write-backs of one file that undo and redo would take, from the replay
// of one call.
struct Replay {
    Stack undo;
    Stack redo;
};

void push(Stack& s, int64_t index, uint64_t serial, bool maybe) {
    if (s.size == kMaxChain) {  // the oldest goes: it could never be reached
        std::memmove(s.index, s.index + 1, sizeof s.index[0] * (kMaxChain - 1));
        std::memmove(s.serial, s.serial + 1, sizeof s.serial[0] * (kMaxChain - 1));
        std::memmove(s.maybe, s.maybe + 1, sizeof s.maybe[0] * (kMaxChain - 1));
        --s.size;
    }
    s.index[s.size] = index;
    s.serial[s.size] = serial;
    s.maybe[s.size] = maybe;
    ++s.size;
}

// Takes serial out of the stack: true, with its entry's index and mark, when
// it was there.
bool take(Stack& s, uint64_t serial, int64_t* index, bool* maybe) {
    for (int i = s.size - 1; i >= 0; --i) {
        if (s.serial[i] != serial) continue;
        *index = s.index[i];
        *maybe = s.maybe[i];
        const size_t after = static_cast<size_t>(s.size - i - 1);
        std::memmove(s.index + i, s.index + i + 1, sizeof s.index[0] * after);
        std::memmove(s.serial + i, s.serial + i + 1, sizeof s.serial[0] * after);
        std::memmove(s.maybe + i, s.maybe + i + 1, sizeof s.maybe[0] * after);
        --s.size;
        return true;
    }
    return false;
}

// An undo or redo of serial: from one stack to the other. One not in the
// stack may be below it: then it goes over as a maybe.
void move(Stack& from, Stack& to, uint64_t serial) {
    int64_t index = -1;
    bool maybe = false;
    if (take(from, serial, &index, &maybe))
        push(to, index, serial, maybe);
    else if (from.unknown_below)
        push(to, -1, serial, true);
}

// One entry of the file, as the replay needs it.
struct FileEvent {
    int64_t index = 0;
    uint64_t serial = 0;
    uint64_t target = 0;
    JournalKind kind{};  // zero, so that the static storage of these is zeros
};
// The file's entries read from the journal's end back, newest first.
struct FileEvents {
    FileEvent event[kMaxChain] = {};
    int size = 0;
    int64_t next = -1;  // the entry to read next, going back; -1 at the start
};

// True when the entry may be of the file known as id: the same file, or one
// that nothing tells apart from it.
bool of_file(const JournalEntry& e, const DosFileId& id) {
    return dos_compare_file_ids(e.file, id) != DosIdMatch::Different;
}

bool never_written(int16_t file, const JournalEntry& e) {
    // The second test matters when before and after are equal: the sector then holds both, and the
    // entry counts as written.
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

// Reads entries back from events->next until events holds at least want of
// the file's and its oldest is a write-back (which empties the redo stack),
// or the journal's start is reached. Another file's entry costs the read of
// its head alone.
void collect(const JournalReader& r, const DosFileId& id, int want, FileEvents* events) {
    uint8_t head[JOURNAL_HEAD_SIZE];
    JournalEntry e;
    while (events->next >= 0 && events->size < kMaxChain) {
        if (events->size >= want && events->event[events->size - 1].kind == JournalKind::Write)
            return;
        const int64_t i = events->next--;
        if (!read_journal_head(r, i, head) || !journal_head_may_be_of(head, id)) continue;
        if (!read_journal_entry(r, i, &e) || !of_file(e, id)) continue;
        events->event[events->size++] = FileEvent{i, e.serial, e.target, e.kind};
    }
}

// Replays the file's entries read so far, oldest first, into the two stacks,
// but for left_out. Entries not read yet leave what lies below the stacks
// unknown: a write-back empties the redo stack, nothing the undo stack.
void replay(const FileEvents& events, int64_t left_out, Replay& out) {
    const bool all_read = events.next < 0 || events.size == kMaxChain;
    out.undo.size = 0;
    out.redo.size = 0;
    out.undo.unknown_below = !all_read;
    out.redo.unknown_below = !all_read;
    for (int k = events.size - 1; k >= 0; --k) {
        const FileEvent& e = events.event[k];
        if (e.index == left_out) continue;
        switch (e.kind) {
            case JournalKind::Write:
                push(out.undo, e.index, e.serial, false);
                out.redo.size = 0;
                out.redo.unknown_below = false;
                break;
            case JournalKind::Undo:
                move(out.undo, out.redo, e.target);
                break;
            case JournalKind::Redo:
                move(out.redo, out.undo, e.target);
                break;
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
    // A short read, as at the end of the file, counts as not holding the bytes.
    return dos_read_at(file, disk, count, offset) == static_cast<int32_t>(count) &&
           std::memcmp(disk, bytes, count) == 0;
}

namespace {

// The step the stack's write-backs allow, from its top down; false when the
// answer lies in entries not read yet.
bool walk(const JournalReader& r, const Stack& s, bool redo, int16_t file, int64_t size,
          JournalEntry* out, DosIdMatch* match, const DosFileId& id, JournalStep* step) {
    for (int i = s.size - 1; i >= 0; --i) {
        if (s.maybe[i]) return false;
        if (!read_journal_entry(r, s.index[i], out)) continue;
        *match = dos_compare_file_ids(out->file, id);
        // The file was cut short since: the bytes have no place to go back to.
        if (out->offset > size - static_cast<int64_t>(out->count)) {
            *step = JournalStep::PastEnd;
            return true;
        }
        const uint8_t* now = redo ? out->before : out->after;
        if (sector_holds(file, out->offset, now, out->count)) {
            *step = JournalStep::Found;
            return true;
        }
        // A write-back whose sector holds what it found was never written.
        if (!redo && sector_holds(file, out->offset, out->before, out->count)) continue;
        *step = JournalStep::Changed;
        return true;
    }
    if (s.unknown_below) return false;
    *step = JournalStep::Nothing;
    return true;
}

// The file's newest entry is read first, then four times as many each time
// the answer lies further back.
constexpr int kFirstEntries = 1;

}  // namespace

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
    // Too much for a thread's stack under a low ulimit: kept in static
    // storage, filled anew by every call, handed down as arguments.
    constinit static FileEvents events;
    constinit static Replay stacks;
    events.size = 0;
    events.next = r.entries - 1;
    // The journal is read from its end back, as far as the answer needs: the
    // time of an undo depends on the file's recent entries, not on the
    // journal's length.
    JournalStep found = JournalStep::Nothing;
    int64_t left_out = -1;
    for (int want = kFirstEntries;; want = want < kMaxChain / 4 ? want * 4 : kMaxChain) {
        collect(r, id, want, &events);
        if (left_out < 0 && events.size > 0) {
            JournalEntry newest;
            if (read_journal_entry(r, events.event[0].index, &newest) &&
                never_written(file, newest))
                left_out = events.event[0].index;
        }
        replay(events, left_out, stacks);
        if (walk(r, redo ? stacks.redo : stacks.undo, redo, file, size, out, match, id, &found))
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
