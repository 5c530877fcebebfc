// The interactive search over the find engine. Between blocks it looks at the
// keyboard (Esc cancels) and at the clock: from a quarter second on, the
// message area shows the offset reached and the share of the search done.
#include "find/find_search.h"

#include <cstdio>
#include <cstring>

#include "dos/dos.h"
#include "find/find_state.h"
#include "model/file_state.h"
#include "model/sector.h"
#include "platform/backend.h"
#include "screen/dialog_box.h"
#include "screen/field.h"
#include "screen/keyboard.h"
#include "screen/progress_ticker.h"
#include "screen/prompts.h"
#include "screen/rect.h"
#include "screen/rendition_roles.h"
#include "screen/screen.h"
#include "screen/screen_layout.h"

namespace {

constexpr int kMessageWidth = 27;

// The text filled with blanks to the message area's width, so that it covers a
// longer text shown before it.
void pad_message(const char* text, char (&padded)[kMessageWidth + 1]) {
    std::snprintf(padded, sizeof padded, "%-*s", kMessageWidth, text);
}

class SearchProgress final : public FindSink {
  public:
    SearchProgress(int64_t start, int64_t size, FindDirection direction)
        : start_(start), size_(size), direction_(direction) {}

    bool match(int64_t offset) override {
        found = offset;
        return false;
    }

    void read_failed(int64_t offset) override { failed_at = offset; }

    bool between_blocks(int64_t position) override {
        bool show = false;
        if (!ticker_.tick(&show)) return false;
        if (show) {
            const bool forward = direction_ == FindDirection::Forward;
            const int64_t range = forward ? size_ - start_ : start_ + 1;
            const int64_t done = forward ? position - start_ : start_ + 1 - position;
            show_progress_message("Searching", position, progress_share(done, range));
        }
        return true;
    }

    int64_t found = -1;
    int64_t failed_at = -1;

  private:
    int64_t start_, size_;
    FindDirection direction_;
    ProgressTicker ticker_;
};

void message_and_prompt(const char* text) {
    char padded[kMessageWidth + 1];
    pad_message(text, padded);
    show_error_message(MAIN_SCREEN.message, padded, RENDITION_BLINK);
    discard_pending_keys();
    press_any_letter();
}

// A read that failed, or a file cut short: its code and the offset of the first
// byte not read, in a box where the find dialog stood, until a letter is typed.
void show_read_error(int64_t offset) {
    constexpr ScreenBox kBox = FIND_DIALOG.error_box;
    char text[kBox.right - kBox.left];
    std::snprintf(text, sizeof text, "Error Reading File %04X at offset %06llX",
                  static_cast<unsigned>(static_cast<uint16_t>(dos_state.dos_error)),
                  static_cast<unsigned long long>(offset < 0 ? 0 : offset));
    open_dialog_box(kBox);
    set_rendition_pair(rendition_for(ERROR_MESSAGE), RENDITION_BLINK);
    set_cursor(FIND_DIALOG.error_text);
    put_string(text);
    set_rendition_pair(RENDITION_NORMAL, rendition_for(BACKGROUND));
    beep(1);
    discard_pending_keys();
    press_any_letter();
    restore_rect(RECT_SAVED_PLACE);
}

}  // namespace

FeatureOutcome run_find(const Sector& shown, FindDirection direction) {
    FindState& f = find_state;
    const int64_t first = shown.offset;
    FeatureOutcome done;
    done.sector = shown.number;
    const bool in_view = f.last_match >= first && f.last_match - first < SECTOR_SIZE;
    int64_t start;
    if (direction == FindDirection::Forward) {
        start = in_view ? f.last_match + 1 : first;
    } else {
        start = in_view ? f.last_match - 1 : first - 1;
    }
    cursor_control(CURSOR_OFF);
    const int64_t size = dos_lseek(files.file_handle, 0, DOS_SEEK_END);
    SearchProgress progress(start, size, direction);
    const FindOutcome outcome =
        size < 0 ? FindOutcome::ReadError
                 : find_in_file(files.file_handle, size, f.pattern, start, direction, progress);
    switch (outcome) {
        case FindOutcome::Found:
            f.last_match = progress.found;
            done.mark_from = progress.found;
            done.mark_count = f.pattern.length;
            done.found_at = progress.found;
            done.sector = progress.found / SECTOR_SIZE;
            break;
        case FindOutcome::NotFound:
            message_and_prompt("Pattern not found");
            break;
        case FindOutcome::ReadError:
            show_read_error(progress.failed_at);
            break;
        case FindOutcome::Cancelled:
            break;
    }
    return done;
}
