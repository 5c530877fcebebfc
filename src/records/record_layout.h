// A record layout as a COBOL copybook gives it: every field's level, name,
// parent, offset and length in its record, and for elementary fields their
// FieldType. Fixed-size tables with the limits below, no heap; the copybook
// reader (copybook.h) refuses a copybook that passes a limit, naming it.
#pragma once
#include <cstdint>

#include "records/field_type.h"

constexpr int kCopybookMaxFields = 2000;      // entries of levels 01-49 and 77, all records
constexpr int kCopybookMaxName = 30;          // a COBOL name's characters
constexpr int kCopybookMaxPicture = 50;       // a picture string's characters
constexpr int kCopybookMaxRecords = 100;      // record types (01 and 77 entries)
constexpr int kCopybookMaxLabels = 1000;      // 88 condition names
constexpr int kCopybookMaxValues = 2000;      // values and ranges of the 88 names
constexpr int kCopybookMaxValueText = 32768;  // the characters of those values
constexpr int kCopybookMaxLiteral = 160;      // a literal's characters, as COBOL allows
constexpr int kCopybookMaxDigits = 38;        // a number's digit positions
constexpr int kCopybookMaxBytes = 1 << 20;    // the copybook file's size
constexpr int kCopybookMaxLevels = 50;        // nesting of groups
// A record's length (and any field's) stays below this, so sums never wrap.
constexpr int kCopybookMaxRecordLength = 1 << 30;

struct LayoutField {
    int level = 0;                            // 1-49 or 77
    char name[kCopybookMaxName + 1]{};        // as written; "FILLER" for an unnamed one
    int parent = -1;                          // index in Layout::fields; -1 at the top of a record
    int record = 0;                           // index in Layout::records
    int offset = 0;                           // from the record's first byte (the first occurrence)
    int length = 0;                           // the bytes of one occurrence
    int occurs = 1;                           // the (largest) number of occurrences
    int occurs_min = 1;                       // OCCURS m TO n: m (0 for OCCURS n DEPENDING ON)
    bool occurs_clause = false;               // an OCCURS clause was given (also OCCURS 1)
    int depending_on = -1;                    // the counter's field for OCCURS ... DEPENDING ON
    int redefines = -1;                       // the field this one redefines
    bool group = false;                       // holds fields; type is not used then
    FieldType type;                           // elementary fields: how the bytes are read
    char picture[kCopybookMaxPicture + 1]{};  // as written, upper case; empty for none
    int first_label = 0;                      // its 88 names: Layout::labels[first, first + count)
    int label_count = 0;
    int line = 0;  // where its entry starts in the copybook
    bool blank_when_zero = false;
    bool justified = false;
    bool synchronized = false;  // SYNC: accepted, no slack bytes are added
};

// An 88 condition name of a field, with its values.
struct LayoutLabel {
    char name[kCopybookMaxName + 1]{};
    int field = 0;
    int first_value = 0;  // Layout::values[first, first + count)
    int value_count = 0;
};

// One value of an 88 name, or a range with THRU. Its text is the literal as
// written without its quotes (a quoted one is text, else a number or a
// figurative constant such as SPACES), in Layout::value_text.
struct LayoutValue {
    int from = 0, from_length = 0;
    int thru = 0, thru_length = 0;  // thru_length 0: a single value
    bool text = false;              // a quoted literal
    bool hex = false;               // X'...': the text is hex digits
};

struct LayoutRecord {
    int first_field = 0;  // the record's fields: fields[first, first + count), in order
    int field_count = 0;
    int length = 0;  // bytes, OCCURS DEPENDING ON at their largest
    // An 01 (or 77) entry stands at its top and names it; false for the fields
    // of a copybook that starts below level 01, which make one record together.
    bool named = true;
};

struct Layout {
    LayoutField fields[kCopybookMaxFields];
    int field_count = 0;
    LayoutRecord records[kCopybookMaxRecords];
    int record_count = 0;
    LayoutLabel labels[kCopybookMaxLabels];
    int label_count = 0;
    LayoutValue values[kCopybookMaxValues];
    int value_count = 0;
    char value_text[kCopybookMaxValueText]{};
    int value_text_length = 0;
};

// True when two COBOL names are the same, case ignored.
bool same_copybook_name(const char* a, const char* b);

// The record whose 01 entry is named name (case ignored), or -1.
int find_layout_record(const Layout& layout, const char* name);
// The name of record r: its 01 entry's name, or "" for a record without one.
const char* layout_record_name(const Layout& layout, int record);

// The fields of one record, in copybook order, for a range-for.
struct LayoutFields {
    const LayoutField* first;
    const LayoutField* last;
    const LayoutField* begin() const { return first; }
    const LayoutField* end() const { return last; }
};
LayoutFields record_fields(const Layout& layout, int record);
// One past the last field below field i of record (the index of its next
// sibling or of a field higher up), into subtree_end[i] for each of its fields.
void fill_subtree_ends(const Layout& layout, int record, int* subtree_end);

// The text of a value's bounds in layout.value_text (not NUL-ended).
inline const char* layout_value_from(const Layout& layout, const LayoutValue& v) {
    return layout.value_text + v.from;
}
inline const char* layout_value_thru(const Layout& layout, const LayoutValue& v) {
    return layout.value_text + v.thru;
}
