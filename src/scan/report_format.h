// The texts of a scan report: the printer's five header pieces, the record head
// and the data byte pieces, and the report file's bare data line. Pure.
#pragma once
#include <cstdint>
#include <cstring>

#include "model/char_mode.h"
#include "model/heading.h"
#include "scan/hex_digits.h"
#include "scan/record_walk.h"

constexpr int REPORT_HEADER_PIECES = 5;
// The longest report file line: 255 data bytes as hex digits and CR LF.
constexpr int REPORT_FILE_LINE_MAX = 2 * 255 + 2;

struct ReportHeader {
    const char* file_name = "";  // as heading_name gives it, filling blanks included
    CharMode char_mode = CharMode::Ebcdic;
    const char* code_page = "";  // the chosen code page's name, "" for none
    int64_t first = 0;
    int64_t last = 0;
    const char* argument = "";  // the upper-cased argument text
    int offset = 0;
};

// The most bytes of a header piece: the first, with a name of
// HEADING_NAME_MAX bytes, and its terminator.
constexpr int REPORT_HEADER_PIECE_MAX = 6 + HEADING_NAME_MAX + 8 + 1;
// Formats header piece i (0 to 4) into out.
void format_header_piece(int i, const ReportHeader& header, char* out, int size);
// "%06X %02X  ": the file offset of the record's first data byte and its length.
void format_record_head(int64_t sector, const Record& rec, char* out, int size);
// The same for the record whose first data byte is at offset of the file.
void format_record_head_at(int64_t offset, int len, char* out, int size);
// One data byte as two hex digits (out holds at least 3 bytes).
void format_data_byte(uint8_t byte, char* out);

// The report file's line of a record of one byte, for every byte value: its
// two digits and CR LF, written with one store.
struct OneByteLineTable {
    char line[256][4];
    constexpr OneByteLineTable() : line() {
        for (int b = 0; b < 256; ++b) {
            line[b][0] = kHexPairs.pair[b][0];
            line[b][1] = kHexPairs.pair[b][1];
            line[b][2] = '\r';
            line[b][3] = '\n';
        }
    }
};
inline constexpr OneByteLineTable kOneByteLines;

// The report file's line of a record in the buffer b of its sector, which is
// readable from the record's data to 15 bytes past its end (a record of the
// walk in a ScanWork is). Returns its length; out holds at least
// REPORT_FILE_LINE_MAX bytes, which is also the most this writes.
inline int format_line_at(const uint8_t* b, const Record& rec, char* out) {
    if (rec.len == 1) {
        std::memcpy(out, kOneByteLines.line[b[rec.data]], 4);
        return 4;
    }
    hex_run(b + rec.data, rec.len, out);
    out[2 * rec.len] = '\r';
    out[2 * rec.len + 1] = '\n';
    return 2 * rec.len + 2;
}

// The report file's lines of the run of one-byte records at pos of the
// sector in b (see one_byte_run_at): ONE_BYTE_RUN lines of four bytes.
inline void format_one_byte_run(const uint8_t* b, int pos, char* out) {
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + pos));
    // The data bytes, each the high byte of its 16-bit lane, packed together.
    const __m128i data = _mm_srli_epi16(v, 8);
    const __m128i digits = sse_digits(_mm_packus_epi16(data, data), nullptr);
    const __m128i crlf = _mm_set1_epi16(0x0A0D);  // '\r', then '\n'
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(digits, crlf));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), _mm_unpackhi_epi16(digits, crlf));
#else
    for (int k = 0; k < ONE_BYTE_RUN; ++k)
        std::memcpy(out + 4 * k, kOneByteLines.line[b[pos + 2 * k + 1]], 4);
#endif
}
