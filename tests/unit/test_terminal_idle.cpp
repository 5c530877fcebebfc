// Telling a program that polls for keys in a tight loop (it may sleep) from one
// that works between polls (it must not be slowed down).
#include <gtest/gtest.h>

#include "platform/terminal_idle.h"

using platform::IdlePoller;

namespace {

int64_t g_writes = 0;
int64_t fake_writes() {
    return g_writes;
}

struct Idle : testing::Test {
    IdlePoller poller{fake_writes};
    uint64_t now = 1000000;
    void SetUp() override { g_writes = 0; }
    // Polls every step_us until the time span has passed; the last answer.
    int poll_for(uint64_t span_us, uint64_t step_us, int64_t writes_per_poll = 0) {
        int wait = 0;
        for (const uint64_t end = now + span_us; now < end; now += step_us) {
            g_writes += writes_per_poll;
            wait = poller.no_key(now);
        }
        return wait;
    }
};

TEST_F(Idle, TightLoopWithoutOutputSleeps) {
    EXPECT_EQ(poll_for(IdlePoller::kSpinUs / 2, 5), 0);
    EXPECT_EQ(poll_for(IdlePoller::kSpinUs, 5), IdlePoller::kWaitMs);
    EXPECT_TRUE(poller.idling());
}

TEST_F(Idle, ProgramThatWritesBetweenPollsNeverSleeps) {
    EXPECT_EQ(poll_for(10 * IdlePoller::kSpinUs, 5, 1), 0);
    EXPECT_FALSE(poller.idling());
}

TEST_F(Idle, WritingAgainWakesAnIdler) {
    poll_for(2 * IdlePoller::kSpinUs, 5);
    ASSERT_TRUE(poller.idling());
    ++g_writes;
    EXPECT_EQ(poller.no_key(now += 5), 0);
    EXPECT_FALSE(poller.idling());
}

TEST_F(Idle, OwnOutputDoesNotCount) {
    poll_for(IdlePoller::kSpinUs / 2, 5);
    g_writes += 3;  // the back-end drew the screen
    poller.own_output();
    EXPECT_EQ(poll_for(IdlePoller::kSpinUs, 5), IdlePoller::kWaitMs);
}

TEST_F(Idle, KeyOrLongGapStartsOver) {
    poll_for(2 * IdlePoller::kSpinUs, 5);
    ASSERT_TRUE(poller.idling());
    poller.key();
    EXPECT_EQ(poller.no_key(now += 5), 0);
    poll_for(2 * IdlePoller::kSpinUs, 5);
    ASSERT_TRUE(poller.idling());
    EXPECT_EQ(poller.no_key(now += IdlePoller::kWorkGapUs + 1), 0);
    EXPECT_FALSE(poller.idling());
}

TEST(IdleProcess, WriteCountGrowsWithWrites) {
    const int64_t before = platform::process_write_count();
    if (before < 0) GTEST_SKIP() << "/proc/self/io is not available";
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    for (int i = 0; i < 3; ++i) {
        std::fputc('x', f);
        std::fflush(f);
    }
    std::fclose(f);
    EXPECT_GE(platform::process_write_count(), before + 3);
}

}  // namespace
