#include "app/records_option.h"

#include <cstdio>

#include "app/shown_argument.h"

int take_records_options(const CommandLine& line, RecordFormat& format, bool& chosen) {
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
    // The length of plain F is a layout's, and no layout is read here.
    if (format.kind == RecordKind::Fixed && format.length == 0) {
        std::fprintf(stderr, "secview: --records F needs its length: give it as F:LENGTH\n");
        return 2;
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
