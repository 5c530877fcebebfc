#include "scan/report_file.h"

#include <cstring>

#include "dos/dos.h"
#include "print/printer_output.h"
#include "scan/scan_messages.h"

bool write_report_bytes(int16_t handle, const void* data, uint32_t count) {
    int32_t put = dos_write(handle, data, count);
    if (put < 0 || static_cast<uint32_t>(put) < count) {
        show_write_error();
        return false;
    }
    return true;
}

int16_t write_report_line(int16_t handle) {
    const char* line = print_out.line_buf;
    const uint32_t len = static_cast<uint32_t>(strnlen(line, sizeof print_out.line_buf));
    return write_report_bytes(handle, line, len) ? 0 : 1;
}
