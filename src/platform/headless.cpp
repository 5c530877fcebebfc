#include "platform/headless.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
HeadlessBackend g_headless;
Backend* g_active = &g_headless;
}  // namespace

Backend& backend() { return *g_active; }
void set_backend(Backend* b) { g_active = b ? b : &g_headless; }
HeadlessBackend& headless() { return g_headless; }

bool HeadlessBackend::key_waiting() { return count_ > 0; }

uint8_t HeadlessBackend::read_key() {
    if (count_ == 0) {
        if (unattended_) return 27;
        std::fprintf(stderr,
                     "headless keyboard: the scripted keys ran out while the program "
                     "waited for a key\n");
        std::abort();
    }
    uint8_t b = queue_[head_];
    head_ = (head_ + 1) % kQueue;
    --count_;
    return b;
}

void HeadlessBackend::push_key(int key) {
    auto push = [this](uint8_t b) {
        if (count_ == kQueue) {
            std::fprintf(stderr, "headless keyboard: key script too long\n");
            std::abort();
        }
        queue_[(head_ + count_) % kQueue] = b;
        ++count_;
    };
    if (key >= 1000) {
        push(0);
        push(static_cast<uint8_t>(key - 1000));
    } else {
        push(static_cast<uint8_t>(key));
    }
}

void HeadlessBackend::push_bytes(const char* bytes) {
    for (; *bytes; ++bytes) push_key(static_cast<uint8_t>(*bytes));
}

void HeadlessBackend::report(const char* line) { std::fprintf(stderr, "%s\n", line); }

void HeadlessBackend::reset() {
    head_ = count_ = 0;
    beeps_ = 0;
    unattended_ = false;
    time_ = DosTime{};
    date_ = DosDate{};
}

}  // namespace platform
