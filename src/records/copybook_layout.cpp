// The layout's records and fields, from one entry after another.
#include "records/copybook_layout.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "records/copybook_field_type.h"

namespace {

// Builds the layout in two passes. add_layout_entry takes the entries in source order: place_entry
// finds the parent on the stack of open fields, inherit and entry_field_type settle what the bytes
// are, and link_names looks up earlier fields. After the last entry, finish_layout walks the
// records and gives offsets, which must wait until then because a group's length depends on fields
// that follow it. The builder's usage, sign, separate and column arrays share their index with the
// layout's fields.
bool fail_at(CopybookError& error, int line, int column, const char* words, const char* name) {
    error.line = line;
    error.column = column;
    std::snprintf(error.message, sizeof error.message, words, name);
    return false;
}

void start_record(LayoutBuilder& b, bool named) {
    Layout& l = b.layout;
    LayoutRecord& r = l.records[l.record_count++];
    r = LayoutRecord{};
    r.first_field = l.field_count;
    r.named = named;
    b.depth = 0;
}

// The earlier field of the same parent that entry redefines, or -1. At the
// top, an 01 redefines an earlier 01; other fields their own record's.
int redefined_field(const LayoutBuilder& b, const CopybookEntry& e, int parent) {
    const Layout& l = b.layout;
    const int record = l.record_count - 1;
    // Runs backwards so the nearest match wins, and stops above parent because a field's children
    // come after it.
    for (int i = l.field_count - 1; i > parent; --i) {
        const LayoutField& f = l.fields[i];
        if (f.parent != parent || !same_copybook_name(f.name, e.redefined.name)) continue;
        // An 01 and a field at the top of an unnamed record both have parent -1, so the level
        // decides how far back the search may go: across records for an 01, within the current one
        // otherwise.
        if (parent >= 0 || (e.level == 1 ? f.level == 1 : f.record == record)) return i;
    }
    return -1;
}

bool has_ancestor(const Layout& l, int field, const char* name) {
    for (int p = l.fields[field].parent; p >= 0; p = l.fields[p].parent) {
        if (same_copybook_name(l.fields[p].name, name)) return true;
    }
    return false;
}

// The counter of OCCURS ... DEPENDING ON: the nearest earlier field of the
// record with its name (in the group named after OF), or -1.
int counter_field(const LayoutBuilder& b, const CopybookEntry& e) {
    const Layout& l = b.layout;
    const int first = l.records[l.record_count - 1].first_field;
    for (int i = l.field_count - 1; i >= first; --i) {
        const LayoutField& f = l.fields[i];
        if (!same_copybook_name(f.name, e.counter.name)) continue;
        if (e.counter_of.name[0] == '\0' || has_ancestor(l, i, e.counter_of.name)) return i;
    }
    return -1;
}

bool add_label(LayoutBuilder& b, const CopybookEntry& e, CopybookError& error) {
    Layout& l = b.layout;
    if (b.last_field < 0)
        return fail_at(error, e.line, e.column, "expected a field before the 88 name %s",
                       e.name.name);
    if (l.label_count >= kCopybookMaxLabels) {
        char words[80];
        std::snprintf(words, sizeof words, "expected at most %d 88 names", kCopybookMaxLabels);
        return fail_at(error, e.line, e.column, "%s", words);
    }
    LayoutField& f = l.fields[b.last_field];
    // A field's labels form one unbroken run, because last_field changes only when another field
    // is added; the first index and the count are enough to find them.
    if (f.label_count == 0) f.first_label = l.label_count;
    ++f.label_count;
    LayoutLabel& label = l.labels[l.label_count++];
    std::memcpy(label.name, e.name.name, sizeof label.name);
    label.field = b.last_field;
    label.first_value = e.first_value;
    label.value_count = e.value_count;
    return true;
}

// The open field that entry belongs to, or -1 at the top of its record;
// starts a record where entry begins one. False with error set.
bool place_entry(LayoutBuilder& b, const CopybookEntry& e, int& parent, CopybookError& error) {
    Layout& l = b.layout;
    const bool top = e.level == 1 || e.level == 77;
    if (top || l.record_count == 0) {
        if (l.record_count >= kCopybookMaxRecords) {
            char words[80];
            std::snprintf(words, sizeof words, "expected at most %d records", kCopybookMaxRecords);
            return fail_at(error, e.line, e.column, "%s", words);
        }
        start_record(b, top);
    }
    while (b.depth > 0 && l.fields[b.open[b.depth - 1]].level >= e.level) --b.depth;
    // Fields at the same or a deeper level are closed by now. After levels 01, 05 and 10, another
    // 05 drops the 10 and the first 05 and finds the 01 on top.
    parent = b.depth > 0 ? b.open[b.depth - 1] : -1;
    // Only a 77 leads here: a later 05 closes it and finds no parent, whereas an open 01 stays
    // below it on the stack. A record begun without an 01 may hold several fields at the top.
    if (!top && parent < 0 && l.records[l.record_count - 1].named)
        return fail_at(error, e.line, e.column, "expected level 01 before %s", e.name.name);
    if (parent >= 0 && !l.fields[parent].group)
        return fail_at(error, e.line, e.column, "expected no field under %s, which has a PICTURE",
                       l.fields[parent].name);
    if (b.depth >= kCopybookMaxLevels)
        return fail_at(error, e.line, e.column, "expected groups nested at most 50 deep%s", "");
    if (l.field_count >= kCopybookMaxFields) {
        char words[80];
        std::snprintf(words, sizeof words, "expected at most %d fields", kCopybookMaxFields);
        return fail_at(error, e.line, e.column, "%s", words);
    }
    return true;
}

void inherit(LayoutBuilder& b, const CopybookEntry& e, int i, int parent) {
    const bool from_parent = parent >= 0;
    b.usage[i] = e.usage != UsageWord::None ? e.usage : from_parent ? b.usage[parent] : e.usage;
    b.sign[i] = e.sign;
    b.separate[i] = e.sign_separate;
    // Sign and separate travel as a pair: an entry with its own SIGN clause but no SEPARATE does
    // not pick up SEPARATE from its group. The parent's values already include what it inherited,
    // so one step up is enough.
    if (e.sign == SignWord::None && from_parent) {
        b.sign[i] = b.sign[parent];
        b.separate[i] = b.separate[parent];
    }
}

void fill_field(LayoutField& f, const CopybookEntry& e, int parent, int record) {
    f = LayoutField{};
    f.level = e.level;
    std::memcpy(f.name, e.name.name, sizeof f.name);
    f.parent = parent;
    f.record = record;
    f.line = e.line;
    std::memcpy(f.picture, e.picture, sizeof f.picture);
    f.occurs_clause = e.occurs;
    // Holds the maximum, so place_fields reserves room for the largest table when the count
    // depends on another field.
    f.occurs = e.occurs_max;
    f.occurs_min = e.occurs_min;
    f.blank_when_zero = e.blank_when_zero;
    f.justified = e.justified;
    f.synchronized = e.synchronized;
}

bool link_names(LayoutBuilder& b, const CopybookEntry& e, LayoutField& f, int parent,
                CopybookError& error) {
    if (e.redefines) {
        f.redefines = redefined_field(b, e, parent);
        if (f.redefines < 0)
            return fail_at(error, e.redefined.line, e.redefined.column,
                           "expected the name of an earlier field at this level after "
                           "REDEFINES, found %s",
                           e.redefined.name);
    }
    if (e.depending) {
        f.depending_on = counter_field(b, e);
        if (f.depending_on < 0)
            return fail_at(error, e.counter.line, e.counter.column,
                           "expected the name of an earlier field after DEPENDING ON, found %s",
                           e.counter.name);
    }
    return true;
}

// Lays out the fields of parent from index i on (i moves past them), the
// first at base; gives the end of the last byte they take.
struct Placing {
    Layout& layout;
    const LayoutBuilder& builder;
    CopybookError& error;
    int end;  // one past the record's last field
};

bool too_long(Placing& p, const LayoutField& f) {
    char words[120];
    std::snprintf(words, sizeof words, "expected a record of at most %d bytes",
                  kCopybookMaxRecordLength);
    return fail_at(p.error, f.line, 1, "%s", words);
}

// Works depth first: i is shared with the recursive calls, so a group's call consumes the fields
// below it and leaves i at what follows the group.
bool place_fields(Placing& p, int& i, int parent, int base, int& extent) {
    Layout& l = p.layout;
    int64_t pos = base;
    extent = base;
    while (i < p.end && l.fields[i].parent == parent) {
        const int self = i++;
        LayoutField& f = l.fields[self];
        f.offset = f.redefines >= 0 ? l.fields[f.redefines].offset : static_cast<int>(pos);
        if (f.group) {
            int group_end = 0;
            if (!place_fields(p, i, self, f.offset, group_end)) return false;
            f.length = group_end - f.offset;
        }
        // The length is that of one occurrence, and the product is taken in 64 bits so that a
        // large OCCURS is caught by the limit instead of overflowing. A 5-byte group at offset 4
        // with OCCURS 10 ends at 54.
        const int64_t field_end = f.offset + static_cast<int64_t>(f.length) * f.occurs;
        if (field_end > kCopybookMaxRecordLength) return too_long(p, f);
        // A redefinition never moves the position back: over a 10-byte field at 0, one of 6 bytes
        // leaves it at 10 and one of 14 moves it to 14.
        pos = f.redefines >= 0 && field_end < pos ? pos : field_end;
        if (field_end > extent) extent = static_cast<int>(field_end);
    }
    return true;
}

bool check_groups(const LayoutBuilder& b, const LayoutRecord& r, CopybookError& error) {
    const Layout& l = b.layout;
    const int end = r.first_field + r.field_count;
    for (int i = r.first_field; i < end; ++i) {
        const LayoutField& f = l.fields[i];
        // Children directly follow their group, so the next field alone tells whether there are
        // any.
        if (f.group && (i + 1 >= end || l.fields[i + 1].parent != i))
            return fail_at(error, f.line, b.column[i], "expected a PICTURE for %s", f.name);
    }
    return true;
}

}  // namespace

