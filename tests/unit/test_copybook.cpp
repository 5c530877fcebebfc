// The copybook reader: each clause and picture from small copybooks, the two
// source formats, and each error with its line and column.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "records/copybook.h"
#include "records/copybook_field_type.h"
#include "records/copybook_lines.h"

namespace {

// A Layout is too big for the stack of a test.
struct Parsed {
    // Held by pointer, so the fields that field() returns stay where they are when a Parsed is
    // moved. They live only as long as the Parsed does.
    std::unique_ptr<Layout> layout = std::make_unique<Layout>();
    CopybookError error;
    bool ok = false;
};

// Does not check the outcome: a caller looks at ok first, then reads either the layout or the
// error.
Parsed parse(const std::string& text) {
    Parsed p;
    p.ok = parse_copybook(text.data(), static_cast<int>(text.size()), *p.layout, p.error);
    return p;
}

// Returns the first field of that name in layout order, over all records, or null when there is
// none. Tests that use a name twice would see only the first.
const LayoutField* field(const Parsed& p, const char* name) {
    for (int i = 0; i < p.layout->field_count; ++i) {
        if (same_copybook_name(p.layout->fields[i].name, name)) return &p.layout->fields[i];
    }
    return nullptr;
}

// Free-format text of one 01 record around one field entry.
std::string record_with(const std::string& entry) {
    // The entry brings its own closing period. F is the only field, so its length is also the
    // length of the record.
    return "01 R.\n  05 F " + entry + "\n";
}

struct FieldCase {
    const char* entry;  // the clauses of field F
    FieldUsage usage;
    // Bytes taken in the record. A separate sign adds one, so S9(4) takes 5. Packed takes half the
    // digits, rounded down, plus one: 7 digits take 4 bytes. In an edited picture S and V take
    // none, so +9(6)V99 is 1 + 6 + 2 = 9.
    int length;
    // Counts the 9s of a numeric or edited picture. Z, $ and P are left out, so ZZ,ZZ9.99- has 3.
    // Text has 0, even with a 9 in its picture, and so do COMP-1 and COMP-2.
    int digits;
    // Digits behind the decimal point. P moves the point without taking bytes: 9(3)PP gives -2,
    // VPP9(3) gives 2 + 3 = 5, and PPP9(5) gives 3 + 5 = 8.
    int scale;
    // An S without a SIGN clause gives TrailingOverpunch, for binary and packed fields as well as
    // zoned ones. Edited fields have None, even with an S or a plus sign.
    SignPlace sign;
    // True only for COMP-5, so the other rows leave it out.
    bool native = false;
};

class CopybookFieldTypes : public ::testing::TestWithParam<FieldCase> {};

// The same length is expected in three places, the type, the field and the record, because F
// occurs once and nothing else takes up room.
TEST_P(CopybookFieldTypes, PictureAndUsageGiveTheBytes) {
    const FieldCase& c = GetParam();
    const Parsed p = parse(record_with(c.entry));
    ASSERT_TRUE(p.ok) << c.entry << ": " << p.error.message;
    const LayoutField* f = field(p, "F");
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->group);
    EXPECT_EQ(f->type.usage, c.usage) << c.entry;
    EXPECT_EQ(f->type.length, c.length) << c.entry;
    EXPECT_EQ(f->length, c.length) << c.entry;
    EXPECT_EQ(f->type.digits, c.digits) << c.entry;
    EXPECT_EQ(f->type.scale, c.scale) << c.entry;
    EXPECT_EQ(f->type.sign, c.sign) << c.entry;
    EXPECT_EQ(f->type.native_binary, c.native) << c.entry;
    EXPECT_EQ(p.layout->records[0].length, c.length) << c.entry;
}

constexpr SignPlace kNone = SignPlace::None, kTrail = SignPlace::TrailingOverpunch;

