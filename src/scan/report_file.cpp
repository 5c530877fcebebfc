#include "scan/report_file.h"

#include <cstring>

#include "dos/dos.h"
#include "print/printer_output.h"
#include "scan/scan_messages.h"

int16_t write_report_bytes(int16_t handle, const void* data, uint32_t count) {
    int32_t put = dos_write(handle, data, count);
    if (put < 0 || static_cast<uint32_t>(put) < count) {
        show_write_error();
        return 1;
    }
    return 0;
}

int16_t write_report_line(int16_t handle) {
    const char* line = print_out.line_buf;
    return write_report_bytes(handle, line,
                              static_cast<uint32_t>(strnlen(line, sizeof print_out.line_buf)));
}

char* ReportBuffer::begin(int16_t handle) {
    handle_ = handle;
    failed_ = false;
    return buf_;
}

char* ReportBuffer::write_block(char* pos) {
    if (failed_) return nullptr;
    failed_ = write_report_bytes(handle_, buf_, kSize) != 0;
    if (failed_) return nullptr;
    const size_t rest = static_cast<size_t>(pos - (buf_ + kSize));
    std::memmove(buf_, buf_ + kSize, rest);
    return buf_ + rest;
}

int16_t ReportBuffer::flush(const char* pos) {
    if (failed_) return 1;
    if (pos > buf_)
        failed_ = write_report_bytes(handle_, buf_, static_cast<uint32_t>(pos - buf_)) != 0;
    return failed_ ? 1 : 0;
}
