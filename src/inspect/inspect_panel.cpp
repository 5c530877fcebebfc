/*
 * Draws a column of decoded values beside the main screen and lends it the keyboard when a record
 * window's source wants keys. show_inspect_panel stores the bytes and their offset in the shared
 * inspect_panel state, and each redraw decodes that stored copy again, so a resize needs no
 * buffer. Drawing clears the area, then passes one PanelFlow through the values and the field
 * lines, so the fields continue where the values stop. Field lines are not stored: the source is
 * asked again, with the held offset, at each drawing.
 */
#include "inspect/inspect_panel.h"

#include <cstdio>

#include "inspect/inspect_bytes.h"
#include "model/charset.h"
#include "screen/key_codes.h"
#include "screen/keyboard.h"
#include "screen/outer_draw.h"
#include "screen/prompts.h"
#include "screen/screen_layout.h"

namespace {

// A panel column is started only where this many columns of it show.
constexpr int kNarrowestColumn = 30;

// Where the panel's lines go: down the rows beside the 80 x 25 screen, then
// those below the program's own line, then the next column to the right.
struct PanelFlow {
    int16_t row = OUTER.panel_first_row;
    int16_t col = OUTER.panel_left;
    bool full = false;

    void next() {
        ++row;
        if (row == OUTER.line_row) ++row;
        if (row <= outer_rows()) return;
        row = OUTER.panel_first_row;
        col = static_cast<int16_t>(col + OUTER.panel_column_width);
        // The last of the 30 columns must still be on the terminal: at 140 columns a start at 111
        // passes (111 + 29 = 140), a start at 112 sets full.
        full = col + kNarrowestColumn - 1 > outer_cols();
    }
    int last_col() const {
        // One column short of the next start, so neighbouring columns keep a blank between them.
        const int end = col + OUTER.panel_column_width - 2;
        return end < outer_cols() ? end : outer_cols();
    }
};

void put_line(PanelFlow& flow, const char* text, uint8_t attr) {
    // Lines that find no room are dropped here, so callers need not count rows.
    if (flow.full) return;
    outer_put_text({flow.row, flow.col}, text, attr, flow.last_col());
    flow.next();
}

void draw_values(PanelFlow& flow) {
    const InspectPanelState& p = inspect_panel;
    InspectReport report;
    inspect_bytes({p.bytes, p.available, p.offset, charset.ebcdic_to_ascii}, report);
    const auto v = [&](InspectField f) { return report.entries[f].value; };
    char line[128];
    std::snprintf(line, sizeof line, "Offset %.39sh (%.39s)", v(FIELD_OFFSET_HEX), v(FIELD_OFFSET));
    put_line(flow, line, outer_attribute(DUMP_OFFSET));
    std::snprintf(line, sizeof line, "sector %.39s byte %.39sh", v(FIELD_SECTOR),
                  v(FIELD_SECTOR_BYTE_HEX));
    put_line(flow, line, outer_attribute(DUMP_OFFSET));
    const uint8_t text = outer_attribute(DIALOG_TEXT);
    for (int f = FIELD_INT8; f < INSPECT_FIELD_COUNT; ++f) {
        const InspectEntry& e = report.entries[f];
        std::snprintf(line, sizeof line, "%-*.39s %.39s", OUTER.panel_name_width, e.name, e.value);
        put_line(flow, line, text);
    }
}

void draw_fields(PanelFlow& flow) {
    const InspectPanelState& p = inspect_panel;
    if (!p.fields.lines) return;
    // Static, so entries keep what the last drawing left: a source has to set all three members of
    // every line it returns.
    constinit static PanelFieldLine lines[PANEL_FIELD_LINES];
    const int n = p.fields.lines(p.offset, lines, PANEL_FIELD_LINES);
    if (n <= 0) return;
    put_line(flow, "", outer_attribute(DIALOG_TEXT));
    for (int i = 0; i < n && i < PANEL_FIELD_LINES; ++i) {
        uint8_t attr = outer_attribute(lines[i].bad ? ERROR_MESSAGE : DIALOG_TEXT);
        // Under focus the selection hides the error rendition of a bad field.
        if (lines[i].selected && p.focus) attr = outer_attribute(INSPECTED_BYTE);
        put_line(flow, lines[i].text, attr);
    }
}

bool has_field_lines() {
    const InspectPanelState& p = inspect_panel;
    if (!p.fields.lines || !p.fields.take_key) return false;
    PanelFieldLine one[1];
    return p.fields.lines(p.offset, one, 1) > 0;
}

}  // namespace

bool inspect_panel_fits() {
    return outer_cols() >= OUTER.panel_min_cols;
}

void show_inspect_panel(const uint8_t* buffer, int file_bytes, int64_t sector_offset, int index) {
    InspectPanelState& p = inspect_panel;
    p.available = gather_inspect_bytes(buffer, file_bytes, sector_offset, index, p.bytes);
    p.offset = sector_offset + index;
    // Set even where the panel does not fit, so a redraw after the terminal grows has values to
    // show.
    p.shown = true;
    draw_inspect_panel();
}

void draw_inspect_panel() {
    if (!inspect_panel_fits()) return;
    // The program's own line runs across the whole width, between the two.
    const int16_t right = static_cast<int16_t>(outer_cols());
    outer_clear({OUTER.panel_first_row, OUTER.panel_left, WHOLE_SCREEN.bottom, right});
    outer_clear(
        {OUTER.sectors_first_row, OUTER.panel_left, static_cast<int16_t>(outer_rows()), right});
    if (!inspect_panel.shown) return;
    PanelFlow flow;
    draw_values(flow);
    draw_fields(flow);
}

void set_panel_field_source(const PanelFieldSource& source) {
    inspect_panel.fields = source;
}

bool panel_has_keys() {
    return inspect_panel_fits() && has_field_lines();
}

bool panel_takes_keys() {
    // This check also ensures that take_key is not null when the loop starts.
    if (!panel_has_keys()) return false;
    InspectPanelState& p = inspect_panel;
    p.focus = true;
    draw_inspect_panel();
    for (;;) {
        const KeyCode key = read_key_code();
        if (key == KEY_TAB || key == KEY_ESC) break;
        if (!p.fields.take_key(key)) beep(1);
        // Redrawn after refused keys too, since the source's lines are fetched only by drawing.
        draw_inspect_panel();
    }
    p.focus = false;
    draw_inspect_panel();
    return true;
}