// The rows vary one thing at a time: spellings of PICTURE and USAGE, places of the sign, scaling
// with P, and clauses such as VALUE, JUSTIFIED, BLANK WHEN ZERO and SYNC, which must leave the
// bytes as they are. A usage may stand before or after VALUE.
INSTANTIATE_TEST_SUITE_P(
    Clauses, CopybookFieldTypes,
    ::testing::Values(
        FieldCase{"PIC X(10).", FieldUsage::Text, 10, 0, 0, kNone},
        FieldCase{"PIC XXX.", FieldUsage::Text, 3, 0, 0, kNone},
        FieldCase{"PICTURE IS A(4).", FieldUsage::Text, 4, 0, 0, kNone},
        FieldCase{"PIC X(2)9.", FieldUsage::Text, 3, 0, 0, kNone},
        FieldCase{"PIC 9(5).", FieldUsage::Zoned, 5, 5, 0, kNone},
        FieldCase{"PIC S9(7)V99.", FieldUsage::Zoned, 9, 9, 2, kTrail},
        FieldCase{"PIC S9(4) SIGN LEADING.", FieldUsage::Zoned, 4, 4, 0,
                  SignPlace::LeadingOverpunch},
        FieldCase{"PIC S9(4) SIGN IS LEADING SEPARATE CHARACTER.", FieldUsage::Zoned, 5, 4, 0,
                  SignPlace::LeadingSeparate},
        FieldCase{"PIC S9(4) TRAILING SEPARATE.", FieldUsage::Zoned, 5, 4, 0,
                  SignPlace::TrailingSeparate},
        FieldCase{"PIC 99V99 SIGN TRAILING SEPARATE.", FieldUsage::Zoned, 5, 4, 2,
                  SignPlace::TrailingSeparate},
        FieldCase{"PIC 9(3)PP.", FieldUsage::Zoned, 3, 3, -2, kNone},
        FieldCase{"PIC VPP9(3).", FieldUsage::Zoned, 3, 3, 5, kNone},
        FieldCase{"PIC PPP9(5) COMP-3.", FieldUsage::Packed, 3, 5, 8, kNone},
        FieldCase{"PIC S9(4) COMP.", FieldUsage::Binary, 2, 4, 0, kTrail},
        FieldCase{"PIC 9(5) BINARY.", FieldUsage::Binary, 4, 5, 0, kNone},
        FieldCase{"PIC S9(9) COMP-4.", FieldUsage::Binary, 4, 9, 0, kTrail},
        FieldCase{"PIC 9(10) COMPUTATIONAL.", FieldUsage::Binary, 8, 10, 0, kNone},
        FieldCase{"PIC S9(18) USAGE IS BINARY.", FieldUsage::Binary, 8, 18, 0, kTrail},
        FieldCase{"PIC 9(19) BINARY.", FieldUsage::Binary, 9, 19, 0, kNone},
        FieldCase{"PIC 9(3) COMP-0.", FieldUsage::Binary, 2, 3, 0, kNone},
        FieldCase{"PIC S9(4) COMP-5.", FieldUsage::Binary, 2, 4, 0, kTrail, true},
        FieldCase{"PIC S9(5)V99 COMP-3.", FieldUsage::Packed, 4, 7, 2, kTrail},
        FieldCase{"PIC 9(4) PACKED-DECIMAL.", FieldUsage::Packed, 3, 4, 0, kNone},
        FieldCase{"PIC S9(3) USAGE COMP-3.", FieldUsage::Packed, 2, 3, 0, kTrail},
        FieldCase{"COMP-1.", FieldUsage::Float32, 4, 0, 0, kNone},
        FieldCase{"USAGE IS COMP-2.", FieldUsage::Float64, 8, 0, 0, kNone},
        FieldCase{"PIC ZZ,ZZ9.99-.", FieldUsage::Edited, 10, 3, 2, kNone},
        FieldCase{"PIC $$$9.99CR.", FieldUsage::Edited, 9, 3, 2, kNone},
        FieldCase{"PIC S9(3).99.", FieldUsage::Edited, 6, 5, 2, kNone},
        FieldCase{"PIC +9(6)V99.", FieldUsage::Edited, 9, 8, 2, kNone},
        FieldCase{"PIC X(3) VALUE 'AB''C'.", FieldUsage::Text, 3, 0, 0, kNone},
        FieldCase{"PIC X(8) VALUE SPACES JUSTIFIED RIGHT.", FieldUsage::Text, 8, 0, 0, kNone},
        FieldCase{"PIC 9(4) BLANK WHEN ZERO.", FieldUsage::Zoned, 4, 4, 0, kNone},
        FieldCase{"PIC S9(4) COMP SYNC.", FieldUsage::Binary, 2, 4, 0, kTrail},
        FieldCase{"PIC 9(3) VALUE 0 COMP-3.", FieldUsage::Packed, 2, 3, 0, kNone}));

