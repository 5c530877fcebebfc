// The write-back of an edited sector to the place it was read from, in the file
// that the name on the screen still names.
#include <cstring>

#include "dos/dos.h"
#include "dos/dos_range_lock.h"
#include "edit/editor.h"
#include "journal/journal_state.h"
#include "journal/journal_undo.h"
#include "model/sector.h"
#include "screen/prompts.h"
#include "screen/rendition_roles.h"
#include "screen/screen.h"
#include "screen/screen_layout.h"
#include "screen/settings.h"

namespace {

// Fits the message area, from its column to the end of its row.
constexpr char kFileMoved[] = "File moved - not written";
constexpr char kSectorChanged[] = "Sector changed - not saved";
constexpr char kNoJournal[] = "No journal - not written";
// Longer than the area: it ends in the row's last column.
constexpr char kFolderOpen[] = "No journal - folder open to others";

WriteOutcome report_seek_failure() {
    show_sector_out_of_range();
    press_any_letter();
    return WriteOutcome::Failed;
}

// Intended: see docs/quirks.md, "Short write shows code 0000".
// dos_error is 0 when the write merely came back short (or nothing was written).
WriteOutcome report_write_failure() {
    beep(1);
    set_rendition(rendition_for(FILE_ERROR));
    set_cursor(EDITOR.message);
    screen_printf("Error on write %04X",
                  static_cast<unsigned>(static_cast<uint16_t>(dos_state.dos_error)));
    set_rendition(RENDITION_NORMAL);
    press_any_letter();
    return WriteOutcome::Failed;
}

WriteOutcome report_file_moved() {
    show_error_message(EDITOR.message, kFileMoved, RENDITION_BLINK);
    press_any_letter();
    return WriteOutcome::Failed;
}

WriteOutcome report_kept(const char* text) {
    show_error_message(EDITOR.message, text, RENDITION_BLINK);
    press_any_letter();
    return WriteOutcome::Kept;
}

// True while the viewed file's name still names the file open on its handle:
// after a rename over it (mv other name) or a delete, the bytes would go to a
// file that nobody can see any more.
bool file_still_at_its_name(const EditTarget& target) {
    return dos_same_file(target.handle, target.path);
}

}  // namespace

namespace {

// What the write-back under the sector's lock came to; shown after the lock is
// given back, so that another program never waits on a message.
enum class LockedWrite { Written, SeekFailed, WriteFailed, Changed, NoJournal, FolderOpen };

// The sector's whole range is locked, also past the end of a short last sector.
LockedWrite write_locked(const uint8_t* as_read, const uint8_t* buffer, const EditTarget& target) {
    const int16_t handle = target.handle;
    const int64_t offset = target.offset;
    // The count is what the read of this sector returned.
    const int32_t bytes = target.file_bytes < 0 ? 0 : target.file_bytes;
    const int32_t wanted = bytes > SECTOR_SIZE ? SECTOR_SIZE : bytes;

    // The file never grows: another program may have shortened it since the
    // sector was read, so the write stops at the end the file has now.
    const int64_t size = dos_lseek(handle, 0, DOS_SEEK_END);
    if (size < 0 || dos_lseek(handle, offset, DOS_SEEK_SET) < 0) return LockedWrite::SeekFailed;
    const int64_t room = size - offset;
    const int32_t count = room <= 0 ? 0 : (room < wanted ? static_cast<int32_t>(room) : wanted);

    // Nothing of the sector to write (an empty read, or a sector now past the
    // end): reported like a short write, with nothing written.
    if (count == 0) return LockedWrite::WriteFailed;
    // Another program may have written the sector since it was read: its bytes
    // are never overwritten with a stale copy.
    if (!sector_holds(handle, offset, as_read, static_cast<uint32_t>(count)))
        return LockedWrite::Changed;
    // The journal has the write-back on its device before the sector changes. A
    // handle that cannot write fails below, as without a journal. A write-back
    // that changes nothing takes no entry, so that undo finds the last change.
    const bool changes = std::memcmp(as_read, buffer, static_cast<size_t>(count)) != 0;
    if (changes && journal_on() && !dos_read_only(handle)) {
        const JournalFault fault =
            record_write_back(WriteBack{.journal = journal_path(),
                                        .file = handle,
                                        .file_path = target.path,
                                        .offset = offset,
                                        .before = as_read,
                                        .after = buffer,
                                        .count = static_cast<uint32_t>(count)});
        if (fault != JournalFault::None)
            return fault == JournalFault::FolderOpen ? LockedWrite::FolderOpen
                                                     : LockedWrite::NoJournal;
    }
    if (dos_lseek(handle, offset, DOS_SEEK_SET) < 0) return LockedWrite::SeekFailed;
    const int32_t written = dos_write(handle, buffer, static_cast<uint32_t>(count));
    if (written < wanted) return LockedWrite::WriteFailed;
    // "SECTOR UPDATED" means the bytes are on the device.
    if (dos_sync(handle) < 0) return LockedWrite::WriteFailed;
    return LockedWrite::Written;
}

}  // namespace

WriteOutcome write_sector(const uint8_t* as_read, uint8_t* buffer, const EditTarget& target) {
    if (!file_still_at_its_name(target)) return report_file_moved();
    const int16_t handle = target.handle;
    const int64_t offset = target.offset;

    // One program at a time reads the sector again, journals it and writes it:
    // a second one waits here, then finds the first one's bytes and keeps its
    // own. A file system without such locks writes unlocked, as before them;
    // a handle that cannot write takes none and fails at its write.
    const bool lockable = !dos_read_only(handle);
    DosRangeLock lock = DosRangeLock::Unsupported;
    if (lockable) lock = dos_lock_range(handle, offset, SECTOR_SIZE);
    if (lock == DosRangeLock::Failed) return report_write_failure();
    const LockedWrite result = write_locked(as_read, buffer, target);
    if (lock == DosRangeLock::Held) dos_unlock_range(handle, offset, SECTOR_SIZE);

    switch (result) {
        case LockedWrite::SeekFailed:
            return report_seek_failure();
        case LockedWrite::WriteFailed:
            return report_write_failure();
        case LockedWrite::Changed:
            return report_kept(kSectorChanged);
        case LockedWrite::NoJournal:
            return report_kept(kNoJournal);
        case LockedWrite::FolderOpen:
            return report_kept(kFolderOpen);
        case LockedWrite::Written:
            break;
    }
    set_cursor(EDITOR.message);
    set_rendition(rendition_for(DONE_MESSAGE));
    put_string("SECTOR UPDATED     ");
    // The status marks after the mode (a compare's count, the code page's
    // name) may reach past the message: they go until the line is drawn again.
    set_rendition(rendition_for(STATUS_LINE));
    clear_to_eol();
    set_rendition(RENDITION_NORMAL);
    press_any_letter();
    return WriteOutcome::Written;
}
