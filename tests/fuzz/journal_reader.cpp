// Random journals through the journal's reader, its replay into undo and redo,
// and its writer: a header, entries, torn tails, and forged fields behind a
// checksum that fits them.
//
// Input: one byte of choices, then the journal's bytes (at most a header and
// six entries). Choice bits: 0 the header made valid, 1 every whole entry given
// its mark, 2 every whole entry's device and inode made those of the test's
// data file (so that the replay takes it), 3 every whole entry's checksum made
// to fit, 4 an undo or redo attempted and an entry appended with a small limit.
// Checked: an entry read is one of a single sector inside the signed range,
// with a path of its length; it reads the same after a new encoding; a journal
// opened gives the count of its whole entries; an appended entry reads back
// whole at the end; nothing crashes, overflows or reads past a buffer.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/reset.h"
#include "dos/dos.h"
#include "dos/dos_private_file.h"
#include "journal/journal_entry.h"
#include "journal/journal_file.h"
#include "journal/journal_undo.h"

namespace {

constexpr size_t kMaxEntries = 6;
constexpr size_t kMaxJournal = JOURNAL_HEADER_SIZE + kMaxEntries * JOURNAL_ENTRY_SIZE;
constexpr uint8_t kValidHeader = 1, kMarked = 2, kOfDataFile = 4, kSealed = 8, kWrite = 16;

uint8_t g_image[kMaxJournal];
uint8_t g_again[JOURNAL_ENTRY_SIZE];
JournalEntry g_entry;
JournalEntry g_copy;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "journal_reader: %s\n", what);
    std::abort();
}

char g_folder[64];

// A private folder of the process's own, for the journal and the data file;
// removed at exit.
const char* folder() {
    if (g_folder[0] == '\0') {
        std::snprintf(g_folder, sizeof g_folder, "/tmp/secview-fuzz-journal-XXXXXX");
        if (mkdtemp(g_folder) == nullptr) fail("cannot make a folder");
        std::atexit([] { rmdir(g_folder); });
    }
    return g_folder;
}

void path_in_folder(const char* name, char* out, size_t size) {
    std::snprintf(out, size, "%s/%s", folder(), name);
}

void put_le(uint8_t* at, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The checks of one entry the reader took.
void check_entry(const JournalEntry& e) {
    if (e.count < 1 || e.count > JOURNAL_SECTOR) fail("a count outside one sector");
    if (e.offset < 0 || e.offset % JOURNAL_SECTOR != 0) fail("an offset not a sector's start");
    if (e.offset > INT64_MAX - static_cast<int64_t>(e.count)) fail("bytes past INT64_MAX");
    const int64_t last = e.offset + static_cast<int64_t>(e.count) - 1;  // as a list prints it
    if (last < e.offset) fail("the last byte before the first");
    if (std::strlen(e.path) > JOURNAL_PATH_MAX) fail("a path past its length");
    const uint8_t kind = static_cast<uint8_t>(e.kind);
    if (kind < 1 || kind > 3) fail("a kind that is none");
    encode_journal_entry(e, g_again);
    if (!decode_journal_entry(g_again, &g_copy)) fail("an entry read is not read again");
    if (g_copy.offset != e.offset || g_copy.count != e.count || g_copy.serial != e.serial ||
        g_copy.kind != e.kind || std::strcmp(g_copy.path, e.path) != 0 ||
        std::memcmp(g_copy.before, e.before, e.count) != 0 ||
        std::memcmp(g_copy.after, e.after, e.count) != 0)
        fail("an entry reads otherwise after a new encoding");
}

void write_image(const char* path, size_t size) {
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) fail("cannot write the journal");
    if (write(fd, g_image, size) != static_cast<ssize_t>(size)) fail("cannot write the journal");
    close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t choices = data[0];
    size_t journal_size = size - 1 > kMaxJournal ? kMaxJournal : size - 1;
    std::memcpy(g_image, data + 1, journal_size);
    reset_all_state();

    char journal[128], data_path[128];
    path_in_folder("journal", journal, sizeof journal);
    path_in_folder("data", data_path, sizeof data_path);
    uint8_t sectors[4 * JOURNAL_SECTOR];
    for (size_t i = 0; i < sizeof sectors; ++i) sectors[i] = static_cast<uint8_t>(i * 7);
    const int made = open(data_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (made < 0 || write(made, sectors, sizeof sectors) != static_cast<ssize_t>(sizeof sectors))
        fail("cannot write the data file");
    close(made);
    const int16_t file = dos_open(data_path, DOS_OPEN_READ_WRITE);
    DosFileId id;
    if (file < 0 || !dos_file_id(file, &id)) fail("cannot open the data file");

    if ((choices & kValidHeader) && journal_size >= JOURNAL_HEADER_SIZE)
        encode_journal_header(g_image);
    const size_t whole = journal_size < JOURNAL_HEADER_SIZE
                             ? 0
                             : (journal_size - JOURNAL_HEADER_SIZE) / JOURNAL_ENTRY_SIZE;
    for (size_t i = 0; i < whole; ++i) {
        uint8_t* entry = g_image + JOURNAL_HEADER_SIZE + i * JOURNAL_ENTRY_SIZE;
        if (choices & kMarked) std::memcpy(entry, "SVJE", 4);
        if (choices & kOfDataFile) {
            entry[5] &= 0xFE;
            put_le(entry + 8, id.device, 8);
            put_le(entry + 16, id.inode, 8);
        }
        if (choices & kSealed) seal_journal_entry(entry);
        // Each entry on its own, as the reader decodes it.
        if (decode_journal_entry(entry, &g_entry)) check_entry(g_entry);
    }

    write_image(journal, journal_size);
    JournalReader r;
    if (open_journal_reader(journal, &r) == JournalOpen::Opened) {
        if (r.entries != static_cast<int64_t>(whole)) fail("the count of whole entries");
        for (int64_t i = 0; i < r.entries; ++i)
            if (read_journal_entry(r, i, &g_entry)) check_entry(g_entry);
        if (read_journal_entry(r, r.entries, &g_entry)) fail("an entry past the last read");
        close_journal_reader(&r);
    }

    if (choices & kWrite) {
        const bool redo = (choices & 0x20) != 0;
        JournalFault why = JournalFault::None;
        DosIdMatch match = DosIdMatch::Same;
        if (find_journal_step(journal, file, redo, &g_entry, &match, &why) == JournalStep::Found) {
            check_entry(g_entry);
            apply_journal_step(journal, file, data_path, g_entry, redo);
        }
        JournalEntry e;
        e.file = id;
        e.count = JOURNAL_SECTOR;
        e.offset = JOURNAL_SECTOR;
        const int64_t limit = JOURNAL_HEADER_SIZE + 3 * JOURNAL_ENTRY_SIZE;
        if (journal_record(journal, e, limit) == JournalFault::None) {
            if (open_journal_reader(journal, &r) != JournalOpen::Opened)
                fail("a journal written is not read");
            if (!read_journal_entry(r, r.entries - 1, &g_entry) || g_entry.serial != e.serial)
                fail("the appended entry is not the last");
            close_journal_reader(&r);
        }
        char trim[160];
        std::snprintf(trim, sizeof trim, "%s.trim", journal);
        if (access(trim, F_OK) == 0) fail("a trim left its new journal behind");
    }

    dos_close(file);
    unlink(journal);
    unlink(data_path);
    return 0;
}
