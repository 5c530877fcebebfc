#include "app/outer_view.h"

#include "compare/compare_state.h"
#include "compare/compare_view.h"
#include "inspect/inspect_panel.h"
#include "model/following_sectors.h"
#include "platform/video.h"
#include "screen/outer_line.h"

namespace {

void draw_outer_view() {
    draw_outer_line();
    draw_following_again();
    draw_inspect_panel();
}

}  // namespace

void install_outer_view() {
    platform::set_resize_hook(draw_outer_view);
}

void start_outer_view(const Sector& shown) {
    install_outer_view();
    // With a compare, the file the dump does not show stands below it.
    set_following_pane(compare_on() ? compare_pane : nullptr);
    set_outer_line_keys(MAIN_LINE_KEYS);
    show_outer_step(shown, FeatureOutcome{});
}

void show_outer_step(const Sector& shown, const FeatureOutcome& done) {
    FollowingMark mark;
    if (done.mark_from >= 0 && done.mark_count > 0) {
        mark.from = done.mark_from;
        mark.count = done.mark_count;
    }
    draw_following_sectors(shown.number, mark);
    // Counted from the sector's start: its last offset may be the largest there is.
    const int64_t at =
        mark.count > 0 && mark.from >= shown.offset && mark.from - shown.offset < SECTOR_SIZE
            ? mark.from
            : shown.offset;
    show_inspect_panel(shown.bytes, shown.len, shown.offset, static_cast<int>(at - shown.offset));
}
