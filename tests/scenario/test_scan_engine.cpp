// The scan engine on the headless back-end: report files and printed reports
// byte for byte, the messages and the exit status.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dos/fault_injection.h"
#include "memory_printer.h"
#include "model/browser_state.h"
#include "model/charset.h"
#include "model/file_state.h"
#include "model/sector.h"
#include "platform/headless.h"
#include "platform/video.h"
#include "print/printer_output.h"
#include "scan/report_chunks.h"
#include "scan/report_file.h"
#include "scan/scan_engine.h"
#include "scan_fixture.h"
#include "scoped_state.h"
#include "screen/key_codes.h"
#include "test_env.h"

using namespace scan_fixture;

namespace {

std::vector<uint8_t> bytes_of(int n, uint8_t value) {
    return std::vector<uint8_t>(static_cast<size_t>(n), value);
}

// Sector 0 is skipped by a scan from sector 1. Sector 1 has a record for each
// mask; sector 2 has a length byte at 254 whose data runs past the sector;
// sector 3 is short (10 bytes) and starts with bytes that sector 2's last
// record must not see.
std::vector<uint8_t> fixture_bytes() {
    auto s0 = record_sector({{0xAA}});
    auto s1 = record_sector({
        {1, 2, 3, 4, 5},
        {0x10, 0x20, 0x1A, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},  // d[2] = 1Ah
        {9, 9, 0x55, 8, 8},                                   // d[L-3] = d[2] = 55h
        {1, 2, 0x56, 4, 5, 6, 7, 8},                          // d[2] = 56h
    });
    auto s2 = record_sector({bytes_of(253, 0x11)});
    s2[254] = 3;
    s2[255] = 0x77;
    std::vector<uint8_t> s3 = {2, 0xC1, 0xC2, 0, 9, 9, 9, 9, 9, 9};
    return join({s0, s1, s2, s3});
}

std::string ones_253() {
    std::string ones;
    for (int i = 0; i < 253; ++i) ones += "11";
    return ones;
}

std::string fixture_file_report() {
    return "0102030405\r\n"
           "10201A03040506FFFFFFFFFF0C\r\n"
           "FFFFFFFFFF\r\n"
           "010256040506FFFF\r\n" +
           ones_253() +
           "\r\n"
           "770000\r\n"
           "C1C2\r\n";
}

std::string fixture_printed_records() {
    return "000101 05  0102030405\r\n"
           "000107 0D  10201A030405060708090A0B0C\r\n"
           "000115 05  0909550808\r\n"
           "00011B 08  0102560405060708\r\n"
           "000201 FD  " +
           ones_253() +
           "\r\n"
           "0002FF 03  770000\r\n"
           "000301 02  C1C2\r\n";
}

// Counts beeps and notes, for each, whether the message area already showed
// text: a write error beeps before its message, the others after.
class BeepWatcher final : public platform::Backend {
  public:
    BeepWatcher() { platform::set_backend(this); }
    ~BeepWatcher() { platform::set_backend(nullptr); }
    std::vector<bool> message_shown_at_beep;

    bool key_waiting() override { return platform::headless().key_waiting(); }
    platform::Key read_key() override { return platform::headless().read_key(); }
    void bell() override {
        message_shown_at_beep.push_back(platform::video().cells[18][53].ch != ' ');
        platform::headless().bell();
    }
    platform::DosTime time() override { return platform::headless().time(); }
    platform::DosDate date() override { return platform::headless().date(); }
};

// n characters of the screen from (row, col) on, running on into the next row
// as text written there does.
std::string screen_text(int row, int col, size_t n) {
    std::string s;
    for (int r = row; r <= 25 && s.size() < n; ++r, col = 1) s += row_text(r, col, 80);
    return s.substr(0, n);
}

class ScanEngine : public ::testing::Test {
  protected:
    void SetUp() override {
        fresh_state();
        platform::set_printer(&printer);
        report = temp_path("scan.rep");
        std::remove(report.c_str());
        report_name = report;
    }
    void TearDown() override {
        close_viewed();
        platform::set_printer(nullptr);
    }

