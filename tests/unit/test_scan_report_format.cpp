// The texts of the scan report: header pieces, record heads, data pieces and
// the report file's lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan/record_walk.h"
#include "scan/report_format.h"

namespace {

// One 82-byte buffer has to take whichever piece is asked for together with its terminating zero,
// because the text is returned as a C string.
std::string header_piece(int i, const ReportHeader& h) {
    char line[82];
    format_header_piece(i, h, line, sizeof line);
    return line;
}

// The printer's line for a record: head, one piece per data byte, line end.
std::string printer_line(int64_t sector, const ScanWork& work, const Record& rec) {
    // The same buffer serves the head and then each data byte, so its text must be appended to s
    // before the next call overwrites it.
    char piece[82];
    format_record_head(sector, rec, piece, sizeof piece);
    std::string s = piece;
    for (int k = 0; k < rec.len; ++k) {
        // rec.data is a position in the work buffer, not in the sector's data alone, so byte k of
        // the record stands at rec.data + k.
        format_data_byte(work.bytes[rec.data + k], piece);
        EXPECT_EQ(std::string(piece).size(), 2u);
        s += piece;
    }
    return s + "\r\n";
}

ScanWork work_with(int pos, const std::vector<uint8_t>& bytes) {
    ScanWork work;
    for (size_t i = 0; i < bytes.size(); ++i) work.bytes[static_cast<size_t>(pos) + i] = bytes[i];
    return work;
}

}  // namespace

TEST(ScanReportFormat, HeaderPieces) {
    ReportHeader h;
    // A name from the command line keeps the blanks of its 37-character field.
    const std::string field = "demo.dat" + std::string(29, ' ');
    h.file_name = field.c_str();
    h.char_mode = CharMode::Ebcdic;
    h.first = 1;
    h.last = 0x3F;
    h.argument = "12ABFFFF";
    h.offset = 0x0A;
    EXPECT_EQ(header_piece(0, h), "FILE: " + field + "  MODE: ");
    EXPECT_EQ(header_piece(1, h), "EBCDIC\r\n\r\n");
    EXPECT_EQ(header_piece(2, h), "START SECTOR: 0001  STOP SECTOR: 003F\r\n");
    EXPECT_EQ(header_piece(3, h), "SCAN ARGUMENT:  12ABFFFF  ARGUMENT OFFSET: 0A\r\n\r\n");
    // Each ruler digit stands over the low digit of its byte. A record head such as "000311 05  "
    // is 11 characters, so the first byte takes columns 11 and 12 counted from 0, and the ruler's
    // first 0 is at column 12.
    EXPECT_EQ(header_piece(4, h),
              "OFFSET LEN  0 1 2 3 4 5 6 7 8 9 A B C D E F 0 1 2 3 4 5 6 7 8 9 A\r\n\r\n");
    EXPECT_LT(header_piece(0, h).size(), 82u);

    h.char_mode = CharMode::Ascii;
    h.first = 0xABC;
    h.last = 0xFFFF;
    h.offset = 0xFF;
    EXPECT_EQ(header_piece(1, h), "ASCII\r\n\r\n");
    EXPECT_EQ(header_piece(2, h), "START SECTOR: 0ABC  STOP SECTOR: FFFF\r\n");
    EXPECT_EQ(header_piece(3, h), "SCAN ARGUMENT:  12ABFFFF  ARGUMENT OFFSET: FF\r\n\r\n");

    // A chosen code page follows the mode as on the status line.
    h.code_page = "IBM273";
    // The mode is padded to six characters and followed by a blank, so the code page starts at the
    // same column after ASCII as after EBCDIC.
    EXPECT_EQ(header_piece(1, h), "ASCII  IBM273\r\n\r\n");
    h.char_mode = CharMode::Ebcdic;
    EXPECT_EQ(header_piece(1, h), "EBCDIC IBM273\r\n\r\n");
}

TEST(ScanReportFormat, RecordLinesForThePrinterAndTheFile) {
    struct Case {
        const char* name;
        int64_t sector;
        // Position of the length byte. The data starts one further on, and that is what the head
        // prints: 10h in sector 3 gives 0003 followed by 11.
        int length_pos;
        std::vector<uint8_t> data;
        const char* printed;
        const char* filed;
    };
    const std::vector<Case> cases = {
        {"the length byte at 10h of sector 3",
         3,
         0x10,
         {1, 2, 3, 4, 5},
         "000311 05  0102030405\r\n",
         "0102030405\r\n"},
        {"the offset is that of the first data byte", 1, 0, {0xAB}, "000101 01  AB\r\n", "AB\r\n"},
        {"upper-case digits",
         0,
         0xF0,
         {0xDE, 0xAD, 0xBE, 0xEF},
         "0000F1 04  DEADBEEF\r\n",
         "DEADBEEF\r\n"},
        {"an offset past 24 bits is not cut",
         0x1000000,
         0xFE,
         {0},
         "1000000FF 01  00\r\n",
         "00\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScanWork work = work_with(c.length_pos + 1, c.data);
        // The length comes from the record alone. The buffer gets only the data bytes, so neither
        // formatter may depend on a length byte standing before them.
        Record rec{c.length_pos + 1, static_cast<int>(c.data.size())};
        EXPECT_EQ(printer_line(c.sector, work, rec), c.printed);
        char line[REPORT_FILE_LINE_MAX];
        int n = format_line_at(work.bytes, rec, line);
        // The text is built from the returned count, so the line needs no terminating zero. The
        // longest line leaves no room for one.
        EXPECT_EQ(std::string(line, static_cast<size_t>(n)), c.filed);
    }
}

TEST(ScanReportFormat, TheLongestFileLineFillsItsBuffer) {
    // Length byte at 254, 255 data bytes: positions 255 to 509.
    ScanWork work;
    // The cast keeps the low byte: position 255 holds FF, 256 holds 00, 257 holds 01, and the last
    // one, 509 (1FDh), holds FD.
    for (int i = 255; i < 510; ++i) work.bytes[i] = static_cast<uint8_t>(i);
    char line[REPORT_FILE_LINE_MAX];
    int n = format_line_at(work.bytes, Record{255, 255}, line);
    // 255 bytes at two digits each plus CR and LF make 512 characters. This must hold before the
    // tail is read at line + n - 4.
    ASSERT_EQ(n, REPORT_FILE_LINE_MAX);
    EXPECT_EQ(std::string(line, 6), "FF0001");
    EXPECT_EQ(std::string(line + n - 4, 4), "FD\r\n");
}
