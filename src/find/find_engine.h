// The search of a file: the matcher over large blocks read with the file
// services, forward or backward from a start offset to the end (or the start)
// of the file, without wrapping. One static block buffer; the file is never
// held in memory.
#pragma once
#include <cstdint>

#include "find/find_pattern.h"

enum class FindDirection : int16_t { Forward, Backward };

enum class FindOutcome : int16_t { Found, NotFound, Cancelled, ReadError };

// What the caller does with the matches and between the blocks.
class FindSink {
  public:
    // A match whose first byte is at offset; false stops the search (Found).
    virtual bool match(int64_t offset) = 0;
    // Called after each block with the offset reached; false cancels the search.
    virtual bool between_blocks(int64_t position) {
        (void)position;
        return true;
    }
    // A read gave fewer bytes than the file still has: offset is the first byte
    // not read. The search then ends (ReadError).
    virtual void read_failed(int64_t offset) { (void)offset; }

  protected:
    ~FindSink() = default;
};

// Bytes read per block, the pattern's length less one more on top of it.
constexpr int32_t FIND_BLOCK_SIZE = 1 << 20;

struct FindSettings {
    // Candidates in a block: 0 is FIND_BLOCK_SIZE, 1 to FIND_BLOCK_SIZE forces
    // that many (small blocks put many block boundaries into a small file).
    int32_t block_size = 0;
};
extern FindSettings find_settings;

// Searches the file open on handle, of size bytes, for matches whose first byte
// lies at start or after it (Forward) or at start or before it (Backward), in
// that order, handing each to sink. Matches may overlap. Found when the sink
// stopped at a match; NotFound when the search reached the end with no match
// or the sink took every match; Cancelled when the sink cancelled; ReadError
// when a read gave fewer bytes than size promised, after the matches found in
// the bytes before it (forward) and sink.read_failed: dos_error holds the
// failure's code, 0 when the file ended early.
FindOutcome find_in_file(int16_t handle, int64_t size, const FindPattern& pattern, int64_t start,
                         FindDirection direction, FindSink& sink);
