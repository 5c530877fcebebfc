#include "scan/report_file.h"

#include "dos/dos.h"
#include "scan/scan_messages.h"

bool write_report_bytes(int16_t handle, const void* data, uint32_t count) {
    int32_t put = dos_write(handle, data, count);
    if (put < 0 || static_cast<uint32_t>(put) < count) {
        show_write_error();
        return false;
    }
    return true;
}
