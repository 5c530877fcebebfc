/*
 * Finds the first character that the built-in EBCDIC table cannot encode, going through its PC
 * character byte, and words the message that names it.
 */
#include "model/no_code_hint.h"

#include <cstdint>
#include <cstdio>

#include "model/charset.h"
#include "platform/cp437.h"
#include "screen/text_chars.h"

char32_t built_in_lacking(const char32_t* text, int length) {
    while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == 0)) --length;
    for (int i = 0; i < length; ++i) {
        const char32_t c = text[i];
        const int pc = c < 0x80 ? static_cast<int>(c) : platform::cp437_from_typed(c);
        uint8_t code = 0;
        if (pc <= 0 || !ebcdic_code(static_cast<uint8_t>(pc), &code)) return c;
    }
    return 0;
}

void built_in_no_code_text(char32_t c, char* out, int cap) {
    // The rest of the array is zero, so a letter of up to four UTF-8 bytes stays NUL-terminated.
    char letter[8] = "?";
    encode_utf8(&c, 1, letter, sizeof letter);
    std::snprintf(out, static_cast<size_t>(cap),
                  "No code for %s in the built-in table; --codepage list shows the national pages",
                  letter);
}
