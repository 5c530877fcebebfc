// The sector dump: a header line and sixteen lines of offset, hex bytes and
// characters, formatted here and sent to a destination line by line.
#pragma once
#include <cstdint>

// Takes one line of the dump of the given sector (the header, or one of the
// sixteen byte lines). Returns 1 when the output was voided, and the dump
// stops; else 0.
using DumpDestination = int16_t (*)(const char* line, int64_t sector, bool header);

// The screen: rows 1 to 18, offset and asterisks green, hex and characters cyan.
int16_t show_dump_line(const char* line, int64_t sector, bool header);
inline constexpr DumpDestination DUMP_TO_SCREEN = show_dump_line;

// Formats dump line i of the given sector into line (at least 82 bytes).
void format_dump_line(const uint8_t* buffer, int64_t sector, int i, char* line);
// Rewrites byte b (0 to 255) of the sector on the screen, in the current
// rendition, over its hex digits and its character; line is its dump line as
// format_dump_line gave it.
void redraw_dump_byte(int b, const char* line, uint8_t byte);
// Returns 1 when the destination voided the output, else 0.
int16_t dump_sector(const uint8_t* buffer, int64_t sector, DumpDestination destination);
