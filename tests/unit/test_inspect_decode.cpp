// The inspector's decoders against independent computations: Python's struct
// and datetime modules for the integers, the IEEE floats and Unix time, and
// hand-worked tables for packed and zoned decimal and IBM floating point.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "inspect/inspect_decode.h"
#include "test_env.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Eight-byte inputs: the edges of every width and a fixed pseudo-random run.
std::vector<Bytes> python_inputs() {
    std::vector<Bytes> inputs = {
        {0, 0, 0, 0, 0, 0, 0, 0},
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
        {0x80, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0, 0, 0x80},
        {0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
        {0x7F, 0x80, 0, 0, 0x7F, 0xF0, 0, 0},              // binary32 infinity, binary64 infinity
        {0x7F, 0xC0, 0, 0, 0, 0, 0xF8, 0x7F},              // NaNs
        {0x3F, 0x80, 0, 0, 0, 0, 0x80, 0x3F},              // 1.0f big-endian, 1.0f little
        {0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01},  // the smallest subnormal
        {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0},
        {0x7F, 0xFF, 0xFF, 0xFF, 0x80, 0, 0, 0},  // 2038-01-19, 1901-12-13
        {0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00},
        {0x00, 0x00, 0x00, 0xE8, 0xD4, 0xA5, 0x10, 0x00},  // 1e12 s: year 33658
        {0xFF, 0xFF, 0xFF, 0xF1, 0x88, 0x6E, 0x09, 0x00},  // -62135596800 s: 0001-01-01
        {0xFF, 0xFF, 0xFF, 0xF1, 0x88, 0x6E, 0x08, 0xFF},  // one second before
        {0x00, 0x00, 0x00, 0x3A, 0xFF, 0xF4, 0x41, 0x7F},  // 9999-12-31 23:59:59
        {0x00, 0x00, 0x00, 0x3A, 0xFF, 0xF4, 0x41, 0x80},  // one second after
        {0x00, 0x00, 0x00, 0x00, 0x38, 0x2B, 0xA3, 0x00},  // 2000-02-29 era days
    };
    // A fixed seed gives the same 200 inputs on every run, so a failure can be repeated by its
    // input number. The multiplication wraps modulo 2^64, which is defined for unsigned types. The
    // byte comes from the top eight bits because the low bits of such a generator repeat with
    // short periods.
    uint64_t state = 0x9E3779B97F4A7C15u;
    for (int n = 0; n < 200; ++n) {
        Bytes b(8);
        for (uint8_t& x : b) {
            state = state * 6364136223846793005u + 1442695040888963407u;
            x = static_cast<uint8_t>(state >> 56);
        }
        inputs.push_back(b);
    }
    return inputs;
}

// Python's view of every input: one line each, the integers, the floats' repr
// and the times ("range" outside the years 1 to 9999).
constexpr const char* kPython = R"PY(
import struct, sys, datetime
def t(s):
    try:
        d = datetime.datetime(1970, 1, 1) + datetime.timedelta(seconds=s)
        return "%04d-%02d-%02dT%02d:%02d:%02d" % (d.year, d.month, d.day, d.hour, d.minute, d.second)
    except (OverflowError, ValueError):
        return "range"
for h in sys.stdin.read().split():
    b = bytes.fromhex(h)
    v = [struct.unpack(f, b[:struct.calcsize(f)])[0] for f in
         ("b", "B", ">h", ">H", "<h", "<H", ">i", ">I", "<i", "<I", ">q", ">Q", "<q", "<Q")]
    f = [repr(struct.unpack(x, b[:struct.calcsize(x)])[0]) for x in (">f", "<f", ">d", "<d")]
    s = [t(v[6]), t(v[8]), t(v[10]), t(v[12])]
    print(" ".join(str(x) for x in v + f + s))
)PY";

