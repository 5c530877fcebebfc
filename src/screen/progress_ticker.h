// The progress of a long run on the main screen (a search, a compare): between
// its blocks it looks at the keyboard, where Esc stops it, and at the clock:
// from a quarter second on, the message area shows how far it came.
#pragma once
#include <cstdint>

class ProgressTicker {
  public:
    ProgressTicker();
    // False when Esc was typed. Keys typed before the first look stay for the
    // main screen (a quick run never sees them); from then on other keys are
    // dropped. *show is set when the progress is due on the screen.
    bool tick(bool* show);

  private:
    int32_t started_;
    int32_t shown_ = -1;
};

// "VERB OFFSET SHARE%" in the message area (the offset in hex, at least six
// digits; the verb left out where the line would not fit).
void show_progress_message(const char* verb, int64_t position, int share);
// The share of a range that is done, 0 to 100, in floating point: done * 100
// overflows for a file of 2^57 bytes or more.
int progress_share(int64_t done, int64_t range);
