// The record walk of one sector, the pattern match with FF wildcards and the
// report-file masks. Pure: works on a caller's working buffer only.
//
// A sector holds records from its byte 0: a length byte L and L data bytes. A
// length byte is read only at positions 0 to 254, and a 0 length ends the sector.
// Comparisons, listed bytes and masks may reach past the sector (up to position
// 513), so the working buffer holds the sector followed by zeros up to 513; a
// position outside the buffer (a mask before byte 0) reads as 0 and is never
// written.
#pragma once
#include <cstdint>

#include "model/sector.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

constexpr int SCAN_WORK_SIZE = 514;  // positions 0 to 513
// Zeros after position 513 so that the report's formatting may read 16 bytes
// at a time; they are never part of a record's bytes.
constexpr int SCAN_WORK_PAD = 16;
constexpr int LAST_LENGTH_POS = 254;
// Intended: see docs/quirks.md, "FF in the scan argument is any byte".
constexpr uint8_t SCAN_WILDCARD = 0xFF;

struct ScanWork {
    uint8_t bytes[SCAN_WORK_SIZE + SCAN_WORK_PAD] = {};
};

struct ScanPattern {
    uint8_t bytes[4] = {};
    int offset = 0;  // from the first data byte of a record
};

// Copies count bytes of a sector (0 to 256, more is cut) and zeros the rest.
void load_sector(ScanWork& work, const uint8_t* data, int count);

// The byte at pos, or 0 outside the buffer.
uint8_t work_byte(const ScanWork& work, int pos);

// One record of the walk: data is the position of its first data byte.
struct Record {
    int data = 0;
    int len = 0;
};

// Each pattern byte is FF or equals the data byte at offset + j; all four are
// compared, also past the record.
// Intended: see docs/quirks.md, "The comparison reaches past the record".
bool record_matches(const ScanWork& work, const Record& rec, const ScanPattern& pattern);

// The same test on a record of a chosen format, its len bytes at data: a
// pattern byte other than FF past the record's end never matches.
bool record_bytes_match(const uint8_t* data, int len, const ScanPattern& pattern);

// The report file's masks, in their order, each reading the buffer as the
// previous one left it:
//   d[L-3] = 55h: d[L-5] to d[L-1] become FF
//   d[2] = 55h:   d[6] and d[7]
//   d[2] = 56h:   d[6] and d[7]
//   d[2] = 1Ah:   d[7] to d[11]
// applied to a record as the walk gives it (its length byte at 0 to 254, 1 to
// 255 data bytes) on the buffer b of its sector. They then reach from position
// -3 to 509 (d[L-5] to d[L-1]) and to 266 (d[11]); only the first can leave the
// buffer, before byte 0, and is cut there.
// Intended: see docs/quirks.md, "Report file masks" and "Masks past the record".
inline void apply_walk_masks(uint8_t* b, int data, int len) {
    const int end = data + len;  // one past the last data byte
    if (end >= 3 && b[end - 3] == 0x55) {
        for (int pos = end - 5 < 0 ? 0 : end - 5; pos < end; ++pos) b[pos] = 0xFF;
    }
    // The first mask may have changed d[2]; the second and third leave it.
    const uint8_t c = b[data + 2];
    if (c == 0x55 || c == 0x56) b[data + 6] = b[data + 7] = 0xFF;
    if (c == 0x1A)
        for (int pos = data + 7; pos <= data + 11; ++pos) b[pos] = 0xFF;
}

// A run of one-byte records: eight records of one data byte each, their
// length bytes at pos, pos + 2, ... pos + 14, that no mask touches (none of
// the bytes the masks look at, each data byte, the one before the first
// length byte and the one two after the last data byte, is 55h, 56h or 1Ah).
// Their lines need no walk from record to record. Only from positions
// 0 to ONE_BYTE_RUN_LAST, where every byte the run looks at lies inside the
// sector; as no mask writes, the walk may go on in place or in a copy after it.
constexpr int ONE_BYTE_RUN = 8;
constexpr int ONE_BYTE_RUN_BYTES = 2 * ONE_BYTE_RUN;
constexpr int ONE_BYTE_RUN_LAST = SECTOR_SIZE - ONE_BYTE_RUN_BYTES - 2;

inline bool mask_trigger(uint8_t byte) {
    return byte == 0x55 || byte == 0x56 || byte == 0x1A;
}

// Whether a run of one-byte records starts at pos (0 to ONE_BYTE_RUN_LAST) of
// the sector in b; masked says whether the walk applies the masks.
inline bool one_byte_run_at(const uint8_t* b, int pos, bool masked) {
    if (masked &&
        ((pos > 0 && mask_trigger(b[pos - 1])) || mask_trigger(b[pos + ONE_BYTE_RUN_BYTES + 1])))
        return false;
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + pos));
    // Little-endian 16-bit lanes: a length byte low, its data byte high.
    const __m128i lengths = _mm_and_si128(v, _mm_set1_epi16(0x00FF));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(lengths, _mm_set1_epi16(1))) != 0xFFFF) return false;
    if (!masked) return true;
    const __m128i triggers = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(0x55)),
                                                       _mm_cmpeq_epi8(v, _mm_set1_epi8(0x56))),
                                          _mm_cmpeq_epi8(v, _mm_set1_epi8(0x1A)));
    return (_mm_movemask_epi8(triggers) & 0xAAAA) == 0;
