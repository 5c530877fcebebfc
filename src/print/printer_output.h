// Every printed line goes through print_line, which handles printer faults with
// the user and reads the keys typed meanwhile.
#pragma once
#include <cstdint>

// The buffer a printed line is made in: 80 columns, the line end and the
// terminator.
constexpr int PRINT_LINE_SIZE = 82;

// 0 when all bytes were sent, else -1 out of paper, -2 I/O error, -3 time-out.
// chars (nullptr: none) gives beside each byte of text the character it stands
// for where the printer takes UTF-8 (see platform::PrinterPort::send_text).
int16_t prn_puts(const char* text, const char32_t* chars = nullptr);
// Maps a masked printer status (bits 5, 3, 0) to the result code of prn_puts.
int16_t printer_status_code(uint8_t status);
// The dialog message for a result code.
const char* printer_message(int16_t code);
// Sends line, with chars as for prn_puts. Returns 1 when the user voided the
// output, else 0.
int16_t print_line(const char* line, const char32_t* chars = nullptr);
// Sends text, a heading with a file name as heading_name gives it: in one line
// where it fits in PRINT_LINE_SIZE, as it always does without UTF-8 names, else
// in lines cut at whole characters. Where names are read as
// UTF-8 (utf8_names), a printer that takes UTF-8 gets the text as it stands;
// else as print_line. Returns 1 when the user voided the output, else 0.
int16_t print_heading_line(const char* text, bool utf8_names);
// Ends the print job at the printer. A printer that does not finish with it in
// time, or fails with it, brings up the fault dialog: any key but Esc waits
// again, Esc gives the job up; Esc while it waits gives the job up at once.
// Returns false when the user gave it up, else true.
bool end_print_job();

// Where the printer writes, as the program's own line names it.
const char* print_destination_name();