TEST(CopybookBinary, LengthsByDigits) {
    // The pairs sit on both sides of each step: 4 and 5, 9 and 10, 18 and 19 digits. Beyond 18 the
    // length is no longer a power of two: 19 digits need 64 bits and a sign needs one more, which
    // makes 9 bytes.
    const int expected[][2] = {{1, 2},  {4, 2},  {5, 4},  {9, 4},   {10, 8},
                               {18, 8}, {19, 9}, {20, 9}, {28, 12}, {37, 16}};
    for (const auto& e : expected) EXPECT_EQ(binary_length(e[0]), e[1]) << e[0] << " digits";
}

// The offsets of fields in groups, REDEFINES and OCCURS.
TEST(CopybookLayout, GroupsRedefinesAndOccurs) {
    // NUM-X is spread over two lines with tabs in between: an entry runs to its period, not to the
    // end of its line.
    const Parsed p = parse(
        "       01  RECORD.\n"
        "           05  ID                PIC S9(4) COMP.\n"
        "           05  COMPANY.\n"
        "               10  NAME          PIC X(10).\n"
        "               10  NUM           PIC 9(5) COMP-3.\n"
        "               10  NUM-X\n"
        "\t\t\t         REDEFINES  NUM PIC X(3).\n"
        "           05  COUNT-OF          PIC 9(3) COMP-3.\n"
        "           05  ACCOUNT           OCCURS 1 TO 5 TIMES\n"
        "                                 DEPENDING ON COUNT-OF OF RECORD.\n"
        "               10  ACC-NO        PIC X(4).\n"
        "               10  ACC-TYPE      PIC 9 OCCURS 2.\n");
    ASSERT_TRUE(p.ok) << p.error.line << ":" << p.error.column << ": " << p.error.message;
    const Layout& l = *p.layout;
    ASSERT_EQ(l.record_count, 1);
    // ID takes 2, COMPANY 10 + 3, COUNT-OF 2, and ACCOUNT 5 times 4 + 2, in all 47. The table
    // counts at its largest size, and NUM-X adds nothing because it lies over NUM.
    EXPECT_EQ(l.records[0].length, 2 + 13 + 2 + 5 * 6);
    EXPECT_STREQ(layout_record_name(l, 0), "RECORD");
    struct Expect {
        const char* name;
        int offset, length, parent_offset;
    };
    // Offsets count from the start of the record, not of the group. For a table they are those of
    // the first element, and the length is that of one element: ACCOUNT is 6, not 30.
    const Expect e[] = {{"ID", 0, 2, 0},       {"COMPANY", 2, 13, 0}, {"NAME", 2, 10, 2},
                        {"NUM", 12, 3, 2},     {"NUM-X", 12, 3, 2},   {"COUNT-OF", 15, 2, 0},
                        {"ACCOUNT", 17, 6, 0}, {"ACC-NO", 17, 4, 17}, {"ACC-TYPE", 21, 1, 17}};
    for (const Expect& x : e) {
        const LayoutField* f = field(p, x.name);
        ASSERT_NE(f, nullptr) << x.name;
        EXPECT_EQ(f->offset, x.offset) << x.name;
        EXPECT_EQ(f->length, x.length) << x.name;
        // The parent is an index into fields, so it is checked before use. Even ID has one, the
        // entry of the 01 record itself.
        ASSERT_GE(f->parent, 0) << x.name;
        EXPECT_EQ(l.fields[f->parent].offset, x.parent_offset) << x.name;
    }
    const LayoutField* num_x = field(p, "NUM-X");
    // Like parent, redefines and depending_on are indexes into the layout's fields.
    EXPECT_STREQ(l.fields[num_x->redefines].name, "NUM");
    const LayoutField* account = field(p, "ACCOUNT");
    EXPECT_EQ(account->occurs, 5);
    EXPECT_EQ(account->occurs_min, 1);
    EXPECT_STREQ(l.fields[account->depending_on].name, "COUNT-OF");
    EXPECT_EQ(field(p, "ACC-TYPE")->occurs, 2);
    EXPECT_TRUE(field(p, "COMPANY")->group);
}