#else
    for (int k = 0; k < ONE_BYTE_RUN_BYTES; k += 2) {
        if (b[pos + k] != 1) return false;
        if (masked && mask_trigger(b[pos + k + 1])) return false;
    }
    return true;
#endif
}

namespace scan_detail {

inline bool all_wildcards(const ScanPattern& p) {
    return p.bytes[0] == SCAN_WILDCARD && p.bytes[1] == SCAN_WILDCARD &&
           p.bytes[2] == SCAN_WILDCARD && p.bytes[3] == SCAN_WILDCARD;
}

// Whether everything done for the record reads and writes bytes 0 to 255 only:
// its data, the compared bytes and the masks' bytes.
inline bool stays_in_sector(const Record& rec, const ScanPattern& p, bool any, bool masked) {
    if (rec.data + rec.len > SECTOR_SIZE) return false;
    if (masked && rec.data + 11 >= SECTOR_SIZE) return false;
    return any || (p.offset >= 0 && rec.data + p.offset + 3 < SECTOR_SIZE);
}

// The walk of one sector in b. With in_place set, b is a full sector within a
// larger buffer: records that stay in the sector are handled there, and before
// the first that does not, the sector as it then stands goes into work, which
// adds the zeros after it, and the walk goes on in work. Until then nothing
// outside the sector was read or written, so work holds just what a walk in it
// from the start would have left.
// Inlined into its caller so that the sink's state (the report file's output
// position) stays in registers.
template <class Sink>
[[gnu::always_inline]] inline bool walk(uint8_t* b, bool in_place, ScanWork& work,
                                        const ScanPattern& pattern, bool masked, Sink& sink) {
    // With an offset of 0 to 255 every compared position lies at 513 at most.
    const bool direct = pattern.offset >= 0 && pattern.offset <= 255;
    const bool any = all_wildcards(pattern);
    int pos = 0;
    while (pos <= LAST_LENGTH_POS && b[pos] != 0) {
        if constexpr (requires { sink.one_byte_run(b, pos); }) {
            if (any && b[pos] == 1 && pos <= ONE_BYTE_RUN_LAST && one_byte_run_at(b, pos, masked)) {
                if (!sink.one_byte_run(b, pos)) return false;
                pos += ONE_BYTE_RUN_BYTES;
                continue;
            }
        }
        const Record rec{pos + 1, b[pos]};
        if (in_place && !stays_in_sector(rec, pattern, any, masked)) {
            load_sector(work, b, SECTOR_SIZE);
            b = work.bytes;
            in_place = false;
        }
        bool match = any;
        if (!any) {
            if (direct) {
                const uint8_t* at = b + rec.data + pattern.offset;
                match = true;
                for (int j = 0; j < 4; ++j)
                    if (pattern.bytes[j] != SCAN_WILDCARD && at[j] != pattern.bytes[j])
                        match = false;
            } else {
                match = record_matches(work, rec, pattern);
            }
        }
        if (masked) apply_walk_masks(b, rec.data, rec.len);
        if (match && !sink.matched(b, rec)) return false;
        pos = rec.data + rec.len;
    }
    return true;
}

}  // namespace scan_detail

// Walks one loaded sector: match test, then the masks when masked is set, then
// the sink for a match. Returns false when the sink stopped the scan. Sink is
// any type with matched(const uint8_t* sector, const Record&) -> bool, where
// sector is the buffer the record stands in, readable from the record's data
// to 15 bytes past its end. A sink that also has
// one_byte_run(const uint8_t* sector, int pos) -> bool takes the records of a
// run of one-byte records at pos in one call when every record matches (a
// pattern of four wildcards); false stops the scan after any of them.
template <class Sink>
[[gnu::always_inline]] inline bool walk_sector(ScanWork& work, const ScanPattern& pattern,
                                               bool masked, Sink& sink) {
    return scan_detail::walk(work.bytes, false, work, pattern, masked, sink);
}

// The same walk on a full sector where it stands in a larger buffer, with 16
// readable bytes after it; the masks change it there. Gives what walk_sector
// gives on a copy loaded into work.
template <class Sink>
[[gnu::always_inline]] inline bool walk_sector_in_place(uint8_t* sector, ScanWork& work,
                                                        const ScanPattern& pattern, bool masked,
                                                        Sink& sink) {
    return scan_detail::walk(sector, true, work, pattern, masked, sink);
}
