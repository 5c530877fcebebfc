// The live panel right of the 80 x 25 screen, on a terminal of
// OUTER.panel_min_cols columns or more: what the bytes at the mark, the
// inspected byte or the editor's cursor hold, drawn anew at every move and
// every typed digit. A record window can add the fields of the record under
// the byte through a PanelFieldSource; the panel takes keys (Tab from the
// dump) only while such a source gives lines and takes keys.
#pragma once
#include <cstdint>

#include "inspect/inspect_values.h"

// One line of a record's fields in the panel.
struct PanelFieldLine {
    char text[96] = {};
    bool selected = false;  // the field under the byte: reverse video
    bool bad = false;       // a field that does not decode: the error rendition
};

// What a record window hands the panel; both calls may be null.
struct PanelFieldSource {
    // Fills up to max lines for the record that holds the byte at offset and
    // returns how many; 0 where no layout is loaded or no record holds it.
    int (*lines)(int64_t offset, PanelFieldLine* out, int max) = nullptr;
    // A key while the panel has the keys (as KeyCode); false where it is not
    // the panel's (Tab and Esc give the keys back to the dump before this).
    bool (*take_key)(int key) = nullptr;
};

// The most field lines the panel asks for.
constexpr int PANEL_FIELD_LINES = 64;

struct InspectPanelState {
    bool shown = false;  // values are held for a byte
    int64_t offset = 0;  // the byte's offset in the file
    uint8_t bytes[INSPECT_BYTES] = {};
    int available = 0;
    bool focus = false;  // the panel has the keys
    PanelFieldSource fields;
};
extern InspectPanelState inspect_panel;
void reset_inspect_state();

// True when the terminal is wide enough for the panel.
bool inspect_panel_fits();
// Takes the values of byte `index` of the sector in buffer (as inspect_window
// takes them) and draws the panel where it fits.
void show_inspect_panel(const uint8_t* buffer, int file_bytes, int64_t sector_offset, int index);
// Draws the panel from what it holds (after a resize, or when the keys move).
void draw_inspect_panel();
// Sets the record window's source of field lines (an empty one: none).
void set_panel_field_source(const PanelFieldSource& source);
// True when the panel shows field lines that take keys (Tab goes there).
bool panel_has_keys();
// Tab from the dump: the panel takes the keys while its source gives lines
// and takes keys, until Tab or Esc; returns false (and takes nothing) where it
// has none.
bool panel_takes_keys();
