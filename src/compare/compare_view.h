// The compare on the main screen: OTHER's sector beside FILE's, the bytes
// that differ marked in both columns, the compare's line and its mark.
#pragma once
#include <cstdint>

#include "model/sector.h"

// How a byte of FILE's sector stands against OTHER's.
enum class CompareMark : uint8_t {
    Same,     // both files hold it alike (or neither has it)
    Differs,  // both have it, and it differs
    Beyond,   // only one of the two has it: past the other's end
};

// Each byte's mark for FILE's sector file and OTHER's sector other (as
// read_other_sector gives it), for any pane that shows them; the count of
// bytes not Same.
int compare_sector_marks(const Sector& file, const Sector& other,
                         CompareMark (&marks)[SECTOR_SIZE]);
// True when offset is in the run that x or X went to.
bool compare_in_run(int64_t offset);

// With a compare, the last sector the browser goes to: that of the longer
// file, so that OTHER's sectors past FILE's end show too; file_last without.
int64_t compare_last_sector(int64_t file_last);
// True when the sector that FILE gave nothing for is one past FILE's end that
// OTHER has, to be shown as such rather than refused.
bool compare_past_file_end(const Sector& shown);

// Opens OTHER read-only for the session: true, or false with dos_error set.
bool open_compare_other(const char* path);

// Reads OTHER's sector `number` into other (its bytes cleared first; len the
// count that came, 0 past OTHER's end or after a failed read).
void read_other_sector(int64_t number, Sector& other);

// OTHER's bytes [offset, offset + count) into `into`, for a window that shows
// both files' values (the record window): the count read, 0 without a compare,
// past OTHER's end or after a failed read.
int read_other_bytes(int64_t offset, uint8_t* into, int count);

// After the browser drew FILE's sector `shown`: OTHER's bytes in place of
// FILE's while OTHER is shown, every byte that differs (or that only one file
// has) in its rendition, the run gone to over them, and the compare's line.
// Does nothing without a compare.
void show_compare(const Sector& shown);

// The compare's mark on the status line ("SAME", or "DIFF n" for the n bytes
// of the sector shown that differ), from show_compare's last sector: into
// text (room bytes); false without a compare. *differs tells whether n > 0.
bool compare_status_mark(char* text, int room, bool* differs);

// The 37 columns of the status line's name: "FILE vs OTHER" as far as they fit,
// each cut at its front (the mark '<') rather than losing its own name; into
// field (NAME_FIELD_LEN + 1 bytes, blank-filled, NUL-ended).
void compare_name_field(const char* file_path, char* field);

// Before the editor opens on FILE's sector shown: FILE's bytes back in the
// dump where OTHER's stood, with their marks. Gives OTHER's bytes of that
// sector for taking across in *bytes, and their count (0 without a compare).
int compare_before_edit(const Sector& shown, const uint8_t** bytes);

// The first byte of the run gone to, when it is in the sector shown (its
// offset in the file), else -1.
int64_t compare_run_in_view(const Sector& shown);

// The pane below the line on a tall terminal: the sector of this number of the
// file the dump does not show (OTHER's, or FILE's while OTHER is shown), its
// differing bytes and those only one file has in their roles (-1: plain).
// False without a compare.
bool compare_pane(int64_t number, Sector& pane, int8_t (&roles)[SECTOR_SIZE]);