    void view(const std::vector<uint8_t>& bytes, const char* name = "scan.dat") {
        file = bytes;
        open_viewed(write_file(name, bytes));
    }

    bool run(int64_t first, int64_t last, const char* arg = "FFFFFFFF", int16_t offset = 0) {
        std::snprintf(argument, sizeof argument, "%s", arg);
        return run_scan(scan_request(dest_code, report_name, first, last, argument, offset));
    }

    std::string report_text() {
        auto b = read_file(report);
        return std::string(b.begin(), b.end());
    }
    std::string name_field() const { return std::string(files.file_name); }

    MemoryPrinter printer;
    std::string report;
    // Where run() lists: the destination's table code and the report's name.
    int dest_code = 0;
    std::string report_name;
    std::vector<uint8_t> file;
    char argument[9] = {};
};

}  // namespace

TEST_F(ScanEngine, ReportFileHoldsTheMaskedDataLines) {
    view(fixture_bytes());
    dest_code = 1;
    ASSERT_EQ(read_sector(0, browser.sector), SectorRead::Done);
    const Sector shown = browser.sector;
    EXPECT_TRUE(run(1, files.last_sector));
    EXPECT_EQ(report_text(), fixture_file_report());
    EXPECT_EQ(beeps(), 0);
    EXPECT_EQ(printer.bytes, "");
    EXPECT_EQ(printer.jobs_ended, 0);
    // The scan reads into its own buffers: the browser's sector stays as it was.
    EXPECT_EQ(browser.sector.offset, shown.offset);
    EXPECT_EQ(std::memcmp(browser.sector.bytes, shown.bytes, sizeof shown.bytes), 0);
    EXPECT_EQ(row_text(14, 28, 45), std::string(18, ' '));
}

TEST_F(ScanEngine, PrinterReportHasTheHeaderAndTheRealBytes) {
    view(fixture_bytes());
    dest_code = 0;
    EXPECT_TRUE(run(1, 3));
    EXPECT_EQ(printer.bytes, "FILE: " + name_field() +
                                 "  MODE: EBCDIC\r\n\r\n"
                                 "START SECTOR: 0001  STOP SECTOR: 0003\r\n"
                                 "SCAN ARGUMENT:  FFFFFFFF  ARGUMENT OFFSET: 00\r\n\r\n"
                                 "OFFSET LEN  0 1 2 3 4 5 6 7 8 9 A B C D E F 0 1 2 3 4 5 6 7 8 9 "
                                 "A\r\n\r\n" +
                                 fixture_printed_records());
    EXPECT_EQ(printer.jobs_ended, 1);
    EXPECT_FALSE(std::filesystem::exists(report)) << "the printer run creates no report file";

    printer.bytes.clear();
    charset.char_mode = CharMode::Ascii;
    EXPECT_TRUE(run(3, 3));
    EXPECT_EQ(printer.bytes.substr(0, printer.bytes.find("START")),
              "FILE: " + name_field() + "  MODE: ASCII\r\n\r\n");
}

TEST_F(ScanEngine, PrintedHeadingShowsALongNameCutWithItsMark) {
    view(fixture_bytes(), "a file name longer than its field.dat");
    const std::string path = files.file_path;
    ASSERT_GT(path.size(), 37u);
    dest_code = 0;
    EXPECT_TRUE(run(1, 3));
    EXPECT_EQ(printer.bytes.substr(0, printer.bytes.find("START")),
              "FILE: <" + path.substr(path.size() - 36) + "  MODE: EBCDIC\r\n\r\n");
}

