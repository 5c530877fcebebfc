// Headless back-end: video memory only, a scripted key queue, a beep counter and
// a fake clock. A run that needs a key when the script is used up stops at once
// with a clear message instead of hanging.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/backend.h"
#include "platform/video.h"

namespace platform {

class HeadlessBackend final : public Backend {
  public:
    bool key_waiting() override;
    // Like key_waiting, but never taken for a wait on a key that cannot come.
    bool key_pending() override;
    // With no time-out and no key left in the script, the run stops at once.
    bool wait_key(int timeout_ms) override;
    // The next key of the script: a 0 byte and the byte after it (its scan
    // code) make one extended key.
    Key read_key() override;
    void bell() override { ++beeps_; }
    // Keeps a copy of the screen as it was presented.
    void present() override;
    DosTime time() override { return time_; }
    DosDate date() override { return date_; }
    bool unattended() override { return unattended_; }
    void report(const char* line) override;

    // Queues one key: below 1000 a byte, from 1000 on an extended key (0, code - 1000).
    // A 0 byte alone takes the next byte queued as its scan code.
    void push_key(int key);
    // Queues the bytes of one key as read_key hands it out, its character with it.
    void push_key(const Key& key);
    void push_bytes(const char* bytes);
    // Queues characters as a UTF-8 terminal sends them: text in UTF-8, each
    // character beyond ASCII as its CP437 byte (or kTypedBeyondPc) with itself.
    void push_typed(const char* utf8);
    // The keys queued after a pause are typed later: they are not waiting yet when
    // the program next asks, so a drain of typed-ahead keys stops there; once the
    // program has asked (or reads), they arrive.
    void push_pause();
    // The bytes left in the script (an extended key counts two).
    size_t pending() const { return count_; }
    int beeps() const { return beeps_; }
    // How often the screen was presented, and the latest picture.
    int presents() const { return presents_; }
    const VideoMemory& presented() const { return presented_; }
    void set_clock(DosDate d, DosTime t) {
        date_ = d;
        time_ = t;
    }
    void set_unattended(bool on) { unattended_ = on; }
    // Clears keys, beeps, presents, clock, mode and observer.
    void reset();
    // Called each time a key is read, before it is handed over: tests use it
    // to see the screen as it stood while the program waited.
    using ReadObserver = void (*)(void* context);
    void set_read_observer(ReadObserver observer, void* context) {
        observer_ = observer;
        observer_context_ = context;
    }

  private:
    static constexpr size_t kQueue = 8192;
    uint8_t queue_[kQueue] = {};
    char32_t typed_[kQueue] = {};
    void push_byte(uint8_t b, char32_t typed);
    uint8_t take_byte(char32_t& typed);
    size_t head_ = 0;
    size_t count_ = 0;
    // Consecutive "no key" answers with an empty script: a program that keeps
    // asking is waiting for a key that can never come.
    size_t idle_polls_ = 0;
    int beeps_ = 0;
    int presents_ = 0;
    VideoMemory presented_{};
    bool unattended_ = false;
    static constexpr size_t kPauses = 64;
    uint64_t pauses_[kPauses] = {};  // positions in the stream of bytes read
    size_t pause_count_ = 0;
    uint64_t read_seq_ = 0;
    bool at_pause();
    ReadObserver observer_ = nullptr;
    void* observer_context_ = nullptr;
    DosTime time_{};
    DosDate date_{};
};

HeadlessBackend& headless();

}  // namespace platform