// A redefining field longer than the one it redefines makes the group longer.
TEST(CopybookLayout, LongerRedefinesWidensTheGroup) {
    const Parsed p = parse("01 R.\n 05 A PIC X(2).\n 05 B REDEFINES A PIC X(5).\n 05 C PIC X.\n");
    ASSERT_TRUE(p.ok) << p.error.message;
    // A and B both start at 0, and C must come after the longer of them: at 5, not 2. With its one
    // byte the record is 6 long.
    EXPECT_EQ(field(p, "C")->offset, 5);
    EXPECT_EQ(p.layout->records[0].length, 6);
}

// Level 03 at the top, no 01, in fixed format with sequence numbers, and a
// second 01 record, which also redefines at level 01.
TEST(CopybookLayout, RecordsWithAndWithoutLevel01) {
    // Columns 73-80 hold anything; they are no text.
    std::string key_line = "000200    03  KEY-NO          PIC X(08).";
    // Pads the line to 72 columns, so that the ABCDEFGH appended below lands in columns 73 to 80.
    // Read as text, it would be a stray word after the period.
    key_line.resize(72, ' ');
    const Parsed p = parse("000100*  A COMMENT\r\n" + key_line +
                           "ABCDEFGH\r\n"
                           "000300    03  QTY             PIC S9(9)    COMP-3.\r\n"
                           "000400 01  OTHER.\r\n"
                           "000500     05  O-1         PIC X(3).\r\n"
                           "000600 01  THIRD REDEFINES OTHER.\r\n"
                           "000700     05  T-1         PIC X(7).\r\n");
    ASSERT_TRUE(p.ok) << p.error.line << ":" << p.error.column << ": " << p.error.message;
    const Layout& l = *p.layout;
    ASSERT_EQ(l.record_count, 3);
    // The level 03 fields stand before any 01 entry, so they form a record of their own without a
    // name, whose name reads as an empty string.
    EXPECT_FALSE(l.records[0].named);
    EXPECT_STREQ(layout_record_name(l, 0), "");
    // KEY-NO takes 8 bytes and the 9 packed digits of QTY take 5.
    EXPECT_EQ(l.records[0].length, 13);
    EXPECT_EQ(l.records[1].length, 3);
    // A redefinition at level 01 is still a record of its own with its own length; OTHER stays at
    // 3 although THIRD is longer.
    EXPECT_EQ(l.records[2].length, 7);
    // Record names are found whatever their case; a name that no record has gives -1.
    EXPECT_EQ(find_layout_record(l, "third"), 2);
    EXPECT_EQ(find_layout_record(l, "NONE"), -1);
    int count = 0;
    for (const LayoutField& f : record_fields(l, 1)) {
        EXPECT_EQ(f.record, 1);
        ++count;
    }
    // The two are the 01 entry itself and O-1: iterating over a record's fields includes its top
    // entry.
    EXPECT_EQ(count, 2);
}

