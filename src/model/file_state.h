// The viewed file: its names, the open handle, its size and last sector.
#pragma once
#include <cstdint>

constexpr int NAME_FIELD_LEN = 37;
// The longest name kept whole. The system refuses any name of this many
// characters or more (its limit counts the terminator), so an argument longer
// still, kept as its first NAME_PATH_MAX characters, is refused just as the whole
// argument would be: no name is ever cut into another path.
constexpr int NAME_PATH_MAX = 4096;

struct FileState {
    // The 37-character field with a terminating NUL, blank-filled: what the status
    // line and the headings show of the viewed file's name, and what the file
    // prompt types into.
    char file_name[NAME_FIELD_LEN + 1] = "                                     ";
    // Where names are read as UTF-8: the same field as the characters the name
    // spells, which the file prompt shows.
    char32_t file_name_chars[NAME_FIELD_LEN] = {};
    // The name from the command line keeps the field's filling blanks where it
    // is shown (the status line, the headings); a typed one ends where it ends.
    bool file_name_filled = false;
    // The viewed file's name, whole: the file is opened under it.
    char file_path[NAME_PATH_MAX + 1] = "";
    int16_t file_handle = -1;
    // The size in bytes when the file was opened, and the sector of its last byte.
    int64_t file_size = 0;
    int64_t last_sector = 0;
};
extern FileState files;
