// What the printer gets for the PC characters of a listing (80h-FEh): the
// bytes themselves, as a PC printer took them, or their glyphs in UTF-8, which
// files, spoolers and CUPS's text filter read today.
#pragma once
#include <cstdint>

#include "platform/printer/printer.h"

namespace platform {

// True for UTF-8. SECVIEW_PRINTER_CHARSET's value `setting` decides when it is
// "cp437" (the bytes) or "utf-8" (also "utf8", any case); otherwise a file or
// a |command gets UTF-8 when the locale's character set is UTF-8, and a
// character device the bytes.
bool printer_writes_utf8(const char* setting, bool device, bool locale_utf8);

// The most bytes cp437_to_utf8 writes for one byte.
constexpr int kUtf8PerByte = 3;
// Encodes len bytes: those below 80h as themselves, the others as the UTF-8 of
// the glyph the screen shows for them. ends[i] is the output's length once byte
// i is encoded. Returns the output's length (at most kUtf8PerByte * len).
int cp437_to_utf8(const uint8_t* in, int len, uint8_t* out, int* ends);

// The most bytes line_to_utf8 writes for one byte.
constexpr int kUtf8PerLineByte = 4;
// As cp437_to_utf8, where chars (nullptr: all 0) gives beside each byte what it
// stands for (see PrinterPort::send_text): 0 its PC glyph, kPrintAsIs the byte
// itself, else that character. Returns at most kUtf8PerLineByte * len.
int line_to_utf8(const uint8_t* in, const char32_t* chars, int len, uint8_t* out, int* ends);

}  // namespace platform