// Cuts the line at single blanks. A blank at the very end adds no word, but two blanks in a row
// would give an empty word and shift the later positions, which the caller reads by index.
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < line.size()) {
        size_t end = line.find(' ', at);
        if (end == std::string::npos) end = line.size();
        words.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

// Writes the script and the inputs to temporary files, one line of hex digits per input, and
// returns the lines python3 prints in the same order. The caller pairs line n with input n, so it
// has to check the counts first. Failures are recorded with EXPECT because the ASSERT macros
// return without a value, which a function with a result does not allow.
std::vector<std::string> run_python(const std::vector<Bytes>& inputs) {
    const std::string script = temp_path("view.py"), in = temp_path("inputs");
    std::FILE* f = std::fopen(script.c_str(), "w");
    std::fputs(kPython, f);
    std::fclose(f);
    f = std::fopen(in.c_str(), "w");
    for (const Bytes& b : inputs) {
        for (uint8_t x : b) std::fprintf(f, "%02x", x);
        std::fputc('\n', f);
    }
    std::fclose(f);
    const std::string command = "python3 " + script + " < " + in;
    std::FILE* p = popen(command.c_str(), "r");
    std::vector<std::string> lines;
    char line[1024];
    while (p && std::fgets(line, sizeof line, p)) {
        line[std::strcspn(line, "\n")] = '\0';
        lines.push_back(line);
    }
    // pclose waits for python3 and returns its exit status; -1 stands in when popen gave no
    // stream, so both failures end up in this one check.
    EXPECT_EQ(p ? pclose(p) : -1, 0) << "python3 failed";
    return lines;
}

// Compares a decoded float with Python's repr of it. The repr reads back as the same double,
// binary32 values having been widened exactly, so plain equality needs no tolerance. strtod also
// takes Python's inf and nan.
void expect_same_double(double mine, const std::string& python, const std::string& where) {
    const double theirs = std::strtod(python.c_str(), nullptr);
    // NaN is unequal even to itself, so it has to be settled before the equality check; its sign
    // and payload are not compared.
    if (std::isnan(theirs)) {
        EXPECT_TRUE(std::isnan(mine)) << where;
        return;
    }
    EXPECT_EQ(mine, theirs) << where << " python " << python;
    // 0.0 == -0.0 holds, so the equality above cannot tell them apart. The input 80 00 ... 00 is
    // -0.0 when read big-endian and needs this check.
    EXPECT_EQ(std::signbit(mine), std::signbit(theirs)) << where;
}

TEST(InspectDecode, IntegersFloatsAndTimesAgreeWithPython) {
    const std::vector<Bytes> inputs = python_inputs();
    const std::vector<std::string> lines = run_python(inputs);
    ASSERT_EQ(lines.size(), inputs.size());
    for (size_t n = 0; n < inputs.size(); ++n) {
        const uint8_t* b = inputs[n].data();
        const std::vector<std::string> w = split(lines[n]);
        ASSERT_EQ(w.size(), 22u) << lines[n];
        const std::string where = "input " + std::to_string(n) + ": " + lines[n];
        int k = 0;
        for (int size : {1, 2, 4, 8}) {
            for (ByteOrder order : {ByteOrder::Big, ByteOrder::Little}) {
                // The loops follow Python's format list: by size, big-endian before little-endian,
                // signed before unsigned. A single byte has one pair of words there, so its second
                // pass is skipped; without that, k would be two words ahead from the 16-bit values
                // on.
                if (size == 1 && order == ByteOrder::Little) continue;
                int64_t s = 0;
                uint64_t u = 0;
                ASSERT_TRUE(load_signed(b, 8, size, order, s));
                ASSERT_TRUE(load_unsigned(b, 8, size, order, u));
                EXPECT_EQ(s, std::strtoll(w[k++].c_str(), nullptr, 10)) << where;
                EXPECT_EQ(u, std::strtoull(w[k++].c_str(), nullptr, 10)) << where;
            }
        }
        double v = 0;
        ASSERT_TRUE(ieee_binary32(b, 8, ByteOrder::Big, v));
        expect_same_double(v, w[14], where + " binary32 BE");
        ASSERT_TRUE(ieee_binary32(b, 8, ByteOrder::Little, v));
        expect_same_double(v, w[15], where + " binary32 LE");
        ASSERT_TRUE(ieee_binary64(b, 8, ByteOrder::Big, v));
        expect_same_double(v, w[16], where + " binary64 BE");
        ASSERT_TRUE(ieee_binary64(b, 8, ByteOrder::Little, v));
        expect_same_double(v, w[17], where + " binary64 LE");
        // Words 6, 8, 10 and 12 are the signed 32-bit and 64-bit values, big-endian and
        // little-endian in turn, the same four that the script turned into times at words 18 to
        // 21.
        const int64_t seconds[4] = {
            std::strtoll(w[6].c_str(), nullptr, 10), std::strtoll(w[8].c_str(), nullptr, 10),
            std::strtoll(w[10].c_str(), nullptr, 10), std::strtoll(w[12].c_str(), nullptr, 10)};
        for (int t = 0; t < 4; ++t) {
            char text[20] = "";
            const bool formed = format_utc(seconds[t], text);
            std::string theirs = w[18 + t];
            if (theirs == "range") {
                EXPECT_FALSE(formed) << where << " time " << t;
            } else {
                // Python puts a T between date and time where format_utc writes a blank; position
                // 10 follows the ten characters of the date.
                theirs[10] = ' ';
                EXPECT_TRUE(formed) << where << " time " << t;
                EXPECT_EQ(std::string(text), theirs) << where << " time " << t;
            }
        }
    }
}

TEST(InspectDecode, ValuesPastTheEndAreNotFormed) {
    const uint8_t b[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    uint64_t u = 0;
    int64_t s = 0;
    double v = 0;
    EXPECT_FALSE(load_unsigned(b, 1, 2, ByteOrder::Big, u));
    EXPECT_FALSE(load_signed(b, 7, 8, ByteOrder::Little, s));
    // A value that ends exactly at the last available byte is still formed: 4 bytes are enough for
    // a size of 4.
    EXPECT_TRUE(load_signed(b, 4, 4, ByteOrder::Little, s));
    EXPECT_FALSE(ieee_binary32(b, 3, ByteOrder::Big, v));
    EXPECT_FALSE(ieee_binary64(b, 7, ByteOrder::Big, v));
    EXPECT_FALSE(ibm_hfp32(b, 3, v));
    EXPECT_FALSE(ibm_hfp64(b, 7, v));
    EXPECT_FALSE(load_unsigned(b, 0, 1, ByteOrder::Big, u));
}

// One field to decode. For a status other than Ok, value and length are placeholders that
// check_decimal leaves alone.
struct DecimalCase {
    Bytes bytes;
    int available;  // -1: all of them
    DecimalStatus status;
    const char* value;  // sign (if any) and digits as decoded
    int length;
};

// The digits are taken by count, so leading zeros stay: 00 1D gives -001. An unsigned field gets
// no sign character, which keeps 123 distinct from +123.
std::string decimal_text(const DecimalField& f) {
    std::string s = f.has_sign ? (f.negative ? "-" : "+") : "";
    return s + std::string(f.digits, static_cast<size_t>(f.digit_count));
}

void check_decimal(const DecimalCase& c, const DecimalField& f, size_t n) {
    EXPECT_EQ(f.status, c.status) << "case " << n;
    if (c.status != DecimalStatus::Ok) return;
    EXPECT_EQ(decimal_text(f), c.value) << "case " << n;
    EXPECT_EQ(f.length, c.length) << "case " << n;
}

// Each byte holds two digits until a low nibble holds a sign: 12 34 5C gives 1, 2, 3, 4, 5 and
// then C for plus. In these cases B and D mean minus, and A, C, E and F plus. Running out of bytes
// before the 16th is PastEnd, since a sign could still follow; sixteen bytes without one are
// Invalid. The longest field is therefore 31 digits and a sign.
TEST(InspectDecode, PackedDecimalHandWorked) {
    const DecimalCase cases[] = {
        {{0x12, 0x34, 0x5C}, -1, DecimalStatus::Ok, "+12345", 3},
        {{0x00, 0x1D}, -1, DecimalStatus::Ok, "-001", 2},
        {{0x1F}, -1, DecimalStatus::Ok, "+1", 1},
        {{0x1F, 0x2D}, -1, DecimalStatus::Ok, "+1", 1},  // the first sign ends the field
        {{0x98, 0x7B, 0x40}, -1, DecimalStatus::Ok, "-987", 2},
        {{0x01, 0x2A}, -1, DecimalStatus::Ok, "+012", 2},
        {{0x0E}, -1, DecimalStatus::Ok, "+0", 1},
        {{0x12, 0xA4, 0x5C}, -1, DecimalStatus::Invalid, "", 0},  // sign in a high nibble
        {{0x1C, 0x00}, -1, DecimalStatus::Ok, "+1", 1},
        {{0xC1}, -1, DecimalStatus::Invalid, "", 0},
        {{0x12, 0x34}, -1, DecimalStatus::PastEnd, "", 0},
        {{0x12, 0x3C}, 1, DecimalStatus::PastEnd, "", 0},
        {{}, 0, DecimalStatus::PastEnd, "", 0},
        {Bytes(15, 0x99), -1, DecimalStatus::PastEnd, "", 0},
        {[] {
             Bytes b(15, 0x99);
             b.push_back(0x9D);
             return b;
         }(),
         -1, DecimalStatus::Ok, "-9999999999999999999999999999999", 16},
        {Bytes(17, 0x11), -1, DecimalStatus::Invalid, "", 0},  // no sign in 16 bytes
    };
    for (size_t n = 0; n < std::size(cases); ++n) {
        const DecimalCase& c = cases[n];
        // For 12 3C with available set to 1, the sign byte is in memory but out of bounds, so the
        // decoder has to go by the count.
        const int available = c.available < 0 ? static_cast<int>(c.bytes.size()) : c.available;
        check_decimal(c, decode_packed(c.bytes.data(), available), n);
    }
}

// A digit byte has zone F. A C or D zone carries the sign and ends the field with that digit, so
// F0 F4 D2 F5 is -042 and the F5 is not part of it. A byte that is neither ends the field before
// itself, without a sign; if it comes first there is no field, so 40 F1 is Invalid.
TEST(InspectDecode, ZonedDecimalHandWorked) {
    const DecimalCase cases[] = {
        {{0xF1, 0xF2, 0xC3}, -1, DecimalStatus::Ok, "+123", 3},
        {{0xF0, 0xF4, 0xD2, 0xF5}, -1, DecimalStatus::Ok, "-042", 3},
        {{0xF1, 0xF2, 0xF3, 0x40}, -1, DecimalStatus::Ok, "123", 3},  // unsigned
        {{0xF9}, -1, DecimalStatus::Ok, "9", 1},
        {{0xC5}, -1, DecimalStatus::Ok, "+5", 1},
        {{0xD0, 0xF1}, -1, DecimalStatus::Ok, "-0", 1},
        {{0xF1, 0xCA}, -1, DecimalStatus::Ok, "1", 1},  // CA is no signed digit
        {{0xF1, 0xB2}, -1, DecimalStatus::Ok, "1", 1},
        {{0x40, 0xF1}, -1, DecimalStatus::Invalid, "", 0},
        {{0xFA}, -1, DecimalStatus::Invalid, "", 0},
        {{0xE1}, -1, DecimalStatus::Invalid, "", 0},
        {{}, 0, DecimalStatus::PastEnd, "", 0},
        {[] {
             Bytes b(17, 0xF9);
             b.push_back(0xD8);
             return b;
         }(),
         -1, DecimalStatus::Ok, "-999999999999999998", 18},
        {Bytes(20, 0xF7), -1, DecimalStatus::Ok, "777777777777777777", 18},  // 18 digits at most
    };
    for (size_t n = 0; n < std::size(cases); ++n) {
        const DecimalCase& c = cases[n];
        const int available = c.available < 0 ? static_cast<int>(c.bytes.size()) : c.available;
        check_decimal(c, decode_zoned(c.bytes.data(), available), n);
    }
    // A digit zone of 3 (ASCII digits): 31 32 C3 is +123 the same way.
    const uint8_t ascii[] = {0x31, 0x32, 0xC3};
    EXPECT_EQ(decimal_text(decode_zoned(ascii, 3, 0x3)), "+123");
    // Without a third argument the zone expected is F, so the leading 31 is no digit.
    EXPECT_EQ(decode_zoned(ascii, 3).status, DecimalStatus::Invalid);
}

TEST(InspectDecode, IbmHexadecimalFloatingPointHandWorked) {
    struct HfpCase {
        Bytes bytes;
        double value;
    };
    // Largest: (1 - 16^-6) * 16^63; smallest normal: 1/16 * 16^-64 = 16^-65.
    const double largest32 = (1.0 - std::ldexp(1.0, -24)) * std::ldexp(1.0, 252);
    // A double keeps 53 bits, so 1 - 2^-56 rounds to 1 and this constant is exactly 2^252. The
    // decoder has to round a fraction of 56 one bits up in the same way. The short form's 24 bits
    // fit and are exact.
    const double largest64 = (1.0 - std::ldexp(1.0, -56)) * std::ldexp(1.0, 252);
    const double smallest = std::ldexp(1.0, -260);
    // The first byte holds the sign and a power of 16 biased by 64. For C2 76 A0 00 the sign is
    // set, the power is 42h - 40h = 2 and the fraction 0.76A0h; moving the point two hex digits
    // gives 76.A0h = 118.625, negative.
    const HfpCase short_cases[] = {
        {{0x41, 0x10, 0x00, 0x00}, 1.0},       {{0xC2, 0x76, 0xA0, 0x00}, -118.625},
        {{0x7F, 0xFF, 0xFF, 0xFF}, largest32}, {{0xFF, 0xFF, 0xFF, 0xFF}, -largest32},
        {{0x00, 0x10, 0x00, 0x00}, smallest},  {{0x00, 0x00, 0x00, 0x00}, 0.0},
        {{0x40, 0x80, 0x00, 0x00}, 0.5},       {{0x42, 0x64, 0x00, 0x00}, 100.0},
        {{0x41, 0x01, 0x00, 0x00}, 0.0625},  // unnormalised, still a number
    };
    for (const HfpCase& c : short_cases) {
        // Starting at -1 makes a decoder that returns true without storing a value fail, even
        // where 0.0 is expected.
        double v = -1;
        ASSERT_TRUE(ibm_hfp32(c.bytes.data(), 4, v));
        EXPECT_EQ(v, c.value) << std::hex << int{c.bytes[0]} << int{c.bytes[1]};
    }
    double v = 0;
    ASSERT_TRUE(ibm_hfp32(Bytes{0x00, 0x00, 0x00, 0x00}.data(), 4, v));
    EXPECT_FALSE(std::signbit(v));  // true zero
    const HfpCase long_cases[] = {
        {{0x41, 0x10, 0, 0, 0, 0, 0, 0}, 1.0},
        {{0xC2, 0x76, 0xA0, 0, 0, 0, 0, 0}, -118.625},
        {{0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, largest64},
        {{0x00, 0x10, 0, 0, 0, 0, 0, 0}, smallest},
        {{0, 0, 0, 0, 0, 0, 0, 0}, 0.0},
        // 0.1 is 0.1999...9Ah * 16^0 in the long form, rounded to the nearest double.
        {{0x40, 0x19, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9A}, 0.1},
    };
    for (const HfpCase& c : long_cases) {
        double w = -1;
        ASSERT_TRUE(ibm_hfp64(c.bytes.data(), 8, w));
        EXPECT_EQ(w, c.value) << std::hex << int{c.bytes[0]} << int{c.bytes[1]};
    }
}

TEST(InspectDecode, CivilDatesAtTheEdges) {
    struct TimeCase {
        int64_t seconds;
        const char* text;
    };
    // 2000 is a leap year although it is divisible by 100, and 2100 is not, so both sides of the
    // century rule are covered. Negative seconds have to round down to the previous day: -1 is the
    // last second of 1969.
    const TimeCase cases[] = {
        {0, "1970-01-01 00:00:00"},          {-1, "1969-12-31 23:59:59"},
        {951782400, "2000-02-29 00:00:00"},  {4107542400, "2100-03-01 00:00:00"},
        {2147483647, "2038-01-19 03:14:07"}, {-2147483648LL, "1901-12-13 20:45:52"},
    };
    for (const TimeCase& c : cases) {
        char text[20] = "";
        ASSERT_TRUE(format_utc(c.seconds, text)) << c.seconds;
        EXPECT_STREQ(text, c.text);
    }
    char text[20] = "";
    EXPECT_FALSE(format_utc(INT64_MAX, text));
    EXPECT_FALSE(format_utc(INT64_MIN, text));
    // The calendar itself reaches further than the text: INT64_MIN seconds is about 292 thousand
    // million years back, too far for a 32-bit year.
    const CivilTime far = civil_from_unix(INT64_MIN);
    EXPECT_LT(far.year, -290000000000LL);
}

}  // namespace
