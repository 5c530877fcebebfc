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

// One key as the PC's keyboard gave it: a character byte, or the byte 0 with an
// extended key's scan code. A character typed beyond ASCII comes with the key:
// its byte is then the character's CP437 byte, or kTypedBeyondPc when the PC
// set lacks it. Key{} (0 with scan code 0) is no key at all.
struct Key {
    uint8_t byte = 0;
    uint8_t scan = 0;    // with byte 0: the extended key's scan code
    char32_t typed = 0;  // the character typed when it lies beyond ASCII, else 0
    constexpr bool is_key() const { return byte != 0 || scan != 0; }
};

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
    // DOS 08h: one key without echo; blocks until there is one. An extended key
    // comes whole, its 0 byte with its scan code.
    virtual Key read_key() = 0;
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
