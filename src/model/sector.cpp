// The read of one sector into the shared buffer, and its message.
#include "model/sector.h"

#include <cstring>

#include "dos/dos.h"
#include "model/browser_state.h"
#include "model/file_state.h"
#include "screen/prompts.h"

SectorRead read_sector(int64_t sector) {
    std::memset(browser.sector_buf, 0, SECTOR_SIZE);
    browser.sector_offset = sector * SECTOR_SIZE;
    if (dos_lseek(files.file_handle, browser.sector_offset, DOS_SEEK_SET) == -1) {
        browser.sector_len = 0;
        return SectorRead::SeekFailed;
    }
    int32_t n = dos_read(files.file_handle, browser.sector_buf, SECTOR_SIZE);
    browser.sector_len = n > 0 ? static_cast<uint16_t>(n) : 0;
    return n > 0 ? SectorRead::Done : SectorRead::NothingRead;
}

void show_sector_out_of_range() {
    show_error_message(MAIN_SCREEN.message, "Sector out of range", RENDITION_BLINK);
}
