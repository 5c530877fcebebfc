// Start-up and the outer loop: arguments, opening the file, batch mode or the
// browser, closing, and the exit code.
#pragma once
#include <cstdint>

struct FileState {
    // 37-character fields with a terminating NUL, blank-filled.
    char file_name[38] = "                                     ";
    char report_name[38] = "                                     ";
    int16_t report_dest = 0;  // 0 printer, 1 report file (Alt-F4), 2 batch report file
    int16_t file_handle = -1;
    int64_t last_sector = 0;
};
extern FileState files;

constexpr int NAME_FIELD_LEN = 37;

// Copies argument text into a name field: at most 37 characters at its front.
void copy_name_argument(char* field, const char* arg);
// Length of a name field's file name: up to its first blank or NUL.
int name_length(const char* field);
// The file name of a field as a NUL-terminated string (cut at the first blank).
void name_to_path(const char* field, char* path, int size);

// Runs the program; argc/argv are the command-line arguments after the program
// name. Returns the exit code.
int run_secview(int argc, const char* const* argv);
