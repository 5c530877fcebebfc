/*
 * Copies bytes from the sector in memory, then tops them up from the file, so that a value can
 * straddle two sectors.
 */
#include "inspect/inspect_bytes.h"

#include "dos/dos.h"
#include "model/file_state.h"
#include "model/sector.h"

int gather_inspect_bytes(const uint8_t* buffer, int file_bytes, int64_t sector_offset, int index,
                         uint8_t bytes[INSPECT_BYTES]) {
    int n = 0;
    while (n < INSPECT_BYTES && index + n < file_bytes) {
        bytes[n] = buffer[index + n];
        ++n;
    }
    // Only a full sector can have file bytes after it.
    if (n < INSPECT_BYTES && file_bytes == SECTOR_SIZE && files.file_handle >= 0) {
        const int32_t got =
            dos_read_at(files.file_handle, bytes + n, static_cast<uint32_t>(INSPECT_BYTES - n),
                        sector_offset + index + n);
        // A failed or empty read leaves the count at the sector's bytes.
        if (got > 0) n += got;
    }
    return n;
}
