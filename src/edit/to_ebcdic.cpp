// Typed characters to EBCDIC by a reverse search of the display table.
#include "edit/editor.h"
#include "model/dump.h"

bool ebcdic_code(uint8_t ch, uint8_t* code) {
    const bool code_page = charset.code_page[0] != '\0';
    for (int j = 255; j >= 1; --j) {
        if (charset.ebcdic_to_ascii[j] != ch) continue;
        // A code page's blanks for codes without a character are no codes of it.
        if (code_page && !charset.code_page_known[j]) continue;
        // In the built-in table every unused code shows as a blank; the last one
        // found is FFh, and the blank's own code is 40h.
        *code = !code_page && j == 255 ? 0x40 : static_cast<uint8_t>(j);
        return true;
    }
    // The built-in table gives 00h for a character it lacks; a code page has none.
    *code = 0x00;
    return !code_page;
}

void to_ebcdic(uint8_t* bytes, int n) {
    for (int i = 0; i < n; ++i) {
        uint8_t code = bytes[i];
        if (ebcdic_code(bytes[i], &code)) bytes[i] = code;
    }
}
