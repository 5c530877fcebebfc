// The one file the printer port never writes into: the viewed file, kept by its
// device and inode.
#include <sys/stat.h>

#include "platform/printer/printer_port.h"

namespace platform {

namespace {
struct Protected {
    bool set = false;
    dev_t dev = 0;
    ino_t ino = 0;
};
Protected g_protected;
}  // namespace

void printer_protect_file(int fd) {
    struct stat st {};
    g_protected = {};
    if (fd >= 0 && fstat(fd, &st) == 0) g_protected = {true, st.st_dev, st.st_ino};
}

bool printer_protected(int fd) {
    struct stat st {};
    return g_protected.set && fstat(fd, &st) == 0 && st.st_dev == g_protected.dev &&
           st.st_ino == g_protected.ino;
}

}  // namespace platform
