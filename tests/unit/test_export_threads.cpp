// secview --export on worker threads: the same bytes of output and of the
// list of bad fields whatever the threads, the records a chunk, and chunks
// cut short where their lines do not fit; and parts of a file by
// --first-record and --count that give the whole export put together.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/export_command.h"
#include "app/export_records.h"
#include "test_env.h"

namespace {

// A record of 21 bytes: a text, a packed amount, a zoned count, a binary.
const char* const kCopybook =
    "       01  REC.\n"
    "           05  NAME        PIC X(8).\n"
    "           05  AMOUNT      PIC S9(5)V99 COMP-3.\n"
    "           05  QTY         PIC S9(4).\n"
    "           05  CODE        PIC 9(9) COMP.\n"
    "           05  TAIL        PIC X(1).\n";
// Bytes in one record: 8 of text, 4 packed (seven digits and a sign), 4 zoned, 4 binary and 1 of
// text. It must change together with kCopybook and the bytes that records() pushes.
constexpr int kLength = 21;
constexpr int kRecords = 1000;

// Record i: every seventh has a bad packed sign, every eleventh a blank count.
std::vector<uint8_t> records(int count, int tail_bytes) {
    std::vector<uint8_t> b;
    for (int i = 0; i < count; ++i) {
        const uint8_t name[8] = {
            0xC1, static_cast<uint8_t>(0xC1 + i % 9), 0xF0, 0x40, 0x40, 0x40, 0x40, 0x40};
        b.insert(b.end(), name, name + 8);
        // The packed digits are i % 10 and then 123456, with two decimals: record 0 is 01 23 45
        // 6C, +1234.56, and record 1 is 11 23 45 6D, -11234.56.
        b.push_back(static_cast<uint8_t>(i % 10 << 4 | 1));
        b.push_back(0x23);
        b.push_back(0x45);
        // A sign nibble of 7 is no packed sign, so i = 3, 10, 17 and so on have a bad AMOUNT.
        // Otherwise odd records are negative (D) and even ones positive (C).
        b.push_back(i % 7 == 3 ? 0x77 : i % 2 ? 0x6D : 0x6C);
        for (int d = 0; d < 4; ++d)
            b.push_back(i % 11 == 5 ? 0x40 : static_cast<uint8_t>(0xF0 + (i + d) % 10));
        // The sign of a zoned number sits in the zone of its last digit: for i = 0 the bytes F0 F1
        // F2 F3 become F0 F1 F2 C3, +123. A blank count is left as four 40h.
        if (i % 11 != 5) b.back() = static_cast<uint8_t>(b.back() - 0x30);  // C zone: plus
        const uint32_t code = 1000u * static_cast<uint32_t>(i);
        // High byte first, as the binary field is stored: i = 1 gives 1000, the bytes 00 00 03 E8.
        for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(code >> s));
        b.push_back(0x5C);
    }
    // Fewer than kLength extra bytes leave a short record at the end of the file.
    for (int i = 0; i < tail_bytes; ++i) b.push_back(0xF1);
    return b;
}

// What one export leaves behind. The tests expect status 0 for a clean run, 1 when fields were bad
// and 2 when the export failed or was refused.
struct ExportRun {
    int status;
    std::string out, errors;
};

// Runs one export in this process, under whatever export_settings the caller has set. The extra
// options go before the data file, which stays the last argument.
ExportRun export_file(const std::string& data, const std::string& format,
                      std::vector<std::string> extra = {}) {
    const std::string copybook =
        write_file("rec.cpy", std::vector<uint8_t>(kCopybook, kCopybook + strlen(kCopybook)));
    const std::string out = temp_path("out.txt"), errors = temp_path("errors.txt");
    std::vector<std::string> args = {"--layout", copybook, "--export", format,
                                     "-o",       out,      "--errors", errors};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(data);
    // The pointers refer to the strings in args, so args must be complete before this and stay
    // unchanged until the command has run.
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    CommandLine line;
    // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns a
    // value.
    EXPECT_TRUE(parse_command_line(static_cast<int>(argv.size()), argv.data(), line));
    testing::internal::CaptureStderr();
    const int status = run_export_command(line);
    testing::internal::GetCapturedStderr();
    const std::vector<uint8_t> o = read_file(out), e = read_file(errors);
    // Removed once read, so that a later run that writes nothing can't pass off this run's output
    // as its own.
    std::remove(out.c_str());
    std::remove(errors.c_str());
    return {status, std::string(o.begin(), o.end()), std::string(e.begin(), e.end())};
}

class ExportThreads : public ::testing::Test {
  protected:
    void SetUp() override { fresh_state(); }
    // The settings are global and would otherwise carry over into the tests that run next.
    void TearDown() override { export_settings = {}; }
};

