/*
 * Reads a range in 64 KiB blocks and hands out pointers to sectors inside the current block. begin
 * must come first; next then calls fill whenever the block is used up. A refill overwrites the
 * block, so earlier pointers lose their data.
 */
#include "scan/sector_reader.h"

#include "dos/dos.h"
#include "platform/backend.h"
#include "scan/record_walk.h"

void SectorReader::begin(int16_t handle, int64_t sectors) {
    handle_ = handle;
    if (sectors < 1) sectors = 1;
    // Clamping first keeps the product within int64_t.
    const int64_t max_sectors = INT64_MAX / SECTOR_SIZE;
    bytes_left_ = (sectors > max_sectors ? max_sectors : sectors) * SECTOR_SIZE;
    used_ = pos_ = 0;
    done_ = false;
}

int32_t read_block(int16_t handle, uint8_t* buffer, int32_t want) {
    int32_t used = 0;
    while (used < want) {
        const int32_t got = dos_read(handle, buffer + used, static_cast<uint32_t>(want - used));
        if (got <= 0) break;
        used += got;
    }
    return used;
}

void SectorReader::fill() {
    pos_ = 0;
    const int32_t want = bytes_left_ < kBlockSize ? static_cast<int32_t>(bytes_left_) : kBlockSize;
    // A block of a slow file may take a while: the screen is up to date first.
    platform::backend().present();
    used_ = read_block(handle_, block_, want);
    // A short block ends the reading, so no further read replaces the error in dos_error.
    done_ = used_ < want;
    bytes_left_ -= used_;
}

int SectorReader::next(uint8_t** data) {
    if (pos_ >= used_) {
        if (done_ || bytes_left_ <= 0) return 0;
        fill();
        if (used_ == 0) return 0;
    }
    int32_t n = used_ - pos_;
    // A last block of 600 bytes gives 256, 256 and 88.
    if (n > SECTOR_SIZE) n = SECTOR_SIZE;
    *data = block_ + pos_;
    pos_ += n;
    return n;
}
