// The marked bytes of a find or a go-to: reverse video over their hex digits
// and their characters in the dump, until the next key.
#include <cstdio>
#include <cstring>

#include "find/find_keys.h"
#include "find/find_state.h"
#include "model/browser_state.h"
#include "model/charset.h"
#include "model/dump.h"
#include "model/sector.h"
#include "screen/field.h"
#include "screen/rendition_roles.h"
#include "screen/screen.h"
#include "screen/screen_layout.h"

namespace {

void show_found_message(int64_t offset) {
    char text[28];
    std::snprintf(text, sizeof text, "Found at %06llX", static_cast<unsigned long long>(offset));
    set_rendition_pair(rendition_for(FOUND_MESSAGE), RENDITION_BRIGHT);
    set_cursor(MAIN_SCREEN.message);
    put_string(text);
}

}  // namespace

void show_find_mark() {
    FindState& f = find_state;
    const int64_t first = browser.sector_offset;
    if (f.mark_count > 0 && browser.sector_len > 0) {
        const int64_t sector = first / SECTOR_SIZE;
        // Bytes of the sector, counted from its start: in the last sector of the
        // largest file, first + SECTOR_SIZE is past every offset there is.
        const int64_t from = f.mark_from < first ? 0 : f.mark_from - first;
        int64_t to = f.mark_from + f.mark_count - first;  // one past the last byte
        if (to > SECTOR_SIZE) to = SECTOR_SIZE;
        cursor_control(CURSOR_OFF);
        set_rendition(rendition_for(FOUND_MARK));
        const DumpLayout layout = dump_layout(sector);
        char line[82];
        int formatted = -1;
        for (int64_t at = from; at < to; ++at) {
            const int b = static_cast<int>(at);
            if (b / DUMP_BYTES_PER_LINE != formatted) {
                formatted = b / DUMP_BYTES_PER_LINE;
                format_dump_line(browser.sector_buf, sector, formatted, line);
            }
            redraw_dump_byte(layout, b, line, browser.sector_buf);
        }
        f.mark_shown = from < to;
        f.shown_from = first + from;
        f.shown_count = to - from;
    }
    if (f.message_offset >= 0) show_found_message(f.message_offset);
    set_rendition_pair(RENDITION_NORMAL, rendition_for(BACKGROUND));
    f.mark_count = 0;
    f.mark_from = -1;
    f.message_offset = -1;
}

bool find_mark_shown() {
    return find_state.mark_shown;
}

void clear_find_mark() {
    FindState& f = find_state;
    f.mark_at_key = f.mark_shown ? f.shown_from : -1;
    if (!f.mark_shown) return;
    f.mark_shown = false;
    dump_sector(browser.sector_buf, browser.sector_offset / SECTOR_SIZE, DUMP_TO_SCREEN);
    set_rendition(RENDITION_NORMAL);
}

int64_t marked_byte_offset() {
    return find_state.mark_at_key;
}

void note_key_after_mark(KeyCode key, bool same_sector) {
    FindState& f = find_state;
    if (f.goto_ran_itself && key == KEY_ENTER && same_sector && f.mark_at_key >= 0) {
        f.mark_from = f.shown_from;
        f.mark_count = f.shown_count;
    }
    f.goto_ran_itself = false;
}
