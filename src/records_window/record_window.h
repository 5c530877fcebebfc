// The record window over the dump (key l): one record of the layout, a line a
// field with its offset, length, type, bytes and value, a bad field in the
// error rendition with its reason, the selected field's bytes in reverse
// video in the dump. A value typed for a field comes back as the bytes to
// put into the editor's buffer.
#pragma once
#include <cstdint>

#include "model/sector.h"
#include "records/record_format.h"

// The copybook's layout (records/record_layout.h), whose FieldType the
// screen's fields (screen/field.h) would meet in a file that includes both.
struct Layout;

// The layout the command line chose and its record type; layout null for none.
struct LayoutChoice {
    const Layout* layout = nullptr;
    int record = 0;
};

// What the window shows: the layout (null when none was given), the record
// type it reads the records as (the window's Tab changes it for the
// session), and the records' format (null: fixed records of the type's
// length from byte 0).
// The bytes of a second file at the same offsets (a compare's OTHER): the
// count read into `into`, 0 past its end or after a failed read.
using OtherFileBytes = int (*)(int64_t offset, uint8_t* into, int count);

struct RecordWindowSetup {
    const Layout* layout = nullptr;
    int record = 0;
    const RecordFormat* format = nullptr;
    // With a second file, the fields whose bytes differ from its bytes stand
    // out, and the detail line gives both values; null: none.
    OtherFileBytes other = nullptr;
};

// The bytes of a value typed for a field: where in the file they go, all in
// one sector.
struct RecordChange {
    bool opened = false;  // false: the window could not open, and a message says why
    bool made = false;
    int64_t offset = 0;
    int count = 0;
    uint8_t bytes[SECTOR_SIZE] = {};
};

// The one line the main screen shows when there is no layout.
constexpr const char* kNoLayoutMessage = "No layout: start with --layout";

// Opens the window for the record that holds byte offset of the viewed file,
// until Esc, which gives the screen back as it was; Enter and a value that
// fits the field end it with the change made. shown is the sector on the
// screen.
RecordChange record_window_from_main_screen(const Sector& shown, int64_t offset,
                                            RecordWindowSetup& setup);
