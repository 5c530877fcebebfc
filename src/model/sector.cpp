// The read of one sector of the viewed file, and its message.
#include "model/sector.h"

#include <cstring>

#include "dos/dos.h"
#include "model/file_state.h"
#include "screen/prompts.h"

SectorRead read_sector(int64_t number, Sector& sector) {
    // Clearing first keeps a short or failed read from leaving an earlier sector's bytes behind.
    std::memset(sector.bytes, 0, SECTOR_SIZE);
    sector.number = number;
    sector.offset = number * SECTOR_SIZE;
    if (dos_lseek(files.file_handle, sector.offset, DOS_SEEK_SET) == -1) {
        sector.len = 0;
        return SectorRead::SeekFailed;
    }
    int32_t n = dos_read(files.file_handle, sector.bytes, SECTOR_SIZE);
    // In a file of 600 bytes, sector 2 starts at 512 and gets len 88. A negative result, a read
    // error, also counts as 0.
    sector.len = n > 0 ? static_cast<uint16_t>(n) : 0;
    return n > 0 ? SectorRead::Done : SectorRead::NothingRead;
}

void show_sector_out_of_range() {
    show_error_message(MAIN_SCREEN.message, "Sector out of range", RENDITION_BLINK);
}
