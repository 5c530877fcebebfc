// The field codecs by tables: every usage and sign place decoded from
// hand-worked bytes, each fault with its reason, each refusal of a typed
// value with its message, and typed values that come back exactly.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "field_types.h"
#include "platform/codepage.h"
#include "records/field_codec.h"

namespace {

// Checks decode_field and encode_field against tables of bytes and typed values, then chains them
// so that a value has to survive the trip out and back. The helper decode() sizes the buffer,
// picks the code page that goes with the digits and returns what decode_field wrote: the value, or
// the reason of a fault. The short-buffer test and the encode table call the codecs directly,
// because they also look at the bytes beside the output. The tests share the two code page tables
// behind pages(), which are built on first use and only read afterwards.
constexpr SignPlace kTrailing = SignPlace::TrailingOverpunch;
constexpr SignPlace kLeading = SignPlace::LeadingOverpunch;
constexpr SignPlace kTrailingSeparate = SignPlace::TrailingSeparate;
constexpr SignPlace kLeadingSeparate = SignPlace::LeadingSeparate;
constexpr DisplayDigits kEbcdic = DisplayDigits::Ebcdic;
constexpr DisplayDigits kAscii = DisplayDigits::Ascii;

// Code page 037 as iconv has it, and Latin-1 for the ASCII side.
struct CodePages {
    // Indexed by the raw byte and holding the Unicode character: entry C1 is the letter A, entry
    // 40 the blank.
    char32_t ebcdic[256] = {};
    char32_t latin1[256] = {};
    CodePages() {
        platform::code_page_chars("IBM037", ebcdic);
        // A Latin-1 byte equals its code point, so byte E9 is U+00E9 and the table can be counted
        // out.
        for (int b = 0; b < 256; ++b) latin1[b] = static_cast<char32_t>(b);
    }
};
const CodePages& pages() {
    // Built once, at the first call, and kept until the program ends, so a context may refer to
    // these tables from any test. Building at run time also keeps it clear of the order in which
    // globals are initialised.
    static const CodePages kPages;
    return kPages;
}

// The rows are aggregates, so the order of these fields is the order of the columns in
// kDecodeCases. A new field belongs at the end, or every row has to change.
struct DecodeCase {
    const char* name;
    FieldType type;
    // May be shorter than the field, or empty as in the BadType rows; the test fills it up with
    // zero bytes to type.length.
    const char* hex;
    DisplayDigits digits;
    const char* text;  // the value, or the fault's reason
    // Settles how text is to be read: a value with None, a reason otherwise. It is checked apart
    // from the text, so the right words with the wrong fault still fail.
    FieldFault fault;
};

// The vector must hold at least type.length bytes, because decode_field gets a bare pointer and no
// byte count. The caller has to look at fault to know whether the returned string is a value or a
// reason.
std::string decode(const FieldType& type, const std::vector<uint8_t>& bytes, DisplayDigits digits,
                   FieldFault& fault, bool trim = false) {
    // One argument settles both the page and the digits: ASCII digits come with Latin-1, EBCDIC
    // digits with page 037. A test that wants another pairing has to build its own context.
    DecodeContext context{.code_page = digits == kAscii ? pages().latin1 : pages().ebcdic,
                          .digits = digits,
                          .trim_blanks = trim};
    // The capacity has to cover reasons as well as values, even for a broken type: a zoned field
    // of no bytes still needs room for "a zoned field of 0 bytes" and its terminator.
    std::vector<char> out(static_cast<size_t>(field_value_capacity(type)));
    fault = decode_field(type, bytes.data(), context, out.data(), static_cast<int>(out.size()));
    // Taken as a C string, so everything after the first NUL is dropped. This relies on
    // decode_field ending its text on a fault too.
    return out.data();
}

// Some rows worked out. F1F2F3F4D5 has digits 12345 in the low nibbles, zone D on the last byte
// makes it negative, and scale 2 gives -123.45. Scale 5 on three digits means 123 / 100000, so
// 0.00123; scale -2 appends two zeros, so 12300. FB2E is 64302 - 65536 = -1234. In C276A000 the
// top bit is the sign, 42 less 40 is a power of 16 squared, and the fraction .76A becomes hex
// 76.A, which is 118.625. A packed 123F in a 9(2) fills the spare leading nibble and so is past
// its digits.
const DecodeCase kDecodeCases[] = {
    // Zoned, EBCDIC: every sign place.
    {"unsigned", zoned_type(4), "F1F2F3F4", kEbcdic, "1234", FieldFault::None},
    {"trailing minus", zoned_type(5, 2, kTrailing), "F1F2F3F4D5", kEbcdic, "-123.45",
     FieldFault::None},
    {"trailing plus C", zoned_type(5, 2, kTrailing), "F1F2F3F4C5", kEbcdic, "123.45",
     FieldFault::None},
    {"trailing plus F", zoned_type(5, 2, kTrailing), "F1F2F3F4F5", kEbcdic, "123.45",
     FieldFault::None},
    {"leading minus", zoned_type(3, 0, kLeading), "D1F2F3", kEbcdic, "-123", FieldFault::None},
    {"leading separate", zoned_type(3, 0, kLeadingSeparate), "60F1F2F3", kEbcdic, "-123",
     FieldFault::None},
    {"trailing separate", zoned_type(3, 0, kTrailingSeparate), "F1F2F34E", kEbcdic, "123",
     FieldFault::None},
    {"decimals kept", zoned_type(4, 2), "F1F9F0F0", kEbcdic, "19.00", FieldFault::None},
    {"minus zero", zoned_type(3, 2, kTrailing), "F0F0D0", kEbcdic, "0.00", FieldFault::None},
    {"P places after", zoned_type(3, -2), "F1F2F3", kEbcdic, "12300", FieldFault::None},
    {"P places before", zoned_type(3, 5), "F1F2F3", kEbcdic, "0.00123", FieldFault::None},
    // Zoned, ASCII as GnuCOBOL writes it.
    {"ascii minus", zoned_type(5, 2, kTrailing), "3132333475", kAscii, "-123.45", FieldFault::None},
    {"ascii plus", zoned_type(5, 2, kTrailing), "3132333435", kAscii, "123.45", FieldFault::None},
    {"ascii leading minus", zoned_type(3, 0, kLeading), "703037", kAscii, "-7", FieldFault::None},
    {"ascii separate", zoned_type(3, 0, kTrailingSeparate), "3031322D", kAscii, "-12",
     FieldFault::None},
    // Packed.
    {"packed minus", packed_type(7, 2, true), "1234567D", kEbcdic, "-12345.67", FieldFault::None},
    {"packed unsigned", packed_type(4), "09876F", kEbcdic, "9876", FieldFault::None},
    {"packed plus C", packed_type(3, 0, true), "123C", kEbcdic, "123", FieldFault::None},
    {"packed minus B", packed_type(1, 0, true), "5B", kEbcdic, "-5", FieldFault::None},
    {"packed P places", packed_type(5, -3), "30503F", kEbcdic, "30503000", FieldFault::None},
    // Binary, both orders, COMP against COMP-5.
    {"binary minus", binary_type(4, 0, true), "FB2E", kEbcdic, "-1234", FieldFault::None},
    {"binary little", binary_type(4, 0, true, 2, FieldByteOrder::Little), "2EFB", kEbcdic, "-1234",
     FieldFault::None},
    {"binary decimals", binary_type(11, 2, true), "FFFFFFFD2023E3CB", kEbcdic, "-123456789.01",
     FieldFault::None},
    {"binary unsigned", binary_type(9), "FFFFFFFF", kEbcdic, "4294967295 is past 9(9)",
     FieldFault::PastDigits},
    {"binary past digits", binary_type(4, 0, true), "3039", kEbcdic, "12345 is past S9(4)",
     FieldFault::PastDigits},
    {"binary past with decimals", binary_type(4, 2, true), "3039", kEbcdic,
     "123.45 is past S9(2)V9(2)", FieldFault::PastDigits},
    {"COMP-5 takes its bytes", native_type(binary_type(4, 0, true)), "3039", kEbcdic, "12345",
     FieldFault::None},
    {"binary 16 bytes", binary_type(38, 0, true, 16), "80000000000000000000000000000000", kEbcdic,
     "-170141183460469231731687303715884105728 is past S9(38)", FieldFault::PastDigits},
    {"binary 9 bytes", binary_type(20, 0, false, 9), "01A753BD0FD267C6A6", kEbcdic,
     "30503932576762676902", FieldFault::None},
    // Text and floating point.
    {"text", text_type(8), "E3899489928140C0", kEbcdic, "Timika {", FieldFault::None},
    {"ibm short", float_type(FieldUsage::Float32, FloatFormat::IbmHex), "C276A000", kEbcdic,
     "-118.625", FieldFault::None},
    {"ibm long", float_type(FieldUsage::Float64, FloatFormat::IbmHex), "4110000000000000", kEbcdic,
     "1", FieldFault::None},
    {"ibm short tenth", float_type(FieldUsage::Float32, FloatFormat::IbmHex), "4019999A", kEbcdic,
     "0.1", FieldFault::None},
    {"ieee single", float_type(FieldUsage::Float32, FloatFormat::Ieee), "3FC00000", kEbcdic, "1.5",
     FieldFault::None},
    {"ieee double little",
     float_type(FieldUsage::Float64, FloatFormat::Ieee, FieldByteOrder::Little), "9A9999999999B93F",
     kEbcdic, "0.1", FieldFault::None},
    // Faults, each with its reason.
    {"sign nibble", packed_type(5, 0, true), "123457", kEbcdic, "sign nibble 7 is no sign",
     FieldFault::NoSign},
    {"nibble above 9", packed_type(5, 0, true), "12A34C", kEbcdic, "nibble A above 9 at byte 2",
     FieldFault::NibbleAbove9},
    {"packed blanks", packed_type(5, 0, true), "404040", kEbcdic, "blank in a number",
     FieldFault::Blank},
    {"packed unsigned minus", packed_type(3), "123D", kEbcdic, "sign nibble D in an unsigned field",
     FieldFault::NoSign},
    {"packed past digits", packed_type(2), "123F", kEbcdic, "123 is past 9(2)",
     FieldFault::PastDigits},
    {"zoned blank", zoned_type(3), "F1F240", kEbcdic, "blank in a number", FieldFault::Blank},
    {"zoned zone", zoned_type(4), "F1F24BF4", kEbcdic, "byte 3 zone 4 is no digit zone",
     FieldFault::NoDigitZone},
    {"zoned sign zone", zoned_type(3, 0, kTrailing), "F1F277", kEbcdic, "sign nibble 7 is no sign",
     FieldFault::NoSign},
    {"zoned unsigned sign zone", zoned_type(3), "F1F2D3", kEbcdic, "byte 3 zone D is no digit zone",
     FieldFault::NoDigitZone},
    {"zoned nibble", zoned_type(2), "FAF1", kEbcdic, "nibble A above 9 at byte 1",
     FieldFault::NibbleAbove9},
    {"separate sign", zoned_type(3, 0, kLeadingSeparate), "4BF1F2F3", kEbcdic,
     "sign byte 4B is no + or -", FieldFault::NoSign},
    {"ascii EBCDIC digits", zoned_type(2), "F1F2", kAscii, "byte 1 zone F is no digit zone",
     FieldFault::NoDigitZone},
    {"ascii blank", zoned_type(3, 0, kTrailing), "203132", kAscii, "blank in a number",
     FieldFault::Blank},
    {"binary too long", binary_type(4, 0, false, 17), "", kEbcdic, "a binary field of 17 bytes",
     FieldFault::BadType},
    {"zoned of no bytes", FieldType{.usage = FieldUsage::Zoned, .length = 0, .digits = 3}, "",
     kEbcdic, "a zoned field of 0 bytes", FieldFault::BadType},
    {"too many digits", zoned_type(39), "", kEbcdic, "a number of more than 38 digits",
     FieldFault::BadType},
    {"float of 3 bytes",
     FieldType{.usage = FieldUsage::Float32, .length = 3, .float_format = FloatFormat::Ieee}, "",
     kEbcdic, "a floating point field of 3 bytes", FieldFault::BadType},
};

TEST(FieldDecode, EveryUsageSignPlaceAndFault) {
    for (const DecodeCase& c : kDecodeCases) {
        std::vector<uint8_t> bytes = from_hex(c.hex);
        // Gives decode_field exactly as many bytes as the type claims. With an empty hex string
        // this makes a zero-filled field, or an empty vector where the length is 0.
        bytes.resize(static_cast<size_t>(c.type.length));
        FieldFault fault = FieldFault::None;
        // This call also fills fault, so the check of the fault has to stay in a statement after
        // it.
        EXPECT_EQ(decode(c.type, bytes, c.digits, fault), c.text) << c.name;
        EXPECT_EQ(fault, c.fault) << c.name;
    }
}

TEST(FieldDecode, TextTrimsBlanksOnlyWhenAsked) {
    // Six letters and three EBCDIC blanks (40), so the trimmed text has 6 characters and the
    // untrimmed one 9.
    const auto bytes = from_hex("E38994899281404040");
    FieldFault fault = FieldFault::None;
    EXPECT_EQ(decode(text_type(9), bytes, kEbcdic, fault, true), "Timika");
    EXPECT_EQ(decode(text_type(9), bytes, kEbcdic, fault, false), "Timika   ");
    // Output is UTF-8, and a Latin-1 byte from 80 up takes two bytes there: three bytes in become
    // six out. A buffer sized by the field's length alone would be too small.
    EXPECT_EQ(decode(text_type(3), from_hex("C1E9E9"), kAscii, fault), "\xC3\x81\xC3\xA9\xC3\xA9");
}

TEST(FieldDecode, ShortBufferIsNoRoomNeverAnOverrun) {
    // The value "-123.45" takes 7 characters and a terminator, so 8 is the smallest buffer that
    // holds it and 5 is too small.
    const FieldType type = zoned_type(5, 2, kTrailing);
    const auto bytes = from_hex("F1F2F3F4D5");
    char out[8];
    // The filler shows where decode_field wrote: with a capacity of 5 it may touch out[0] to
    // out[4], and out[5] must still be x.
    std::memset(out, 'x', sizeof out);
    const DecodeContext context{.code_page = pages().ebcdic};
    EXPECT_EQ(decode_field(type, bytes.data(), context, out, 5), FieldFault::NoRoom);
    // Fewer than 5 characters means that the terminator lies inside the stated capacity, even when
    // the value was cut.
    EXPECT_LT(std::strlen(out), 5u);
    // Searching backwards from position 0 can match at the start alone, so this asks whether out
    // is a prefix of the value. An empty out passes too.
    EXPECT_EQ(std::string("-123.45").rfind(out, 0), 0u) << out;  // a part of the value at most
    EXPECT_EQ(out[5], 'x');
    // The exact fit: 7 characters and the NUL fill all 8 bytes, which would catch a capacity check
    // that is off by one.
    EXPECT_EQ(decode_field(type, bytes.data(), context, out, 8), FieldFault::None);
    EXPECT_EQ(std::string(out), "-123.45");
}

// The field order is the column order of kEncodeCases, as with DecodeCase.
struct EncodeCase {
    const char* name;
    FieldType type;
    const char* typed;
    DisplayDigits digits;
    const char* result;  // the bytes in hex, or the message of the refusal
    // Chooses what result is compared with: the output bytes when true, the message when false.
    bool encoded;
};

// Some rows worked out. "+5" in S9(3)V9(2) is 500 units, stored as 00500 with the plus zone C on
// the last digit: F0F0F5F0C0. " 19.990 " loses its blanks and its last zero, so two decimals are
// enough. "-0" packs as 000C, with a plus sign. 12345 in 9(3)P(2) is refused because the last two
// places are not stored and 45 would be lost. COMP-5 goes by its bytes and not by its picture, so
// S9(4) takes -32768 and refuses 40000, while two bytes end at 32767.
const EncodeCase kEncodeCases[] = {
    {"zoned minus", zoned_type(5, 2, kTrailing), "-123.45", kEbcdic, "F1F2F3F4D5", true},
    {"zoned plus", zoned_type(5, 2, kTrailing), "+5", kEbcdic, "F0F0F5F0C0", true},
    {"zoned unsigned", zoned_type(4), "42", kEbcdic, "F0F0F4F2", true},
    {"zoned leading", zoned_type(3, 0, kLeading), "-7", kEbcdic, "D0F0F7", true},
    {"zoned separate", zoned_type(3, 0, kLeadingSeparate), "-12", kEbcdic, "60F0F1F2", true},
    {"zoned trailing separate", zoned_type(3, 0, kTrailingSeparate), "12", kEbcdic, "F0F1F24E",
     true},
    {"ascii minus", zoned_type(5, 2, kTrailing), "-123.45", kAscii, "3132333475", true},
    {"ascii plus", zoned_type(5, 2, kTrailing), "123.45", kAscii, "3132333435", true},
    {"ascii separate", zoned_type(3, 0, kTrailingSeparate), "-12", kAscii, "3031322D", true},
    {"trailing zeros fit", zoned_type(4, 2), " 19.990 ", kEbcdic, "F1F9F9F9", true},
    {"P places", zoned_type(3, -2), "12300", kEbcdic, "F1F2F3", true},
    {"P places before", zoned_type(3, 5), "0.00123", kEbcdic, "F1F2F3", true},
    {"packed minus", packed_type(7, 2, true), "-12345.67", kEbcdic, "1234567D", true},
    {"packed unsigned", packed_type(4), "9876", kEbcdic, "09876F", true},
    {"packed zero", packed_type(3, 0, true), "-0", kEbcdic, "000C", true},
    {"binary minus", binary_type(4, 0, true), "-1234", kEbcdic, "FB2E", true},
    {"binary little", binary_type(4, 0, true, 2, FieldByteOrder::Little), "-1234", kEbcdic, "2EFB",
     true},
    {"binary decimals", binary_type(11, 2, true), "-123456789.01", kEbcdic, "FFFFFFFD2023E3CB",
     true},
    {"COMP-5 range", native_type(binary_type(4, 0, true)), "-32768", kEbcdic, "8000", true},
    {"ibm short", float_type(FieldUsage::Float32, FloatFormat::IbmHex), "-118.625", kEbcdic,
     "C276A000", true},
    {"ieee double", float_type(FieldUsage::Float64, FloatFormat::Ieee), "1.5", kEbcdic,
     "3FF8000000000000", true},
    {"text", text_type(4), "Ab", kEbcdic, "C1824040", true},
    {"text ascii side", text_type(3), "\xC3\xA9", kAscii, "E92020", true},
    // Refusals, each with its message.
    {"decimals", zoned_type(4, 2), "19.999", kEbcdic, "19.999 has 3 decimals, the field has 2",
     false},
    {"one decimal", zoned_type(3), "1.5", kEbcdic, "1.5 has 1 decimal, the field has 0", false},
    {"longer", zoned_type(3, 0, kTrailing), "12345", kEbcdic, "12345 is longer than S9(3)", false},
    {"longer with decimals", packed_type(5, 2, true), "-1234.5", kEbcdic,
     "-1234.5 is longer than S9(3)V9(2)", false},
    {"negative unsigned", zoned_type(3), "-5", kEbcdic, "-5 is negative, 9(3) has no sign", false},
    {"not a number", packed_type(3), "12a", kEbcdic, "12a is not a number", false},
    {"two points", binary_type(4), "1.2.3", kEbcdic, "1.2.3 is not a number", false},
    {"empty", binary_type(4), "  ", kEbcdic, " is not a number", false},
    {"P multiple", zoned_type(3, -2), "12345", kEbcdic, "12345 is no multiple of 100 for 9(3)P(2)",
     false},
    {"COMP-5 past bytes", native_type(binary_type(4, 0, true)), "40000", kEbcdic,
     "40000 is past the 2 bytes of S9(4)", false},
    {"COMP-5 past below", native_type(binary_type(4, 0, true)), "-32769", kEbcdic,
     "-32769 is past the 2 bytes of S9(4)", false},
    {"float no number", float_type(FieldUsage::Float64, FloatFormat::IbmHex), "x1", kEbcdic,
     "x1 is not a number", false},
    {"ibm past range", float_type(FieldUsage::Float32, FloatFormat::IbmHex), "1e300", kEbcdic,
     "1e300 is past the range of the field", false},
    {"text longer", text_type(4), "abcde", kEbcdic, "5 characters are longer than the field's 4",
     false},
    {"text lacking", text_type(4), "a\xE2\x82\xAC", kEbcdic,
     "\"\xE2\x82\xAC\" is not in the code page", false},
    {"text no UTF-8", text_type(4), "a\xFF", kEbcdic, "the text is no UTF-8", false},
};

TEST(FieldEncode, EveryUsageAndRefusal) {
    for (const EncodeCase& c : kEncodeCases) {
        const EncodeContext context{
            .code_page = c.digits == kAscii ? pages().latin1 : pages().ebcdic, .digits = c.digits};
        // Must be longer than the longest field in the table, since the last check reads the byte
        // just after the field. The longest here has 8 bytes.
        uint8_t out[32];
        // AA is a marker for untouched bytes: it prints as the letter A twice, so a refused field
        // of n bytes must still read as 2n letters A.
        std::memset(out, 0xAA, sizeof out);
        // Starts as an empty string because the check of encoded prints it even where encode_field
        // had nothing to say.
        char message[96] = "";
        const bool encoded =
            encode_field(c.type, c.typed, context, out, message, static_cast<int>(sizeof message));
        EXPECT_EQ(encoded, c.encoded) << c.name << ": " << message;
        if (c.encoded) {
            // The expected hex is in capitals without blanks, which is the form to_hex has to
            // give.
            EXPECT_EQ(to_hex(out, c.type.length), c.result) << c.name;
        } else {
            EXPECT_STREQ(message, c.result) << c.name;
            // A refusal leaves the bytes as they were.
            EXPECT_EQ(to_hex(out, c.type.length), std::string(2 * c.type.length, 'A')) << c.name;
        }
        // Checked on success and on refusal alike: the byte after the field must still hold the
        // marker, so an encoder writing one byte too many is caught.
        EXPECT_EQ(out[c.type.length], 0xAA) << c.name;
    }
}

// A picture's edge values as decode writes them: zero, the smallest step,
// the largest value, and their negatives where the field has a sign.
std::vector<std::string> edge_values(const FieldType& type) {
    // Turns a string of unscaled digits into the text decode would give. The argument is taken by
    // value, so it can be edited in place.
    auto scaled = [&](std::string digits) {
        const int scale = type.scale;
        // Scale 0 needs no point. Zero in a field with P places stays "0", because appending zeros
        // would make "000", which is not how decode writes it.
        if (scale <= 0 && (scale == 0 || digits == "0")) return digits;
        // A negative scale counts the places that are not stored: 999 with scale -2 is 99900.
        if (scale < 0) return digits + std::string(static_cast<size_t>(-scale), '0');
        // Fills up with zeros so that one digit is left before the point. For "1" with scale 5
        // that is 5 - 1 + 1 = 5 zeros, giving 000001 and then 0.00001.
        if (static_cast<int>(digits.size()) <= scale)
            digits.insert(0, static_cast<size_t>(scale) - digits.size() + 1, '0');
        // The point goes in scale places from the end, which is inside the string thanks to the
        // filling above: 99999 with scale 2 becomes 999.99.
        digits.insert(digits.size() - static_cast<size_t>(scale), ".");
        return digits;
    };
    // The order matters to the loop below: index 0 is zero, and 1 to 3 are the values that have a
    // negative form.
    std::vector<std::string> values = {scaled(std::string(1, '0')), scaled("1"),
                                       scaled(std::string(static_cast<size_t>(type.digits), '9')),
                                       scaled(std::string(static_cast<size_t>(type.digits), '7'))};
    // Starts at 1 to leave zero out, because a minus zero decodes without its sign and "-0.00"
    // could not come back. The bound is the fixed 4 and not values.size(), which grows inside the
    // loop.
    if (type.sign != SignPlace::None)
        for (int i = 1; i < 4; ++i) values.push_back("-" + values[static_cast<size_t>(i)]);
    return values;
}

TEST(FieldRoundTrip, EncodeThenDecodeGivesTheTypedValue) {
    // The list mixes scales below zero, equal to the digit count (5, 5) and above it (3, 6), where
    // the point lies outside the stored digits.
    const FieldType types[] = {
        zoned_type(1),
        zoned_type(7, 2, kTrailing),
        zoned_type(5, 5, kLeading),
        zoned_type(18, 4, kLeadingSeparate),
        zoned_type(38, 10, kTrailingSeparate),
        zoned_type(3, -2, kTrailing),
        zoned_type(3, 6),
        packed_type(1),
        packed_type(4, 2, true),
        packed_type(9, 0, true),
        packed_type(37, 7, true),
        packed_type(5, -3, true),
        binary_type(4, 0, true),
        binary_type(9, 2, false),
        binary_type(18, 6, true, 0, FieldByteOrder::Little),
        binary_type(37, 0, true, 16),
        binary_type(20, 3, false, 9),
        native_type(binary_type(4, 1, true)),
    };
    for (const DisplayDigits digits : {kEbcdic, kAscii}) {
        // The encoder keeps page 037 on the ASCII pass too, while decode() then takes Latin-1.
        // That works for the number types listed; a text field added here would come back as other
        // characters, A stored as C1 being read as U+00C1.
        const EncodeContext encode_context{.code_page = pages().ebcdic, .digits = digits};
        for (const FieldType& type : types) {
            for (const std::string& value : edge_values(type)) {
                // The longest field is the 38-digit one with a separate sign, 39 bytes. A longer
                // type needs a larger buffer.
                uint8_t bytes[40] = {};
                char message[96] = "";
                ASSERT_TRUE(encode_field(type, value.c_str(), encode_context, bytes, message,
                                         static_cast<int>(sizeof message)))
                    << value << ": " << message;
                FieldFault fault = FieldFault::None;
                const std::vector<uint8_t> field(bytes, bytes + type.length);
                // Compares text and not numbers, so edge_values has to write a value just as
                // decode does: zero with two decimals must be "0.00".
                EXPECT_EQ(decode(type, field, digits, fault), value);
                EXPECT_EQ(fault, FieldFault::None) << value;
            }
        }
    }
}

TEST(FieldRoundTrip, FloatsComeBackAsTheirShortestText) {
    // Each text must already be the shortest one that decode gives, because strings are compared.
    // So 1e-05 is written with its exponent (5 characters against 7 for 0.00001), and
    // 123456789012345680 without one.
    const char* values[] = {"0",
                            "1.5",
                            "-118.625",
                            "0.1",
                            "-30503.93",
                            "3.4028235e+38",
                            "1e-05",
                            "-3050393257.6762",
                            "123456789012345680"};
    const FieldType types[] = {
        float_type(FieldUsage::Float32, FloatFormat::Ieee),
        float_type(FieldUsage::Float64, FloatFormat::Ieee, FieldByteOrder::Little),
        float_type(FieldUsage::Float64, FloatFormat::IbmHex),
    };
    const EncodeContext context{.code_page = pages().ebcdic};
    for (const FieldType& type : types) {
        for (const char* value : values) {
            const bool single = type.usage == FieldUsage::Float32;
            // Goes by the length of the text, so sign, point and exponent count as well: -30503.93
            // with 9 characters stays in, -3050393257.6762 with 16 is left out for the four-byte
            // type.
            if (single && std::strlen(value) > 12) continue;  // more digits than a float keeps
            // Eight bytes hold the longest type in the list; the four-byte one uses the first
            // half.
            uint8_t bytes[8] = {};
            char message[96] = "";
            ASSERT_TRUE(encode_field(type, value, context, bytes, message, 96)) << message;
            FieldFault fault = FieldFault::None;
            EXPECT_EQ(
                decode(type, std::vector<uint8_t>(bytes, bytes + type.length), kEbcdic, fault),
                value);
        }
    }
}

// The patterns other than zero have a first fraction digit that is not 0. Without that rule bytes
// could not be compared: 42010000 and 41100000 are both the value 1, and the text "1" can encode
// into just one of them.
TEST(FieldRoundTrip, IbmShortBytesComeBackThroughTheirText) {
    // Every leading hex digit of the fraction, and both signs.
    const char* patterns[] = {"4110000F", "C21FFFFF", "433FFFFD", "447FFFF1", "3F8FFFFF",
                              "C6FFFFFF", "00000000", "7FFFFFFF", "01100000"};
    const FieldType type = float_type(FieldUsage::Float32, FloatFormat::IbmHex);
    const EncodeContext context{.code_page = pages().ebcdic};
    for (const char* hex : patterns) {
        FieldFault fault = FieldFault::None;
        const std::string text = decode(type, from_hex(hex), kEbcdic, fault);
        uint8_t bytes[4] = {};
        char message[96] = "";
        ASSERT_TRUE(encode_field(type, text.c_str(), context, bytes, message, 96)) << message;
        // The text has to carry enough digits to find the same 24-bit fraction again; one digit
        // too few would show as a change in the last hex digits.
        EXPECT_EQ(to_hex(bytes, 4), hex) << text;
    }
}

// Every two-byte input: a value or a fault with its reason, never both or
// neither, and a value encodes into bytes that decode to it again.
TEST(FieldRoundTrip, EveryTwoBytesDecodeAndComeBack) {
    // A type in this list must be exactly two bytes long. The input vector and encoded both have
    // that size, so a longer type would read and write past them.
    const FieldType types[] = {
        zoned_type(2),
        zoned_type(2, 1, kTrailing),
        zoned_type(2, 0, kLeading),
        zoned_type(1, 0, kLeadingSeparate),
        zoned_type(1, 3, kTrailingSeparate),
        packed_type(3),
        packed_type(3, 2, true),
        binary_type(4),
        binary_type(4, 2, true),
        native_type(binary_type(4, 0, true, 2, FieldByteOrder::Little)),
        native_type(binary_type(4, -2)),
    };
    for (const DisplayDigits digits : {kEbcdic, kAscii}) {
        const EncodeContext context{.code_page = pages().ebcdic, .digits = digits};
        for (const FieldType& type : types) {
            int values = 0;
            for (int word = 0; word < 0x10000; ++word) {
                // The high byte comes first whatever the type's order. A little-endian field then
                // reads 3039 as hex 3930, but over the whole loop it still meets all 65536 values.
                const std::vector<uint8_t> bytes = {static_cast<uint8_t>(word >> 8),
                                                    static_cast<uint8_t>(word)};
                FieldFault fault = FieldFault::None;
                const std::string text = decode(type, bytes, digits, fault);
                // Holds for faults as well: without a value there must be a reason. Being an
                // ASSERT, it ends the test at the first failure instead of reporting it for
                // thousands of words.
                ASSERT_FALSE(text.empty()) << to_hex(bytes.data(), 2);
                // A faulting input has nothing to encode, so its part of the check ends with the
                // reason.
                if (fault != FieldFault::None) continue;
                ++values;
                uint8_t encoded[2] = {};
                char message[96] = "";
                ASSERT_TRUE(encode_field(type, text.c_str(), context, encoded, message, 96))
                    << to_hex(bytes.data(), 2) << " " << text << ": " << message;
                FieldFault again = FieldFault::None;
                // Texts are compared and not bytes, since several inputs share a value: with a
                // trailing sign F1F5 and F1C5 both read as plus, and the encoder writes one of
                // them. If the second decode faulted, its reason would differ from the value and
                // fail here too.
                ASSERT_EQ(decode(type, std::vector<uint8_t>(encoded, encoded + 2), digits, again),
                          text)
                    << to_hex(bytes.data(), 2);
            }
            // Without this, a type that refused every input would pass, having skipped the whole
            // way back.
            EXPECT_GT(values, 0);
        }
    }
}

}  // namespace