TEST_F(ExportThreads, EveryThreadCountAndChunkGivesTheSameBytes) {
    // Ties the generator to the record length: a wrong byte count would shift the fields of every
    // later record.
    ASSERT_EQ(records(kRecords, 0).size(), size_t{kRecords} * kLength);
    const std::string data = write_file("rec.bin", records(kRecords, 0));
    for (const char* format : {"csv", "jsonl"}) {
        // The single-threaded run is the reference for the cases below.
        export_settings = {.threads = 1, .chunk_records = 0, .chunk_room = 0};
        const ExportRun one = export_file(data, format);
        ASSERT_EQ(one.status, 1) << format;  // the bad fields
        // One line a record, and in CSV one more for the header: 1001 lines against 1000.
        ASSERT_EQ(std::count(one.out.begin(), one.out.end(), '\n'),
                  kRecords + (std::string(format) == "csv" ? 1 : 0));
        // With an empty list the comparison of errors below would prove nothing.
        ASSERT_FALSE(one.errors.empty());
        const struct {
            int threads, chunk_records, chunk_room;
        } cases[] = {
            {.threads = 2, .chunk_records = 0, .chunk_room = 0},
            {.threads = 2, .chunk_records = 7, .chunk_room = 0},
            {.threads = 5, .chunk_records = 3, .chunk_room = 0},
            {.threads = 8, .chunk_records = 1, .chunk_room = 0},
            // Chunks cut short: the writer formats their rest.
            {.threads = 3, .chunk_records = 50, .chunk_room = 200},
            {.threads = 1, .chunk_records = 50, .chunk_room = 90},
        };
        for (const auto& c : cases) {
            export_settings = {
                .threads = c.threads, .chunk_records = c.chunk_records, .chunk_room = c.chunk_room};
            const ExportRun r = export_file(data, format);
            EXPECT_EQ(r.status, one.status) << format << " threads " << c.threads;
            EXPECT_EQ(r.out, one.out) << format << " threads " << c.threads << " chunk "
                                      << c.chunk_records << " room " << c.chunk_room;
            EXPECT_EQ(r.errors, one.errors) << format << " threads " << c.threads;
        }
    }
}

TEST_F(ExportThreads, PartsPutTogetherAreTheWholeExport) {
    const std::string data = write_file("rec.bin", records(kRecords, 0));
    export_settings = {.threads = 4, .chunk_records = 9, .chunk_room = 0};
    const ExportRun whole = export_file(data, "csv");
    EXPECT_EQ(whole.status, 1);
    // Uneven parts, the last one to the end and one past it.
    const int bounds[] = {1, 2, 100, 101, 555, 1000, 1001, 1200};
    std::string out, errors;
    // Neighbouring bounds make one part, the upper one excluded: 2 and 100 give --first-record 2
    // --count 98.
    for (size_t p = 0; p + 1 < std::size(bounds); ++p) {
        std::vector<std::string> range = {"--first-record", std::to_string(bounds[p])};
        // The last part gets no --count and so runs to the end of the file. It starts at 1001,
        // behind the last of the 1000 records, and must add nothing.
        if (p + 2 < std::size(bounds)) {
            range.push_back("--count");
            range.push_back(std::to_string(bounds[p + 1] - bounds[p]));
        }
        const ExportRun part = export_file(data, "csv", range);
        // A part answers only for its own records: the first holds just record i = 0, which has no
        // bad field, so it ends with 0 although the whole export ends with 1.
        EXPECT_EQ(part.status, part.errors.empty() ? 0 : 1) << bounds[p];
        out += part.out;
        errors += part.errors;
    }
    EXPECT_EQ(out, whole.out);
    EXPECT_EQ(errors, whole.errors);
    // As the joined parts equal the whole, only the part that starts at record 1 can have written
    // the header.
    EXPECT_EQ(out.substr(0, 5), "NAME,");
}

TEST_F(ExportThreads, AShortLastRecordIsTheErrorOfThePartThatReachesIt) {
    const std::string data = write_file("rec.bin", records(kRecords, 5));
    export_settings = {.threads = 3, .chunk_records = 0, .chunk_room = 0};
    // The short record outranks the bad fields, which alone would give 1.
    EXPECT_EQ(export_file(data, "csv").status, 2);
    EXPECT_EQ(export_file(data, "csv", {"--count", "1000"}).status, 1);
    // Record 1000 is i = 999, whose fields are all good, and the range stops before the five stray
    // bytes.
    EXPECT_EQ(export_file(data, "csv", {"--first-record", "1000", "--count", "1"}).status, 0);
    EXPECT_EQ(export_file(data, "csv", {"--first-record", "1001"}).status, 2);
    // The count asks for records up to 1009, so the range runs into the short record.
    EXPECT_EQ(export_file(data, "csv", {"--first-record", "990", "--count", "20"}).status, 2);
}

TEST_F(ExportThreads, RefusesARangeThatIsNoNumber) {
    const std::string data = write_file("rec.bin", records(3, 0));
    // Records are numbered from 1, so 0 is refused just like text, a negative count and an empty
    // value.
    for (const auto& range : std::vector<std::vector<std::string>>{{"--first-record", "0"},
                                                                   {"--first-record", "x"},
                                                                   {"--count", "-1"},
                                                                   {"--count", ""}}) {
        // export_file expects the command line to parse, so the refusal has to come from
        // run_export_command, and before any output.
        const ExportRun r = export_file(data, "csv", range);
        EXPECT_EQ(r.status, 2) << range[0] << " " << range[1];
        EXPECT_TRUE(r.out.empty());
    }
}

}  // namespace
