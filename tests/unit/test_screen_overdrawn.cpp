// The marks of rows drawn over by a room that does not own them.
#include <gtest/gtest.h>

#include <vector>

#include "screen/overdrawn.h"
#include "test_env.h"

namespace {

// Both ends are included, counted from 1. A range whose first row is greater than its last holds
// no rows.
struct Range {
    int16_t first, last;
};

struct MarkCase {
    const char* name;
    std::vector<Range> marked;
    Range taken;
    bool expected;
    bool rest_marked;  // a mark is left outside the taken rows
};

TEST(ScreenOverdrawn, TakingSeesOnlyTheMarkedRowsAndClearsThem) {
    const std::vector<MarkCase> cases = {
        {"nothing marked", {}, {19, 24}, false, false},
        {"the rows themselves", {{20, 24}}, {19, 24}, true, false},
        {"one row overlapping", {{1, 19}}, {19, 24}, true, true},
        {"rows beside", {{1, 18}, {25, 25}}, {19, 24}, false, true},
        {"the whole screen", {{1, 25}}, {19, 24}, true, true},
        {"beyond the screen kept to it", {{-5, 40}}, {1, 25}, true, false},
        {"an empty range", {{24, 20}}, {1, 25}, false, false},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Keeps marks left by one case out of the next.
        fresh_state();
        for (const Range& r : c.marked) mark_rows_overdrawn(r.first, r.last);
        EXPECT_EQ(take_overdrawn_rows(c.taken.first, c.taken.last), c.expected);
        EXPECT_FALSE(take_overdrawn_rows(c.taken.first, c.taken.last)) << "taken once";
        // This must come last, because taking all 25 rows clears whatever is left. With rows 1 to
        // 25 marked and 19 to 24 taken, rows 1 to 18 and 25 still answer here.
        EXPECT_EQ(take_overdrawn_rows(1, 25), c.rest_marked);
    }
}

}  // namespace
