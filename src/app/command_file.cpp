/*
 * Opens the input of a command-line tool and settles how many bytes it holds, falling back on a
 * copy when seeking to the end gives no positive size. The caller must close the handle it gets.
 */
#include "app/command_file.h"

#include <cstdio>

#include "app/shown_argument.h"
#include "dos/dos.h"

int16_t open_command_file(const char* file, const char* what, int64_t* size) {
    const ShownArgument shown(file);
    int16_t handle = dos_open(file, DOS_OPEN_READ);
    if (handle == -1) {
        std::fprintf(stderr, "secview: cannot open %s: %s\n", shown.text(),
                     dos_error_words(dos_state.dos_error, dos_state.last_errno));
        return -1;
    }
    *size = dos_lseek(handle, 0, DOS_SEEK_END);
    if (*size > 0) return handle;
    const int16_t copy = dos_copy_sizeless(handle);
    if (copy >= 0) {
        *size = dos_lseek(copy, 0, DOS_SEEK_END);
        return copy;
    }
    if (dos_state.dos_error == 0 && dos_regular_file(handle)) {
        *size = 0;
        return handle;
    }
    // Taken before dos_close, so that the message tells why the copy failed and not how the close
    // went.
    const int16_t code = dos_state.dos_error;
    const int err = dos_state.last_errno;
    dos_close(handle);
    if (code == 0)
        std::fprintf(stderr, "secview: %s has no size (a device, pipe or socket): cannot %s it\n",
                     shown.text(), what);
    else
        std::fprintf(stderr, "secview: cannot read %s: %s\n", shown.text(),
                     dos_error_words(code, err));
    return -1;
}
