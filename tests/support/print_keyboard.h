// Keys that arrive only when the program stops to wait for one: the answer to a
// fault dialog, to the letter prompt after a read error, or to any field. The
// keys typed ahead stay in the headless script (keys()); the answers are handed
// out one by one, each when the program reads with nothing waiting. The screen
// is kept as it stood at each such wait.
#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <vector>

#include "platform/headless.h"
#include "platform/video.h"

class AnsweringUser final : public platform::Backend {
  public:
    explicit AnsweringUser(std::initializer_list<int> answers) : answers_(answers) {
        platform::set_backend(this);
    }
    ~AnsweringUser() { platform::set_backend(nullptr); }
    AnsweringUser(const AnsweringUser&) = delete;
    AnsweringUser& operator=(const AnsweringUser&) = delete;

    bool key_waiting() override { return platform::headless().key_waiting(); }
    // A wait with no time-out is a wait for the user, as a read is.
    bool wait_key(int timeout_ms) override {
        if (timeout_ms != platform::kNoTimeout) return key_waiting();
        answer_if_idle();
        return true;
    }
    platform::Key read_key() override {
        answer_if_idle();
        return platform::headless().read_key();
    }
    void bell() override { platform::headless().bell(); }
    void present() override { platform::headless().present(); }
    platform::DosTime time() override { return platform::headless().time(); }
    platform::DosDate date() override { return platform::headless().date(); }

    bool answered_all() const { return answers_.empty(); }
    // The screen at each wait for an answer.
    std::vector<platform::VideoMemory> at_wait;

  private:
    // With nothing typed ahead: keeps the screen and hands out the next answer.
    void answer_if_idle() {
        if (platform::headless().pending() != 0) return;
        at_wait.push_back(platform::video());
        if (answers_.empty()) {
            ADD_FAILURE() << "the program waited for an answer after the last one";
            platform::headless().push_key(27);
            return;
        }
        platform::headless().push_key(answers_.front());
        answers_.pop_front();
    }

    std::deque<int> answers_;
};
