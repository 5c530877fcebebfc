// The scan's error messages: the text and the DOS error word as four hex
// digits at the message area, blinking, a beep and the letter prompt. A batch
// run without a terminal tells a failure that the system reported on stderr
// as the command line words it, what failed, the file and the system's words
// ("secview: cannot create r/x.rep: No such file or directory"); any other
// message as the screen shows it.
#pragma once
#include <cstdint>

// "Error Creating File - ", "Error Reading File -lseek:", "Error Reading File ";
// failed ("cannot create", "error reading") and name for the line on stderr.
void show_scan_error(const char* text, const char* failed, const char* name);
// "Error on write " for the report name: the beep comes before the message.
void show_write_error(const char* name);
// "Error Creating File - 0005" (access denied) when the report's name is the
// viewed file's; unattended, the line on stderr says so in words.
void show_report_is_viewed_file();
// The same when the report's name is the journal of write-backs.
void show_report_is_journal();
// "Error on write 001F" when the pipe or FIFO of the report has no reader any
// more; unattended, the line on stderr says "broken pipe" in words.
void show_broken_pipe();
// "Error Creating File - 0050" (file exists) when the report's name holds a
// file that is no report.
void show_report_not_replaced();
// A batch report of the file name cut short: "Error Reading File " with the
// code and the sector of the first byte not read, over the whole message row
// (MAIN_SCREEN.message_line), a beep and the letter prompt (unattended, the line goes to stderr,
// with the system's words for err where the read failed).
void show_report_cut(int64_t sector, int16_t code, int err, const char* name);
// A chosen format's chain of records broken at offset (the descriptor's, or a
// fixed record's first byte), why in a few words: "Bad record at 0007D0 -
// length below 4" over the whole message row, a beep and the letter prompt
// (unattended, the line goes to stderr with the file's name).
void show_record_chain_broken(int64_t offset, const char* why, const char* name);
