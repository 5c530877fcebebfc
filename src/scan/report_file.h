// The report file, written through a large buffer. Every write that puts fewer
// bytes than asked shows "Error on write" and stops the report.
#pragma once
#include <cstdint>

// Writes count bytes with one dos_write. Returns 1 after a short or failed
// write (the message is shown), else 0.
int16_t write_report_bytes(int16_t handle, const void* data, uint32_t count);
// Writes print_out.line_buf, up to its NUL, as one report line. Returns 1
// after a short or failed write (the message is shown), else 0.
int16_t write_report_line(int16_t handle);

// Lines go into the buffer at a position the writer keeps, and whole blocks of
// kSize bytes go to the file as soon as they are there; the rest goes at the
// end (flush).
class ReportBuffer {
  public:
    static constexpr int32_t kSize = 64 * 1024;
    // Room past a block's end for the line in hand: the longest report line,
    // which is also the most that formatting a line writes.
    static constexpr int32_t kSpill = 512;

    // The position of the first line.
    char* begin(int16_t handle);
    // A position at or past this one means a full block.
    const char* block_end() const { return buf_ + kSize; }
    // Writes the block before block_end() and moves the bytes up to pos to the
    // front. Returns the position to go on at, nullptr after a failed write.
    char* write_block(char* pos);
    // Writes the bytes before pos. Returns 1 when this or an earlier write
    // failed.
    int16_t flush(const char* pos);

  private:
    char buf_[kSize + kSpill] = {};
    int16_t handle_ = -1;
    bool failed_ = false;
};
