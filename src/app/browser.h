// The sector browser: the main screen and its key loop.
#pragma once

void browse_sectors();
// The status line at the cursor, in green: "FILE: name  MODE: EBCDIC" or "ASCII ".
void write_status_line();
// Its first part, "FILE: name  MODE: ", in the current rendition.
void put_status_name();
