// The questions a caller asks of a layout.
#include "records/record_layout.h"

#include <cctype>

bool same_copybook_name(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (std::toupper(static_cast<unsigned char>(*a)) !=
            std::toupper(static_cast<unsigned char>(*b)))
            return false;
    }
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
