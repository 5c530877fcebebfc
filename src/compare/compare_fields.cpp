// A field is named by the bytes of its first occurrences (an OCCURS table's
// every element); a REDEFINES and what stands under it are left out, so each
// byte is named once, by its first definition.
#include "compare/compare_fields.h"

#include <cstdio>
#include <cstring>

namespace {

// True when the field or a group above it redefines another.
bool under_redefines(const Layout& layout, const LayoutField& f) {
    for (const LayoutField* p = &f;; p = &layout.fields[p->parent]) {
        if (p->redefines >= 0) return true;
        if (p->parent < 0) return false;
    }
}

// The bytes of field f in its record, its occurrences together: the first
// occurrence of each group above it, and all of its own.
int field_span(const LayoutField& f) {
    return f.length * (f.occurs > 0 ? f.occurs : 1);
}

// Appends text when it fits with `keep` more bytes after it (and the NUL).
bool append(char* out, int room, int& used, const char* text, int keep = 0) {
    const int n = static_cast<int>(std::strlen(text));
    if (used + n + keep + 1 > room) return false;
    std::memcpy(out + used, text, static_cast<size_t>(n) + 1);
    used += n;
    return true;
}

}  // namespace

int64_t record_of(const CompareRecords& records, int64_t offset) {
    if (records.length <= 0 || offset < records.start) return 0;
    return (offset - records.start) / records.length + 1;
}

int name_run_fields(const CompareRecords& r, int64_t offset, int64_t length, char* out, int room) {
    int used = 0;
    out[0] = '\0';
    if (r.layout == nullptr || r.length <= 0) return 0;
    const int64_t first = record_of(r, offset);
    if (first == 0) {
        append(out, room, used, " header");
        return used;
    }
    const int64_t last = record_of(r, offset + length - 1);
    char text[64];
    if (last > first)
        std::snprintf(text, sizeof text, " record %lld to %lld", static_cast<long long>(first),
                      static_cast<long long>(last));
    else
        std::snprintf(text, sizeof text, " record %lld", static_cast<long long>(first));
    append(out, room, used, text);
    const int64_t from = (offset - r.start) % r.length;
    const int64_t to = from + length < r.length ? from + length : r.length;
    bool named = false;
    for (const LayoutField& f : record_fields(*r.layout, r.record)) {
        if (f.group || under_redefines(*r.layout, f)) continue;
        if (f.offset >= to || f.offset + field_span(f) <= from) continue;
        // Each name leaves room for the "..." that says more did not fit.
        char name[kCopybookMaxName + 2];
        std::snprintf(name, sizeof name, "%s%s", named ? "," : " ", f.name);
        if (!append(out, room, used, name, 3)) {
            append(out, room, used, "...");
            break;
        }
        named = true;
    }
    return used;
}