TEST_F(ScanEngine, TheRangeArgumentAndOffsetChooseTheRecords) {
    view(fixture_bytes());
    struct Case {
        const char* name;
        int64_t first, last;
        const char* argument;
        int16_t offset;
        const char* header_argument;  // as printed: upper-cased
        std::string records;
    };
    const std::vector<Case> cases = {
        {.name = "sector 0 only",
         .first = 0,
         .last = 0,
         .argument = "FFFFFFFF",
         .offset = 0,
         .header_argument = "FFFFFFFF",
         .records = "000001 01  AA\r\n"},
        {.name = "the last sector only",
         .first = 3,
         .last = 3,
         .argument = "FFFFFFFF",
         .offset = 0,
         .header_argument = "FFFFFFFF",
         .records = "000301 02  C1C2\r\n"},
        {.name = "lower-case argument",
         .first = 0,
         .last = 3,
         .argument = "c1c2ffff",
         .offset = 0,
         .header_argument = "C1C2FFFF",
         .records = "000301 02  C1C2\r\n"},
        {.name = "offset 2",
         .first = 1,
         .last = 1,
         .argument = "1AFFFF05",
         .offset = 2,
         .header_argument = "1AFFFF05",
         .records = "000107 0D  10201A030405060708090A0B0C\r\n"},
        {.name = "bytes past the record take part",
         .first = 1,
         .last = 1,
         .argument = "04050D10",
         .offset = 3,
         .header_argument = "04050D10",
         .records = "000101 05  0102030405\r\n"},
        {.name = "zeros past the sector, not the next sector's bytes",
         .first = 2,
         .last = 3,
         .argument = "77000000",
         .offset = 0,
         .header_argument = "77000000",
         .records = "0002FF 03  770000\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        printer.bytes.clear();
        EXPECT_TRUE(run(c.first, c.last, c.argument, c.offset));
        EXPECT_STREQ(argument, c.header_argument) << "the argument is upper-cased in place";
        size_t records = printer.bytes.find("A\r\n\r\n");
        ASSERT_NE(records, std::string::npos) << printer.bytes;
        EXPECT_NE(printer.bytes.find(std::string("SCAN ARGUMENT:  ") + c.header_argument),
                  std::string::npos);
        EXPECT_EQ(printer.bytes.substr(records + 5), c.records);
    }
}

TEST_F(ScanEngine, NothingFoundShowsItsMessageAndLeavesTheReportEmpty) {
    // Every sector starts with a zero length byte; the report file existed before.
    auto bytes = bytes_of(4 * 256, 0x41);
    for (int s = 0; s < 4; ++s) bytes[static_cast<size_t>(s) * 256] = 0;
    const std::string path = write_file("empty.dat", bytes);
    for (int dest : {1, 0}) {
        SCOPED_TRACE(dest);
        write_file("scan.rep", {'0', 'A', '\r', '\n'});  // an earlier report
        fresh_state();
        platform::set_printer(&printer);
        open_viewed(path);
        report_name = report;
        dest_code = dest;
        keys({'x'});
        EXPECT_TRUE(run(1, files.last_sector));
        EXPECT_EQ(row_text(14, 28, 45), "No Records found  ");
        EXPECT_EQ(beeps(), 1);
        EXPECT_EQ(keys_left(), 0u) << "the letter prompt waited";
        EXPECT_EQ(printer.bytes, "");
        if (dest == 1) {
            EXPECT_EQ(report_text(), "");
        } else {
            EXPECT_EQ(printer.jobs_ended, 1);
        }
        close_viewed();
    }
}

TEST_F(ScanEngine, EveryErrorShowsItsMessageWaitsAndFails) {
    struct Case {
        const char* name;
        int16_t dest;
        int64_t first;
        std::string report_name;
        void (*inject)();
        const char* message;
        bool beep_first;
        std::string report_after;  // the report file's content afterwards, "-" none
    };
    const std::string missing_dir = "/no-such-secview-dir/rep";
    const std::string all = fixture_file_report();
    const std::vector<Case> cases = {
        {"report file not created", 1, 1, missing_dir, nullptr, "Error Creating File - 0003", false,
         "-"},
        {"seek fails", 1, 1, "", [] { dos_inject_errno(DosOp::Seek, EINVAL); },
         "Error Reading File -lseek:001F", false, ""},
        {"first read fails", 1, 1, "", [] { dos_inject_errno(DosOp::Read, EIO); },
         "Error Reading File FFF4", false, ""},
        {"first sector past the end", 1, 4, "", nullptr, "Error Reading File 0000", false, ""},
        {"printer: first sector past the end", 0, 9, "", nullptr, "Error Reading File 0000", false,
         "-"},
        {"short write", 1, 1, "", [] { dos_inject_short_write(10); }, "Error on write 0000", true,
         all.substr(0, 10)},
        {"write fails", 1, 1, "", [] { dos_inject_errno(DosOp::Write, EIO); },
         "Error on write FFF5", true, ""},
        {"close fails", 1, 1, "", [] { dos_inject_errno(DosOp::Close, EIO); },
         "Error on write FFF3", true, all},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_state();
        platform::set_printer(&printer);
        std::remove(report.c_str());
        view(fixture_bytes());
        report_name = c.report_name.empty() ? report : c.report_name;
        dest_code = c.dest;
        BeepWatcher watcher;
        if (c.inject) c.inject();
        keys({'y'});
        EXPECT_FALSE(run(c.first, 3));
        EXPECT_EQ(screen_text(19, 54, std::strlen(c.message)), c.message);
        EXPECT_TRUE(attr_at(19, 54) & 0x80) << "blinking";
        ASSERT_EQ(watcher.message_shown_at_beep.size(), 1u);
        EXPECT_EQ(watcher.message_shown_at_beep[0], !c.beep_first);
        EXPECT_EQ(keys_left(), 0u) << "the letter prompt waited";
        EXPECT_EQ(row_text(14, 28, 45), std::string(18, ' ')) << "no \"No Records found\"";
        if (c.report_after == "-") {
            EXPECT_FALSE(std::filesystem::exists(report));
        } else {
            EXPECT_EQ(report_text(), c.report_after);
        }
        close_viewed();
    }
}

TEST_F(ScanEngine, AFileOfOneSectorHasNothingAtSectorOne) {
    // The batch call on a file of 256 bytes or less.
    for (int size : {1, 200, 256}) {
        SCOPED_TRACE(size);
        fresh_state();
        auto bytes = record_sector({{1, 2, 3}});
        bytes.resize(static_cast<size_t>(size));
        view(bytes);
        report_name = report;
        ASSERT_EQ(files.last_sector, 0);
        dest_code = 2;
        keys({'z'});
        EXPECT_FALSE(run(1, files.last_sector));
        EXPECT_EQ(row_text(19, 54, 76), "Error Reading File 0000");
        EXPECT_EQ(report_text(), "");
        close_viewed();
    }
}

TEST_F(ScanEngine, BatchReportNameIsUsedWhole) {
    // Longer than the 37-character field, and with blanks: neither is a cut.
    const std::string dir = temp_path("monthly reports");
    std::filesystem::create_directory(dir);
    const std::string whole = dir + "/report for the month of december 2026.txt";
    ASSERT_GT(whole.size(), 37u);
    // Where a cut at the first blank or at 37 characters would lead.
    const std::vector<std::string> cut = {temp_path("monthly"), whole.substr(0, 37)};
    for (const std::string& name : cut) std::ofstream(name) << "keep me";
    view(fixture_bytes());
    report_name = whole;
    dest_code = 2;
    EXPECT_TRUE(run(1, files.last_sector));
    auto b = read_file(whole);
    EXPECT_EQ(std::string(b.begin(), b.end()), fixture_file_report());
    for (const std::string& name : cut) {
        auto kept = read_file(name);
        EXPECT_EQ(std::string(kept.begin(), kept.end()), "keep me") << name;
    }
}

TEST_F(ScanEngine, EscWhilePrintingVoidsTheReport) {
    view(fixture_bytes());
    keys({'a', KEY_ESC, 'b'});
    EXPECT_FALSE(run(1, 3));
    EXPECT_EQ(printer.bytes, "FILE: " + name_field() + "  MODE: ");
    EXPECT_EQ(printer.jobs_ended, 1);
    EXPECT_EQ(row_text(14, 28, 45), std::string(18, ' '));
    EXPECT_EQ(beeps(), 0);
}

namespace {
// Makes the file's next read fail when the first line reaches the printer,
// that is after the scan's first block was read.
class FailingReadPrinter final : public platform::PrinterPort {
  public:
    std::string bytes;
    uint8_t send(const uint8_t* data, int len, int* sent) override {
        if (bytes.empty()) dos_inject_errno(DosOp::Read, EIO);
        bytes.append(reinterpret_cast<const char*>(data), static_cast<size_t>(len));
        *sent = len;
        return platform::kPrinterOk;
    }
};
}  // namespace

TEST_F(ScanEngine, AReadFailureAfterTheFirstSectorEndsTheRangeQuietly) {
    // 400 sectors, each with one record holding its sector number.
    std::vector<std::vector<uint8_t>> sectors;
    for (int s = 0; s < 400; ++s)
        sectors.push_back(record_sector({{static_cast<uint8_t>(s >> 8), static_cast<uint8_t>(s)}}));
    view(join(sectors));
    FailingReadPrinter failing;
    platform::set_printer(&failing);
    EXPECT_TRUE(run(1, files.last_sector));
    // Sectors up to the failed read are listed, none after it.
    EXPECT_NE(failing.bytes.find("000101 02  0001\r\n"), std::string::npos);
    int listed = 0;
    for (size_t at = failing.bytes.find(" 02  "); at != std::string::npos;
         at = failing.bytes.find(" 02  ", at + 1))
        ++listed;
    EXPECT_GE(listed, 1);
    EXPECT_LT(listed, 399) << "the sectors after the failed read are not scanned";
    // The listed sectors are exactly 1 to listed, in order.
    std::string expect;
    for (int s = 1; s <= listed; ++s) {
        char line[32];
        std::snprintf(line, sizeof line, "%04X01 02  %04X\r\n", s, s);
        expect += line;
    }
    EXPECT_EQ(failing.bytes.substr(failing.bytes.size() - expect.size()), expect);
    EXPECT_EQ(beeps(), 0);
    EXPECT_EQ(row_text(19, 54, 80), std::string(27, ' '));
}

namespace {
// Sectors of random records built to meet the masks: short and long records,
// the bytes 55h, 56h and 1Ah often, sometimes a zero length early, sometimes a
// chain that reaches position 254.
std::vector<uint8_t> random_record_file(int sectors, int tail, uint32_t seed) {
    auto noise = pattern_bytes(static_cast<size_t>(sectors) * 512 + 1024, seed);
    size_t n = 0;
    auto next = [&] { return noise[n++ % noise.size()]; };
    const uint8_t special[] = {0x55, 0x56, 0x1A, 0x00, 0xFF};
    std::vector<uint8_t> all;
    for (int s = 0; s <= sectors; ++s) {
        std::vector<uint8_t> sec(256, 0);
        int p = 0;
        while (p < 255) {
            int len = 1 + next() % ((next() & 3) == 0 ? 255 : 16);
            sec[static_cast<size_t>(p)] = static_cast<uint8_t>(len);
            for (int k = 1; k <= len && p + k < 256; ++k)
                sec[static_cast<size_t>(p + k)] =
                    (next() & 1) ? special[next() % 5] : static_cast<uint8_t>(next());
            p += len + 1;
            if ((next() & 15) == 0) break;  // leave a zero length here
        }
        if (p < 256 && (next() & 1)) sec[static_cast<size_t>(p)] = 0;
        if (s == sectors) sec.resize(static_cast<size_t>(tail));
        all.insert(all.end(), sec.begin(), sec.end());
    }
    return all;
}
}  // namespace

TEST_F(ScanEngine, RandomRecordFilesMatchTheModelAcrossReadBlocks) {
    struct Pattern {
        const char* text;
        uint8_t bytes[4];
        int16_t offset;
    };
    const std::vector<Pattern> patterns = {
        {"FFFFFFFF", {0xFF, 0xFF, 0xFF, 0xFF}, 0}, {"55FFFFFF", {0x55, 0xFF, 0xFF, 0xFF}, 2},
        {"FF1AFF00", {0xFF, 0x1A, 0xFF, 0x00}, 1}, {"00000000", {0, 0, 0, 0}, 250},
        {"FFFF56FF", {0xFF, 0xFF, 0x56, 0xFF}, 5},
    };
    // 300 full sectors cross the 64 KiB read block; the last one is short.
    for (uint32_t seed : {1u, 2u, 3u}) {
        auto bytes = random_record_file(300, 77, seed);
        for (const auto& p : patterns) {
            for (int16_t dest : {1, 0}) {
                SCOPED_TRACE(std::to_string(seed) + " " + p.text + " dest " + std::to_string(dest));
                fresh_state();
                platform::set_printer(&printer);
                printer.bytes.clear();
                view(bytes);
                report_name = report;
                dest_code = dest;
                auto want = expected_matches(bytes, 1, files.last_sector, p.bytes, p.offset, dest);
                ASSERT_FALSE(want.empty());
                EXPECT_TRUE(run(1, files.last_sector, p.text, p.offset));
                if (dest) {
                    EXPECT_EQ(report_text(), file_report(want));
                } else {
                    EXPECT_EQ(printer.bytes, printer_report(want, name_field(), true, 1,
                                                            files.last_sector, p.text, p.offset));
                }
                close_viewed();
            }
        }
    }
}

TEST_F(ScanEngine, AReportLargerThanItsBufferIsWrittenWhole) {
    // Every sector full of records of 1 byte: about 500 report bytes a sector.
    std::vector<std::vector<uint8_t>> sectors;
    for (int s = 0; s < 1000; ++s) {
        std::vector<std::vector<uint8_t>> recs;
        for (int r = 0; r < 127; ++r) recs.push_back({static_cast<uint8_t>(s + r)});
        sectors.push_back(record_sector(recs));
    }
    auto bytes = join(sectors);
    view(bytes);
    dest_code = 1;
    EXPECT_TRUE(run(1, files.last_sector));
    const uint8_t all[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    auto want = file_report(expected_matches(bytes, 1, files.last_sector, all, 0, true));
    EXPECT_GT(want.size(), 400000u);
    EXPECT_EQ(report_text(), want);
}

TEST_F(ScanEngine, AFailedWriteInTheMiddleEndsTheReport) {
    // About 300 KiB of report: the first full block's write comes back short.
    std::vector<std::vector<uint8_t>> sectors;
    for (int s = 0; s < 600; ++s) sectors.push_back(record_sector({bytes_of(254, 0x42)}));
    view(join(sectors));
    dest_code = 1;
    dos_inject_short_write(10);
    keys({'w'});
    EXPECT_FALSE(run(1, files.last_sector));
    EXPECT_EQ(row_text(19, 54, 72), "Error on write 0000");
    EXPECT_EQ(beeps(), 1);
    EXPECT_EQ(report_text(), "4242424242") << "nothing is written after the failed write";
}

TEST_F(ScanEngine, WriteReportBytesShowsAShortWrite) {
    int16_t h = dos_create(report.c_str());
    ASSERT_GE(h, 3);
    EXPECT_TRUE(write_report_bytes({h, report.c_str()}, "0A0B\r\n", 6));
    dos_inject_short_write(3);
    keys({'q'});
    EXPECT_FALSE(write_report_bytes({h, report.c_str()}, "0A0B\r\n", 6));
    EXPECT_EQ(row_text(19, 54, 67), "Error on write");
    EXPECT_EQ(beeps(), 1);
    dos_close(h);
    EXPECT_EQ(report_text(), "0A0B\r\n0A0");
}

// --- the report file listed by several threads, in chunks of sectors --------

TEST_F(ScanEngine, ThreadedReportsAreTheSingleThreadReportAcrossChunkEdges) {
    // Chunks of a few sectors put every edge into a small file; one range
    // crosses the edge of a chunk of the size the program uses.
    constexpr int kChunk = 3;
    struct Case {
        int chunk;    // sectors in a chunk
        int sectors;  // in the range, a short last one included
        int tail;     // bytes of a short last sector, 0 for none
        int64_t first;
    };
    // Ranges that end just before, at and just after a chunk's edge, one chunk
    // per thread and more, a short last sector, a range that starts inside.
    const std::vector<Case> cases = {
        {.chunk = kChunk, .sectors = kChunk - 1, .tail = 0, .first = 1},
        {.chunk = kChunk, .sectors = kChunk, .tail = 0, .first = 1},
        {.chunk = kChunk, .sectors = kChunk + 1, .tail = 0, .first = 1},
        {.chunk = kChunk, .sectors = 2 * kChunk, .tail = 100, .first = 1},
        {.chunk = kChunk, .sectors = 3 * kChunk + 1, .tail = 1, .first = 1},
        {.chunk = kChunk, .sectors = 8 * kChunk - 1, .tail = 255, .first = 1},
        {.chunk = kChunk, .sectors = 8 * kChunk, .tail = 0, .first = 1},
        {.chunk = kChunk, .sectors = 9 * kChunk + 2, .tail = 0, .first = 1},
        {.chunk = kChunk, .sectors = 5 * kChunk, .tail = 17, .first = kChunk + 2},
        {.chunk = kChunk, .sectors = 40 * kChunk + 1, .tail = 3, .first = 1},
        {.chunk = REPORT_CHUNK_SECTORS, .sectors = REPORT_CHUNK_SECTORS + 1, .tail = 9, .first = 1},
    };
    const uint8_t all[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    for (const auto& c : cases) {
        const int full = static_cast<int>(c.first) + c.sectors - (c.tail > 0 ? 1 : 0);
        const auto bytes = random_record_file(full, c.tail, static_cast<uint32_t>(c.sectors));
        const std::string want_trace = std::to_string(c.sectors) + "+" + std::to_string(c.tail) +
                                       " sectors in chunks of " + std::to_string(c.chunk);
        std::string single;
        for (int threads : {1, 2, 3, 8}) {
            SCOPED_TRACE(want_trace + ", " + std::to_string(threads) + " threads");
            fresh_state();
            scan_settings.threads = threads;
            scan_settings.chunk_sectors = c.chunk;
            view(bytes);
            report_name = report;
            dest_code = 2;
            ASSERT_EQ(files.last_sector, c.first + c.sectors - 1);
            EXPECT_TRUE(run(c.first, files.last_sector));
            EXPECT_EQ(beeps(), 0);
            if (threads == 1) {
                single = report_text();
                EXPECT_EQ(single, file_report(expected_matches(bytes, c.first, files.last_sector,
                                                               all, 0, true)));
            } else {
                EXPECT_EQ(report_text(), single);
            }
            close_viewed();
        }
    }
}

namespace {
// Writes to files beyond limit bytes come back short, as on a full disk,
// while it stands.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &old_);
        old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = old_;
        r.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, old_handler_);
    }

  private:
    rlimit old_{};
    void (*old_handler_)(int) = nullptr;
};
}  // namespace

