// Scan tests: record files, the viewed file opened as start-up opens it, and
// the expected reports built here on their own (not with the program's walk) so
// that tests compare against an independent picture. Header-only.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "dos/dos.h"
#include "model/file_state.h"
#include "model/names.h"
#include "scan/scan_engine.h"
#include "screen/settings.h"

namespace scan_fixture {

// One sector of records packed from byte 0: each record a length byte and its
// data; the rest of the sector zeros.
inline std::vector<uint8_t> record_sector(const std::vector<std::vector<uint8_t>>& records) {
    std::vector<uint8_t> s;
    for (const auto& r : records) {
        s.push_back(static_cast<uint8_t>(r.size()));
        s.insert(s.end(), r.begin(), r.end());
    }
    EXPECT_LE(s.size(), 256u) << "records do not fit one sector";
    s.resize(256, 0);
    return s;
}

inline std::vector<uint8_t> join(const std::vector<std::vector<uint8_t>>& sectors) {
    std::vector<uint8_t> all;
    for (const auto& s : sectors) all.insert(all.end(), s.begin(), s.end());
    return all;
}

// Opens path as the viewed file, as start-up does before a scan: handle, size,
// last sector, file name and the message area of the main screen.
inline void open_viewed(const std::string& path) {
    files.file_handle = dos_open(path.c_str(), DOS_OPEN_READ_WRITE);
    ASSERT_GE(files.file_handle, 3) << path;
    int64_t size = dos_lseek(files.file_handle, 0, DOS_SEEK_END);
    files.file_size = size;
    files.last_sector = (size - 1) / 256;
    set_viewed_name(path.c_str());
}

inline void close_viewed() {
    if (files.file_handle >= 3) dos_close(files.file_handle);
    files.file_handle = -1;
}

// The destinations by the codes the case tables use: 0 the printer, 1 a report
// file from the screen, 2 a batch job's report file.
inline ReportDest report_dest(int code) {
    return code == 0 ? ReportDest::Printer : code == 1 ? ReportDest::File : ReportDest::Batch;
}

// A scan of first to last to dest, the report file (for a file) named report.
inline ScanRequest scan_request(int dest, const std::string& report, int64_t first, int64_t last,
                                char* argument, int16_t offset = 0) {
    ScanRequest request;
    request.dest = report_dest(dest);
    request.report_path = report.c_str();
    request.first = first;
    request.last = last;
    request.argument = argument;
    request.offset = offset;
    return request;
}

inline std::string hex2(unsigned v) {
    char b[3];
    std::snprintf(b, sizeof b, "%02X", v & 0xFF);
    return b;
}

struct Listed {
    int64_t sector;
    int data;  // position of the first data byte in the sector
    std::string hex;
};

// The model of a run: sectors first to last (as far as the file goes), each
// in a wide zeroed buffer; the walk, the match and, for a report file, the masks.
inline std::vector<Listed> expected_matches(const std::vector<uint8_t>& file, int64_t first,
                                            int64_t last, const uint8_t pattern[4], int offset,
                                            bool masked) {
    std::vector<Listed> out;
    for (int64_t s = first; s <= last && static_cast<size_t>(s * 256) < file.size(); ++s) {
        std::vector<int> b(1024, 0);  // position p at b[p + 16]
        auto at = [&](int p) -> int& { return b[static_cast<size_t>(p + 16)]; };
        for (int i = 0; i < 256 && static_cast<size_t>(s * 256 + i) < file.size(); ++i)
            at(i) = file[static_cast<size_t>(s * 256 + i)];
        int p = 0;
        while (p < 255 && at(p) != 0) {
            int len = at(p);
            int d = p + 1;
            bool match = true;
            for (int j = 0; j < 4; ++j)
                if (pattern[j] != 0xFF && at(d + offset + j) != pattern[j]) match = false;
            if (masked) {
                if (at(d + len - 3) == 0x55)
                    for (int k = len - 5; k < len; ++k)
                        if (d + k >= 0) at(d + k) = 0xFF;
                if (at(d + 2) == 0x55 || at(d + 2) == 0x56) at(d + 6) = at(d + 7) = 0xFF;
                if (at(d + 2) == 0x1A)
                    for (int k = 7; k <= 11; ++k) at(d + k) = 0xFF;
            }
            if (match) {
                Listed l{s, d, ""};
                for (int k = 0; k < len; ++k) l.hex += hex2(static_cast<unsigned>(at(d + k)));
                out.push_back(l);
            }
            p = d + len;
        }
    }
    return out;
}

inline std::string file_report(const std::vector<Listed>& matches) {
    std::string s;
    for (const auto& m : matches) s += m.hex + "\r\n";
    return s;
}

inline std::string printer_report(const std::vector<Listed>& matches, const std::string& name_field,
                                  bool ebcdic, int64_t first, int64_t last,
                                  const std::string& argument, int offset) {
    if (matches.empty()) return "";
    char b[128];
    std::string s = "FILE: " + name_field + "  MODE: ";
    s += ebcdic ? "EBCDIC\r\n\r\n" : "ASCII\r\n\r\n";
    std::snprintf(b, sizeof b, "START SECTOR: %04llX  STOP SECTOR: %04llX\r\n",
                  static_cast<unsigned long long>(first), static_cast<unsigned long long>(last));
    s += b;
    s += "SCAN ARGUMENT:  " + argument +
         "  ARGUMENT OFFSET: " + hex2(static_cast<unsigned>(offset)) + "\r\n\r\n";
    s += "OFFSET LEN  0 1 2 3 4 5 6 7 8 9 A B C D E F 0 1 2 3 4 5 6 7 8 9 A\r\n\r\n";
    for (const auto& m : matches) {
        std::snprintf(b, sizeof b, "%06llX %02X  ",
                      static_cast<unsigned long long>(m.sector * 256 + m.data),
                      static_cast<unsigned>(m.hex.size() / 2));
        s += b + m.hex + "\r\n";
    }
    return s;
}

}  // namespace scan_fixture
