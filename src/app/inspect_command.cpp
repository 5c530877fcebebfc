// The inspector from the command line: the options, the offset, the sixteen
// bytes from it, and the values as lines or as one JSON object.
#include "app/inspect_command.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "app/command_file.h"
#include "app/shown_argument.h"
#include "dos/dos.h"
#include "inspect/inspect_values.h"
#include "model/charset.h"
#include "model/hex_text.h"
#include "platform/printer/printer_charset.h"

namespace {

constexpr int kExitDone = 0, kExitError = 2;

void usage_error(const char* what) {
    std::fprintf(stderr,
                 "secview: %s\n"
                 "usage: secview --inspect OFFSET [--json] [--codepage NAME] FILE\n",
                 what);
}

// The offset in hex, as the screen shows offsets, with or without 0x, in upper
// or lower case; false
// for anything else and for a number beyond the largest file offset.
bool parse_offset(const char* text, int64_t& offset) {
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text += 2;
    if (*text == '\0') return false;
    uint64_t value = 0;
    for (; *text; ++text) {
        const int digit = hex_digit_value(*text);
        if (digit < 0 || value > (static_cast<uint64_t>(INT64_MAX) >> 4)) return false;
        value = value << 4 | static_cast<uint64_t>(digit);
    }
    if (value > static_cast<uint64_t>(INT64_MAX)) return false;
    offset = static_cast<int64_t>(value);
    return true;
}

// A value's characters as UTF-8, quote and backslash escaped for JSON: the PC
// set's (below 80h themselves, from 80h their glyphs). The text value's
// characters stand for text_bytes one for one; where the chosen code page has a
// letter for the byte, that letter stands, as on the screen, also where the PC
// set lacks it.
void put_value(std::FILE* out, const InspectEntry& e, bool json, const uint8_t* text_bytes) {
    if (json && !e.number) std::fputc('"', out);
    for (int k = 0; e.value[k] != '\0'; ++k) {
        const uint8_t b = static_cast<uint8_t>(e.value[k]);
        const char32_t letter =
            text_bytes != nullptr ? code_page_char(text_bytes[k], CharMode::Ebcdic) : 0;
        const char32_t shown = letter != 0 ? letter : b;
        if (json && (shown == '"' || shown == '\\')) std::fputc('\\', out);
        uint8_t utf8[platform::kUtf8PerLineByte];
        int ends[1];
        const int n = platform::line_to_utf8(&b, &letter, 1, utf8, ends);
        std::fwrite(utf8, 1, static_cast<size_t>(n), out);
    }
    if (json && !e.number) std::fputc('"', out);
}

// The lines: "name: value", or the words where no value could be formed.
void print_lines(std::FILE* out, const InspectReport& r, const uint8_t* bytes, int32_t got) {
    for (int i = 0; i < INSPECT_FIELD_COUNT; ++i) {
        const InspectEntry& e = r.entries[i];
        std::fprintf(out, "%s: ", e.name);
        put_value(out, e, false, i == FIELD_TEXT && got > 0 ? bytes : nullptr);
        std::fputc('\n', out);
    }
}

// One object in which each name keeps one type: a number, or a string for
// text, or null where no value could be formed, with the reason under
// "errors" by the same name.
void print_json(std::FILE* out, const InspectReport& r, const uint8_t* bytes, int32_t got) {
    std::fputs("{", out);
    for (int i = 0; i < INSPECT_FIELD_COUNT; ++i) {
        const InspectEntry& e = r.entries[i];
        std::fprintf(out, "%s\"%s\": ", i > 0 ? ", " : "", e.name);
        if (e.missing)
            std::fputs("null", out);
        else
            put_value(out, e, true, i == FIELD_TEXT && got > 0 ? bytes : nullptr);
    }
    std::fputs(", \"errors\": {", out);
    const char* comma = "";
    for (const InspectEntry& e : r.entries) {
        if (!e.missing) continue;
        std::fprintf(out, "%s\"%s\": \"%s\"", comma, e.name, e.value);
        comma = ", ";
    }
    std::fputs("}}\n", out);
}

}  // namespace

bool json_without_inspect(const CommandLine& line) {
    if (!line.json || line.inspect_offset != nullptr) return false;
    usage_error("--json goes with --inspect OFFSET only");
    return true;
}

int run_inspect_command(const CommandLine& line, std::FILE* out) {
    const char* file = single_file_operand(line, "no FILE to inspect", usage_error);
    if (file == nullptr) return kExitError;
    const ShownArgument shown(file);
    int64_t offset = 0;
    if (!parse_offset(line.inspect_offset, offset)) {
        std::fprintf(stderr, "secview: not a byte offset in hex: %s\n",
                     ShownArgument(line.inspect_offset).text());
        return kExitError;
    }
    build_ebcdic_table();

    int64_t size = 0;
    const int16_t handle = open_command_file(file, "inspect", &size);
    if (handle == -1) return kExitError;
    uint8_t bytes[INSPECT_BYTES] = {};
    int16_t read_error = dos_state.dos_error;
    int read_errno = dos_state.last_errno;
    const int32_t got =
        size > offset ? dos_read_at(handle, bytes, sizeof bytes, offset, &read_error, &read_errno)
                      : 0;
    dos_close(handle);
    if (size < 0 || got < 0) {
        std::fprintf(stderr, "secview: error reading %s: %s\n", shown.text(),
                     dos_error_words(read_error, read_errno));
        return kExitError;
    }
    if (offset >= size) {
        // Offsets are given in hex; the size is counted in bytes, so both ways.
        std::fprintf(stderr, "secview: offset %llXh (%lld) is past the end of %s (%lld bytes)\n",
                     static_cast<unsigned long long>(offset), static_cast<long long>(offset),
                     shown.text(), static_cast<long long>(size));
        return kExitError;
    }
    InspectReport report;
    inspect_bytes({bytes, got, offset, charset.ebcdic_to_ascii}, report);
    if (line.json)
        print_json(out, report, bytes, got);
    else
        print_lines(out, report, bytes, got);
    if (std::fflush(out) != 0 || std::ferror(out)) {
        std::fprintf(stderr, "secview: cannot write the values\n");
        return kExitError;
    }
    return kExitDone;
}
