// ASCII to EBCDIC by a reverse search of the display table.
#include "core/dump.h"
#include "edit/editor.h"

void to_ebcdic(uint8_t* bytes, int n) {
    for (int i = 0; i < n; ++i) {
        uint8_t result = 0x00;
        for (int j = 255; j >= 1; --j) {
            if (charset.ebcdic_to_ascii[j] == bytes[i]) {
                // Every unused code shows as a blank; the last one found is FFh,
                // and the blank's own code is 40h.
                result = j == 255 ? 0x40 : static_cast<uint8_t>(j);
                break;
            }
        }
        bytes[i] = result;
    }
}
