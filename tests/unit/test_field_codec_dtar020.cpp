// The field codecs against JRecord's DTAR020 files, read where they stand:
// every value of DTAR020.bin as JRecord's CSV has it, and of the twenty
// records of DTAR020_small_error.bin exactly the fields whose bytes differ
// from DTAR020_small.bin flagged, each with its reason. Skipped without them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "field_types.h"
#include "platform/codepage.h"
#include "records/field_codec.h"

namespace {

// Decodes 27-byte records field by field through Codec and compares them with a tab-separated
// listing, or with a damaged copy of the same records. The order of kFields gives both the offsets
// in a record and the columns of the listing, so it has to follow the data. read_all gives an
// empty vector for a file it cannot open, which the tests take as the sign to skip.
const std::string kFolder = [] {
    std::string path = __FILE__;  // tests/unit/ of the project
    // Each turn cuts the last part off: p/tests/unit/x.cpp becomes p/tests/unit, then p/tests,
    // then p. Moving the source to another depth needs another count.
    for (int i = 0; i < 3; ++i) path = path.substr(0, path.rfind('/'));
    return path + "/../shared/testdata/records/jrecord/";
}();

// DTAR020.cbl: a key of PIC X(08), then five COMP-3 fields; 27 bytes.
struct Dtar020Field {
    const char* name;
    FieldType type;
};
// The lengths are 8, 2, 4, 2, 5 and 6: a packed field has one nibble per digit and one for the
// sign, rounded up to whole bytes.
const Dtar020Field kFields[] = {
    {"KEYCODE_NO", text_type(8)},          {"STORE_NO", packed_type(3, 0, true)},
    {"DATE", packed_type(7, 0, true)},     {"DEPT_NO", packed_type(3, 0, true)},
    {"QTY_SOLD", packed_type(9, 0, true)}, {"SALE_PRICE", packed_type(11, 2, true)},
};
// Must stay the sum of the lengths in kFields, 27, since records are found by multiplying with it.
constexpr int kRecordLength = 27;

std::vector<uint8_t> read_all(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

struct Codec {
    char32_t ebcdic[256] = {};
    DecodeContext context;
    Codec() {
        platform::code_page_chars("IBM037", ebcdic);
        // Trimming is on because the key is padded with blanks in the record and is compared with
        // a column that has no padding.
        context = DecodeContext{.code_page = ebcdic, .trim_blanks = true};
    }
    // Each field of the record at `record`: its text and its fault.
    std::vector<std::pair<std::string, FieldFault>> decode(const uint8_t* record) const {
        // The string of a pair is the value or, with a fault, the reason, so it can be compared or
        // printed either way.
        std::vector<std::pair<std::string, FieldFault>> fields;
        int at = 0;
        for (const Dtar020Field& field : kFields) {
            char out[FIELD_NUMBER_TEXT];
            const FieldFault fault =
                decode_field(field.type, record + at, context, out, FIELD_NUMBER_TEXT);
            fields.emplace_back(out, fault);
            at += field.type.length;
        }
        return fields;
    }
};

TEST(FieldCodecDtar020, EveryValueAsJRecordsCsv) {
    const std::vector<uint8_t> data = read_all(kFolder + "DTAR020.bin");
    std::ifstream csv(kFolder + "DTAR020.csv");
    if (data.empty() || !csv)
        GTEST_SKIP() << "no DTAR020 files in " << kFolder << " (the shared test data is absent)";
    ASSERT_EQ(data.size() % kRecordLength, 0u);
    const Codec codec;
    std::string line;
    std::getline(csv, line);  // the heading
    size_t records = 0;
    // Stops at the end of whichever file is shorter; the bound keeps decode inside data when the
    // listing has more lines than records.
    for (; std::getline(csv, line) && (records + 1) * kRecordLength <= data.size(); ++records) {
        // getline leaves the carriage return of a CRLF line in place, and it would otherwise stick
        // to the last column.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream columns(line);
        const auto fields = codec.decode(data.data() + records * kRecordLength);
        for (const auto& [text, fault] : fields) {
            std::string want;
            // If a line has too few columns, want stays empty and the comparison fails.
            std::getline(columns, want, '\t');
            EXPECT_EQ(fault, FieldFault::None) << "record " << records + 1 << ": " << text;
            EXPECT_EQ(text, want) << "record " << records + 1;
        }
    }
    // Catches a loop that stopped early: 379 records are 379 * 27 = 10233 bytes, with as many
    // lines after the heading.
    EXPECT_EQ(records, 379u);
}

TEST(FieldCodecDtar020, ExactlyTheChangedFieldsAreFlagged) {
    const std::vector<uint8_t> good = read_all(kFolder + "DTAR020_small.bin");
    const std::vector<uint8_t> bad = read_all(kFolder + "DTAR020_small_error.bin");
    if (good.empty() || bad.empty())
        GTEST_SKIP() << "no DTAR020_small files in " << kFolder
                     << " (the shared test data is absent)";
    // The loop is bounded by good alone, so bad has to be as long or it would be read past its
    // end.
    ASSERT_EQ(good.size(), bad.size());
    const Codec codec;
    int flagged = 0;
    for (size_t record = 0; record * kRecordLength < good.size(); ++record) {
        const uint8_t* g = good.data() + record * kRecordLength;
        const uint8_t* b = bad.data() + record * kRecordLength;
        const auto good_fields = codec.decode(g);
        const auto bad_fields = codec.decode(b);
        int at = 0;
        for (size_t f = 0; f < std::size(kFields); ++f) {
            const int length = kFields[f].type.length;
            const bool changed = !std::equal(g + at, g + at + length, b + at);
            EXPECT_EQ(good_fields[f].second, FieldFault::None);
            // Works both ways: a changed field that decodes without a fault fails, and so does an
            // untouched field that is flagged.
            EXPECT_EQ(bad_fields[f].second != FieldFault::None, changed)
                << "record " << record + 1 << " " << kFields[f].name << ": " << bad_fields[f].first;
            if (changed) {
                ++flagged;
                const std::string& reason = bad_fields[f].first;
                EXPECT_TRUE(reason == "blank in a number" || reason == "sign nibble 0 is no sign")
                    << reason;
            }
            at += length;
        }
    }
    // Two identical files would pass the loop without testing a fault, so at least one changed
    // field is required.
    EXPECT_GT(flagged, 0);
}

}  // namespace
