// The journal's appends, its trimming and its reads, through the file services.
#include "journal/journal_file.h"

#include <cstring>

#include "dos/dos.h"
#include "dos/dos_private_file.h"

namespace {

// Tries to open and lock the file that path names; a journal replaced by a
// trimming program while this one waited for its lock is opened again.
constexpr int kLockTries = 16;
// The trim's new journal, beside the old one.
constexpr char kTrimSuffix[] = ".trim";

int64_t entry_at(int64_t index) {
    return JOURNAL_HEADER_SIZE + index * JOURNAL_ENTRY_SIZE;
}

JournalFault fault_of(DosPrivate why) {
    switch (why) {
        case DosPrivate::Ok:
            return JournalFault::None;
        case DosPrivate::Missing:
        case DosPrivate::Failed:
            return JournalFault::Failed;
        case DosPrivate::FolderOpen:
            return JournalFault::FolderOpen;
        case DosPrivate::NotRegular:
            return JournalFault::NotRegular;
        case DosPrivate::NotOwned:
            return JournalFault::NotOwned;
        case DosPrivate::OpenToOthers:
            return JournalFault::OpenToOthers;
        case DosPrivate::HardLinked:
            return JournalFault::HardLinked;
        case DosPrivate::ForeignLink:
            return JournalFault::ForeignLink;
    }
    return JournalFault::Failed;
}

// Opens the journal at path and takes its lock; the file that path names when
// the lock is had. On failure, file holds no handle.
DosPrivate open_locked(const char* path, DosPrivateMode mode, DosPrivateFile* file) {
    for (int i = 0; i < kLockTries; ++i) {
        const DosPrivate why = dos_open_private(path, mode, file);
        if (why != DosPrivate::Ok) return why;
        if (!dos_lock(file->handle, mode == DosPrivateMode::Append)) {
            dos_close_private(file);
            return DosPrivate::Failed;
        }
        if (dos_private_still_named(*file)) return DosPrivate::Ok;
        dos_close_private(file);
    }
    return DosPrivate::Failed;
}

// The session's journal, kept open between its uses.
struct KeptJournal {
    DosPrivateFile file;
    DosPrivateMode mode = DosPrivateMode::Read;
    uint64_t choice = 0;  // journal_choice() at its open
    bool in_use = false;
    char path[JOURNAL_PATH_MAX + 1] = "";
};
constinit KeptJournal session_journal;

bool kept_for(const char* path, DosPrivateMode mode) {
    return session_journal.file.handle >= 0 && session_journal.choice == journal_choice() &&
           std::strcmp(session_journal.path, path) == 0 &&
           (mode == DosPrivateMode::Read || session_journal.mode == DosPrivateMode::Append);
}

// The journal at path, locked (exclusive to append, shared to read), into
// hold: the kept one when it still passes its checks, else opened anew with
// every check and kept. While the kept one is in use, an open of its own.
DosPrivate hold_journal(const char* path, DosPrivateMode mode, JournalHold* hold) {
    *hold = JournalHold{};
    if (session_journal.in_use) return open_locked(path, mode, &hold->own);
    if (kept_for(path, mode)) {
        if (!dos_lock(session_journal.file.handle, mode == DosPrivateMode::Append)) {
            forget_kept_journal();
            return DosPrivate::Failed;
        }
        // Its name in its folder, and the path as a whole (a folder on the
        // way moved or replaced): each still names the file held.
        if (dos_private_unchanged(session_journal.file) &&
            dos_same_file(session_journal.file.handle, path)) {
            session_journal.in_use = true;
            hold->kept = true;
            return DosPrivate::Ok;
        }
        dos_unlock(session_journal.file.handle);
    }
    forget_kept_journal();
    const size_t len = std::strlen(path);
    if (len >= sizeof session_journal.path) return open_locked(path, mode, &hold->own);
    const DosPrivate why = open_locked(path, mode, &session_journal.file);
    if (why != DosPrivate::Ok) return why;
    std::memcpy(session_journal.path, path, len + 1);
    session_journal.mode = mode;
    session_journal.choice = journal_choice();
    session_journal.in_use = true;
    hold->kept = true;
    return DosPrivate::Ok;
}

const DosPrivateFile& held_file(const JournalHold& hold) {
    return hold.kept ? session_journal.file : hold.own;
}

// Gives back the lock; a journal of its own is closed, the kept one stays open.
void release_journal(JournalHold* hold) {
    const DosPrivateFile& file = held_file(*hold);
    if (file.handle >= 0) dos_unlock(file.handle);
    if (hold->kept)
        session_journal.in_use = false;
    else
        dos_close_private(&hold->own);
    *hold = JournalHold{};
}

bool read_entry_bytes(int16_t h, int64_t index, uint8_t* out) {
    return dos_read_at(h, out, JOURNAL_ENTRY_SIZE, entry_at(index)) == JOURNAL_ENTRY_SIZE;
}

// The serial after the newest whole entry of the first count.
uint64_t next_serial(int16_t h, int64_t count) {
    uint8_t bytes[JOURNAL_ENTRY_SIZE];
    JournalEntry last;
    for (int64_t i = count - 1; i >= 0; --i) {
        if (read_entry_bytes(h, i, bytes) && decode_journal_entry(bytes, &last))
            return last.serial + 1;
    }
    return 1;
}

bool write_all(int16_t h, const uint8_t* bytes, int32_t count) {
    return dos_write(h, bytes, static_cast<uint32_t>(count)) == count;
}

// Writes a new journal beside the old one: the header, the newest entries that
// fit half of limit with the new one, then the new entry's bytes; and puts it in
// the old one's place. A new journal that could not be finished is removed.
bool trim_and_append(const DosPrivateFile& old, int64_t count, int64_t limit,
                     const uint8_t* entry_bytes) {
    int64_t keep = (limit / 2 - JOURNAL_HEADER_SIZE) / JOURNAL_ENTRY_SIZE - 1;
    if (keep < 0) keep = 0;
    if (keep > count) keep = count;
    const int16_t h = dos_create_beside_private(old, kTrimSuffix);
    if (h < 0) return false;
    uint8_t header[JOURNAL_HEADER_SIZE];
    encode_journal_header(header);
    bool ok = write_all(h, header, JOURNAL_HEADER_SIZE);
    uint8_t kept[JOURNAL_ENTRY_SIZE];
    for (int64_t i = count - keep; ok && i < count; ++i)
        ok = read_entry_bytes(old.handle, i, kept) && write_all(h, kept, JOURNAL_ENTRY_SIZE);
    ok = ok && write_all(h, entry_bytes, JOURNAL_ENTRY_SIZE) && dos_sync(h) == 0;
    dos_close(h);
    ok = ok && dos_replace_private(old, kTrimSuffix);
    if (!ok) dos_remove_beside_private(old, kTrimSuffix);
    return ok;
}

void stamp_time(JournalEntry& e) {
    if (e.time_sec != 0) return;
    dos_now(&e.time_sec, &e.time_nsec);
}

// *replaced: a trim put a new journal in the place of file.
JournalFault append_locked(const DosPrivateFile& file, JournalEntry& e, int64_t limit,
                           bool* replaced) {
    const int16_t h = file.handle;
    int64_t size = dos_lseek(h, 0, DOS_SEEK_END);
    if (size < 0) return JournalFault::Failed;
    // Past the bound of the program's writers: never read, never trimmed.
    const int64_t bound = (limit > JOURNAL_LIMIT ? limit : JOURNAL_LIMIT) + JOURNAL_BOUND_MARGIN;
    if (size > bound) return JournalFault::TooLarge;
    uint8_t header[JOURNAL_HEADER_SIZE];
    if (size == 0) {
        encode_journal_header(header);
        if (!write_all(h, header, JOURNAL_HEADER_SIZE)) return JournalFault::Failed;
        size = JOURNAL_HEADER_SIZE;
    } else if (size < JOURNAL_HEADER_SIZE ||
               dos_read_at(h, header, JOURNAL_HEADER_SIZE, 0) != JOURNAL_HEADER_SIZE ||
               !journal_header_ok(header)) {
        return JournalFault::NotJournal;  // no journal of ours: never written into
    }
    // An entry cut short by a crash was never followed by its sector's write.
    const int64_t count = (size - JOURNAL_HEADER_SIZE) / JOURNAL_ENTRY_SIZE;
    if (entry_at(count) != size && !dos_truncate(h, entry_at(count))) return JournalFault::Failed;

    e.serial = next_serial(h, count);
    stamp_time(e);
    uint8_t entry_bytes[JOURNAL_ENTRY_SIZE];
    encode_journal_entry(e, entry_bytes);
    if (entry_at(count + 1) > limit) {
        *replaced = trim_and_append(file, count, limit, entry_bytes);
        return *replaced ? JournalFault::None : JournalFault::Failed;
    }
    // One write under O_APPEND; a short one is taken back.
    if (!write_all(h, entry_bytes, JOURNAL_ENTRY_SIZE)) {
        dos_truncate(h, entry_at(count));
        return JournalFault::Failed;
    }
    return dos_sync(h) == 0 ? JournalFault::None : JournalFault::Failed;
}

}  // namespace