// Usage and sign given on a group hold for its fields.
TEST(CopybookLayout, GroupUsageIsInherited) {
    // A takes COMP-3 from its group, so 5 digits give 3 bytes. The DISPLAY on B is stronger than
    // the usage of the group.
    const Parsed p = parse("01 R.\n 05 G COMP-3.\n  10 A PIC S9(5).\n  10 B PIC 9(2) DISPLAY.\n");
    ASSERT_TRUE(p.ok) << p.error.message;
    EXPECT_EQ(field(p, "A")->type.usage, FieldUsage::Packed);
    EXPECT_EQ(field(p, "A")->length, 3);
    EXPECT_EQ(field(p, "B")->type.usage, FieldUsage::Zoned);
}

// 88 names with their values and ranges, kept as labels of their field.
TEST(CopybookLayout, ConditionNamesAreLabels) {
    const Parsed p = parse(
        "01 R.\n"
        " 05 STATE PIC X.\n"
        "  88 ACTIVE VALUE 'A'.\n"
        "  88 CLOSED VALUES ARE 'C' 'X' THRU 'Z'.\n"
        " 05 N PIC 9(2).\n"
        "  88 SMALL VALUE 1 THROUGH 9, 11.\n");
    ASSERT_TRUE(p.ok) << p.error.message;
    const Layout& l = *p.layout;
    const LayoutField* state = field(p, "STATE");
    ASSERT_EQ(state->label_count, 2);
    // A field's labels lie next to each other from first_label on, in source order, so CLOSED is
    // one after ACTIVE.
    const LayoutLabel& closed = l.labels[state->first_label + 1];
    EXPECT_STREQ(closed.name, "CLOSED");
    // A range counts as one value: 'C' is the first and 'X' THRU 'Z' the second.
    ASSERT_EQ(closed.value_count, 2);
    const LayoutValue& range = l.values[closed.first_value + 1];
    EXPECT_TRUE(range.text);
    // The text of a value is taken with its stored length, not up to a terminator.
    EXPECT_EQ(std::string(layout_value_from(l, range), range.from_length), "X");
    EXPECT_EQ(std::string(layout_value_thru(l, range), range.thru_length), "Z");
    const LayoutField* n = field(p, "N");
    ASSERT_EQ(n->label_count, 1);
    const LayoutLabel& small = l.labels[n->first_label];
    ASSERT_EQ(small.value_count, 2);
    // An unquoted number is kept as its digits, with text false to tell it from a literal in
    // quotes.
    EXPECT_FALSE(l.values[small.first_value].text);
    EXPECT_EQ(std::string(layout_value_thru(l, l.values[small.first_value]), 1), "9");
    // The 88 entries take no bytes, so N follows directly after the one byte of STATE.
    EXPECT_EQ(field(p, "N")->offset, 1);
}

// Two VALUE clauses of one 88 name give it the values of both.
TEST(CopybookLayout, ConditionNameWithTwoValueClauses) {
    const Parsed p = parse("01 R.\n 05 S PIC X.\n  88 ON-1 VALUE 'A' VALUE 'B' 'C'.\n");
    ASSERT_TRUE(p.ok) << p.error.message;
    const Layout& l = *p.layout;
    ASSERT_EQ(l.label_count, 1);
    // The second VALUE clause adds to the first: 'A', then 'B' and 'C', stored one after another
    // so that first_value and value_count cover all three.
    ASSERT_EQ(l.labels[0].value_count, 3);
    EXPECT_EQ(l.labels[0].first_value, 0);
    EXPECT_EQ(*layout_value_from(l, l.values[l.labels[0].first_value + 2]), 'C');
}

