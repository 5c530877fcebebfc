// The record window's model: the lines of a record (OCCURS and DEPENDING ON,
// REDEFINES, levels), each line's texts (values, faults with their reasons,
// 88 names), the selection in sight, the search by name, and which record a
// byte or a number finds in fixed and variable files.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "records/copybook.h"
#include "records_window/record_lines.h"
#include "records_window/record_locate.h"
#include "records_window/record_selection.h"

namespace {

// Copybook text goes through parse() into a Parsed, which described() pairs with a record's bytes
// to give one flat string per line, so a whole record compares against plain text. The built lines
// stay in the Parsed afterwards, and the search by name runs on them; described() must therefore
// come before find_record_line(). The selection is tested on bare numbers with no record behind
// it. The locating tests read from a MemoryFile and carry one RecordWalk through several queries.
struct Parsed {
    std::unique_ptr<Layout> layout = std::make_unique<Layout>();
    std::unique_ptr<RecordLines> lines = std::make_unique<RecordLines>();
    char32_t ebcdic[256] = {};
    DecodeContext decode;
};

// The checks here are EXPECT and not ASSERT because gtest's ASSERT can only return from a void
// function. A copybook that fails to parse is reported with its message, and the test still goes
// on with the layout as it is.
std::unique_ptr<Parsed> parse(const std::string& text) {
    auto p = std::make_unique<Parsed>();
    CopybookError error;
    EXPECT_TRUE(parse_copybook(text.data(), static_cast<int>(text.size()), *p->layout, error))
        << error.message;
    EXPECT_TRUE(platform::code_page_chars("IBM037", p->ebcdic));
    // The context points into the same Parsed that holds the table. The object must stay at its
    // address while it is in use, which is why it is handed round by unique_ptr; a Parsed moved by
    // value would keep a pointer to the old table.
    p->decode.code_page = p->ebcdic;
    return p;
}

// Reads digits in pairs, with single spaces allowed between pairs. A lone digit at the end is
// dropped, since the loop needs two characters to go on.
std::vector<uint8_t> hex(const char* text) {
    std::vector<uint8_t> out;
    for (; text[0] != '\0' && text[1] != '\0'; text += 2) {
        if (text[0] == ' ') {
            // One step back and the loop's two forward make one, so just the space is skipped: in
            // "F2 F3" the next pair read is "F3" and not "3" with what follows.
            --text;
            continue;
        }
        out.push_back(static_cast<uint8_t>(std::stoi(std::string(text, 2), nullptr, 16)));
    }
    return out;
}

// Every line as "name|offset|length|type|hex|value|label|fault".
std::vector<std::string> described(Parsed& p, const std::vector<uint8_t>& bytes, int record = 0) {
    // Rebuilds the lines for this record type and these bytes on each call, replacing what an
    // earlier call left in the Parsed. The record is an index into the copybook's 01 levels,
    // counted from 0.
    build_record_lines(*p.layout, record, bytes.data(), static_cast<int>(bytes.size()), p.decode,
                       *p.lines);
    std::vector<std::string> out;
    auto text = std::make_unique<RecordLineText>();
    for (int i = 0; i < p.lines->count; ++i) {
        describe_record_line(*p.lines, i, bytes.data(), static_cast<int>(bytes.size()), p.decode,
                             *text);
        const RecordLine& l = p.lines->lines[i];
        // Label and fault may be null, meaning none; both are turned into empty strings, as a
        // std::string can't be built from null.
        out.push_back(std::string(text->name) + "|" + std::to_string(l.offset) + "|" +
                      std::to_string(l.length) + "|" + text->type + "|" + text->hex + "|" +
                      text->value + "|" + (text->label ? text->label : "") + "|" +
                      (text->fault ? "fault" : ""));
    }
    return out;
}

// The offsets follow from the pictures: ID at 0, STATUS-CODE at 4, AMOUNT at 5 (seven digits and a
// sign nibble, 4 bytes), COUNT-N at 9 (2 bytes), ITEMS from 11 with 3 bytes each, KIND at 20. The
// 88 names take no bytes and no line of their own.
constexpr const char* kOrder =
    "01 ORDER.\n"
    "  05 ID         PIC X(4).\n"
    "  05 STATUS-CODE PIC 9.\n"
    "     88 OPEN-ORDER VALUE 1.\n"
    "     88 CLOSED VALUE 2 THRU 4.\n"
    "  05 AMOUNT     PIC S9(5)V99 COMP-3.\n"
    "  05 COUNT-N    PIC 9 COMP.\n"
    "  05 ITEMS OCCURS 1 TO 3 TIMES DEPENDING ON COUNT-N.\n"
    "     10 QTY     PIC S9(3).\n"
    "  05 KIND       PIC X.\n"
    "     88 RUSH    VALUE 'R'.\n";

TEST(RecordLines, FieldsOccurrencesAndTheirTexts) {
    auto p = parse(kOrder);
    // ID "AB12", status 3, amount -1234.56, two items of +5 and -7 (room for
    // three), kind R: 21 bytes.
    const auto bytes = hex("C1C2F1F2 F3 0123456D 0002 F0F0F5 F0F0D7 F0F0F0 D9");
    // KIND stands at 20 and not at 17, though the counter says two items: the table keeps its room
    // for three, 11 + 3 * 3 = 20. The third item's bytes show in the group's hex but get no line.
    // In QTY the zone of the last byte is the sign, so F0F0D7 is -7.
    const std::vector<std::string> want = {
        "01 ORDER|0|21|group|C1C2F1F2F30123456D0002F0F0F5F0F0D7F0F0F0D9|||",
        "  05 ID|0|4|X(4)|C1C2F1F2|AB12||",
        "  05 STATUS-CODE|4|1|9|F3|3|CLOSED|",
        "  05 AMOUNT|5|4|S9(5)V99 C3|0123456D|-1234.56||",
        "  05 COUNT-N|9|2|9 C|0002|2||",
        "  05 ITEMS(1)|11|3|group|F0F0F5|||",
        "    10 QTY|11|3|S9(3)|F0F0F5|5||",
        "  05 ITEMS(2)|14|3|group|F0F0D7|||",
        "    10 QTY|14|3|S9(3)|F0F0D7|-7||",
        "  05 KIND|20|1|X|D9|R|RUSH|",
    };
    EXPECT_EQ(described(*p, bytes), want);
}

TEST(RecordLines, BadFieldsCarryTheirReasons) {
    auto p = parse(kOrder);
    // A packed byte with a nibble above 9, and a blank in the zoned status.
    const auto bytes = hex("C1C2F1F2 40 01A3456D 0001 F0F0F5 F0F0F0 F0F0F0 D9");
    const auto lines = described(*p, bytes);
    // A faulty field shows its reason where the value would be, and the last part marks it as a
    // fault. The raw byte 40 stays visible in the hex.
    EXPECT_EQ(lines[2], "  05 STATUS-CODE|4|1|9|40|blank in a number||fault") << lines[2];
    EXPECT_NE(lines[3].find("|fault"), std::string::npos) << lines[3];
    EXPECT_NE(lines[3].find("above 9"), std::string::npos) << lines[3];
    // One item by its counter; the fields after it stay in place.
    EXPECT_EQ(lines.size(), 8U);
}

TEST(RecordLines, ACounterOutOfItsRangeKeepsItWithinIt) {
    auto p = parse(kOrder);
    auto many = hex("C1C2F1F2 F1 0000000C 0009 F0F0F1 F0F0F2 F0F0F3 D9");
    // Five lines before the table, two for each item and one for KIND: 5 + 2 * 3 + 1 = 12. The
    // counter of 9 is held to the 3 of the OCCURS clause.
    EXPECT_EQ(described(*p, many).size(), 12U);  // three items, the most
    auto none = hex("C1C2F1F2 F1 0000000C 0000 F0F0F1 F0F0F2 F0F0F3 D9");
    // The same sum with the least of one item gives 5 + 2 + 1 = 8, so a counter of 0 does not
    // empty the table.
    EXPECT_EQ(described(*p, none).size(), 8U);  // one item, the least
}

TEST(RecordLines, AFieldPastTheRecordsEndIsSaidSo) {
    auto p = parse(kOrder);
    const auto bytes = hex("C1C2F1F2 F1 0000");
    const auto lines = described(*p, bytes);
    // The record has 7 bytes and AMOUNT needs 5 to 8, so two of its four are there. The length
    // stays the declared 4 while the hex shows just the bytes that exist.
    EXPECT_EQ(lines[3], "  05 AMOUNT|5|4|S9(5)V99 C3|0000|past the record's end||fault");
}

TEST(RecordLines, RedefinesAndSeveralRecordTypes) {
    auto p = parse(
        "01 HEAD.\n  05 TAG PIC X.\n  05 DATE-N PIC 9(4).\n  05 DATE-X REDEFINES DATE-N.\n"
        "     10 YY PIC 99.\n     10 MM PIC 99.\n"
        "01 BODY.\n  05 TAG PIC X.\n  05 AMOUNT PIC S9(3)V9 COMP-3.\n");
    const auto bytes = hex("C8 F2F4F1F2");
    const auto head = described(*p, bytes, 0);
    ASSERT_EQ(head.size(), 6U);
    // DATE-X starts again at offset 1, where DATE-N does, and its parts count on from there: YY at
    // 1, MM at 3.
    EXPECT_EQ(head[3], "  05 DATE-X|1|4|group|F2F4F1F2|||");
    EXPECT_EQ(head[5], "    10 MM|3|2|99|F1F2|12||");
    // The same five bytes are read as the second record type. AMOUNT has four digits and a sign,
    // so 3 bytes, F2F4F1, whose last nibble 1 is the sign. The F nibbles are no digits either, but
    // the reason expected is the sign's.
    const auto body = described(*p, bytes, 1);
    ASSERT_EQ(body.size(), 3U);
    EXPECT_EQ(body[2], "  05 AMOUNT|1|3|S9(3)V9 C3|F2F4F1|sign nibble 1 is no sign||fault");
}

TEST(RecordLines, NumbersOf88ValuesCompareByValue) {
    auto p = parse(
        "01 R.\n  05 N PIC S9(3)V99.\n     88 SMALL VALUE -1.5 THRU 0.10.\n"
        "     88 ZERO-N VALUE ZERO.\n     88 BIG VALUE 100 THRU 999.99.\n");
    // The picture has two decimals, so the five digits are hundredths and the last byte's zone is
    // the sign: F0F0F1F5D0 is -00150, or -1.50. It has to match the -1.5 of the copybook, written
    // with fewer decimals.
    struct Case {
        const char* bytes;
        const char* label;
    };
    const Case cases[] = {
        {"F0F0F1F5D0", "SMALL"},  // -1.50
        {"F0F0F0F1C0", "SMALL"},  // 0.10
        {"F0F0F0F1C1", ""},       // 0.11
        {"F0F0F0F0C0", "SMALL"},  // 0: SMALL comes first
        {"F1F0F0F0C0", "BIG"},    // 100.00
        {"F0F9F9F9C9", ""},       // 99.99
    };
    for (const Case& c : cases) {
        const auto lines = described(*p, hex(c.bytes));
        // With no fault the line ends in a bar after the label. Searching back from the character
        // before that bar finds the one in front of the label, and the text starts after it.
        EXPECT_EQ(lines[1].substr(lines[1].rfind('|', lines[1].size() - 2) + 1,
                                  std::string(c.label).size()),
                  c.label)
            << c.bytes << ": " << lines[1];
    }
}

TEST(RecordLines, FindsAFieldByAPartOfItsName) {
    auto p = parse(kOrder);
    const auto bytes = hex("C1C2F1F2 F3 0123456D 0002 F0F0F5 F0F0D7 F0F0F0 D9");
    // Called for the lines it leaves in the Parsed; the strings it returns are not needed.
    described(*p, bytes);
    // The numbers are places in the list of lines: AMOUNT is 3, the two QTY lines are 6 and 8, and
    // KIND is 9. Case does not matter, the start line itself is searched too, and an empty text
    // finds nothing.
    EXPECT_EQ(find_record_line(*p->lines, 0, "amount"), 3);
    EXPECT_EQ(find_record_line(*p->lines, 0, "QTY"), 6);
    EXPECT_EQ(find_record_line(*p->lines, 7, "qty"), 8);  // the next one from 7 on
    EXPECT_EQ(find_record_line(*p->lines, 9, "qty"), 6);  // and round again
    EXPECT_EQ(find_record_line(*p->lines, 0, "NOSUCH"), -1);
    EXPECT_EQ(find_record_line(*p->lines, 0, ""), -1);
}

TEST(RecordSelection, StaysInSightAndStopsAtTheEnds) {
    RecordSelection s;
    EXPECT_FALSE(move_selection(s, 20, -1, 9));
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(move_selection(s, 20, 1, 9));
    EXPECT_EQ(s.selected, 9);
    EXPECT_EQ(s.first, 1);  // line 9 is the last of the nine in sight
    select_line(s, 20, 19, 9);
    EXPECT_EQ(s.first, 11);
    EXPECT_FALSE(move_selection(s, 20, 1, 9));
    select_line(s, 20, 3, 9);
    EXPECT_EQ(s.first, 3);
    select_line(s, 5, 3, 9);  // a record of fewer lines than rows: all in sight
    EXPECT_EQ(s.first, 0);
    select_line(s, 5, 40, 9);
    EXPECT_EQ(s.selected, 4);
}

// A file in memory for the records' walk.
struct MemoryFile {
    std::vector<uint8_t> bytes;
    // Gives back the number of bytes copied: fewer than asked near the end, and 0 at or past it.
    // With 20 bytes held, a read of 27 at offset 10 returns 10.
    static int32_t read(void* context, int64_t offset, uint8_t* out, int32_t count) {
        auto* f = static_cast<MemoryFile*>(context);
        if (offset >= static_cast<int64_t>(f->bytes.size())) return 0;
        const int64_t n = std::min<int64_t>(count, static_cast<int64_t>(f->bytes.size()) - offset);
        std::memcpy(out, f->bytes.data() + offset, static_cast<size_t>(n));
        return static_cast<int32_t>(n);
    }
    // The reader carries a pointer to this file, not a copy, so the file must outlive it. Bytes
    // added later are seen by the next read.
    ByteReader reader() { return {read, this}; }
    int64_t size() const { return static_cast<int64_t>(bytes.size()); }
};

TEST(RecordLocate, FixedRecordsByByteAndByNumber) {
    MemoryFile file;
    file.bytes.assign(10 + 27 * 5 + 4, 0);  // a 10-byte header, 5 records, 4 bytes over
    RecordFormat format;
    format.length = 27;
    format.start = 10;
    auto walk = std::make_unique<RecordWalk>();
    RecordSpan span;
    struct Case {
        int64_t offset;
        int64_t record;
    };
    // The records cover bytes 10 to 144. A byte in the header goes to the first record and one in
    // the 4 left over goes to the last; 36 and 37 are the two sides of the first boundary, 10 +
    // 27.
    for (const Case c :
         {Case{0, 0}, Case{10, 0}, Case{36, 0}, Case{37, 1}, Case{144, 4}, Case{148, 4}}) {
        ASSERT_EQ(record_holding(*walk, format, file.size(), file.reader(), c.offset, span),
                  RecordFound::Found);
        EXPECT_EQ(span.number, c.record) << c.offset;
        EXPECT_EQ(span.offset, 10 + 27 * c.record);
    }
    // Here the first number of a Case is the record asked for, not a byte. A number past the end
    // is held to the last record, and -1 asks for the last.
    for (const Case c : {Case{0, 0}, Case{3, 3}, Case{4, 4}, Case{5, 4}, Case{-1, 4}}) {
        ASSERT_EQ(record_numbered(*walk, format, file.size(), file.reader(), c.offset, span),
                  RecordFound::Found);
        EXPECT_EQ(span.number, c.record) << c.offset;
    }
    file.bytes.resize(20);  // the header and no whole record
    EXPECT_EQ(record_numbered(*walk, format, file.size(), file.reader(), 0, span),
              RecordFound::None);
}

TEST(RecordLocate, VariableRecordsAndABrokenChain) {
    MemoryFile file;
    // Three V records of 3, 5 and 2 data bytes, then a descriptor of length 2.
    for (const int n : {3, 5, 2}) {
        // The length in the descriptor counts its own 4 bytes, high byte first. The records thus
        // take 7, 9 and 6 bytes and start at 0, 7 and 16, and the chain ends at 22.
        file.bytes.insert(file.bytes.end(), {0, static_cast<uint8_t>(n + 4), 0, 0});
        file.bytes.insert(file.bytes.end(), static_cast<size_t>(n), 0xC1);
    }
    RecordFormat format;
    format.kind = RecordKind::Variable;
    auto walk = std::make_unique<RecordWalk>();
    RecordSpan span;
    ASSERT_EQ(record_holding(*walk, format, file.size(), file.reader(), 9, span),
              RecordFound::Found);
    EXPECT_EQ(span.number, 1);
    // Byte 9 is still in the second record's descriptor, which starts at 7. The span's offset is
    // that of the data, 7 + 4 = 11, and its length leaves the descriptor out too.
    EXPECT_EQ(span.offset, 11);
    ASSERT_EQ(record_holding(*walk, format, file.size(), file.reader(), 7, span),
              RecordFound::Found);  // the second record's descriptor: that record
    EXPECT_EQ(span.number, 1);
    ASSERT_EQ(record_numbered(*walk, format, file.size(), file.reader(), -1, span),
              RecordFound::Found);
    EXPECT_EQ(span.number, 2);
    EXPECT_EQ(span.length, 2);
    // A length of 2 is less than the descriptor itself, so the chain cannot go on from it.
    file.bytes.insert(file.bytes.end(), {0, 2, 0, 0});
    EXPECT_EQ(record_numbered(*walk, format, file.size(), file.reader(), 1, span),
              RecordFound::Found);  // the records before the break stay usable
    // Finding the last record means following the chain to its end, which runs into the break;
    // record 1 lies before it and is still found.
    EXPECT_EQ(record_numbered(*walk, format, file.size(), file.reader(), -1, span),
              RecordFound::Broken);
    // The fault is placed at the bad descriptor's first byte, 7 + 9 + 6 = 22.
    EXPECT_EQ(walk->fault_offset(), 22);
}

}  // namespace
