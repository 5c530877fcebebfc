// LD_PRELOAD shim for the shell tests: the first fdatasync removes the folder
// named in SECVIEW_SHIM_REMOVE_DIR (its files, then the folder), as a user or
// a clean-up job might while a report is being written.
#include <dirent.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

void remove_folder(const char* dir) {
    DIR* d = opendir(dir);
    if (d == nullptr) return;
    while (dirent* e = readdir(d)) {
        char path[4096];
        std::snprintf(path, sizeof path, "%s/%s", dir, e->d_name);
        if (e->d_name[0] != '.' || (e->d_name[1] != '\0' && e->d_name[1] != '.')) unlink(path);
    }
    closedir(d);
    rmdir(dir);
}

}  // namespace

extern "C" int fdatasync(int fd) {
    static bool done = false;
    const char* dir = std::getenv("SECVIEW_SHIM_REMOVE_DIR");
    if (!done && dir != nullptr) remove_folder(dir);
    done = true;
    using Real = int (*)(int);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "fdatasync"));
    return real(fd);
}
