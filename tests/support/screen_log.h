// Keeps a copy of the screen each time the program reads a key, so a test can
// check what stood on the screen while the program waited (a message that the
// next step wipes, a prompt).
#pragma once
#include <string>
#include <vector>

class ScreenLog {
  public:
    ScreenLog();
    ~ScreenLog();
    ScreenLog(const ScreenLog&) = delete;
    ScreenLog& operator=(const ScreenLog&) = delete;

    // True when some snapshot had text starting at (row, col), 1-based.
    bool saw(int row, int col, const std::string& text) const;
    // Index of the first snapshot with that text, or -1.
    int first(int row, int col, const std::string& text) const;
    const std::vector<std::string>& snapshots() const { return shots_; }
    std::string all() const;

  private:
    static void take(void* self);
    std::vector<std::string> shots_;  // 25 x 80 characters each
};
