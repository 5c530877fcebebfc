// The names of the viewed file and of the report: kept whole for opening and
// creating, and shown in the 37-character field.
#include "model/names.h"

#include <cstring>

#include "model/file_state.h"

void set_path(char* path, const char* name) {
    size_t n = std::strlen(name);
    if (n > NAME_PATH_MAX) n = NAME_PATH_MAX;
    std::memcpy(path, name, n);
    path[n] = '\0';
}

void set_viewed_name(const char* name) {
    set_path(files.file_path, name);
    name_to_field(files.file_path, files.file_name);
}

void name_to_field(const char* name, char* field) {
    const size_t n = std::strlen(name);
    std::memset(field, ' ', NAME_FIELD_LEN);
    field[NAME_FIELD_LEN] = '\0';
    if (n <= NAME_FIELD_LEN) {
        std::memcpy(field, name, n);
        return;
    }
    field[0] = '<';
    std::memcpy(field + 1, name + n - (NAME_FIELD_LEN - 1), NAME_FIELD_LEN - 1);
}

int name_length(const char* field) {
    int n = 0;
    while (n < NAME_FIELD_LEN && field[n] != ' ' && field[n] != '\0') ++n;
    return n;
}
