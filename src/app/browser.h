// The sector browser: the main screen and its key loop.
#pragma once

#include "records/record_format.h"
#include "records_window/record_window.h"
#include "screen/keyboard.h"

// Returns the key that left it: KEY_ESC to end, KEY_F1 for a different file.
// records: the format the scans walk (null: the records packed into sectors)
// and the record window reads; layout: the record window's (null: none).
KeyCode browse_sectors(const RecordFormat* records = nullptr, const LayoutChoice* layout = nullptr);
// The status line at the cursor, in green: "FILE: name  MODE: EBCDIC" or "ASCII ".
void write_status_line();
// Its first part, "FILE: name  MODE: ", in the current rendition.
void put_status_name();
