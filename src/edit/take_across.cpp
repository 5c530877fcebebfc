/*
 * Copies bytes of a compare's other file into the edit buffer, a single one or a whole differing
 * run, and redraws each as it lands. The bounds are settled first, so a refusal returns before the
 * buffer or the screen is touched.
 */
#include "edit/take_across.h"

#include "edit/edit_cursor.h"
#include "model/charset.h"
#include "model/dump.h"
#include "model/sector_size.h"
#include "screen/rendition_roles.h"
#include "screen/screen.h"

bool take_across(uint8_t* buffer, const EditTarget& target, int index, bool whole_run,
                 int col_shift) {
    const uint8_t* other = target.other;
    // The shorter side sets the limit: with 100 and 256 bytes, index 100 is refused and a run ends
    // at byte 99 at the latest. An other_bytes of 0 refuses every index.
    int end = target.file_bytes < target.other_bytes ? target.file_bytes : target.other_bytes;
    if (end > SECTOR_SIZE) end = SECTOR_SIZE;
    if (other == nullptr || index < 0 || index >= end || buffer[index] == other[index])
        return false;
    int from = index, to = index + 1;
    if (whole_run) {
        while (from > 0 && buffer[from - 1] != other[from - 1]) --from;
        while (to < end && buffer[to] != other[to]) ++to;
    }
    set_rendition_pair(RENDITION_NORMAL, rendition_for(EDITED_BYTE));
    const DumpLayout layout{col_shift};
    for (int b = from; b < to; ++b) {
        buffer[b] = other[b];
        const int16_t row = edit_screen_row(b / DUMP_BYTES_PER_LINE);
        set_cursor({row, layout.hex_col(b)});
        screen_printf("%02X", static_cast<unsigned>(buffer[b]));
        set_cursor({row, layout.char_col(b)});
        put_dump_cell(buffer, b);
    }
    // The UTF-8 characters around the change may read differently now.
    if (charset.char_mode == CharMode::Ascii && charset.ascii_utf8)
        refresh_dump_chars(layout, buffer, from - 3, to + 3);
    cursor_control(CURSOR_OFF);
    return true;
}
