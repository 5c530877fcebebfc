// One record of a layout as the record window lists it: a line a field (an
// OCCURS field a line an occurrence, as many as its counter says for
// DEPENDING ON), indented by level, and each line's texts from the field
// codecs: the short type, the bytes in hex, the value or the fault's reason,
// and the 88 name that the value matches. No screen, no file.
#pragma once
#include <cstdint>

#include "records/field_codec.h"
#include "records/record_layout.h"

struct RecordLine {
    int field = 0;       // index in Layout::fields
    int occurrence = 0;  // from 1 for an occurrence of an OCCURS field, else 0
    int offset = 0;      // in the record
    int length = 0;      // bytes (a group's: one occurrence)
    int depth = 0;       // levels above it in the record
};

constexpr int kRecordLinesMax = 4000;

struct RecordLines {
    const Layout* layout = nullptr;
    int record = 0;
    int count = 0;
    bool cut = false;  // the record has more lines than kRecordLinesMax
    RecordLine lines[kRecordLinesMax];
};

// The lines of record `record` of layout over the record's bytes (length of
// them; the counters of OCCURS DEPENDING ON are read there).
void build_record_lines(const Layout& layout, int record, const uint8_t* bytes, int length,
                        const DecodeContext& decode, RecordLines& lines);

// The texts of one line.
constexpr int kLineName = 64, kLineType = 32, kLineValue = 512, kLineHex = 3 * 96;
constexpr int kLineHexBytes = 64;  // the bytes the hex text holds at most
struct RecordLineText {
    char name[kLineName] = {};    // "05 NAME(2)", indented two blanks a level
    char type[kLineType] = {};    // "S9(5)V99 C3", "X(10)", "COMP-2", "group"
    char hex[kLineHex] = {};      // the bytes, "F1F2C3", ">" after the first 64
    char value[kLineValue] = {};  // the value, or the fault's reason
    const char* label = nullptr;  // the 88 name whose value it holds, if any
    bool fault = false;           // value holds the reason
    bool past_end = false;        // the field lies past the record's end
    bool group = false;
};
void describe_record_line(const RecordLines& lines, int i, const uint8_t* bytes, int length,
                          const DecodeContext& decode, RecordLineText& text);

// The first line from `from` on (wrapping round) whose field's name holds
// `name` (case ignored); -1 for none.
int find_record_line(const RecordLines& lines, int from, const char* name);
