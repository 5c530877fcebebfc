// The scan of a chosen record format's records: report files and printed
// reports byte for byte, the range, the match within a record, and a chain
// that breaks after some records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "memory_printer.h"
#include "model/file_state.h"
#include "platform/headless.h"
#include "platform/printer/printer.h"
#include "records/record_format.h"
#include "scan/scan_engine.h"
#include "scan_fixture.h"
#include "test_env.h"

using namespace scan_fixture;

namespace {

using Bytes = std::vector<uint8_t>;

std::string hex_of(const uint8_t* b, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += hex2(b[i]);
    return s;
}

// A V record: its descriptor (the length counts it) and its data.
void add_v_record(Bytes& file, const Bytes& data) {
    const size_t total = data.size() + 4;
    file.push_back(static_cast<uint8_t>(total >> 8));
    file.push_back(static_cast<uint8_t>(total));
    file.push_back(0);
    file.push_back(0);
    file.insert(file.end(), data.begin(), data.end());
}

class ScanFormats : public ::testing::Test {
  protected:
    void SetUp() override {
        fresh_state();
        platform::set_printer(&printer);
        report = temp_path("formats.rep");
        std::remove(report.c_str());
    }
    void TearDown() override {
        close_viewed();
        platform::set_printer(nullptr);
    }

    void view(const Bytes& bytes) {
        file = bytes;
        open_viewed(write_file("formats.dat", bytes));
    }

    bool run(int dest, const char* text, int64_t first, int64_t last, const char* arg = "FFFFFFFF",
             int16_t offset = 0) {
        EXPECT_EQ(parse_record_format(text, format), nullptr) << text;
        std::snprintf(argument, sizeof argument, "%s", arg);
        ScanRequest request = scan_request(dest, report, first, last, argument, offset);
        request.records = &format;
        return run_scan(request);
    }

    std::string report_text() {
        auto b = read_file(report);
        return std::string(b.begin(), b.end());
    }

    MemoryPrinter printer;
    std::string report;
    Bytes file;
    RecordFormat format;
    char argument[9] = {};
};

// Fixed records of 7 bytes over three sectors: records cross the sectors'
// edges, and the report file gives each record's real bytes (the masks of
// the records packed into sectors, d[2] = 55h here, are theirs alone).
TEST_F(ScanFormats, FixedRecordsAcrossSectorsInTheReportFile) {
    Bytes bytes(7 * 100);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 7);
    bytes[2] = 0x55;
    bytes[7 + 2] = 0x1A;
    view(bytes);
    EXPECT_TRUE(run(2, "F:7", 0, files.last_sector));
    std::string want;
    int across = 0;
    for (size_t r = 0; r < 100; ++r) {
        want += hex_of(&bytes[r * 7], 7) + "\r\n";
        if ((r * 7) / 256 != (r * 7 + 6) / 256) ++across;
    }
    EXPECT_GE(across, 2);
    EXPECT_EQ(report_text(), want);
    EXPECT_EQ(beeps(), 0);
}

// The printer gets the header and, per record, the file offset of its first
// data byte, its length and its bytes; only the records whose descriptor lies
// in the range's sectors, whole even where they run past it.
TEST_F(ScanFormats, PrintedVariableRecordsOfTheRange) {
    Bytes bytes;
    for (int i = 0; bytes.size() < 700; ++i)
        add_v_record(bytes, Bytes(static_cast<size_t>(30 + i), static_cast<uint8_t>(0xC0 + i)));
    view(bytes);
    EXPECT_TRUE(run(0, "V", 1, 1));
    std::string want = std::string("FILE: ") + files.file_name +
                       "  MODE: EBCDIC\r\n\r\n"
                       "START SECTOR: 0001  STOP SECTOR: 0001\r\n"
                       "SCAN ARGUMENT:  FFFFFFFF  ARGUMENT OFFSET: 00\r\n\r\n"
                       "OFFSET LEN  0 1 2 3 4 5 6 7 8 9 A B C D E F 0 1 2 3 4 5 6 7 8 9 A\r\n\r\n";
    size_t at = 0;
    for (int i = 0; at + 4 <= bytes.size(); ++i) {
        const size_t len = static_cast<size_t>(30 + i);
        if (at >= 256 && at < 512) {
            char head[40];
            std::snprintf(head, sizeof head, "%06zX %02zX  ", at + 4, len);
            want += head + hex_of(&bytes[at + 4], len) + "\r\n";
        }
        at += len + 4;
    }
    EXPECT_EQ(printer.bytes, want);
    EXPECT_EQ(printer.jobs_ended, 1);
}

// The argument is compared with the record's own bytes: a byte other than FF
// past the record's end never matches.
TEST_F(ScanFormats, TheArgumentMatchesWithinTheRecord) {
    view({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    struct Case {
        const char* argument;
        int16_t offset;
        std::string report;
    };
    const Case cases[] = {
        {.argument = "02030405", .offset = 1, .report = "010203040506\r\n"},
        {.argument = "0809FFFF", .offset = 1, .report = "0708090A0B0C\r\n"},
        {.argument = "05060708", .offset = 4, .report = ""},  // the next record's bytes
        {.argument = "0506FFFF", .offset = 4, .report = "010203040506\r\n"},
    };
    for (const Case& c : cases) {
        std::remove(report.c_str());
        if (c.report.empty()) keys({'x'});  // for the letter prompt after "No Records found"
        EXPECT_TRUE(run(1, "F:6", 0, 0, c.argument, c.offset)) << c.argument;
        EXPECT_EQ(report_text(), c.report) << c.argument;
    }
}

// A descriptor that breaks the chain: the records before it are in the report,
// the message names the descriptor's offset, and the run counts as failed.
TEST_F(ScanFormats, ABrokenChainKeepsTheRecordsBeforeIt) {
    Bytes bytes;
    add_v_record(bytes, {0xC1, 0xC2});
    add_v_record(bytes, {0xC3});
    const size_t broken_at = bytes.size();
    bytes.insert(bytes.end(), {0x00, 0x02, 0x00, 0x00, 0xC4, 0xC5});
    view(bytes);
    keys({'x'});
    EXPECT_FALSE(run(2, "V", 0, 0));
    EXPECT_EQ(report_text(), "C1C2\r\nC3\r\n");
    char want[64];
    std::snprintf(want, sizeof want, "Bad record at %06zX - length below 4", broken_at);
    EXPECT_EQ(row_text(19, 1, static_cast<int>(std::strlen(want))), want);
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(keys_left(), 0u) << "the letter prompt waited";

    // Printed, the same records come before the message; the printer drains
    // the keys, so nobody waits at the letter prompt.
    platform::headless().set_unattended(true);
    EXPECT_FALSE(run(0, "V", 0, 0));
    EXPECT_NE(printer.bytes.find("000004 02  C1C2\r\n00000A 01  C3\r\n"), std::string::npos);
}

TEST_F(ScanFormats, NothingMatchedSaysSo) {
    view(Bytes(300, 0x40));
    keys({'x'});
    EXPECT_TRUE(run(1, "F:30", 0, 1, "C1FFFFFF"));
    EXPECT_EQ(report_text(), "");
    EXPECT_EQ(row_text(14, 28, 45), "No Records found  ");
}

}  // namespace