TEST_F(ScanEngine, AWriteThatFailsAmongChunksEndsTheReportThere) {
    // Twenty chunks of a few sectors of records; the disk is full at an odd
    // byte of the report, a quarter into it: in the third chunk's write or
    // later, while other chunks are being formatted.
    constexpr int kChunk = 4;
    auto bytes = random_record_file(20 * kChunk, 0, 7);
    bytes.resize(bytes.size() - 256);
    const uint8_t all[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    for (int threads : {1, 4, 8}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        fresh_state();
        scan_settings.threads = threads;
        scan_settings.chunk_sectors = kChunk;
        view(bytes);
        report_name = report;
        const std::string want =
            file_report(expected_matches(bytes, 1, files.last_sector, all, 0, true));
        const size_t limit = want.size() / 4 + 1;
        ASSERT_GT(limit, file_report(expected_matches(bytes, 1, 2 * kChunk, all, 0, true)).size())
            << "past the first two chunks";
        dest_code = 2;
        keys({'w'});
        {
            FileSizeLimit full(limit);
            EXPECT_FALSE(run(1, files.last_sector));
        }
        EXPECT_EQ(row_text(19, 54, 72), "Error on write 0000");
        EXPECT_EQ(beeps(), 1);
        EXPECT_EQ(keys_left(), 0u) << "the letter prompt waited";
        EXPECT_EQ(report_text(), want.substr(0, limit)) << "the report ends at the failed write";

        // The next scan, with room on the disk, lists the whole range.
        dest_code = 2;
        EXPECT_TRUE(run(1, files.last_sector));
        EXPECT_EQ(report_text(), want);
        close_viewed();
    }
}

// --- what the report file may replace ----------------------------------------

// Alt-F4 writes a report only over nothing, an empty file or an earlier
// report; a file that holds anything else is kept with "Error Creating File -
// 0050" (file exists).
TEST_F(ScanEngine, AReportFileReplacesOnlyAReport) {
    const std::string bytes_64k_of_report = [] {
        std::string s;
        while (s.size() < 65536) s += "C1C2C3\r\n";
        return s;
    }();
    const struct {
        const char* what;
        std::string before;  // the report file's bytes; "-": no file
        bool replaced;
    } cases[] = {
        {"no file", "-", true},
        {"an empty file", "", true},
        {"report lines", "C1C2\r\n00FF\r\n", true},
        {"report lines, then anything past 64 KiB", bytes_64k_of_report + "\x01\x02 data", true},
        {"a disk image", std::string("\xEB\x3C\x90MSDOS5.0\0\x02", 13), false},
        {"lower-case hex", "c1c2\r\n", false},
        {"lines ended by LF alone", "C1C2\n", false},
        {"a last line without CR LF", "C1C2\r\nC1", false},
        {"text", "hello\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_state();
        platform::set_printer(&printer);
        view(fixture_bytes());
        report_name = report;
        std::remove(report.c_str());
        if (c.before != "-")
            write_file("scan.rep", std::vector<uint8_t>(c.before.begin(), c.before.end()));
        dest_code = 1;
        keys({'x'});
        EXPECT_EQ(run(1, files.last_sector), c.replaced);
        if (c.replaced) {
            EXPECT_EQ(report_text(), fixture_file_report());
            EXPECT_EQ(beeps(), 0);
        } else {
            EXPECT_EQ(row_text(19, 54, 79), "Error Creating File - 0050");
            EXPECT_EQ(beeps(), 1);
            EXPECT_EQ(keys_left(), 0u) << "the letter prompt did not wait";
            EXPECT_EQ(report_text(), c.before) << "the file was changed";
        }
        close_viewed();
    }
}

// The printed heading shows a name's control bytes as '?': none reaches the
// printer, and the heading stays one line.
TEST_F(ScanEngine, PrintedHeadingShowsNoControlByte) {
    view(fixture_bytes(), "\x1b]2;PWNED\x07\nx.dat");
    dest_code = 0;
    EXPECT_TRUE(run(1, 3));
    const std::string heading = printer.bytes.substr(0, printer.bytes.find("  MODE: "));
    EXPECT_NE(heading.find("?]2;PWNED??x.dat"), std::string::npos) << heading;
    for (char ch : heading) EXPECT_GE(static_cast<unsigned char>(ch), 0x20u) << heading;
}

// In a UTF-8 locale a UTF-8 name reaches a printer that takes UTF-8 as it
// stands, not as PC characters once more: the report file of the printer
// destination holds exactly what the scan handed to the port.
TEST_F(ScanEngine, PrintedHeadingHoldsAUtf8NameOnce) {
    ScopedVariable locale("LC_ALL", "C.UTF-8");
    view(fixture_bytes(),
         "gr\xC3\xB6\xC3\x9F"
         "e.bin");
    dest_code = 0;
    EXPECT_TRUE(run(1, 3));
    const std::string handed = printer.bytes;
    ASSERT_NE(handed.find("/gr\xC3\xB6\xC3\x9F"
                          "e.bin "),
              std::string::npos)
        << handed;

    const std::string prn = temp_path("scan.prn");
    std::remove(prn.c_str());
    ScopedVariable destination("SECVIEW_PRINTER", prn.c_str());
    platform::set_printer(nullptr);
    EXPECT_TRUE(run(1, 3));
    const std::vector<uint8_t> printed = read_file(prn);
    EXPECT_EQ(std::string(printed.begin(), printed.end()), handed);
}
