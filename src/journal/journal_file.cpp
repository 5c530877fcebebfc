// The journal's appends, its trimming and its reads, through the file services.
#include "journal/journal_file.h"

#include <cstdio>
#include <cstring>

#include "dos/dos.h"
#include "dos/dos_private_file.h"

namespace {

// Tries to open and lock the file that path names; a journal replaced by a
// trimming program while this one waited for its lock is opened again.
constexpr int kLockTries = 16;

uint8_t g_entry_bytes[JOURNAL_ENTRY_SIZE];
uint8_t g_copy_bytes[JOURNAL_ENTRY_SIZE];
JournalEntry g_last;

int64_t entry_at(int64_t index) {
    return JOURNAL_HEADER_SIZE + index * JOURNAL_ENTRY_SIZE;
}

int16_t open_locked(const char* path) {
    for (int i = 0; i < kLockTries; ++i) {
        const int16_t h = dos_open_private(path);
        if (h < 0) return -1;
        if (!dos_lock(h, true)) {
            dos_close(h);
            return -1;
        }
        if (dos_same_file(h, path)) return h;
        dos_close(h);
    }
    return -1;
}

bool read_entry_bytes(int16_t h, int64_t index, uint8_t* out) {
    return dos_read_at(h, out, JOURNAL_ENTRY_SIZE, entry_at(index)) == JOURNAL_ENTRY_SIZE;
}

// The serial after the newest whole entry of the first count.
uint64_t next_serial(int16_t h, int64_t count) {
    for (int64_t i = count - 1; i >= 0; --i) {
        if (read_entry_bytes(h, i, g_copy_bytes) && decode_journal_entry(g_copy_bytes, &g_last))
            return g_last.serial + 1;
    }
    return 1;
}

bool write_all(int16_t h, const uint8_t* bytes, int32_t count) {
    return dos_write(h, bytes, static_cast<uint32_t>(count)) == count;
}

// Writes a new journal beside the old one: the header, the newest entries that
// fit half of limit with the new one, then the new entry; and puts it in the old
// one's place.
bool trim_and_append(const char* path, int16_t old, int64_t count, int64_t limit) {
    char fresh[JOURNAL_PATH_MAX + 8];
    std::snprintf(fresh, sizeof fresh, "%s.trim", path);
    int64_t keep = (limit / 2 - JOURNAL_HEADER_SIZE) / JOURNAL_ENTRY_SIZE - 1;
    if (keep < 0) keep = 0;
    if (keep > count) keep = count;
    const int16_t h = dos_create_private(fresh);
    if (h < 0) return false;
    uint8_t header[JOURNAL_HEADER_SIZE];
    encode_journal_header(header);
    bool ok = write_all(h, header, JOURNAL_HEADER_SIZE);
    for (int64_t i = count - keep; ok && i < count; ++i)
        ok = read_entry_bytes(old, i, g_copy_bytes) &&
             write_all(h, g_copy_bytes, JOURNAL_ENTRY_SIZE);
    ok = ok && write_all(h, g_entry_bytes, JOURNAL_ENTRY_SIZE) && dos_sync(h) == 0;
    dos_close(h);
    return ok && dos_rename(fresh, path) == 0;
}

void stamp_time(JournalEntry& e) {
    if (e.time_sec != 0) return;
    dos_now(&e.time_sec, &e.time_nsec);
}

bool append_locked(const char* path, int16_t h, JournalEntry& e, int64_t limit) {
    int64_t size = dos_lseek(h, 0, DOS_SEEK_END);
    if (size < 0) return false;
    uint8_t header[JOURNAL_HEADER_SIZE];
    if (size == 0) {
        encode_journal_header(header);
        if (!write_all(h, header, JOURNAL_HEADER_SIZE)) return false;
        size = JOURNAL_HEADER_SIZE;
    } else if (size < JOURNAL_HEADER_SIZE ||
               dos_read_at(h, header, JOURNAL_HEADER_SIZE, 0) != JOURNAL_HEADER_SIZE ||
               !journal_header_ok(header)) {
        return false;  // no journal of ours: never written into
    }
    // An entry cut short by a crash was never followed by its sector's write.
    const int64_t count = (size - JOURNAL_HEADER_SIZE) / JOURNAL_ENTRY_SIZE;
    if (entry_at(count) != size && !dos_truncate(h, entry_at(count))) return false;

    e.serial = next_serial(h, count);
    stamp_time(e);
    encode_journal_entry(e, g_entry_bytes);
    if (entry_at(count + 1) > limit) return trim_and_append(path, h, count, limit);
    // One write under O_APPEND; a short one is taken back.
    if (!write_all(h, g_entry_bytes, JOURNAL_ENTRY_SIZE)) {
        dos_truncate(h, entry_at(count));
        return false;
    }
    return dos_sync(h) == 0;
}

}  // namespace

bool journal_record(const char* path, JournalEntry& e, int64_t limit) {
    if (path == nullptr) return false;
    const int16_t h = open_locked(path);
    if (h < 0) return false;
    const bool ok = append_locked(path, h, e, limit);
    dos_unlock(h);
    dos_close(h);
    return ok;
}

JournalOpen open_journal_reader(const char* path, JournalReader* reader) {
    *reader = JournalReader{};
    if (path == nullptr) return JournalOpen::Failed;
    for (int i = 0; i < kLockTries; ++i) {
        const int16_t h = dos_open(path, DOS_OPEN_READ);
        if (h < 0)
            return dos_state.dos_error == DOS_FILE_NOT_FOUND ||
                           dos_state.dos_error == DOS_PATH_NOT_FOUND
                       ? JournalOpen::Missing
                       : JournalOpen::Failed;
        if (!dos_lock(h, false)) {
            dos_close(h);
            return JournalOpen::Failed;
        }
        if (!dos_same_file(h, path)) {
            dos_close(h);
            continue;
        }
        const int64_t size = dos_lseek(h, 0, DOS_SEEK_END);
        uint8_t header[JOURNAL_HEADER_SIZE];
        if (size == 0) {
            reader->handle = h;
            return JournalOpen::Opened;
        }
        if (size < JOURNAL_HEADER_SIZE ||
            dos_read_at(h, header, JOURNAL_HEADER_SIZE, 0) != JOURNAL_HEADER_SIZE ||
            !journal_header_ok(header)) {
            dos_close(h);
            return JournalOpen::Failed;
        }
        reader->handle = h;
        reader->entries = (size - JOURNAL_HEADER_SIZE) / JOURNAL_ENTRY_SIZE;
        return JournalOpen::Opened;
    }
    return JournalOpen::Failed;
}

void close_journal_reader(JournalReader* reader) {
    if (reader->handle >= 0) {
        dos_unlock(reader->handle);
        dos_close(reader->handle);
    }
    *reader = JournalReader{};
}

bool read_journal_entry(const JournalReader& reader, int64_t index, JournalEntry* e) {
    return index >= 0 && index < reader.entries &&
           read_entry_bytes(reader.handle, index, g_copy_bytes) &&
           decode_journal_entry(g_copy_bytes, e);
}
