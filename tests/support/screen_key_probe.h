// A keyboard that plays the headless script and keeps a copy of the video memory
// each time a key is found waiting, so that tests can see the screen (cursor,
// messages, echoed characters) as it stood when each key was read.
#pragma once
#include <vector>

#include "platform/headless.h"
#include "platform/video.h"

class ScreenKeyProbe final : public platform::Backend {
  public:
    ScreenKeyProbe() { platform::set_backend(this); }
    ~ScreenKeyProbe() { platform::set_backend(nullptr); }
    ScreenKeyProbe(const ScreenKeyProbe&) = delete;
    ScreenKeyProbe& operator=(const ScreenKeyProbe&) = delete;

    bool key_waiting() override {
        const bool waiting = platform::headless().key_waiting();
        if (waiting) at_key.push_back(platform::video());
        return waiting;
    }
    platform::Key read_key() override { return platform::headless().read_key(); }
    void bell() override { platform::headless().bell(); }
    platform::DosTime time() override { return platform::headless().time(); }
    platform::DosDate date() override { return platform::headless().date(); }

    // The screen when each key (its first byte) was about to be read.
    std::vector<platform::VideoMemory> at_key;
};
