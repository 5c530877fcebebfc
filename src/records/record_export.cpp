#include "records/record_export.h"

#include <cstring>

namespace {

constexpr int kMaxPath = 512;      // a CSV column's name: the groups' names joined
constexpr int kErrorsRoom = 8192;  // the "errors" object of one JSON line

struct Out {
    char* at;
    char* end;
    bool full = false;
    void put(char c) {
        if (at < end)
            *at++ = c;
        else
            full = true;
    }
    void put(const char* s, int n) {
        if (end - at < n) {
            full = true;
            return;
        }
        std::memcpy(at, s, static_cast<size_t>(n));
        at += n;
    }
    void put(const char* s) { put(s, static_cast<int>(std::strlen(s))); }
};

// A name as a column or key: COBOL's '-' as '_'.
void put_name(Out& out, const char* name) {
    for (; *name != '\0'; ++name) out.put(*name == '-' ? '_' : *name);
}

void put_count(Out& out, int64_t n) {
    char digits[24];
    int k = 0;
    do {
        digits[k++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (k > 0) out.put(digits[--k]);
}

// A text of length bytes as a JSON string; a NUL in it (a code page's U+0000)
// is escaped like any other control character, never taken as its end.
void put_json_string(Out& out, const char* s, int length) {
    out.put('"');
    for (int i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == '"' || c == '\\') {
            out.put('\\');
            out.put(static_cast<char>(c));
        } else if (c < 0x20) {
            out.put("\\u00", 4);
            out.put("0123456789abcdef"[c >> 4]);
            out.put("0123456789abcdef"[c & 0xF]);
        } else {
            out.put(static_cast<char>(c));
        }
    }
    out.put('"');
}
void put_json_string(Out& out, const char* s) {
    put_json_string(out, s, static_cast<int>(std::strlen(s)));
}

// A text of length bytes as a CSV field: as it stands (a NUL included), or
// quoted when it holds a comma, a quote or a line end.
void put_csv_text(Out& out, const char* s, int length) {
    int n = 0;
    bool quote = false;
    for (; n < length; ++n) {
        const char c = s[n];
        quote = quote || c == ',' || c == '"' || c == '\r' || c == '\n';
    }
    if (!quote) {
        out.put(s, n);
        return;
    }
    out.put('"');
    for (int i = 0; i < n; ++i) {
        if (s[i] == '"') out.put('"');
        out.put(s[i]);
    }
    out.put('"');
}
void put_csv_text(Out& out, const char* s) {
    put_csv_text(out, s, static_cast<int>(std::strlen(s)));
}

// True when text is a number as JSON writes one (no '+', no leading zeros but
// "0", digits after a point, an exponent).
bool json_number(const char* s) {
    if (*s == '-') ++s;
    if (*s < '0' || *s > '9') return false;
    if (*s == '0' && s[1] >= '0' && s[1] <= '9') return false;
    while (*s >= '0' && *s <= '9') ++s;
    if (*s == '.') {
        ++s;
        if (*s < '0' || *s > '9') return false;
        while (*s >= '0' && *s <= '9') ++s;
    }
    if (*s == 'e' || *s == 'E') {
        ++s;
        if (*s == '+' || *s == '-') ++s;
        if (*s < '0' || *s > '9') return false;
        while (*s >= '0' && *s <= '9') ++s;
    }
    return *s == '\0';
}

bool is_text(const FieldType& t) {
    return t.usage == FieldUsage::Text || t.usage == FieldUsage::Edited;
}

// The state of one record's line.
struct Line {
    ExportPlan& plan;
    const uint8_t* bytes;
    int length;
    Out out;
    ExportFaults faults;
    int fault_count = 0;
    // The fields (and their occurrence from 1, or 0) from the top down to the
    // one being written: its name is made of them only when it is needed.
    // Written before they are read, so not cleared for every record.
    int path_field[kCopybookMaxLevels];
    int path_occurrence[kCopybookMaxLevels];
    int depth = 0;
    char path[kMaxPath + 1];
    Out errors;  // JSON: the "errors" object's members so far
    char error_text[kErrorsRoom];
    Line(ExportPlan& p, const uint8_t* b, int n, char* o, int cap, ExportFaults f)
        : plan(p), bytes(b), length(n), out{o, o + cap}, faults(f), errors{error_text, error_text} {
        errors.end = error_text + sizeof error_text;
    }
};

// Goes one field down the path; returns the depth to go back to.
int push_path(Line& line, int field, int occurrence) {
    const int mark = line.depth;
    if (mark < kCopybookMaxLevels) {
        line.path_field[mark] = field;
        line.path_occurrence[mark] = occurrence;
    }
    ++line.depth;
    return mark;
}
void pop_path(Line& line, int mark) {
    line.depth = mark;
}
// The name of the field being written, as its CSV column: the path's names
// joined by '_', each with its occurrence.
const char* path_name(Line& line) {
    Out p{line.path, line.path + kMaxPath};
    const int depth = line.depth < kCopybookMaxLevels ? line.depth : kCopybookMaxLevels;
    for (int d = 0; d < depth; ++d) {
        if (d > 0) p.put('_');
        put_name(p, line.plan.layout->fields[line.path_field[d]].name);
        if (line.path_occurrence[d] > 0) {
            p.put('_');
            put_count(p, line.path_occurrence[d]);
        }
    }
    *p.at = '\0';
    return line.path;
}

void fault(Line& line, int offset, int length, const char* reason) {
    ++line.fault_count;
    const char* name = path_name(line);
    if (line.plan.format == ExportFormat::Jsonl) {
        if (line.errors.at != line.error_text) line.errors.put(',');
        put_json_string(line.errors, name);
        line.errors.put(':');
        put_json_string(line.errors, reason);
    }
    if (line.faults.report == nullptr) return;
    const int have = offset >= line.length ? 0 : line.length - offset;
    line.faults.report(line.faults.context,
                       {name, offset, line.bytes + offset, length < have ? length : have, reason});
}

// The value of an elementary field at offset, or nothing (empty, null) when it
// lies past the record's end.
void put_value(Line& line, const LayoutField& f, int offset) {
    const bool json = line.plan.format == ExportFormat::Jsonl;
    if (offset + f.type.length > line.length) {
        if (json) line.out.put("null", 4);
        return;
    }
    char* value = line.plan.value;
    FieldFault why = FieldFault::BadType;
    int length = 0;
    if (field_value_capacity(f.type) <= ExportPlan::kValueRoom)
        why = decode_field(f.type, line.bytes + offset, line.plan.decode, value,
                           ExportPlan::kValueRoom, &length);
    else
        std::strcpy(value, "too long to export");
    if (why != FieldFault::None) {
        fault(line, offset, f.type.length, value);
        if (json) line.out.put("null", 4);
        return;
    }
    if (json) {
        if (!is_text(f.type) && json_number(value))
            line.out.put(value);
        else
            put_json_string(line.out, value, length);
    } else if (is_text(f.type)) {
        put_csv_text(line.out, value, length);
    } else {
        line.out.put(value, length);
    }
}

// How many occurrences of f the record holds: its counter's value for OCCURS
// DEPENDING ON (a counter that is no number, or out of the range, is a fault,
// and the count is then kept within it).
int occurrences(Line& line, const LayoutField& f) {
    if (f.depending_on < 0) return f.occurs;
    const LayoutField& c = line.plan.layout->fields[f.depending_on];
    char* value = line.plan.value;
    int64_t n = -1;
    if (!c.group && c.offset + c.type.length <= line.length &&
        field_value_capacity(c.type) <= ExportPlan::kValueRoom &&
        decode_field(c.type, line.bytes + c.offset, line.plan.decode, value,
                     ExportPlan::kValueRoom) == FieldFault::None) {
        const char* s = value;
        n = 0;
        while (*s >= '0' && *s <= '9' && n <= f.occurs) n = n * 10 + (*s++ - '0');
        if (*s != '\0' && *s != '.') n = -1;
    }
    if (n >= f.occurs_min && n <= f.occurs) return static_cast<int>(n);
    fault(line, c.offset, c.group ? 0 : c.type.length, "counter outside the OCCURS range");
    return n < f.occurs_min ? f.occurs_min : f.occurs;
}

void put_fields(Line& line, int parent, int first, int last, int shift, bool& first_member);

// One occurrence of field i (a group or an elementary field) at shift bytes
// past its first occurrence; a CSV group's columns go on the caller's line.
void put_one(Line& line, int i, int shift, bool& columns_begun) {
    const LayoutField& f = line.plan.layout->fields[i];
    if (!f.group) {
        put_value(line, f, f.offset + shift);
        return;
    }
    const bool json = line.plan.format == ExportFormat::Jsonl;
    if (!json) {
        put_fields(line, i, i + 1, line.plan.subtree_end[i], shift, columns_begun);
        return;
    }
    line.out.put('{');
    bool first_member = true;
    put_fields(line, i, i + 1, line.plan.subtree_end[i], shift, first_member);
    line.out.put('}');
}

// The fields directly below parent among fields [first, last), each as a
// member (JSON) or as its columns (CSV).
void put_fields(Line& line, int parent, int first, int last, int shift, bool& first_member) {
    const bool json = line.plan.format == ExportFormat::Jsonl;
    const LayoutField* fields = line.plan.layout->fields;
    for (int i = first; i < last; i = line.plan.subtree_end[i]) {
        const LayoutField& f = fields[i];
        if (f.parent != parent || line.plan.left_out[i]) continue;
        const int count = f.occurs_clause ? occurrences(line, f) : 1;
        if (json) {
            if (!first_member) line.out.put(',');
            first_member = false;
            line.out.put('"');
            put_name(line.out, f.name);
            line.out.put("\":", 2);
            const int mark = push_path(line, i, 0);
            if (f.occurs_clause) {
                line.out.put('[');
                for (int k = 0; k < count; ++k) {
                    if (k > 0) line.out.put(',');
                    put_one(line, i, shift + k * f.length, first_member);
                }
                line.out.put(']');
            } else {
                put_one(line, i, shift, first_member);
            }
            pop_path(line, mark);
            continue;
        }
        // CSV: every occurrence has its columns, those past the counter empty.
        const int columns = f.occurs_clause ? f.occurs : 1;
        for (int k = 0; k < columns; ++k) {
            const int mark = push_path(line, i, f.occurs_clause ? k + 1 : 0);
            if (k < count) {
                if (f.group) {
                    put_one(line, i, shift + k * f.length, first_member);
                } else {
                    if (!first_member) line.out.put(',');
                    first_member = false;
                    put_value(line, f, f.offset + shift + k * f.length);
                }
            } else {
                // Empty columns of the missing occurrence: as many as its heading has.
                const int saved = line.length;
                line.length = 0;
                if (f.group) {
                    put_one(line, i, shift + k * f.length, first_member);
                } else {
                    if (!first_member) line.out.put(',');
                    first_member = false;
                }
                line.length = saved;
            }
            pop_path(line, mark);
        }
    }
}

// The CSV heading's names below parent.
void put_heading(Line& line, int parent, int first, int last, bool& first_column) {
    const LayoutField* fields = line.plan.layout->fields;
    for (int i = first; i < last; i = line.plan.subtree_end[i]) {
        const LayoutField& f = fields[i];
        if (f.parent != parent || line.plan.left_out[i]) continue;
        const int columns = f.occurs_clause ? f.occurs : 1;
        for (int k = 0; k < columns; ++k) {
            const int mark = push_path(line, i, f.occurs_clause ? k + 1 : 0);
            if (f.group) {
                put_heading(line, i, i + 1, line.plan.subtree_end[i], first_column);
            } else {
                if (!first_column) line.out.put(',');
                first_column = false;
                put_csv_text(line.out, path_name(line));
            }
            pop_path(line, mark);
        }
    }
}

// The top of the record: its 01 entry (whose name no column repeats), or
// none for a copybook without one.
struct Top {
    int parent;
    int first;
    int last;
};
Top record_top(const ExportPlan& plan) {
    const LayoutRecord& r = plan.layout->records[plan.record];
    const int first = r.first_field, last = r.first_field + r.field_count;
    if (r.named && r.field_count > 0 && plan.layout->fields[first].group)
        return {first, first + 1, plan.subtree_end[first]};
    return {-1, first, last};
}

}  // namespace

void plan_export(const Layout& layout, int record, ExportFormat format, const DecodeContext& decode,
                 ExportPlan& plan) {
    plan.layout = &layout;
    plan.record = record;
    plan.format = format;
    plan.decode = decode;
    fill_subtree_ends(layout, record, plan.subtree_end);
    const LayoutRecord& r = layout.records[record];
    const int last = r.first_field + r.field_count;
    for (int i = r.first_field; i < last; ++i) {
        const LayoutField& f = layout.fields[i];
        plan.left_out[i] = f.redefines >= 0 || same_copybook_name(f.name, "FILLER");
    }
}

int export_heading(const ExportPlan& plan, char* out, int cap) {
    Line line(const_cast<ExportPlan&>(plan), nullptr, 0, out, cap, {});
    const Top top = record_top(plan);
    bool first_column = true;
    put_heading(line, top.parent, top.first, top.last, first_column);
    line.out.put('\n');
    return line.out.full ? -1 : static_cast<int>(line.out.at - out);
}

int export_record(ExportPlan& plan, const uint8_t* bytes, int length, char* out, int cap,
                  ExportFaults faults, int& fault_count) {
    Line line(plan, bytes, length, out, cap, faults);
    const Top top = record_top(plan);
    bool first_member = true;
    const bool json = plan.format == ExportFormat::Jsonl;
    if (json) line.out.put('{');
    put_fields(line, top.parent, top.first, top.last, 0, first_member);
    if (json) {
        if (line.errors.at != line.error_text) {
            line.out.put(first_member ? "\"errors\":{" : ",\"errors\":{");
            line.out.put(line.error_text, static_cast<int>(line.errors.at - line.error_text));
            line.out.put('}');
        }
        line.out.put('}');
    }
    line.out.put('\n');
    fault_count = line.fault_count;
    return line.out.full ? -1 : static_cast<int>(line.out.at - out);
}
