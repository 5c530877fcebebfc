// The record and fields named for a run of differing bytes: the header before
// the first record, a run within one field, across fields and into later
// records, an OCCURS table's later elements, a REDEFINES left out, and names
// that overflow their room.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "compare/compare_fields.h"
#include "records/copybook.h"

namespace {

// 40 bytes: A (4), a table B of 3 x 2 bytes, C (10) redefined by C-PARTS, D (20).
constexpr char kCopybook[] =
    "01 REC.\n"
    "  05 A PIC X(4).\n"
    "  05 B PIC X(2) OCCURS 3.\n"
    "  05 C PIC X(10).\n"
    "  05 C-PARTS REDEFINES C.\n"
    "     10 C1 PIC X(5).\n"
    "     10 C2 PIC X(5).\n"
    "  05 D PIC X(20).\n";

TEST(CompareFields, RunsAreNamedByRecordAndField) {
    auto layout = std::make_unique<Layout>();
    CopybookError error;
    ASSERT_TRUE(
        parse_copybook(kCopybook, static_cast<int>(std::strlen(kCopybook)), *layout, error));
    const CompareRecords records{.layout = layout.get(), .record = 0, .length = 40, .start = 8};
    struct Case {
        int64_t offset, length;
        const char* want;
    };
    const Case cases[] = {
        {.offset = 0, .length = 3, .want = " header"},
        {.offset = 8, .length = 1, .want = " record 1 A"},
        {.offset = 11, .length = 2, .want = " record 1 A,B"},
        {.offset = 8 + 9, .length = 1, .want = " record 1 B"},  // the third element
        {.offset = 8 + 12, .length = 3, .want = " record 1 C"},
        {.offset = 8 + 39, .length = 2, .want = " record 1 to 2 D"},
        {.offset = 8 + 40 * 5 + 4, .length = 100, .want = " record 6 to 8 B,C,D"},
    };
    for (const Case& c : cases) {
        char out[200];
        const int n = name_run_fields(records, c.offset, c.length, out, sizeof out);
        EXPECT_STREQ(out, c.want) << c.offset;
        EXPECT_EQ(n, static_cast<int>(std::strlen(out)));
    }
    EXPECT_EQ(record_of(records, 7), 0);
    EXPECT_EQ(record_of(records, 8 + 40), 2);
    // Too little room for every name: the last one says so.
    char small[17];
    name_run_fields(records, 8, 40, small, sizeof small);
    EXPECT_STREQ(small, " record 1 A,B...");
    // Without a layout, nothing.
    char none[8] = "x";
    EXPECT_EQ(name_run_fields(CompareRecords{}, 8, 4, none, sizeof none), 0);
    EXPECT_STREQ(none, "");
}

}  // namespace
