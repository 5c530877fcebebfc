/*
 * Formats the header pieces and record heads of a scan report into the caller's buffers. Where a
 * size is given, snprintf cuts a longer text to fit and still terminates it. format_record_head
 * only works out the file offset and leaves the text to format_record_head_at.
 */
#include "scan/report_format.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "model/hex_text.h"

namespace {

// The %llX conversions take an unsigned long long.
unsigned long long as_unsigned(int64_t v) {
    return static_cast<unsigned long long>(v);
}

}  // namespace

void format_header_piece(int i, const ReportHeader& h, char* out, int size) {
    const size_t n = static_cast<size_t>(size);
    switch (i) {
        case 0:
            std::snprintf(out, n, "FILE: %s  MODE: ", h.file_name);
            break;
        case 1: {
            char mode[48];
            std::snprintf(out, n, "%s\r\n\r\n",
                          heading_mode(mode, sizeof mode, h.char_mode, h.code_page));
            break;
        }
        case 2:
            std::snprintf(out, n, "START SECTOR: %04llX  STOP SECTOR: %04llX\r\n",
                          as_unsigned(h.first), as_unsigned(h.last));
            break;
        case 3:
            // At most 8 argument characters are printed, and the mask keeps the offset to two
            // digits: 0x105 would show as 05.
            std::snprintf(out, n, "SCAN ARGUMENT:  %.8s  ARGUMENT OFFSET: %02X\r\n\r\n", h.argument,
                          static_cast<unsigned>(h.offset & 0xFF));
            break;
        case 4:
            std::snprintf(out, n, "%s",
                          "OFFSET LEN  0 1 2 3 4 5 6 7 8 9 A B C D E F 0 1 2 3 4 5 6 7 8 9 A"
                          "\r\n\r\n");
            break;
        default:
            // An unknown piece gives an empty text; a buffer of size 0 is not touched.
            if (size > 0) out[0] = '\0';
            break;
    }
}

// Intended: see docs/quirks.md, "Report offset is of the first data byte".
void format_record_head(int64_t sector, const Record& rec, char* out, int size) {
    format_record_head_at(sector * SECTOR_SIZE + rec.data, rec.len, out, size);
}

void format_record_head_at(int64_t offset, int len, char* out, int size) {
    // Six digits are a minimum: 0x1A2B prints as 001A2B, while a larger offset widens the column.
    std::snprintf(out, static_cast<size_t>(size), "%06llX %02X  ", as_unsigned(offset),
                  static_cast<unsigned>(len));
}

void format_data_byte(uint8_t byte, char* out) {
    out[0] = kHexPairs.pair[byte][0];
    out[1] = kHexPairs.pair[byte][1];
    out[2] = '\0';
}
