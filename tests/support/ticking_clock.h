// The headless keyboard with a clock that goes on by a tenth of a second each
// time it is read, for tests of the progress of long searches; the message
// area as it stood at every keyboard look, with the tick it was seen at.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "dump_cells.h"
#include "platform/backend.h"
#include "platform/headless.h"
#include "platform/video.h"

class TickingClock final : public platform::Backend {
  public:
    TickingClock() { platform::set_backend(this); }
    ~TickingClock() { platform::set_backend(nullptr); }
    TickingClock(const TickingClock&) = delete;
    TickingClock& operator=(const TickingClock&) = delete;
    bool key_waiting() override { return platform::headless().key_waiting(); }
    bool key_pending() override {
        messages.push_back({ticks, text_of(platform::video(), 19, 54, 80)});
        return platform::headless().key_pending();
    }
    platform::Key read_key() override { return platform::headless().read_key(); }
    void bell() override { platform::headless().bell(); }
    platform::DosTime time() override {
        platform::DosTime t;
        const int cs = 10 * ticks++;
        t.second = static_cast<uint8_t>(cs / 100);
        t.hundredths = static_cast<uint8_t>(cs % 100);
        return t;
    }
    platform::DosDate date() override { return platform::headless().date(); }
    int ticks = 0;
    std::vector<std::pair<int, std::string>> messages;
};
