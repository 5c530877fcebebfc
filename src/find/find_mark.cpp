// The marked bytes of a find or a go-to: reverse video over their hex digits
// and their characters in the dump, until the next key.
#include <cstdio>
#include <cstring>

#include "find/find_keys.h"
#include "find/find_state.h"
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

void show_find_mark(const Sector& shown, const FeatureOutcome& done) {
    FindState& f = find_state;
    const int64_t first = shown.offset;
    f.mark_ran_itself = done.mark_ran_itself;
    if (done.mark_from >= 0 && done.mark_count > 0 && shown.len > 0) {
        const int64_t sector = shown.number;
        // Bytes of the sector, counted from its start: in the last sector of the
        // largest file, first + SECTOR_SIZE is past every offset there is.
        const int64_t from = done.mark_from < first ? 0 : done.mark_from - first;
        int64_t to = done.mark_from + done.mark_count - first;  // one past the last byte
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
                format_dump_line(shown.bytes, sector, formatted, line);
            }
            redraw_dump_byte(layout, b, line, shown.bytes);
        }
        f.mark_shown = from < to;
        f.shown_from = first + from;
        f.shown_count = to - from;
    }
    if (done.found_at >= 0) show_found_message(done.found_at);
    set_rendition_pair(RENDITION_NORMAL, rendition_for(BACKGROUND));
}

bool find_mark_shown() {
    return find_state.mark_shown;
}

int64_t clear_find_mark(const Sector& shown) {
    FindState& f = find_state;
    if (!f.mark_shown) return -1;
    f.mark_shown = false;
    dump_sector(shown.bytes, shown.number, DUMP_TO_SCREEN);
    set_rendition(RENDITION_NORMAL);
    return f.shown_from;
}

FeatureOutcome note_key_after_mark(KeyCode key, bool same_sector, int64_t marked) {
    FindState& f = find_state;
    FeatureOutcome again;
    if (f.mark_ran_itself && key == KEY_ENTER && same_sector && marked >= 0) {
        again.mark_from = f.shown_from;
        again.mark_count = f.shown_count;
    }
    f.mark_ran_itself = false;
    return again;
}
