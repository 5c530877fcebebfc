/*
 * Turns the command line's record format texts into a RecordFormat, step by step: parse the
 * format, fill in a missing fixed length from the layout, then parse the start. The first step
 * that fails prints its message and ends the sequence. take_layout_records goes through the same
 * steps with a default format.
 */
#include "app/records_option.h"

#include <cstdio>

#include "app/shown_argument.h"

int take_records_options(const CommandLine& line, int layout_length, RecordFormat& format,
                         bool& chosen) {
    // Becomes true only at the very end, so a failing return leaves it false even when format has
    // already been changed in part.
    chosen = false;
    if (line.records == nullptr) {
        if (line.records_start == nullptr) return -1;
        std::fprintf(stderr, "secview: --records-start goes with --records FORMAT only\n");
        return 2;
    }
    if (const char* why = parse_record_format(line.records, format); why != nullptr) {
        std::fprintf(stderr, "secview: --records %s: %s\n", ShownArgument(line.records).text(),
                     why);
        return 2;
    }
    // The length of plain F is the layout's record's.
    if (format.kind == RecordKind::Fixed && format.length == 0) {
        if (layout_length <= 0 || layout_length > kMaxRecordLength) {
            std::fprintf(
                stderr,
                layout_length <= 0
                    ? "secview: --records F needs its length: give it as F:LENGTH, or a --layout\n"
                    : "secview: --records F: the layout's record is longer than 65535 bytes\n");
            return 2;
        }
        // With a layout_length of 80, plain F gets length 80.
        format.length = layout_length;
    }
    if (line.records_start != nullptr) {
        if (const char* why = parse_records_start(line.records_start, format.start);
            why != nullptr) {
            std::fprintf(stderr, "secview: --records-start %s: %s\n",
                         ShownArgument(line.records_start).text(), why);
            return 2;
        }
    }
    chosen = true;
    return -1;
}

int take_layout_records(const CommandLine& line, int layout_length, RecordFormat& format) {
    bool chosen = false;
    // A copy keeps the default F out of the caller's line. With it, --records-start alone passes
    // the check that needs a format.
    CommandLine with_format = line;
    if (with_format.records == nullptr) with_format.records = "F";
    return take_records_options(with_format, layout_length, format, chosen);
}