// Reserved words as names, FILLER and unnamed fields, continuation of a
// literal in fixed format, EJECT, "*>" comments.
TEST(CopybookLayout, LenientText) {
    // The literal of T closes only on the line with the hyphen in column 7. If that line were not
    // joined to the one before, the quote would stay open and the parse would fail.
    const Parsed p = parse(
        "       01  RECORD.\n"
        "           05  ID        PIC X(2).\n"
        "           05  CURRENCY  PIC X(3).   *> the code\n"
        "           EJECT\n"
        "           05  FILLER    PIC X.\n"
        "           05            PIC X(2).\n"
        "           05  T         PIC X(70) VALUE 'ABCDEFGHIJKLMNOPQRSTUVWXYZABC\n"
        "      -    'DEFG'.\n"
        "           05  LAST-ONE  PIC X.\n");
    ASSERT_TRUE(p.ok) << p.error.line << ":" << p.error.column << ": " << p.error.message;
    // Six entries at level 05 and the 01 entry; EJECT and the comment add none. Index 4 is the
    // entry without a name, which gets FILLER.
    EXPECT_EQ(p.layout->field_count, 7);
    EXPECT_STREQ(p.layout->fields[4].name, "FILLER");
    // The 70 bytes of T come from its picture, not from the length of its VALUE.
    EXPECT_EQ(field(p, "LAST-ONE")->offset, 2 + 3 + 1 + 2 + 70);
}

TEST(CopybookLines, FormatToldByTheText) {
    // The level number in column 8 or a leading tab means fixed format; in columns 1 to 3, free.
    // Stars in the first columns do not decide by themselves, since the same kind of line may open
    // either format. In the last case text far to the right of the entry turns an otherwise fixed
    // line into free format.
    const struct {
        const char* text;
        CopybookFormat format;
    } cases[] = {
        {"       01  A PIC X.\n", CopybookFormat::Fixed},
        {"000100 01  A PIC X.\n", CopybookFormat::Fixed},
        {"*> free\n01 A PIC X.\n", CopybookFormat::Free},
        {"01  RECORD.\n", CopybookFormat::Free},
        {"  05 ABC PIC X.\n", CopybookFormat::Free},
        {"****** a comment in any format\n       01 A PIC X.\n", CopybookFormat::Fixed},
        {"\t01 A PIC X.\n", CopybookFormat::Fixed},
        {"       01 A PIC X.                                                              X\n",
         CopybookFormat::Free},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(detect_copybook_format(c.text, static_cast<int>(std::strlen(c.text))), c.format)
            << c.text;
    }
}

struct ErrorCase {
    const char* text;
    // Both count from 1, as the empty text shows with 1, 1. In " 05 A PIC Q." the Q is the
    // eleventh character, so the column is 11.
    int line, column;
    const char* message;  // the start of the message
};

class CopybookErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(CopybookErrors, NameTheLineAndColumn) {
    const ErrorCase& c = GetParam();
    const Parsed p = parse(c.text);
    ASSERT_FALSE(p.ok) << c.text;
    EXPECT_EQ(p.error.line, c.line) << c.text << ": " << p.error.message;
    EXPECT_EQ(p.error.column, c.column) << c.text << ": " << p.error.message;
    // Only the start is compared, so a row may leave out the rest of a message, such as the limit
    // after "at most".
    EXPECT_EQ(std::string(p.error.message).substr(0, std::strlen(c.message)), c.message) << c.text;
}

