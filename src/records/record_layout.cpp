// The questions a caller asks of a layout.
#include "records/record_layout.h"

#include <cctype>

bool same_copybook_name(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (std::toupper(static_cast<unsigned char>(*a)) !=
            std::toupper(static_cast<unsigned char>(*b)))
            return false;
    }
    // True only when both names end together; when one is the start of the other, the longer still
    // has a character left.
    return *a == *b;
}

int find_layout_record(const Layout& layout, const char* name) {
    for (int r = 0; r < layout.record_count; ++r) {
        if (same_copybook_name(layout_record_name(layout, r), name)) return r;
    }
    return -1;
}

const char* layout_record_name(const Layout& layout, int record) {
    const LayoutRecord& r = layout.records[record];
    return r.named ? layout.fields[r.first_field].name : "";
}

LayoutFields record_fields(const Layout& layout, int record) {
    const LayoutRecord& r = layout.records[record];
    const LayoutField* first = layout.fields + r.first_field;
    return {first, first + r.field_count};
}

// Climbs from each later field towards the top and stops at the first one whose path does not pass
// through i, so a group's fields must follow it without a gap. For the parents -1, 0, 1, 0 the
// ends are 4, 3, 3, 4.
void fill_subtree_ends(const Layout& layout, int record, int* subtree_end) {
    const LayoutRecord& r = layout.records[record];
    const int last = r.first_field + r.field_count;
    for (int i = r.first_field; i < last; ++i) {
        int j = i + 1;
        while (j < last) {
            int p = layout.fields[j].parent;
            while (p >= 0 && p != i) p = layout.fields[p].parent;
            if (p != i) break;
            ++j;
        }
        subtree_end[i] = j;
    }
}
