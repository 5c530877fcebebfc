/*
 * Turns a compare key into a search or a change of view, and answers with the sector to show next.
 * Next and previous build a file pair from the open files and start from the marked run while it
 * is in view, otherwise from the sector shown. A run found is stored in the shared compare state,
 * where the following key press picks it up; any other result leaves that state and the sector as
 * they were.
 */
#include "compare/compare_keys.h"

#include <cstdio>

#include "compare/compare_engine.h"
#include "compare/compare_state.h"
#include "compare/compare_view.h"
#include "dos/dos.h"
#include "model/file_state.h"
#include "screen/keyboard.h"
#include "screen/progress_ticker.h"
#include "screen/prompts.h"
#include "screen/screen.h"
#include "screen/screen_layout.h"

namespace {

constexpr int kMessageWidth = 27;

// Between the shares: Esc, and how far the compare came.
class CompareProgress final : public CompareLister {
  public:
    CompareProgress(int64_t start, int64_t end) : start_(start), end_(end) {}
    // Lists nothing: the searches hand their run back through a pointer, so this object only
    // serves between.
    int put_run(const CompareRun&, char*) const override { return 0; }
    bool take(const char*, size_t) override { return true; }
    bool between(int64_t reached) override {
        bool show = false;
        if (!ticker_.tick(&show)) return false;
        if (show) {
            // A backward search has its end below its start, so the distance is turned round: from
            // 1000 to 0, reached 400 gives 600 of 1000.
            const bool forward = end_ >= start_;
            const int64_t range = forward ? end_ - start_ : start_ - end_;
            const int64_t done = forward ? reached - start_ : start_ - reached;
            show_progress_message("Comparing", reached, progress_share(done, range));
        }
        return true;
    }

  private:
    int64_t start_, end_;
    ProgressTicker ticker_;
};

void message_and_prompt(const char* text) {
    char padded[kMessageWidth + 1];
    std::snprintf(padded, sizeof padded, "%-*s", kMessageWidth, text);
    show_error_message(MAIN_SCREEN.message, padded, RENDITION_BLINK);
    // Keys typed ahead are dropped first, or one of them could answer the prompt before the
    // message is read.
    discard_pending_keys();
    press_any_letter();
}

ComparePair screen_pair() {
    ComparePair p;
    p.file = files.file_handle;
    p.file_size = files.file_size;
    p.other = compare_state.other;
    p.other_size = compare_state.other_size;
    return p;
}

FeatureOutcome go_to_run(KeyCode key, const Sector& shown) {
    CompareState& c = compare_state;
    FeatureOutcome done;
    done.sector = shown.number;
    const int64_t in_view = compare_run_in_view(shown);
    const bool forward = key == kCompareNextKey;
    const ComparePair pair = screen_pair();
    CompareRun run;
    CompareResult r;
    cursor_control(CURSOR_OFF);
    if (forward) {
        // One past the marked run's start is enough: for a run at 100 of length 5, the search from
        // 101 ignores 101 to 104, as they continue an earlier run.
        const int64_t from = in_view >= 0 ? c.run_from + 1 : shown.offset;
        CompareProgress progress(
            from, pair.file_size < pair.other_size ? pair.file_size : pair.other_size);
        r = next_run(pair, from, &run, progress);
    } else {
        const int64_t before = in_view >= 0 ? c.run_from : shown.offset;
        CompareProgress progress(before, 0);
        r = last_run_before(pair, before, &run, progress);
    }
    switch (r.end) {
        case CompareEnd::Stopped:
            c.run_from = run.offset;
            c.run_length = run.length;
            done.sector = run.offset / SECTOR_SIZE;
            break;
        case CompareEnd::Done:
            message_and_prompt(forward ? "No difference after this" : "No difference before this");
            break;
        case CompareEnd::ReadError: {
            char text[kMessageWidth + 1];
            // "Read error OTHER " takes 17 of the 27 columns, which leaves ten for hex digits.
            std::snprintf(text, sizeof text, "Read error %s %06llX", r.in_other ? "OTHER" : "FILE",
                          static_cast<unsigned long long>(r.failed_at));
            message_and_prompt(text);
            break;
        }
        case CompareEnd::Cancelled:
            break;
    }
    return done;
}

}  // namespace

FeatureOutcome compare_key(KeyCode key, const Sector& shown) {
    if (key == kCompareSwapKey) {
        compare_state.other_shown = !compare_state.other_shown;
        FeatureOutcome done;
        done.sector = shown.number;
        return done;
    }
    return go_to_run(key, shown);
}
