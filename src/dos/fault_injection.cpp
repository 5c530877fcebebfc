// Test seam of the file services: one pending fault per service, taken by the
// next call of that service.
#include "dos/fault_injection.h"

#include <csignal>

#include "dos/fault_seam.h"

namespace {
// Holds pending faults in one shared record: the inject calls fill it and the file services
// consult it as they run. An errno, a refused open or a short write is cleared when taken, a kill
// counts down, and the bad block stays until cleared or replaced.
constexpr int kOps = static_cast<int>(DosOp::Lock) + 1;

struct Injections {
    // Indexed by DosOp, with 0 for nothing pending; Lock must stay the last DosOp, or kOps comes
    // out too small.
    int errno_for[kOps] = {};
    int open_refusal = 0;
    bool short_write = false;
    uint32_t short_count = 0;
    // Negative means no bad block, since 0 is a real offset.
    int64_t bad_block = -1;
    int bad_block_errno = 0;
    int kill_countdown[kOps] = {};
};
Injections g_injected;
}  // namespace

void dos_inject_errno(DosOp op, int err) {
    g_injected.errno_for[static_cast<int>(op)] = err;
}

void dos_inject_open_write_refused(int err) {
    g_injected.open_refusal = err;
}

void dos_inject_short_write(int32_t count) {
    g_injected.short_write = true;
    g_injected.short_count = count > 0 ? static_cast<uint32_t>(count) : 0;
}

void dos_inject_bad_block(int64_t offset, int err) {
    g_injected.bad_block = offset;
    g_injected.bad_block_errno = err;
}

void dos_inject_kill(DosOp op, int nth) {
    g_injected.kill_countdown[static_cast<int>(op)] = nth;
}

void dos_take_injected_kill(DosOp op) {
    int& left = g_injected.kill_countdown[static_cast<int>(op)];
    if (left <= 0) return;
    // With nth 3, two calls pass and the third raises the signal.
    if (--left == 0) std::raise(SIGKILL);
}

void dos_clear_injections() {
    g_injected = {};
}

int dos_take_injected_errno(DosOp op) {
    int& slot = g_injected.errno_for[static_cast<int>(op)];
    int err = slot;
    slot = 0;
    return err;
}

int dos_take_injected_open_refusal() {
    int err = g_injected.open_refusal;
    g_injected.open_refusal = 0;
    return err;
}

bool dos_take_injected_short_write(uint32_t* count) {
    if (!g_injected.short_write) return false;
    g_injected.short_write = false;
    *count = g_injected.short_count;
    return true;
}

uint32_t dos_bad_block_limit(int64_t offset, uint32_t count, int* err) {
    *err = 0;
    const int64_t bad = g_injected.bad_block;
    if (bad < 0 || offset + static_cast<int64_t>(count) <= bad) return count;
    if (offset >= bad + DOS_BAD_BLOCK_SIZE) return count;
    *err = g_injected.bad_block_errno;
    // With the block at 1024, a read of 1024 bytes at 512 may take 512, and one starting at 1100
    // takes 0.
    return offset >= bad ? 0 : static_cast<uint32_t>(bad - offset);
}