bool add_layout_entry(LayoutBuilder& b, const CopybookEntry& e, CopybookError& error) {
    if (e.level == 88) return add_label(b, e, error);
    int parent = -1;
    if (!place_entry(b, e, parent, error)) return false;
    Layout& l = b.layout;
    const int i = l.field_count;
    LayoutField& f = l.fields[i];
    fill_field(f, e, parent, l.record_count - 1);
    b.column[i] = e.name.column;
    inherit(b, e, i, parent);
    const bool floating = b.usage[i] == UsageWord::Float32 || b.usage[i] == UsageWord::Float64;
    f.group = e.picture[0] == '\0' && !floating;
    if (!f.group) {
        if (!entry_field_type(e, b.usage[i], b.sign[i], b.separate[i], f.type, error)) return false;
        f.length = f.type.length;
    }
    if (!link_names(b, e, f, parent, error)) return false;
    // Counted only now, after the lookups in link_names, so that an entry never finds itself and a
    // rejected one stays out of the count.
    ++l.field_count;
    ++l.records[l.record_count - 1].field_count;
    // Elementary fields are opened too, which is how place_entry notices a deeper level after a
    // PICTURE.
    b.open[b.depth++] = i;
    b.last_field = i;
    return true;
}

bool finish_layout(LayoutBuilder& b, CopybookError& error) {
    Layout& l = b.layout;
    if (l.field_count == 0)
        return fail_at(error, 1, 1, "expected a data description entry (a level number)%s", "");
    // Records go in order, since an 01 may take its offset from an 01 of an earlier record.
    for (int r = 0; r < l.record_count; ++r) {
        LayoutRecord& rec = l.records[r];
        if (!check_groups(b, rec, error)) return false;
        // The end is needed because the next record's top field has parent -1 as well; without it
        // the walk would run on into that record.
        Placing p{l, b, error, rec.first_field + rec.field_count};
        int i = rec.first_field;
        if (!place_fields(p, i, -1, 0, rec.length)) return false;
    }
    return true;
}
