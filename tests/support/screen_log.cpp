/*
 * Registers itself as the headless keyboard's read observer and stores the screen's characters as
 * one flat string at each callback; the queries then search or print those strings. The observer
 * holds this object's address, so the destructor unregisters it.
 */
#include "screen_log.h"

#include "platform/headless.h"
#include "platform/video.h"

ScreenLog::ScreenLog() {
    platform::headless().set_read_observer(&ScreenLog::take, this);
}

ScreenLog::~ScreenLog() {
    platform::headless().set_read_observer(nullptr, nullptr);
}

void ScreenLog::take(void* self) {
    std::string s;
    s.reserve(platform::kRows * platform::kCols);
    for (auto& row : platform::video().cells)
        for (auto& cell : row) s += static_cast<char>(cell.ch);
    static_cast<ScreenLog*>(self)->shots_.push_back(std::move(s));
}

int ScreenLog::first(int row, int col, const std::string& text) const {
    // Rows follow one another without breaks, so (19, 54) is 18 * 80 + 53 = 1493, and text running
    // past column 80 is matched against the next row.
    size_t at = static_cast<size_t>((row - 1) * platform::kCols + (col - 1));
    for (size_t i = 0; i < shots_.size(); ++i)
        if (shots_[i].compare(at, text.size(), text) == 0) return static_cast<int>(i);
    return -1;
}

bool ScreenLog::saw(int row, int col, const std::string& text) const {
    return first(row, col, text) >= 0;
}

std::string ScreenLog::all() const {
    std::string out;
    for (size_t i = 0; i < shots_.size(); ++i) {
        out += "--- snapshot " + std::to_string(i) + "\n";
        for (int r = 0; r < platform::kRows; ++r)
            out +=
                shots_[i].substr(static_cast<size_t>(r * platform::kCols), platform::kCols) + "\n";
    }
    return out;
}
