// Reads the sectors of a range in large blocks, one sector at a time for the
// walk. Sector boundaries follow the file offsets whatever the reads return.
#pragma once
#include <cstdint>

// Reads up to want bytes with dos_read, again after a short read: a short
// read is the end of the file only when the next read gives nothing. Returns
// the bytes read; fewer than want when the file ended or a read failed
// (dos_error then holds that read's error).
int32_t read_block(int16_t handle, uint8_t* buffer, int32_t want);

class SectorReader {
  public:
    static constexpr int32_t kBlockSize = 64 * 1024;

    // The file position of handle is at the range's first sector; at most
    // sectors sectors are read (at least one).
    void begin(int16_t handle, int64_t sectors);
    // The next sector: its bytes (1 to 256; fewer at the end of the file), or 0
    // at the end of the file, at the end of the range or after a failed read
    // (dos_error then holds the read's error). The bytes may be changed in
    // place, and 16 more bytes after them may be read.
    int next(uint8_t** data);

  private:
    void fill();

    uint8_t block_[kBlockSize + 16] = {};
    int16_t handle_ = -1;
    int64_t bytes_left_ = 0;  // of the range, not yet read
    int32_t used_ = 0;
    int32_t pos_ = 0;
    bool done_ = false;  // end of file or a failed read: nothing more to read
};
