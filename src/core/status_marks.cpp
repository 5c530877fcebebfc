#include "core/status_marks.h"

#include "core/startup.h"
#include "dos/dos.h"
#include "screen/screen.h"
#include "screen/settings.h"

namespace {
constexpr int16_t kRow = 19;
constexpr int16_t kFirstCol = 61;  // one blank after the mode, which ends at column 59
}  // namespace

void write_status_marks() {
    set_cursor(kRow, kFirstCol);
    if (files.file_handle >= 0 && dos_read_only(files.file_handle)) {
        set_rendition(settings.error_rendition);
        put_string("READ-ONLY ");
    }
    set_rendition(32);
}
