/*
 * Fills the lower rows with hex dumps of the sectors that come next, read from the viewed file at
 * each draw. A draw first records its sector and mark in following, which lets
 * draw_following_again repeat it. When the pane callback held there delivers a sector, that takes
 * the first slot and the file's own sectors move down one. Each line is put in two passes: the
 * formatted text, then the characters and marked digits over it.
 */
#include "model/following_sectors.h"

#include "model/charset.h"
#include "model/dump.h"
#include "model/file_state.h"
#include "model/sector.h"
#include "screen/outer_draw.h"
#include "screen/screen.h"
#include "screen/screen_layout.h"

namespace {

// A pane's sector and its bytes' roles, kept for the draw.
struct PaneBytes {
    Sector sector;
    // An entry of 0 is already a role; only a negative one leaves the byte plain. Nothing here
    // resets the array between draws, so the pane callback has to set each entry.
    int8_t roles[SECTOR_SIZE] = {};
};
constinit PaneBytes pane_bytes;

// The dump line's cells from column 1 of row, coloured as the screen's dump;
// the mark's bytes in its role, or (roles given) each byte in its own.
void put_dump_line(int16_t row, const Sector& sector, int i, const FollowingMark& mark,
                   const int8_t* roles = nullptr) {
    char line[DUMP_LINE_SIZE];
    format_dump_line(sector.bytes, sector.number, i, line);
    const DumpLayout layout = dump_layout(sector.number);
    const bool mono = cursor_control(CURSOR_VIDEO_MODE) == VIDEO_MODE_MONOCHROME;
    const uint8_t plain = outer_attribute(BACKGROUND);
    const uint8_t offset = mono ? plain : outer_attribute(DUMP_OFFSET);
    const uint8_t bytes = mono ? plain : outer_attribute(DUMP_BYTES);
    const uint8_t marked = outer_attribute(mark.role);
    // Screen columns count from 1 but line from 0, hence the - 1.
    const int hex = layout.hex_col(0) - 1, chars = layout.char_col(0) - 1;
    for (int c = 0; c < platform::kCols && line[c] != '\n' && line[c] != '\0'; ++c) {
        const bool in_bytes =
            (c >= hex && c < chars - 1) || (c >= chars && c < chars + DUMP_BYTES_PER_LINE);
        outer_put_cell({row, static_cast<int16_t>(c + 1)},
                       platform::Cell{static_cast<uint8_t>(line[c]), in_bytes ? bytes : offset});
    }
    for (int k = 0; k < DUMP_BYTES_PER_LINE; ++k) {
        const int b = DumpLayout::first_byte(i) + k;
        const int64_t at = sector.offset + b;
        const bool in_role = roles != nullptr && roles[b] >= 0;
        // The mark may cross sectors: from 510 with count 4 marks the last two bytes of sector 1
        // and the first two of sector 2. Subtracting avoids the sum from + count, which could
        // overflow.
        const bool is_marked =
            in_role || (mark.count > 0 && at >= mark.from && at - mark.from < mark.count);
        const ShownCell cell = shown_cell(sector.bytes, b);
        const uint8_t role_attr =
            in_role ? outer_attribute(static_cast<RenditionRole>(roles[b])) : marked;
        const uint8_t attr = is_marked ? role_attr : bytes;
        const int16_t col = layout.char_col(b);
        if (col <= platform::kCols)
            outer_put_cell({row, col},
                           platform::Cell{cell.ch, attr, static_cast<uint16_t>(cell_wide(cell))});
        if (!is_marked) continue;
        const int16_t digit = layout.hex_col(b);
        for (int d = 0; d < 2; ++d)
            outer_put_cell({row, static_cast<int16_t>(digit + d)},
                           platform::Cell{static_cast<uint8_t>(line[digit - 1 + d]), role_attr});
    }
}

}  // namespace

int following_sector_count() {
    // The first row counts too; 40 rows hold two sectors of sixteen lines, and 8 rows stay blank.
    const int rows = outer_rows() - OUTER.sectors_first_row + 1;
    return rows > 0 ? rows / DUMP_LINES : 0;
}

void draw_following_sectors(int64_t sector, const FollowingMark& mark) {
    // Kept even when no sector fits, so that a redraw on a taller terminal has its arguments.
    following.after = sector;
    following.mark = mark;
    const int count = following_sector_count();
    if (count == 0) return;
    // Cleared beforehand because the loop below returns early at the file's end or a failed read.
    outer_clear({OUTER.sectors_first_row, WHOLE_SCREEN.left, static_cast<int16_t>(outer_rows()),
                 WHOLE_SCREEN.right});
    // With a pane, it comes first and the following sectors after it.
    const bool pane =
        following.pane != nullptr && following.pane(sector, pane_bytes.sector, pane_bytes.roles);
    if (pane)
        for (int i = 0; i < DUMP_LINES; ++i)
            put_dump_line(static_cast<int16_t>(OUTER.sectors_first_row + i), pane_bytes.sector, i,
                          FollowingMark{}, pane_bytes.roles);
    Sector next;
    // With a pane and count 2, only s = 1 is drawn, in slot 1.
    for (int s = 1; s + (pane ? 1 : 0) <= count; ++s) {
        const int64_t number = sector + s;
        if (number > files.last_sector || read_sector(number, next) != SectorRead::Done) return;
        const int slot = s - 1 + (pane ? 1 : 0);
        for (int i = 0; i < DUMP_LINES; ++i) {
            const int16_t row =
                static_cast<int16_t>(OUTER.sectors_first_row + slot * DUMP_LINES + i);
            put_dump_line(row, next, i, mark);
        }
    }
}

void set_following_pane(FollowingPane pane) {
    following.pane = pane;
}

void draw_following_again() {
    if (following.after >= 0) draw_following_sectors(following.after, following.mark);
}