void forget_kept_journal() {
    if (session_journal.in_use) return;  // closed when its use gives it back
    dos_close_private(&session_journal.file);
    session_journal = KeptJournal{};
}

JournalFault journal_record(const char* path, JournalEntry& e, int64_t limit) {
    if (path == nullptr) return JournalFault::Failed;
    JournalHold hold;
    const DosPrivate opened = hold_journal(path, DosPrivateMode::Append, &hold);
    if (opened != DosPrivate::Ok) return fault_of(opened);
    const DosPrivateFile& file = held_file(hold);
    // Under the lock no other program trims: a new journal beside it is stale.
    dos_remove_beside_private(file, kTrimSuffix);
    bool replaced = false;
    const JournalFault fault = append_locked(file, e, limit, &replaced);
    release_journal(&hold);
    // The file held is the old journal now: the next use opens the new one.
    if (replaced) forget_kept_journal();
    return fault;
}

JournalOpen open_journal_reader(const char* path, JournalReader* reader) {
    *reader = JournalReader{};
    if (path == nullptr) {
        reader->fault = JournalFault::Failed;
        return JournalOpen::Failed;
    }
    const DosPrivate opened = hold_journal(path, DosPrivateMode::Read, &reader->hold);
    if (opened == DosPrivate::Missing) return JournalOpen::Missing;
    reader->fault = fault_of(opened);
    if (opened != DosPrivate::Ok) return JournalOpen::Failed;
    const int16_t h = held_file(reader->hold).handle;
    const int64_t size = dos_lseek(h, 0, DOS_SEEK_END);
    uint8_t header[JOURNAL_HEADER_SIZE];
    if (size > JOURNAL_READ_BOUND) {
        reader->fault = JournalFault::TooLarge;
    } else if (size < 0) {
        reader->fault = JournalFault::Failed;
    } else if (size != 0 &&
               (size < JOURNAL_HEADER_SIZE ||
                dos_read_at(h, header, JOURNAL_HEADER_SIZE, 0) != JOURNAL_HEADER_SIZE ||
                !journal_header_ok(header))) {
        reader->fault = JournalFault::NotJournal;
    }
    if (reader->fault != JournalFault::None) {
        const JournalFault fault = reader->fault;
        close_journal_reader(reader);
        reader->fault = fault;
        return JournalOpen::Failed;
    }
    reader->handle = h;
    reader->entries = size == 0 ? 0 : (size - JOURNAL_HEADER_SIZE) / JOURNAL_ENTRY_SIZE;
    return JournalOpen::Opened;
}

void close_journal_reader(JournalReader* reader) {
    release_journal(&reader->hold);
    *reader = JournalReader{};
}

bool read_journal_entry(const JournalReader& reader, int64_t index, JournalEntry* e) {
    uint8_t bytes[JOURNAL_ENTRY_SIZE];
    return index >= 0 && index < reader.entries && read_entry_bytes(reader.handle, index, bytes) &&
           decode_journal_entry(bytes, e);
}

bool read_journal_head(const JournalReader& reader, int64_t index, uint8_t* head) {
    return index >= 0 && index < reader.entries &&
           dos_read_at(reader.handle, head, JOURNAL_HEAD_SIZE, entry_at(index)) ==
               JOURNAL_HEAD_SIZE;
}
