/*
 * A ticker notes the clock when constructed, and each tick measures from that moment, first
 * reading waiting keys and then deciding whether a progress line is due. Drawing is left to the
 * caller.
 */
#include "screen/progress_ticker.h"

#include <cstdio>
#include <cstring>

#include "platform/backend.h"
#include "screen/key_codes.h"
#include "screen/keyboard.h"
#include "screen/rendition_roles.h"
#include "screen/screen.h"
#include "screen/screen_layout.h"

namespace {

// In hundredths of a second from the start.
constexpr int32_t kFirstKeyLookCs = 5;
constexpr int32_t kFirstProgressCs = 25;
constexpr int32_t kProgressEveryCs = 20;
constexpr int32_t kDayCs = 24 * 60 * 60 * 100;
constexpr int kMessageWidth = 27;

int32_t clock_cs() {
    const platform::DosTime t = platform::backend().time();
    return ((t.hour * 60 + t.minute) * 60 + t.second) * 100 + t.hundredths;
}

// Hundredths of a second from then to now, over midnight too.
int32_t since(int32_t then) {
    // Started at 23:59:59.50 (8639950) and read at 00:00:00.10 (10), the difference is -8639940,
    // and adding a day gives 60. Spans of a day or more wrap round.
    int32_t d = clock_cs() - then;
    return d < 0 ? d + kDayCs : d;
}

}  // namespace

ProgressTicker::ProgressTicker() : started_(clock_cs()) {}

bool ProgressTicker::tick(bool* show) {
    const int32_t elapsed = since(started_);
    platform::Backend& keyboard = platform::backend();
    while (elapsed >= kFirstKeyLookCs && keyboard.key_pending()) {
        // Esc leaves *show unwritten and any keys behind it unread.
        if (read_key_code() == KEY_ESC) return false;
    }
    *show = elapsed >= kFirstProgressCs && (shown_ < 0 || elapsed - shown_ >= kProgressEveryCs);
    // The next interval counts from the time really shown: after 31, the next is due from 51.
    if (*show) shown_ = elapsed;
    return true;
}

void show_progress_message(const char* verb, int64_t position, int share) {
    const unsigned long long at = static_cast<unsigned long long>(position);
    char text[48];
    std::snprintf(text, sizeof text, "%s %06llX %3d%%", verb, at, share);
    // With a six-digit offset a verb of up to 15 characters fits, since the rest takes 12.
    if (std::strlen(text) > kMessageWidth)
        std::snprintf(text, sizeof text, "%llX %3d%%", at, share);
    char padded[kMessageWidth + 1];
    // Padding to the full width wipes what a longer earlier message left.
    std::snprintf(padded, sizeof padded, "%-*s", kMessageWidth, text);
    set_rendition_pair(rendition_for(SEARCH_PROGRESS), RENDITION_BRIGHT);
    set_cursor(MAIN_SCREEN.message);
    put_string(padded);
    set_rendition_pair(RENDITION_NORMAL, rendition_for(BACKGROUND));
}

int progress_share(int64_t done, int64_t range) {
    if (range <= 0) return 100;
    // The cast drops the fraction, so 999 of 1000 gives 99.
    return static_cast<int>(static_cast<double>(done) * 100 / static_cast<double>(range));
}
