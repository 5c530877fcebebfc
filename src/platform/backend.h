// The keyboard, bell and clock of the PC, behind one interface with two back-ends:
// the terminal (ncursesw) and the headless one (tests, runs without a terminal).
#pragma once
#include <cstdint>

namespace platform {

struct DosTime {
    uint8_t hour = 0, minute = 0, second = 0, hundredths = 0;
};
struct DosDate {
    uint16_t year = 1980;
    uint8_t month = 1, day = 1;
};

// wait_key's time-out that never passes.
constexpr int kNoTimeout = -1;

// The key byte of a typed character that the PC character set lacks.
constexpr uint8_t kTypedBeyondPc = 0xFF;

class Backend {
  public:
    // DOS 0Bh: is a key waiting? One look that never waits; a terminal back-end
    // shows the screen when no key is waiting.
    virtual bool key_waiting() = 0;
    // Shows the screen and sleeps until a key is waiting (true) or timeout_ms
    // have passed (false; kNoTimeout: never). A back-end with nothing to sleep
    // on answers at once, as key_waiting does.
    virtual bool wait_key(int timeout_ms) {
        (void)timeout_ms;
        return key_waiting();
    }
    // DOS 08h: one byte without echo; blocks until there is one. An extended key
    // arrives as 0 followed by its PC scan code.
    virtual uint8_t read_key() = 0;
    // The character typed with the byte read_key gave last, when it lies beyond
    // ASCII: that byte is then its CP437 byte, or kTypedBeyondPc when the PC set
    // lacks it. 0 for every other byte.
    virtual char32_t typed_char() { return 0; }
    // Is a key waiting, asked by work between two of its pieces (a search between
    // blocks): never waits, and shows the screen first as key_waiting does.
    virtual bool key_pending() { return key_waiting(); }
    virtual void bell() = 0;
    // Brings the user's screen up to date with video memory. Called before
    // anything that may take a while without asking for a key (the printer, a
    // long read), so that the screen never shows an older state meanwhile.
    virtual void present() {}
    virtual DosTime time() = 0;
    virtual DosDate date() = 0;
    // True when nobody is there to answer: messages go to stderr and
    // press-a-key waits return at once.
    virtual bool unattended() { return false; }
    // One message line for an unattended run.
    virtual void report(const char* line) { (void)line; }

  protected:
    ~Backend() = default;
};

// The active back-end; the headless one until something else is set.
Backend& backend();
void set_backend(Backend* b);

}  // namespace platform
