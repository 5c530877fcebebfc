/*
 * A scripted byte queue stands in for the keyboard and plain video memory for the screen, behind
 * the one active back-end that backend() hands out. The push functions reduce keys to bytes in a
 * ring, with the typed character beside each. The read side removes them through take_byte, which
 * also advances read_seq_, the stream position that pauses are matched against. When the script is
 * used up, a blocking read aborts the process, or returns key 27 if unattended.
 */
#include "platform/headless.h"

#include <cstdio>
#include <cstdlib>

#include "platform/cp437.h"

namespace platform {

namespace {
HeadlessBackend g_headless;
Backend* g_active = &g_headless;
}  // namespace

Backend& backend() {
    return *g_active;
}
// Null goes back to the headless back-end. Only the pointer is kept, so b must outlive its use
// here.
void set_backend(Backend* b) {
    g_active = b ? b : &g_headless;
}
HeadlessBackend& headless() {
    return g_headless;
}

namespace {
// Far more polls than any run makes between two keys while it works (a print run
// asks once a line), and reached in well under a second by a waiting loop.
constexpr size_t kIdlePollLimit = 1000000;

[[noreturn]] void keys_ran_out() {
    std::fprintf(stderr,
                 "headless keyboard: the scripted keys ran out while the program "
                 "waited for a key\n");
    std::abort();
}
}  // namespace

// A match uses the pause up, so the next call at the same position finds the keys arrived. The
// last entry fills the gap, as order does not matter.
bool HeadlessBackend::at_pause() {
    for (size_t i = 0; i < pause_count_; ++i) {
        if (pauses_[i] == read_seq_) {
            pauses_[i] = pauses_[--pause_count_];
            return true;
        }
    }
    return false;
}

void HeadlessBackend::push_pause() {
    if (pause_count_ == kPauses) {
        std::fprintf(stderr, "headless keyboard: too many pauses in the key script\n");
        std::abort();
    }
    // With 3 bytes read and 2 still queued this stores 5, so the pause falls before the sixth
    // byte.
    pauses_[pause_count_++] = read_seq_ + count_;
}

bool HeadlessBackend::key_waiting() {
    if (count_ > 0 && at_pause()) return false;
    if (count_ > 0) {
        idle_polls_ = 0;
        return true;
    }
    if (!unattended_ && ++idle_polls_ >= kIdlePollLimit) keys_ran_out();
    return false;
}

bool HeadlessBackend::key_pending() {
    if (count_ > 0 && at_pause()) return false;
    return count_ > 0;
}

bool HeadlessBackend::wait_key(int timeout_ms) {
    if (timeout_ms != kNoTimeout) return key_waiting();
    at_pause();  // the keys typed later come while it waits
    if (count_ > 0 || unattended_) return count_ > 0;
    keys_ran_out();
}

uint8_t HeadlessBackend::take_byte(char32_t& typed) {
    const uint8_t b = queue_[head_];
    typed = typed_[head_];
    head_ = (head_ + 1) % kQueue;
    --count_;
    ++read_seq_;
    return b;
}

Key HeadlessBackend::read_key() {
    idle_polls_ = 0;
    at_pause();
    // Runs before the empty check, so keys the observer queues can still serve this read.
    if (observer_) observer_(observer_context_);
    if (count_ == 0) {
        if (unattended_) return Key{27};
        keys_ran_out();
    }
    Key key;
    key.byte = take_byte(key.typed);
    if (key.byte != 0) return key;
    at_pause();  // a script may give the scan code as a key of its own
    if (count_ == 0) {
        if (unattended_) return Key{27};
        keys_ran_out();
    }
    char32_t none = 0;
    key.scan = take_byte(none);
    return key;
}

void HeadlessBackend::push_byte(uint8_t b, char32_t typed) {
    if (count_ == kQueue) {
        std::fprintf(stderr, "headless keyboard: key script too long\n");
        std::abort();
    }
    // Wraps round the ring: head_ 8190 with 5 bytes queued writes at index 3.
    queue_[(head_ + count_) % kQueue] = b;
    typed_[(head_ + count_) % kQueue] = typed;
    ++count_;
}

void HeadlessBackend::push_key(int key) {
    // 1059 becomes the bytes 0 and 59.
    if (key >= 1000) {
        push_key(Key{0, static_cast<uint8_t>(key - 1000)});
    } else {
        push_byte(static_cast<uint8_t>(key), 0);  // 0 alone: its scan code comes next
    }
}

void HeadlessBackend::push_key(const Key& key) {
    push_byte(key.byte, key.typed);
    if (key.byte == 0) push_byte(key.scan, 0);
}

void HeadlessBackend::push_bytes(const char* bytes) {
    for (; *bytes; ++bytes) push_key(static_cast<uint8_t>(*bytes));
}

void HeadlessBackend::push_typed(const char* utf8) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p) {
        const int n = *p < 0x80 ? 1 : *p < 0xE0 ? 2 : *p < 0xF0 ? 3 : 4;
        // Keeps the lead byte's payload bits: C3 A9 gives 3, then 3 << 6 | 29h = E9h. Both loops
        // stop at the terminator if a sequence is cut short.
        char32_t c = n == 1 ? *p : *p & (0x3F >> (n - 1));
        for (int i = 1; i < n && p[i]; ++i) c = c << 6 | (p[i] & 0x3F);
        for (int i = 0; i < n && *p; ++i) ++p;
        if (c < 0x80) {
            push_key(static_cast<int>(c));
            continue;
        }
        const int pc = cp437_from_typed(c);
        push_key(Key{pc < 0 ? kTypedBeyondPc : static_cast<uint8_t>(pc), 0, c});
    }
}

void HeadlessBackend::present() {
    ++presents_;
    presented_ = video();
}

void HeadlessBackend::report(const char* line) {
    std::fprintf(stderr, "%s\n", line);
}

void HeadlessBackend::reset() {
    head_ = count_ = 0;
    idle_polls_ = 0;
    pause_count_ = 0;
    // Pauses hold absolute positions, so they are dropped together with the count they refer to.
    read_seq_ = 0;
    observer_ = nullptr;
    observer_context_ = nullptr;
    beeps_ = 0;
    presents_ = 0;
    presented_ = VideoMemory{};
    unattended_ = false;
    time_ = DosTime{};
    date_ = DosDate{};
}

}  // namespace platform
