// The terminal back-end's two ways of asking for a key: one look that never
// waits (a print run asks between lines), and a wait that sleeps in the kernel
// until a key comes or a time-out passes (a prompt with no clock to tick has
// none). The terminal is brought up to date only when no key is waiting, so a
// burst of keys (a paste, a held key) is drawn once, when it is used up.
#pragma once
#include <cstdint>

namespace platform {

// What the waits need from the terminal back-end.
class KeySource {
  public:
    // A decoded key is waiting.
    virtual bool has_key() = 0;
    // Reads and decodes what input there is, waiting up to timeout_ms for it
    // (0: only looks; -1: no time-out). It may come back with no key: input
    // that means no key, or a resize.
    virtual void take_input(int timeout_ms) = 0;
    // Brings the terminal up to date with video memory.
    virtual void present() = 0;
    // A monotonic clock in ms.
    virtual uint64_t now_ms() = 0;

  protected:
    ~KeySource() = default;
};

// After a read of input fd that gave nothing (read_errno is errno as the read
// left it): true when no key can come any more, because the terminal was
// closed or hung up, or its reads fail; false for a time-out or a signal.
bool input_gone(int fd, int read_errno);

// One look for a key; presents the screen when there is none.
bool look_for_key(KeySource& in);
// Presents the screen and waits until a key is waiting (true) or timeout_ms
// have passed (false); timeout_ms -1 waits for as long as it takes.
bool wait_for_key(KeySource& in, int timeout_ms);

}  // namespace platform
