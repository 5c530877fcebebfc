// The names of the viewed file and of the report: kept whole for opening and
// creating, and shown in the 37-character field.
#pragma once
#include <cstddef>

// Copies a name whole into a buffer of NAME_PATH_MAX + 1 bytes.
void set_path(char* path, const char* name);
// Makes name the viewed file's: whole in file_path, and as shown in file_name
// (and file_name_chars, where names are read as UTF-8), filled to the field's
// width where it is shown.
void set_viewed_name(const char* name);
// The name as its 37-character field shows it: at the front, blank-filled. A
// longer name shows the cut mark '<' and then its last 36 characters, so that
// the file's own name stays in sight.
void name_to_field(const char* name, char* field);
// The same for a name read as UTF-8, in characters: a byte that is not valid
// UTF-8 becomes '?', and a long name is cut at a whole character.
void name_to_chars(const char* name, char32_t* field);
// The name as NAME_FIELD_LEN columns of the screen show it, in characters
// (a byte that is not valid UTF-8 becomes '?'), into shown (NAME_FIELD_LEN
// entries): the whole name when its columns (char_cells) fit, else the cut
// mark '<' and the longest end of the name that fits beside it, with a blank
// after the mark where a character two columns wide stood across the cut.
// Returns the number of characters; their columns never pass NAME_FIELD_LEN.
int name_in_columns(const char* name, char32_t* shown);
// Length of a typed name in its field: up to its first blank or NUL.
int name_length(const char* field);
int name_length(const char32_t* field);

// Copies text into out (size bytes, at least 1) so that no byte of it can act
// on a terminal or printer: every byte below 20h and 7Fh becomes '?'. With
// utf8, a well-formed UTF-8 letter stays whole, and a byte of no valid
// sequence (or a C1 control, U+0080 to U+009F) becomes '?'; without it, bytes
// from 80h on pass. A text that does not fit is cut at a whole character.
// Returns out.
const char* printable_text(const char* text, char* out, size_t size, bool utf8);