// The position is that of the part at fault: the second V in S9V9V9, the whole picture when it
// does not suit its usage, and the next word or the end of the text after a missing period. OCCURS
// 0 TO 0 fails at its second zero, as the smallest count may be 0 but the largest may not. The
// last row multiplies to 10,000,000,000 bytes, more than a 32-bit int can hold, and must give an
// error instead of a wrapped length.
INSTANTIATE_TEST_SUITE_P(
    Messages, CopybookErrors,
    ::testing::Values(
        ErrorCase{"", 1, 1, "expected a data description entry"},
        ErrorCase{"01 R.\n 05 A PIC Q.\n", 2, 11, "expected picture symbols"},
        ErrorCase{"01 R.\n 05 A PIC X(0).\n", 2, 12, "expected a repeat count"},
        ErrorCase{"01 R.\n 05 A PIC XSX.\n", 2, 12, "expected S only first"},
        ErrorCase{"01 R.\n 05 A PIC S9V9V9.\n", 2, 15, "expected S only first and V only once"},
        ErrorCase{"01 R.\n 05 A PIC X(3) COMP-3.\n", 2, 11, "expected a picture of 9s"},
        ErrorCase{"01 R.\n 05 A PIC 9(39).\n", 2, 11, "expected a number of at most 38 digits"},
        ErrorCase{"01 R.\n 05 A PIC X\n 05 B PIC X.\n", 3, 2, "expected a clause"},
        ErrorCase{"01 R.\n 05 A PIC X", 3, 1,
                  "expected a clause (PIC, USAGE, OCCURS, REDEFINES, "
                  "VALUE ...) or '.', found the end"},
        ErrorCase{"01 R.\n 05 A PIC X.\n 05 B.\n", 3, 5, "expected a PICTURE for B"},
        ErrorCase{"01 R.\n 05 A PIC X.\n  10 B PIC X.\n", 3, 3, "expected no field under A"},
        ErrorCase{"01 R.\n 05 A PIC X USAGE INDEX.\n", 2, 19, "expected a usage"},
        ErrorCase{"01 R.\n 05 A PIC X.\n 05 B REDEFINES C PIC X.\n", 3, 17,
                  "expected the name of an earlier field at this level after REDEFINES, found C"},
        ErrorCase{"01 R.\n 05 A PIC X OCCURS 1 TO 3 DEPENDING ON N.\n", 2, 40,
                  "expected the name of an earlier field after DEPENDING ON, found N"},
        ErrorCase{"01 R.\n 05 A PIC X OCCURS 1 TO 3.\n", 2, 13, "expected DEPENDING ON"},
        ErrorCase{"01 R.\n 05 A PIC X OCCURS 5 TO 3 DEPENDING ON R.\n", 2, 25,
                  "expected the largest count"},
        ErrorCase{"01 R.\n 05 A PIC X.\n 66 B RENAMES A.\n", 3, 2, "66 RENAMES is not read"},
        ErrorCase{"       01 R.\n           COPY X REPLACING ==A== BY ==B==.\n", 2, 12,
                  "COPY is not read"},
        ErrorCase{"01 R.\n 55 A PIC X.\n", 2, 2, "expected a level number (01-49, 77 or 88)"},
        ErrorCase{"88 A VALUE 1.\n", 1, 1, "expected a field before the 88 name A"},
        ErrorCase{"01 R.\n 05 A PIC X.\n  88 B.\n", 3, 3, "expected VALUE for the 88 name"},
        ErrorCase{"01 R.\n 05 A PIC X VALUE 'AB\n", 2, 19, "expected the closing ' of the literal"},
        ErrorCase{"01 R.\n 05 A-NAME-LONGER-THAN-THIRTY-CHARS PIC X.\n", 2, 5,
                  "expected a name of at most 30 characters, found one of 31"},
        ErrorCase{"01 R.\n 05 -A PIC X.\n", 2, 5, "expected a data name, found -A"},
        ErrorCase{"01 R.\n 05 A PIC X OCCURS 1073741825.\n", 2, 20,
                  "expected a count, found 1073741825"},
        ErrorCase{"01 R.\n 05 A PIC X OCCURS 0.\n", 2, 20, "expected a count from 1, found 0"},
        ErrorCase{"01 R.\n 05 N PIC 9.\n 05 A PIC X OCCURS 0 TO 0 DEPENDING ON N.\n", 3, 25,
                  "expected a count from 1, found 0"},
        ErrorCase{"01 R.\n 05 A PIC X(268435457).\n", 2, 12, "expected a repeat count"},
        ErrorCase{"01 R.\n 05 A PIC X(100000) OCCURS 100000.\n", 2, 1,
                  "expected a record of at most"}));

}  // namespace
