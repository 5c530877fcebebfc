// One record of a layout as one line of CSV or of JSON: every field decoded
// by the field codecs, numbers as their exact decimal text, groups nested
// (JSON) or their names joined by '_' (CSV), OCCURS as arrays or as NAME_1,
// NAME_2 columns, an OCCURS DEPENDING ON array as long as its counter says.
// Only a REDEFINES' first definition is written, and no FILLER. A field whose
// bytes do not fit its type is empty (CSV) or null (JSON, with an "errors"
// object of its name and reason) and is told to the caller. No heap.
#pragma once
#include <cstdint>

#include "records/field_codec.h"
#include "records/record_layout.h"

enum class ExportFormat : uint8_t { Csv, Jsonl };

// What stays the same for every record: the layout's chosen record, where each
// field's fields end (computed once by plan_export), and how values are read.
struct ExportPlan {
    const Layout* layout = nullptr;
    int record = 0;
    ExportFormat format = ExportFormat::Csv;
    DecodeContext decode;
    int subtree_end[kCopybookMaxFields] = {};  // one past the last field below each field
    bool left_out[kCopybookMaxFields] = {};    // a REDEFINES or a FILLER
    // Room for one decoded value: the longest record's text at 4 bytes a character.
    static constexpr int kValueRoom = 4 * 65535 + 128;
    char value[kValueRoom] = {};
};
void plan_export(const Layout& layout, int record, ExportFormat format, const DecodeContext& decode,
                 ExportPlan& plan);

// A field that did not fit its type: its name as the CSV heading gives it, its
// offset in the record, its bytes and the reason.
struct ExportFault {
    const char* name;
    int offset;
    const uint8_t* bytes;
    int length;
    const char* reason;
};
struct ExportFaults {
    void (*report)(void* context, const ExportFault& fault) = nullptr;
    void* context = nullptr;
};

// The CSV heading line, ended by '\n', into out: its length, or -1 when it
// does not fit into cap.
int export_heading(const ExportPlan& plan, char* out, int cap);
// The line of the record at bytes (length of them; the fields past its end are
// empty), ended by '\n': its length, or -1 when it does not fit into cap.
// faults counts the fields that did not fit their type.
int export_record(ExportPlan& plan, const uint8_t* bytes, int length, char* out, int cap,
                  ExportFaults faults, int& fault_count);
