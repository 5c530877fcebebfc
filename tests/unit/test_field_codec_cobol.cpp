// The field codecs against GnuCOBOL, a second outside oracle: a small COBOL
// program of the test's own writes two records of known values (zoned with
// every sign place, packed, binary, COMP-5, a float, both signs, scales), and
// the codecs decode the bytes cobc wrote (its DISPLAY data is ASCII) and
// encode the same values into the same bytes. Skipped where cobc is absent.
#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "field_types.h"
#include "records/field_codec.h"

namespace {

namespace fs = std::filesystem;

// Builds a COBOL program from kFields, compiles and runs it in a temporary folder, and compares
// the codecs with the file it writes. The table drives both sides: cobol_program() declares and
// fills its fields in table order, and the test finds them again by adding up type.length in that
// same order. So a clause, its FieldType and its two values have to agree within a row. COMP-5 and
// COMP-2 are stored in the machine's own byte order, which is why their rows use kNative.
constexpr FieldByteOrder kNative =
    std::endian::native == std::endian::little ? FieldByteOrder::Little : FieldByteOrder::Big;

struct CobolField {
    const char* clause;  // the data description after the level and name
    // Its length must match the storage cobc gives the clause, or every later field would be read
    // from the wrong place.
    FieldType type;
    // Used as the literal of a MOVE, as the text expected from decode and as input to encode. It
    // must therefore be valid COBOL and also written just as decode writes it, such as -0.001 with
    // its leading zero.
    const char* values[2];  // the first record's value and the second's
};

// The P rows store three digits: S9(3)PP keeps 123 for 12300 (scale -2), and SVPP9(3) keeps 123
// for 0.00123 (scale 5).
const CobolField kFields[] = {
    {"PIC S9(3)V99", zoned_type(5, 2, SignPlace::TrailingOverpunch), {"123.45", "-123.45"}},
    {"PIC 9(4)", zoned_type(4), {"42", "0"}},
    {"PIC S9(3) SIGN LEADING", zoned_type(3, 0, SignPlace::LeadingOverpunch), {"7", "-7"}},
    {"PIC S9(3) SIGN TRAILING SEPARATE",
     zoned_type(3, 0, SignPlace::TrailingSeparate),
     {"12", "-12"}},
    {"PIC S9(5)V9(3) SIGN LEADING SEPARATE",
     zoned_type(8, 3, SignPlace::LeadingSeparate),
     {"12345.678", "-0.001"}},
    {"PIC S9(3)PP", zoned_type(3, -2, SignPlace::TrailingOverpunch), {"12300", "-12300"}},
    {"PIC SVPP9(3)", zoned_type(3, 5, SignPlace::TrailingOverpunch), {"0.00123", "-0.00999"}},
    {"PIC S9(5)V99 COMP-3", packed_type(7, 2, true), {"12345.67", "-0.01"}},
    {"PIC 9(4) COMP-3", packed_type(4), {"9876", "0"}},
    {"PIC S9(18) COMP-3", packed_type(18, 0, true), {"123456789012345678", "-999999999999999999"}},
    {"PIC S9(4) COMP", binary_type(4, 0, true), {"1234", "-9999"}},
    {"PIC S9(9)V99 BINARY", binary_type(11, 2, true), {"123456789.01", "-0.01"}},
    {"PIC S9(4) COMP-5", native_type(binary_type(4, 0, true, 2, kNative)), {"300", "-300"}},
    {"PIC 9(9) COMP", binary_type(9), {"987654321", "0"}},
    {"PIC S9(18) COMP", binary_type(18, 0, true), {"123456789012345678", "-123456789012345678"}},
    // A value a binary fraction holds exactly: cobc rounds -0.1 a unit off the nearest.
    {"COMP-2", float_type(FieldUsage::Float64, FloatFormat::Ieee, kNative), {"1.5", "-0.375"}},
};

// The source is in fixed format, so the blanks count: divisions and paragraphs start in column 8,
// statements in column 12.
std::string cobol_program() {
    std::string text =
        "       IDENTIFICATION DIVISION.\n"
        "       PROGRAM-ID. WRITER.\n"
        "       ENVIRONMENT DIVISION.\n"
        "       INPUT-OUTPUT SECTION.\n"
        "       FILE-CONTROL.\n"
        "           SELECT OUT-FILE ASSIGN TO \"records.dat\"\n"
        "               ORGANIZATION IS SEQUENTIAL.\n"
        "       DATA DIVISION.\n"
        "       FILE SECTION.\n"
        "       FD OUT-FILE.\n"
        "       01 REC.\n";
    // Numbers the fields F1, F2 and so on. It is set back for each record below, so that the MOVEs
    // meet the names declared here.
    int n = 0;
    for (const CobolField& field : kFields)
        text += "          05 F" + std::to_string(++n) + " " + field.clause + ".\n";
    text +=
        "       PROCEDURE DIVISION.\n"
        "           OPEN OUTPUT OUT-FILE\n";
    // Both records go through the same REC. Each pass moves a value into every field before its
    // WRITE, so nothing of the first record is left in the second.
    for (int record = 0; record < 2; ++record) {
        n = 0;
        for (const CobolField& field : kFields)
            text += "           MOVE " + std::string(field.values[record]) + " TO F" +
                    std::to_string(++n) + "\n";
        text += "           WRITE REC\n";
    }
    text +=
        "           CLOSE OUT-FILE\n"
        "           STOP RUN.\n";
    return text;
}

// A folder of its own, removed with everything in it at the end.
struct TempFolder {
    // Stays empty when no folder could be made; the test asserts on that, and the destructor then
    // removes nothing.
    fs::path path;
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "field-codec-cobol-XXXXXX").string();
        // mkdtemp writes the final name over the X characters, so it needs the string's own
        // writable buffer, and pattern holds the real path afterwards.
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        // The overload with an error code is used because an exception leaving a destructor would
        // end the program.
        if (!path.empty()) fs::remove_all(path, ignored);
    }
};

