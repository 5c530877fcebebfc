// LD_PRELOAD shim for the shell tests: a bad block, or an early end, in one
// file, at a chosen offset, for the program's read, pread and pread64.
//
//   SHIM_FAIL_FILE   the file (matched by device and inode, so any name works)
//   SHIM_FAIL_AT     the offset, in decimal
//   SHIM_FAIL_ERRNO  the errno of the 512 bytes from there (5, EIO, a bad block);
//                    0: the file reads as if it ended there (cut short)
//
// A read that reaches the offset gives the bytes before it; one that starts in
// the bad block fails; one after it goes through.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

constexpr off_t kBadBlock = 512;

struct Fault {
    bool armed = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t at = 0;
    int err = 0;
};

const Fault& fault() {
    static const Fault f = [] {
        Fault r;
        const char* file = std::getenv("SHIM_FAIL_FILE");
        const char* at = std::getenv("SHIM_FAIL_AT");
        const char* err = std::getenv("SHIM_FAIL_ERRNO");
        struct stat st;
        if (file == nullptr || at == nullptr || stat(file, &st) != 0) return r;
        r.armed = true;
        r.dev = st.st_dev;
        r.ino = st.st_ino;
        r.at = static_cast<off_t>(std::strtoll(at, nullptr, 10));
        r.err = err != nullptr ? std::atoi(err) : EIO;
        return r;
    }();
    return f;
}

// The bytes a read of count at offset may give (count when the fault is not in
// its way); -1 with errno set when it fails at once.
ssize_t allowed(int fd, off_t offset, size_t count) {
    const Fault& f = fault();
    struct stat st;
    if (!f.armed || offset < 0 || fstat(fd, &st) != 0 || st.st_dev != f.dev || st.st_ino != f.ino)
        return static_cast<ssize_t>(count);
    if (offset + static_cast<off_t>(count) <= f.at) return static_cast<ssize_t>(count);
    if (offset < f.at) return static_cast<ssize_t>(f.at - offset);
    if (f.err == 0) return 0;
    if (offset >= f.at + kBadBlock) return static_cast<ssize_t>(count);
    errno = f.err;
    return -1;
}

template <typename Fn>
Fn next(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

ssize_t pread64(int fd, void* buf, size_t count, off_t offset) {
    static auto real = next<ssize_t (*)(int, void*, size_t, off_t)>("pread64");
    const ssize_t n = allowed(fd, offset, count);
    if (n <= 0) return n;
    return real(fd, buf, static_cast<size_t>(n), offset);
}

ssize_t pread(int fd, void* buf, size_t count, off_t offset) {
    return pread64(fd, buf, count, offset);
}

ssize_t read(int fd, void* buf, size_t count) {
    static auto real = next<ssize_t (*)(int, void*, size_t)>("read");
    if (fault().armed) {
        const off_t at = lseek(fd, 0, SEEK_CUR);
        if (at >= 0) {
            const ssize_t n = allowed(fd, at, count);
            if (n <= 0) return n;
            count = static_cast<size_t>(n);
        }
    }
    return real(fd, buf, count);
}
}
