// The field codecs against data that nobody here wrote: the records of
// cobrix's test6 (every numeric kind, in EBCDIC) decoded by field types made
// by hand from its copybook, at the offsets of its layout listing, compared
// with the values that cobrix decoded. The files are read where they stand;
// without them the test says so and skips.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "field_types.h"
#include "platform/codepage.h"
#include "records/field_codec.h"

namespace {

const std::string kFolder = [] {
    std::string path = __FILE__;  // tests/unit/ of the project
    for (int i = 0; i < 3; ++i) path = path.substr(0, path.rfind('/'));
    return path + "/../shared/testdata/records/cobrix/";
}();

constexpr int kRecordLength = 1493;

// The copybook's fields that are not edited pictures, by their name in the
// listing. The edited ones (PIC S9(3).99, +9(8), Z(8)-) are texts here, which
// cobrix reads as numbers.
std::map<std::string, FieldType> test6_types() {
    std::map<std::string, FieldType> types;
    const int ints[] = {1, 2, 3, 4, 5, 8, 9, 10, 11, 17, 18, 19, 20, 37};
    const int wholes[] = {2, 2, 3, 4, 5, 5, 15, 16, 17, 18};
    const int fractions[] = {1, 2, 2, 4, 4, 5, 2, 2, 2, 10};
    auto name = [](const char* family, int i) {
        return std::string(family) + (i < 9 ? "0" : "") + std::to_string(i + 1);
    };
    // Binaries of 19 and 20 digits take 9 bytes there, of 28 digits 12 and of
    // 37 digits 16; the layout listing gives every length.
    for (int i = 0; i < 14; ++i) {
        const int d = ints[i];
        types[name("NUM_STR_INT", i)] = zoned_type(d);
        if (i > 0) types[name("NUM_STR_SINT", i)] = zoned_type(d, 0, SignPlace::TrailingOverpunch);
        types[name("NUM_BIN_INT", i)] = binary_type(d);
        types[name("NUM_SBIN_SINT", i)] = binary_type(d, 0, true);
        types[name("NUM_BCD_INT", i)] = packed_type(d);
        types[name("NUM_BCD_SINT", i)] = packed_type(d, 0, true);
    }
    types["NUM_BIN_INT05"] = native_type(binary_type(5));
    for (int i = 0; i < 10; ++i) {
        const int d = wholes[i] + fractions[i], s = fractions[i];
        types[name("NUM_STR_DEC", i)] = zoned_type(d, s);
        types[name("NUM_STR_SDEC", i)] = zoned_type(d, s, SignPlace::TrailingOverpunch);
        types[name("NUM_BIN_DEC", i)] = binary_type(d, s);
        types[name("NUM_SBIN_DEC", i)] = binary_type(d, s, true);
        types[name("NUM_BCD_DEC", i)] = packed_type(d, s);
        types[name("NUM_BCD_SDEC", i)] = packed_type(d, s, true);
    }
    types["ID"] = binary_type(7);
    types["STRING_VAL"] = text_type(10);
    types["NUM_SL_STR_INT01"] = zoned_type(9, 0, SignPlace::LeadingSeparate);
    types["NUM_SL_STR_DEC01"] = zoned_type(4, 2, SignPlace::LeadingSeparate);
    types["NUM_ST_STR_INT01"] = zoned_type(9, 0, SignPlace::TrailingSeparate);
    types["NUM_ST_STR_DEC01"] = zoned_type(4, 2, SignPlace::TrailingSeparate);
    types["NUM_SLI_STR_DEC01"] = zoned_type(7, 7, SignPlace::LeadingOverpunch);
    types["NUM_STI_STR_DEC01"] = zoned_type(7, 7, SignPlace::TrailingOverpunch);
    types["NUM_SLI_DEBUG"] = text_type(7);
    types["NUM_STI_DEBUG"] = text_type(7);
    // The floats of this file are IEEE binary32 and binary64, big-endian: as
    // IBM hexadecimal they would read as -15618012 and -14.42 in record 1.
    types["FLOAT_01"] = float_type(FieldUsage::Float32, FloatFormat::Ieee);
    types["DOUBLE_01"] = float_type(FieldUsage::Float64, FloatFormat::Ieee);
    types["COMMON_8_BIN"] = binary_type(8);
    types["COMMON_S3_BIN"] = binary_type(3, 0, true);
    types["COMMON_S94COMP"] = binary_type(4, 0, true);
    types["COMMON_S8_BIN"] = binary_type(8, 0, true);
    types["COMMON_DDC97_BIN"] = binary_type(8, 7, true);
    types["COMMON_97COMP3"] = packed_type(7);
    types["COMMON_915COMP3"] = packed_type(15);
    types["COMMON_S95COMP3"] = packed_type(5, 0, true);
    types["COMMON_S999DCCOMP3"] = packed_type(11, 2, true);
    types["COMMON_S913COMP3"] = packed_type(13, 0, true);
    types["COMMON_S913DCCOMP3"] = packed_type(15, 2, true);
    types["COMMON_S911DCC2"] = packed_type(13, 2, true);
    types["COMMON_S910DCC3"] = packed_type(13, 3, true);
    types["COMMON_S03DDC"] = packed_type(5, 5, true);
    types["COMMON_U03DDC"] = packed_type(5, 5);
    // P scaling: PPP9(5) and SPP99999 before the digits, 9(5)PPP after.
    types["COMMON_UPC5DDC"] = packed_type(5, 8);
    types["COMMON_SPC5DDC"] = packed_type(5, 7, true);
    types["COMMON_UPI5DDC"] = packed_type(5, -3);
    types["COMMON_SPI5DDC"] = packed_type(5, -3, true);
    types["COMMON_UPC5DISP"] = zoned_type(5, 8, SignPlace::TrailingOverpunch);
    types["COMMON_UPI5DISP"] = zoned_type(5, -3, SignPlace::TrailingOverpunch);
    types["COMMON_UPC1BIN"] = binary_type(1, 4, true);
    types["COMMON_UPI1BIN"] = binary_type(1, -3, true);
    types["COMMON_UPC3BIN"] = binary_type(3, 6, true);
    types["COMMON_UPI3BIN"] = binary_type(3, -3, true);
    types["COMMON_UPC5BIN"] = binary_type(5, 8, true);
    types["COMMON_UPI5BIN"] = binary_type(5, -3, true);
    types["COMMON_UPC10BIN"] = binary_type(10, 13, true);
    types["COMMON_UPI10BIN"] = binary_type(10, -3, true);
    return types;
}

struct Place {
    int start = 0;  // 0-based in the record
    int length = 0;
};

// NAME -> its start and length from the listing's lines "10 NAME FLD START END LENGTH".
std::map<std::string, Place> listed_places(std::istream& listing) {
    std::map<std::string, Place> places;
    std::string line;
    while (std::getline(listing, line)) {
        std::istringstream words(line);
        int level = 0, field = 0, start = 0, end = 0, length = 0;
        std::string name;
        if (words >> level >> name >> field >> start >> end >> length && level == 10)
            places[name] = Place{start - 1, length};
    }
    return places;
}

// The value of "NAME": in one JSON line, quotes taken off a text.
std::string json_value(const std::string& line, const std::string& name) {
    const std::string key = "\"" + name + "\":";
    const size_t at = line.find(key);
    if (at == std::string::npos) return "(none)";
    size_t begin = at + key.size();
    if (line[begin] == '"') return line.substr(begin + 1, line.find('"', begin + 1) - begin - 1);
    const size_t end = line.find_first_of(",}", begin);
    return line.substr(begin, end - begin);
}

TEST(FieldCodecTest6, EveryNumericKindAsCobrixDecodedIt) {
    std::ifstream data(kFolder + "test6_data__INTEGR.TYPES.NOV28.DATA.dat", std::ios::binary);
    std::ifstream expected(kFolder + "test6_expected__test6.txt");
    std::ifstream listing(kFolder + "test6_expected__test6_layout.txt");
    if (!data || !expected || !listing)
        GTEST_SKIP() << "no test6 files in " << kFolder << " (the shared test data is absent)";
    const std::map<std::string, Place> places = listed_places(listing);
    const std::map<std::string, FieldType> types = test6_types();
    char32_t ebcdic[256] = {};
    ASSERT_TRUE(platform::code_page_chars("IBM037", ebcdic));
    const DecodeContext context{.code_page = ebcdic, .trim_blanks = true};

    std::string line;
    std::vector<uint8_t> record(kRecordLength);
    int records = 0, compared = 0;
    while (std::getline(expected, line) &&
           data.read(reinterpret_cast<char*>(record.data()), kRecordLength)) {
        ++records;
        for (const auto& [name, listed] : types) {
            const auto place = places.find(name);
            ASSERT_NE(place, places.end()) << name << " is not in the listing";
            FieldType type = listed;
            type.length = place->second.length;  // as cobrix sizes binaries of 19+ digits
            char out[FIELD_NUMBER_TEXT];
            const FieldFault fault = decode_field(type, record.data() + place->second.start,
                                                  context, out, FIELD_NUMBER_TEXT);
            const std::string want = json_value(line, name);
            EXPECT_EQ(fault, FieldFault::None)
                << "record " << records << " " << name << ": " << out;
            if (name == "FLOAT_01")
                EXPECT_EQ(std::strtof(out, nullptr), std::strtof(want.c_str(), nullptr))
                    << "record " << records << " " << name << ": " << out;
            else if (name == "DOUBLE_01")
                EXPECT_EQ(std::strtod(out, nullptr), std::strtod(want.c_str(), nullptr))
                    << "record " << records << " " << name << ": " << out;
            else
                EXPECT_EQ(out, want) << "record " << records << " " << name;
            ++compared;
        }
    }
    EXPECT_EQ(records, 100);
    EXPECT_GT(compared, 180 * 100);
}

}  // namespace
