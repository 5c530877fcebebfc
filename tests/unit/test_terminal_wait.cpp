// The terminal's waits for a key, on a scripted input: a look never waits, a wait
// sleeps in one call for as long as it may, and the screen is brought up to date
// only when no key is waiting. And when input that gave nothing means that the
// terminal has gone for good.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <vector>

#include "platform/terminal/terminal_wait.h"

using platform::look_for_key;
using platform::wait_for_key;

namespace {

// Input as a script of arrivals, one per take_input: a key, nothing within
// the time-out (the fake clock moves on by it), or an event that is no key.
enum class Arrival { Key, Nothing, NoKey };

struct FakeTerminal final : platform::KeySource {
    std::deque<Arrival> script;
    int keys = 0;               // decoded keys not read yet
    int presents = 0;           // times the screen was brought up to date
    std::vector<int> timeouts;  // the time-out of each take_input
    uint64_t clock = 1000;
    int keys_read = 0;

    bool has_key() override { return keys > 0; }
    void take_input(int timeout_ms) override {
        timeouts.push_back(timeout_ms);
        if (script.empty()) {
            // The real input would block here for ever.
            EXPECT_NE(timeout_ms, -1) << "waited for input the script does not have";
            clock += uint64_t(timeout_ms > 0 ? timeout_ms : 0);
            return;
        }
        const Arrival a = script.front();
        script.pop_front();
        if (a == Arrival::Key) ++keys;
        if (a == Arrival::Nothing) clock += uint64_t(timeout_ms > 0 ? timeout_ms : 0);
    }
    void present() override { ++presents; }
    uint64_t now_ms() override { return clock; }

    void read_one() {
        ASSERT_GT(keys, 0);
        --keys;
        ++keys_read;
    }
};

TEST(TerminalWait, LookIsOneNonBlockingTry) {
    struct Case {
        const char* what;
        std::deque<Arrival> script;
        bool found;
        int presents;
    };
    const Case cases[] = {
        {"nothing there", {}, false, 1},
        {"a key there", {Arrival::Key}, true, 0},
        {"input that is no key", {Arrival::NoKey}, false, 1},
    };
    for (const Case& c : cases) {
        FakeTerminal t;
        t.script = c.script;
        EXPECT_EQ(look_for_key(t), c.found) << c.what;
        EXPECT_EQ(t.timeouts, std::vector<int>{0}) << c.what;
        EXPECT_EQ(t.presents, c.presents) << c.what;
    }
}

TEST(TerminalWait, KeyAlreadyDecodedNeedsNoInputNorPicture) {
    FakeTerminal t;
    t.keys = 1;  // the second byte of an extended key, say
    EXPECT_TRUE(look_for_key(t));
    EXPECT_TRUE(wait_for_key(t, -1));
    EXPECT_TRUE(t.timeouts.empty());
    EXPECT_EQ(t.presents, 0);
}

TEST(TerminalWait, WaitWithoutTimeoutSleepsInOneCall) {
    FakeTerminal t;
    t.script = {Arrival::Nothing, Arrival::Key};  // the look finds nothing; the key comes
    EXPECT_TRUE(wait_for_key(t, -1));
    EXPECT_EQ(t.timeouts, (std::vector<int>{0, -1}));
    EXPECT_EQ(t.presents, 1) << "the screen is shown once before the sleep";
}

TEST(TerminalWait, InputThatIsNoKeyKeepsWaitingAndRedraws) {
    FakeTerminal t;
    t.script = {Arrival::Nothing, Arrival::NoKey, Arrival::Key};
    EXPECT_TRUE(wait_for_key(t, -1));
    EXPECT_EQ(t.timeouts, (std::vector<int>{0, -1, -1}));
    EXPECT_EQ(t.presents, 2);
}

TEST(TerminalWait, TimeoutEndsTheWaitWithoutAKey) {
    FakeTerminal t;
    t.script = {Arrival::Nothing, Arrival::Nothing};
    EXPECT_FALSE(wait_for_key(t, 700));
    EXPECT_EQ(t.timeouts, (std::vector<int>{0, 700}));
    EXPECT_EQ(t.clock, 1700u);
}

TEST(TerminalWait, TimeoutCountsFromTheStartAcrossEventsThatAreNoKey) {
    FakeTerminal t;
    t.script = {Arrival::Nothing, Arrival::NoKey, Arrival::Nothing};
    t.clock = 1000;
    // The no-key event comes at once; the rest of the time-out is waited for.
    EXPECT_FALSE(wait_for_key(t, 500));
    EXPECT_EQ(t.timeouts, (std::vector<int>{0, 500, 500}));
}

// A burst of keys already waiting (a paste, a held key): every key is taken and
// handled, and the screen is brought up to date once, when the burst is used up.
TEST(TerminalWait, BurstOfKeysIsDrawnOnceWhenUsedUp) {
    FakeTerminal t;
    for (int i = 0; i < 50; ++i) t.script.push_back(Arrival::Key);
    t.script.push_back(Arrival::Nothing);  // the burst is used up
    t.script.push_back(Arrival::Key);      // a key typed later
    // The program's loop: wait for a key, read it, handle it (draw video memory).
    for (int i = 0; i < 51; ++i) {
        ASSERT_TRUE(wait_for_key(t, -1));
        t.read_one();
    }
    EXPECT_EQ(t.keys_read, 51);
    EXPECT_EQ(t.presents, 1);
}

// A print run looks once a line and works on: each look is one try that never
// sleeps, even when nothing has come for many looks.
TEST(TerminalWait, LooksBetweenLinesNeverSleep) {
    FakeTerminal t;
    for (int line = 0; line < 1000; ++line) EXPECT_FALSE(look_for_key(t));
    for (int timeout : t.timeouts) ASSERT_EQ(timeout, 0);
    EXPECT_EQ(t.timeouts.size(), 1000u);
    EXPECT_EQ(t.clock, 1000u);
}

}  // namespace

// A read of the keyboard that gave nothing: the terminal gone (its other side
// closed, or reads failing) ends the program; a time-out or a signal does not.
TEST(InputGone, ATerminalClosedOrFailingIsGone) {
    int open_pipe[2], closed_pipe[2];
    ASSERT_EQ(pipe(open_pipe), 0);
    ASSERT_EQ(pipe(closed_pipe), 0);
    close(closed_pipe[1]);
    // A terminal whose other side (the emulator, tmux, ssh) has closed.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    EXPECT_FALSE(platform::input_gone(slave, 0)) << "a terminal still open";
    close(master);
    const int dead = open("/dev/null", O_RDONLY);
    ASSERT_GE(dead, 0);
    close(dead);
    const struct {
        const char* what;
        int fd, read_errno;
        bool gone;
    } cases[] = {
        {"no input within the time-out", open_pipe[0], 0, false},
        {"a signal came", open_pipe[0], EINTR, false},
        {"the read failed with EIO", open_pipe[0], EIO, true},
        {"end of file: the writer has gone", closed_pipe[0], 0, true},
        {"the terminal's other side closed", slave, 0, true},
        {"no such descriptor", dead, 0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::input_gone(c.fd, c.read_errno), c.gone) << c.what;
    close(slave);
    close(open_pipe[0]);
    close(open_pipe[1]);
    close(closed_pipe[0]);
}
