// The marked bytes of a find or a go-to: reverse video over their hex digits
// and their characters in the dump, until the next key.
#include <cstdio>
#include <cstring>

#include "find/find_keys.h"
#include "find/find_state.h"
#include "model/browser_state.h"
#include "model/dump.h"
#include "model/sector.h"
#include "screen/screen.h"
#include "screen/settings.h"

namespace {

constexpr int kBytesPerLine = 16;

void show_found_message(int64_t offset) {
    char text[28];
    std::snprintf(text, sizeof text, "Found at %06llX", static_cast<unsigned long long>(offset));
    set_rendition_pair(RENDITION_GREEN, RENDITION_BRIGHT);
    set_cursor(settings.msg_row, settings.msg_col);
    put_string(text);
}

}  // namespace

void show_find_mark() {
    FindState& f = find_state;
    const int64_t first = browser.sector_offset;
    f.marked_byte = -1;
    if (f.mark_count > 0 && browser.sector_len > 0) {
        const int64_t sector = first / SECTOR_SIZE;
        int64_t from = f.mark_from < first ? first : f.mark_from;
        int64_t to = f.mark_from + f.mark_count;  // one past the last byte
        if (to > first + SECTOR_SIZE) to = first + SECTOR_SIZE;
        cursor_control(0);
        set_rendition(RENDITION_REVERSE);
        char line[82];
        int formatted = -1;
        for (int64_t at = from; at < to; ++at) {
            const int b = static_cast<int>(at - first);
            if (b / kBytesPerLine != formatted) {
                formatted = b / kBytesPerLine;
                format_dump_line(browser.sector_buf, sector, formatted, line);
            }
            redraw_dump_byte(b, line);
        }
        f.mark_shown = from < to;
        if (f.mark_shown) f.marked_byte = from;
    }
    if (f.message_offset >= 0) show_found_message(f.message_offset);
    set_rendition_pair(RENDITION_NORMAL, settings.background_rendition);
    f.mark_count = 0;
    f.mark_from = -1;
    f.message_offset = -1;
}

// The browser asks this before each key it reads, after the key before has
// been handled: a byte marked for that key is forgotten unless the mark stands.
bool find_mark_shown() {
    if (!find_state.mark_shown) find_state.marked_byte = -1;
    return find_state.mark_shown;
}

int64_t marked_byte_offset() {
    return find_state.marked_byte;
}

void clear_find_mark() {
    find_state.mark_shown = false;
    dump_sector(browser.sector_buf, browser.sector_offset / SECTOR_SIZE, DUMP_TO_SCREEN);
    set_rendition(RENDITION_NORMAL);
}
