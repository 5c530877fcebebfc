// Tells a program that waits for a key by asking "is a key waiting?" in a tight
// loop (as DOS programs did) from one that works between the questions (a print
// run asks once a line), so that the first can sleep in the kernel while the
// second runs at full speed.
#pragma once
#include <cstdint>

namespace platform {

class IdlePoller {
  public:
    // How long one poll may wait for input, once the program is known to idle.
    // Input ends the wait at once; only a clock on the screen would notice it.
    static constexpr int kWaitMs = 50;
    // Back-to-back polls for this long, with no output of the program's own,
    // mean it idles.
    static constexpr uint64_t kSpinUs = 5000;
    // A pause this long between two polls means the program worked meanwhile.
    static constexpr uint64_t kWorkGapUs = 200000;

    // write_count: how many writes the process has made so far (its printer and
    // file output), or -1 where that is not known.
    explicit IdlePoller(int64_t (*write_count)()) : write_count_(write_count) {}

    // A poll found no key at time now_us: how many ms it may wait for input.
    int no_key(uint64_t now_us);
    // A key arrived: the program is busy again.
    void key() { started_ = false; }
    // The back-end wrote to the terminal itself: not the program's work.
    void own_output() {
        if (started_) writes_ = write_count_();
    }
    bool idling() const { return started_ && idle_; }

  private:
    void restart(uint64_t now_us);

    int64_t (*write_count_)();
    bool started_ = false;
    bool idle_ = false;
    uint64_t window_start_ = 0;
    uint64_t last_poll_ = 0;
    int64_t writes_ = 0;
};

// The number of write system calls of this process (from /proc/self/io), or -1.
int64_t process_write_count();

}  // namespace platform
