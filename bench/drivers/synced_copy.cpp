// The fastest synced writer of a file that the scan's bench knows: copies SRC
// to DST in 1 MiB pieces the way the batch scan stores its report (each
// piece's disk space reserved before it is written; a second thread starts
// the write-back of the whole pages written so far while the first writes on,
// so that the writer never waits for the device's queue; fdatasync at the
// end), with nothing to format. Its time is what putting the report's bytes
// on this disk costs.
//   synced_copy SRC DST
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

constexpr size_t kPiece = 1 << 20;
constexpr off_t kPage = 4096;
char piece[kPiece];
std::atomic<off_t> written{0};
std::atomic<bool> done{false};
// Moves after every piece written and at the end: the second thread sleeps
// on it while there is nothing new to start.
std::atomic<uint32_t> moves{0};

void moved() {
    moves.fetch_add(1);
    moves.notify_one();
}

// Starts the write-back of the whole pages written since its last round.
void start_write_back(int out) {
    off_t flushed = 0;
    for (;;) {
        const uint32_t seen = moves.load();
        const bool last = done.load();
        const off_t whole = written.load() & ~(kPage - 1);
        if (whole > flushed) {
            (void)sync_file_range(out, flushed, whole - flushed, SYNC_FILE_RANGE_WRITE);
            flushed = whole;
        } else if (last) {
            return;
        } else {
            moves.wait(seen);
        }
    }
}

[[noreturn]] void fail(const char* what, const char* name) {
    std::fprintf(stderr, "synced_copy: %s %s: %s\n", what, name, std::strerror(errno));
    std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: synced_copy SRC DST\n");
        return 2;
    }
    const int in = open(argv[1], O_RDONLY);
    if (in < 0) fail("cannot open", argv[1]);
    const int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (out < 0) fail("cannot create", argv[2]);
    std::thread flusher(start_write_back, out);
    for (;;) {
        const ssize_t got = read(in, piece, kPiece);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) fail("cannot read", argv[1]);
        if (got == 0) break;
        (void)fallocate(out, FALLOC_FL_KEEP_SIZE, written.load(), got);
        for (ssize_t at = 0; at < got;) {
            const ssize_t put = write(out, piece + at, static_cast<size_t>(got - at));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) fail("cannot write", argv[2]);
            at += put;
        }
        written.fetch_add(got);
        moved();
    }
    done.store(true);
    moved();
    flusher.join();
    if (fdatasync(out) != 0) fail("cannot sync", argv[2]);
    if (close(out) != 0) fail("cannot close", argv[2]);
    close(in);
    return 0;
}