TEST(FieldCodecCobol, GnuCobolRecordsDecodeAndEncodeAlike) {
    if (std::system("command -v cobc >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no cobc here (Debian's gnucobol3 gives it)";
    TempFolder folder;
    ASSERT_FALSE(folder.path.empty());
    // The stream is a temporary that closes at the end of this statement, so the source is on disk
    // before cobc is started.
    std::ofstream(folder.path / "writer.cob") << cobol_program();
    // The program names records.dat without a folder, so the cd decides where it lands. The &&
    // chain makes a failed compile show in the exit status.
    const std::string run = "cd '" + folder.path.string() +
                            "' && cobc -x -o writer writer.cob >cobc.log 2>&1 && ./writer";
    ASSERT_EQ(std::system(run.c_str()), 0) << "cobc or its program failed, see " << run;
    std::ifstream file(folder.path / "records.dat", std::ios::binary);
    // The extra parentheses keep this from being parsed as the declaration of a function.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    int record_length = 0;
    for (const CobolField& field : kFields) record_length += field.type.length;
    // The rows add up to 80 bytes, so 160 are expected, with no separators between records. This
    // has to hold before the loop below walks the buffer by pointer.
    ASSERT_EQ(static_cast<int>(bytes.size()), 2 * record_length);

    char32_t latin1[256];
    for (int b = 0; b < 256; ++b) latin1[b] = static_cast<char32_t>(b);
    const DecodeContext decode_context{.code_page = latin1, .digits = DisplayDigits::Ascii};
    const EncodeContext encode_context{.code_page = latin1, .digits = DisplayDigits::Ascii};
    for (int record = 0; record < 2; ++record) {
        int at = record * record_length;
        for (const CobolField& field : kFields) {
            const uint8_t* written = bytes.data() + at;
            char value[FIELD_NUMBER_TEXT];
            EXPECT_EQ(decode_field(field.type, written, decode_context, value, FIELD_NUMBER_TEXT),
                      FieldFault::None)
                << field.clause << ": " << value;
            EXPECT_STREQ(value, field.values[record]) << field.clause;
            // Room for the longest field of the table, the 18-digit packed one: 18 digits and a
            // sign nibble make 10 bytes.
            uint8_t encoded[16] = {};
            char message[96] = "";
            EXPECT_TRUE(encode_field(field.type, field.values[record], encode_context, encoded,
                                     message, 96))
                << message;
            // Compares with cobc's own bytes, so the encoder must also choose the same sign codes
            // and not just an equal value.
            EXPECT_EQ(to_hex(encoded, field.type.length), to_hex(written, field.type.length))
                << field.clause << " " << field.values[record];
            at += field.type.length;
        }
    }
}

}  // namespace
