// The printed sector listing as the printer should receive it, built here on its
// own (not with the program's dump code) so that tests compare against an
// independent picture. Header-only: the tools in tests/tools/ use it too.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace print_listing {

// The character shown for an EBCDIC byte: letters, digits and the punctuation
// the table knows; everything else a blank.
inline char ebcdic_char(uint8_t b) {
    struct Run {
        uint8_t from, to;
        char first;
    };
    static const Run runs[] = {
        {0x81, 0x89, 'a'}, {0x91, 0x99, 'j'}, {0xA2, 0xA9, 's'}, {0xC1, 0xC9, 'A'},
        {0xD1, 0xD9, 'J'}, {0xE2, 0xE9, 'S'}, {0xF0, 0xF9, '0'},
    };
    for (const Run& r : runs)
        if (b >= r.from && b <= r.to) return static_cast<char>(r.first + (b - r.from));
    static const struct {
        uint8_t code;
        char ch;
    } single[] = {
        {0x4B, '.'}, {0x4C, '<'},  {0x4D, '('}, {0x4E, '+'}, {0x4F, '|'}, {0x50, '&'}, {0x5A, '!'},
        {0x5B, '$'}, {0x5C, '*'},  {0x5D, ')'}, {0x5E, ';'}, {0x60, '-'}, {0x61, '/'}, {0x6B, ','},
        {0x6C, '%'}, {0x6D, '_'},  {0x6E, '>'}, {0x6F, '?'}, {0x79, '`'}, {0x7A, ':'}, {0x7B, '#'},
        {0x7C, '@'}, {0x7D, '\''}, {0x7E, '='}, {0x7F, '"'}, {0xC0, '{'}, {0xD0, '}'}, {0xE0, '\\'},
    };
    for (const auto& s : single)
        if (b == s.code) return s.ch;
    return ' ';
}

inline char shown_char(uint8_t b, char mode) {
    if (mode == 'E') return ebcdic_char(b);
    bool printable = (b >= 0x20 && b <= 0x7E) || (b >= 0xA0 && b <= 0xFE);
    return printable ? static_cast<char>(b) : ' ';
}

inline const char* header_line() {
    return "        00   02   04   06   08   0A   0C   0E       0123456789ABCDEF\n\n";
}

inline std::string dump_line(const std::vector<uint8_t>& file, int64_t sector, int line,
                             char mode) {
    int64_t offset = sector * 256 + line * 16;
    uint8_t b[16];
    for (int i = 0; i < 16; ++i) {
        uint64_t at = static_cast<uint64_t>(offset + i);
        b[i] = at < file.size() ? file[at] : 0;  // the program reads into a cleared buffer
    }
    char text[128];
    int n = std::snprintf(text, sizeof text, "%06llX  ", static_cast<unsigned long long>(offset));
    for (int g = 0; g < 8; ++g)
        n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "%02X%02X ", b[2 * g],
                           b[2 * g + 1]);
    std::string out = text;
    out += "   *";
    for (int i = 0; i < 16; ++i) out += shown_char(b[i], mode);
    return out + "*\n";
}

// The listing of a print run of sectors first to last, one element for each
// line the program hands to the printer.
inline std::vector<std::string> lines(const std::string& name_field_text, char mode,
                                      const std::vector<uint8_t>& file, int64_t first,
                                      int64_t last) {
    std::vector<std::string> out;
    out.push_back("FILE: " + name_field_text + "  MODE: ");
    out.push_back(mode == 'E' ? "EBCDIC\n\n" : "ASCII\n\n");
    for (int64_t s = first, count = 0; s <= last; ++s, ++count) {
        if (count != 0 && count % 3 == 0) out.push_back("\f");
        out.push_back(header_line());
        for (int line = 0; line < 16; ++line) out.push_back(dump_line(file, s, line, mode));
        out.push_back("\n\n");
    }
    return out;
}

inline std::string join(const std::vector<std::string>& parts, size_t count = SIZE_MAX) {
    std::string out;
    for (size_t i = 0; i < parts.size() && i < count; ++i) out += parts[i];
    return out;
}

// A file name field as the program keeps it: 37 characters, blank-padded.
inline std::string name_field(const std::string& name) {
    std::string f = name.substr(0, 37);
    f.resize(37, ' ');
    return f;
}

// The whole listing of a print run of sectors first to last.
inline std::string listing(const std::string& name_field_text, char mode,
                           const std::vector<uint8_t>& file, int64_t first, int64_t last) {
    return join(lines(name_field_text, mode, file, first, last));
}

}  // namespace print_listing
