// The 37-character name fields and the file names taken from them.
#include <cstring>

#include "core/startup.h"

// Adds no NUL and leaves the rest of the field alone, so a field not blank beforehand keeps its
// old tail.
void copy_name_argument(char* field, const char* arg) {
    size_t n = std::strlen(arg);
    if (n > NAME_FIELD_LEN) n = NAME_FIELD_LEN;
    std::memcpy(field, arg, n);
}

int name_length(const char* field) {
    int n = 0;
    while (n < NAME_FIELD_LEN && field[n] != ' ' && field[n] != '\0') ++n;
    return n;
}

void name_to_path(const char* field, char* path, int size) {
    if (size <= 0) return;
    int n = name_length(field);
    // Leaves room for the NUL: with size 8, a 12-character name is cut to 7.
    if (n > size - 1) n = size - 1;
    std::memcpy(path, field, static_cast<size_t>(n));
    path[n] = '\0';
}
