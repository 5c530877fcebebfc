// Any text through the copybook reader.
//
// Input: the bytes, as the text of a copybook (in a copy of exactly that size,
// so that a read past them is caught).
// Checked: the reader ends with an error that names a place in the text, or
// with a layout whose lengths add up: every field lies within its record and
// within the first occurrence of its group, a group is as long as its fields
// reach, an elementary field as long as its type, a record as long as its top
// fields reach, and the labels and values point into their tables.
#include "records/copybook.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "copybook: %s\n", what);
        std::abort();
    }
}

Layout g_layout;

int lines_of(const uint8_t* data, size_t size) {
    int lines = 1;
    for (size_t i = 0; i < size; ++i) lines += data[i] == '\n' || data[i] == '\r';
    return lines;
}

void check_field(const Layout& l, int i, const LayoutRecord& r) {
    const LayoutField& f = l.fields[i];
    const long long end = f.offset + static_cast<long long>(f.length) * f.occurs;
    check(f.offset >= 0 && f.length > 0 && f.occurs >= 1, "a field without bytes");
    check(end <= r.length, "a field past its record");
    check(f.occurs_min >= 0 && f.occurs_min <= f.occurs, "OCCURS m TO n with m > n");
    check(f.name[0] != '\0' && std::strlen(f.name) <= kCopybookMaxName, "a name too long");
    if (!f.group) check(f.length == f.type.length, "an elementary field not as long as its type");
    if (f.parent >= 0) {
        const LayoutField& p = l.fields[f.parent];
        check(f.parent < i && p.group, "a parent after its field or no group");
        check(f.offset >= p.offset && end <= p.offset + p.length, "a field outside its group");
    }
    if (f.redefines >= 0) check(f.redefines < i, "REDEFINES of a later field");
    if (f.depending_on >= 0) check(f.depending_on < i, "DEPENDING ON a later field");
    for (int k = f.first_label; k < f.first_label + f.label_count; ++k) {
        check(k < l.label_count && l.labels[k].field == i, "a label of another field");
    }
}

// The largest end of the fields whose parent is parent, in [first, last).
long long reach(const Layout& l, int parent, int first, int last) {
    long long most = 0;
    for (int i = first; i < last; ++i) {
        const LayoutField& f = l.fields[i];
        if (f.parent != parent) continue;
        const long long end = f.offset + static_cast<long long>(f.length) * f.occurs;
        if (end > most) most = end;
    }
    return most;
}

void check_layout(const Layout& l) {
    check(l.record_count >= 1 && l.field_count >= 1, "a layout without fields");
    int next_field = 0;
    for (int r = 0; r < l.record_count; ++r) {
        const LayoutRecord& rec = l.records[r];
        check(rec.first_field == next_field && rec.field_count >= 1, "records not in order");
        const int last = rec.first_field + rec.field_count;
        next_field = last;
        check(reach(l, -1, rec.first_field, last) == rec.length,
              "a record not as long as its fields");
        for (int i = rec.first_field; i < last; ++i) {
            check(l.fields[i].record == r, "a field of another record");
            check_field(l, i, rec);
            if (l.fields[i].group)
                check(reach(l, i, i + 1, last) - l.fields[i].offset == l.fields[i].length,
                      "a group not as long as its fields");
        }
    }
    check(next_field == l.field_count, "fields outside the records");
    for (int k = 0; k < l.label_count; ++k) {
        const LayoutLabel& label = l.labels[k];
        check(label.first_value + label.value_count <= l.value_count, "a label past the values");
    }
    for (int v = 0; v < l.value_count; ++v) {
        const LayoutValue& value = l.values[v];
        check(value.from + value.from_length <= l.value_text_length &&
                  value.thru + value.thru_length <= l.value_text_length,
              "a value past its text");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > static_cast<size_t>(kCopybookMaxBytes)) return 0;
    char* text = static_cast<char*>(std::malloc(size == 0 ? 1 : size));
    if (size > 0) std::memcpy(text, data, size);
    CopybookError error;
    if (parse_copybook(text, static_cast<int>(size), g_layout, error)) {
        check_layout(g_layout);
    } else {
        check(error.message[0] != '\0', "an error without words");
        check(error.line >= 1 && error.line <= lines_of(data, size) + 1, "an error off the text");
        check(error.column >= 1, "an error without a column");
    }
    std::free(text);
    return 0;
}
