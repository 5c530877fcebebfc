// The file services' global: the DOS error word, the critical-error value and
// the system's code beside them.
#include <cstring>

#include "dos/dos.h"

// Keeps the one status object that the file services report through, and turns a code into words
// for a message. Resetting it assigns a fresh DosState, so every field returns to its default.
DosState dos_state;

void reset_dos_state() {
    dos_state = {};
}

const char* dos_error_words(int16_t code, int err) {
    // A nonzero err wins over code, because the system's text is more exact; the switch decides
    // only when err is 0.
    if (err != 0) return std::strerror(err);
    switch (code) {
        case 0:
            return "no error";
        case DOS_FILE_NOT_FOUND:
            return "file not found";
        case DOS_PATH_NOT_FOUND:
            return "path not found";
        case DOS_TOO_MANY_FILES:
            return "too many open files";
        case DOS_ACCESS_DENIED:
            return "access denied";
        case DOS_INVALID_HANDLE:
            return "invalid handle";
        case DOS_NOT_ENOUGH_MEMORY:
            return "not enough memory";
        case CRIT_WRITE_PROTECTED:
            return "write-protected";
        case CRIT_DRIVE_NOT_READY:
            return "device not ready";
        case CRIT_WRITE_FAULT:
            return "write fault";
        case CRIT_READ_FAULT:
            return "read fault";
        default:
            return "general failure";
    }
}
