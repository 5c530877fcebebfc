// The record window's lines: the layout's fields walked in copybook order,
// each occurrence of an OCCURS field its own line, and a line's texts through
// the field codecs.
#include "records_window/record_lines.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "records_window/line_text.h"

namespace {

// What the whole recursion shares, so that add_fields passes on only what changes with each level.
// subtree_end is filled for the chosen record's fields alone.
struct Walk {
    const Layout& layout;
    const uint8_t* bytes;
    int length;
    const DecodeContext& decode;
    RecordLines& out;
    int subtree_end[kCopybookMaxFields];
};

void add_line(Walk& w, int field, int occurrence, int offset, int depth) {
    if (w.out.count >= kRecordLinesMax) {
        w.out.cut = true;
        return;
    }
    const LayoutField& f = w.layout.fields[field];
    w.out.lines[w.out.count++] = {field, occurrence, offset, f.length, depth};
}

// How many occurrences the record holds: its counter's value for OCCURS
// DEPENDING ON, kept within the clause's range (a counter that is no number
// gives the most, so that every byte stays in sight).
int occurrences(const Walk& w, const LayoutField& f) {
    if (f.depending_on < 0) return f.occurs;
    const LayoutField& c = w.layout.fields[f.depending_on];
    if (c.group || c.offset + c.type.length > w.length) return f.occurs;
    char value[FIELD_NUMBER_TEXT];
    // The capacity is tested before decoding, as value has room for FIELD_NUMBER_TEXT characters
    // only.
    if (field_value_capacity(c.type) > FIELD_NUMBER_TEXT ||
        decode_field(c.type, w.bytes + c.offset, w.decode, value, sizeof value) != FieldFault::None)
        return f.occurs;
    long long n = 0;
    const char* s = value;
    if (*s == '-') return f.occurs_min;
    // Stops once n is above occurs, so a long counter cannot overflow. With a range of 1 to 5, "0"
    // gives 1, "3" gives 3 and "12" gives 5.
    for (; *s >= '0' && *s <= '9' && n <= f.occurs; ++s) n = n * 10 + (*s - '0');
    if (n < f.occurs_min) return f.occurs_min;
    return n > f.occurs ? f.occurs : static_cast<int>(n);
}

// The fields below parent among [first, last), shift bytes past their first
// occurrence's place.
void add_fields(Walk& w, int parent, int first, int last, int shift, int depth) {
    // Stepping by subtree_end goes from sibling to sibling; the fields below a group are reached
    // through the recursion only, once for each of its occurrences.
    for (int i = first; i < last && !w.out.cut; i = w.subtree_end[i]) {
        const LayoutField& f = w.layout.fields[i];
        if (f.parent != parent) continue;
        const int count = f.occurs_clause ? occurrences(w, f) : 1;
        for (int k = 0; k < count && !w.out.cut; ++k) {
            // Field offsets are those of the first occurrence, so each level adds its own step to
            // shift. For a group of 6 bytes at offset 10, the third occurrence has at = 12, and
            // its field at offset 12 gets the line offset 24.
            const int at = shift + k * f.length;
            add_line(w, i, f.occurs_clause ? k + 1 : 0, f.offset + at, depth);
            if (f.group) add_fields(w, i, i + 1, w.subtree_end[i], at, depth + 1);
        }
    }
}

// Tells apart fields with the same picture but other bytes; the sign's place counts for zoned
// fields only, and what has no case gets no mark.
const char* usage_short(const FieldType& t) {
    switch (t.usage) {
        case FieldUsage::Binary:
            return t.native_binary ? " C5" : " C";
        case FieldUsage::Packed:
            return " C3";
        case FieldUsage::Zoned:
            switch (t.sign) {
                case SignPlace::LeadingOverpunch:
                    return " L";
                case SignPlace::LeadingSeparate:
                    return " LS";
                case SignPlace::TrailingSeparate:
                    return " TS";
                default:
                    return "";
            }
        default:
            return "";
    }
}

void put_type(const LayoutField& f, char* out) {
    if (f.group)
        format_line(out, kLineType, "group");
    else if (f.type.usage == FieldUsage::Float32 || f.type.usage == FieldUsage::Float64)
        format_line(out, kLineType, "%s",
                    f.type.usage == FieldUsage::Float32 ? "COMP-1" : "COMP-2");
    else
        format_line(out, kLineType, "%s%s", f.picture, usage_short(f.type));
}

// A decimal's text split for comparing: its sign, its integer digits without
// leading zeros and its decimals without trailing zeros.
struct Number {
    bool negative = false;
    // whole and part point into the text that was read, which must outlive the Number.
    const char* whole = "";
    int whole_count = 0;
    const char* part = "";
    int part_count = 0;
};
// Reads "-007.50" as negative with whole "7" and part "5". Fails when a character is left over,
// such as an exponent, or when nothing follows the sign.
bool read_number(const char* s, int n, Number& num) {
    int i = 0;
    if (i < n && (s[i] == '+' || s[i] == '-')) num.negative = s[i++] == '-';
    const int digits_from = i;
    while (i < n && s[i] == '0') ++i;
    num.whole = s + i;
    while (i < n && s[i] >= '0' && s[i] <= '9') ++i;
    num.whole_count = static_cast<int>(s + i - num.whole);
    if (i < n && s[i] == '.') {
        num.part = s + ++i;
        while (i < n && s[i] >= '0' && s[i] <= '9') ++i;
        num.part_count = static_cast<int>(s + i - num.part);
        while (num.part_count > 0 && num.part[num.part_count - 1] == '0') --num.part_count;
    }
    if (i != n || i == digits_from) return false;
    // A negative zero becomes plain zero, or compare_numbers would put it below 0.
    if (num.whole_count == 0 && num.part_count == 0) num.negative = false;
    return true;
}
// -1, 0 or 1 as a is below, equal to or above b.
int compare_numbers(const Number& a, const Number& b) {
    if (a.negative != b.negative) return a.negative ? -1 : 1;
    const int sign = a.negative ? -1 : 1;
    // Without leading zeros the number with more integer digits has the larger size, and equal
    // counts can be compared as characters.
    if (a.whole_count != b.whole_count) return a.whole_count < b.whole_count ? -sign : sign;
    int c = std::memcmp(a.whole, b.whole, static_cast<size_t>(a.whole_count));
    if (c == 0) {
        const int n = a.part_count < b.part_count ? a.part_count : b.part_count;
        // Decimals are compared from the left: 1.5 is above 1.25 because '5' is above '2', and 1.2
        // is below 1.25 because its digits run out first.
        c = std::memcmp(a.part, b.part, static_cast<size_t>(n));
        if (c == 0) c = a.part_count - b.part_count;
    }
    return c < 0 ? -sign : c > 0 ? sign : 0;
}

// word is the upper-case singular; s may add an S, and ZERO also takes ES, so ZERO, ZEROS and
// ZEROES match. s need not be NUL-ended, so the characters after the word are looked at only once
// n has shown that they exist.
bool figurative(const char* s, int n, const char* word) {
    const int w = static_cast<int>(std::strlen(word));
    if (n != w && !(n == w + 1 && (s[w] == 'S' || s[w] == 's'))) {
        if (!(n == w + 2 && std::strncmp(word, "ZERO", 4) == 0 && (s[w] == 'E' || s[w] == 'e') &&
              (s[w + 1] == 'S' || s[w + 1] == 's')))
            return false;
    }
    for (int i = 0; i < w; ++i)
        if (std::toupper(static_cast<unsigned char>(s[i])) != word[i]) return false;
    return true;
}

bool all_bytes(const uint8_t* bytes, int n, uint8_t b) {
    for (int i = 0; i < n; ++i)
        if (bytes[i] != b) return false;
    return true;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// value (the decoded text, trailing blanks trimmed) against one bound of a
// value of an 88 name: -1, 0 or 1, or 2 when they cannot be compared.
int compare_bound(const LayoutField& f, const char* value, const uint8_t* bytes, const char* s,
                  int n, const LayoutValue& v) {
    const bool text = f.type.usage == FieldUsage::Text || f.type.usage == FieldUsage::Edited;
    if (v.hex) {
        if (n != 2 * f.type.length) return 2;
        for (int i = 0; i < f.type.length; ++i) {
            const int hi = hex_value(s[2 * i]), lo = hex_value(s[2 * i + 1]);
            if (hi < 0 || lo < 0) return 2;
            if (bytes[i] != hi * 16 + lo) return bytes[i] < hi * 16 + lo ? -1 : 1;
        }
        return 0;
    }
    if (!v.text) {
        // Decoded text is trimmed, so an all-blank field is an empty value here. For other fields
        // SPACE cannot be compared.
        if (figurative(s, n, "SPACE")) return text && value[0] == '\0' ? 0 : 2;
        if (figurative(s, n, "LOW-VALUE")) return all_bytes(bytes, f.type.length, 0x00) ? 0 : 2;
        if (figurative(s, n, "HIGH-VALUE")) return all_bytes(bytes, f.type.length, 0xFF) ? 0 : 2;
        // For a number field ZERO goes on as "0" to read_number, so 0 and 0.00 both match it.
        if (figurative(s, n, "ZERO")) {
            s = "0";
            n = 1;
        }
    }
    // The literal loses its trailing blanks as value already has, so 'AB ' equals AB; when one is
    // the start of the other, the shorter is lower.
    if (text) {
        int m = n;
        while (m > 0 && s[m - 1] == ' ') --m;
        const int k = static_cast<int>(std::strlen(value));
        const int c = std::strncmp(value, s, static_cast<size_t>(m < k ? m : k));
        if (c != 0) return c < 0 ? -1 : 1;
        return k == m ? 0 : k < m ? -1 : 1;
    }
    // A quoted literal also gets here for a number field and is compared by its value if it reads
    // as a number.
    Number a, b;
    if (!read_number(value, static_cast<int>(std::strlen(value)), a) || !read_number(s, n, b))
        return 2;
    return compare_numbers(a, b);
}

// The first name in table order with a value that fits wins. The result points into layout.
const char* matching_label(const Layout& layout, const LayoutField& f, const char* value,
                           const uint8_t* bytes) {
    for (int l = f.first_label; l < f.first_label + f.label_count; ++l) {
        const LayoutLabel& label = layout.labels[l];
        for (int k = label.first_value; k < label.first_value + label.value_count; ++k) {
            const LayoutValue& v = layout.values[k];
            const int from =
                compare_bound(f, value, bytes, layout_value_from(layout, v), v.from_length, v);
            // A result of 2 never matches. For 10 THRU 19 and the value 15, from is 1 and thru is
            // -1, so the name fits.
            if (v.thru_length == 0 ? from == 0 : from == 0 || from == 1) {
                if (v.thru_length == 0) return label.name;
                const int thru =
                    compare_bound(f, value, bytes, layout_value_thru(layout, v), v.thru_length, v);
                if (thru == 0 || thru == -1) return label.name;
            }
        }
    }
    return nullptr;
}

void put_hex(const uint8_t* bytes, int n, char* out) {
    const int shown = n < kLineHexBytes ? n : kLineHexBytes;
    int k = 0;
    for (int i = 0; i < shown; ++i) {
        out[k++] = "0123456789ABCDEF"[bytes[i] >> 4];
        out[k++] = "0123456789ABCDEF"[bytes[i] & 0xF];
    }
    if (shown < n) out[k++] = '>';
    out[k] = '\0';
}

}  // namespace

void build_record_lines(const Layout& layout, int record, const uint8_t* bytes, int length,
                        const DecodeContext& decode, RecordLines& lines) {
    // Only the pointer is kept, so layout must live as long as lines is used.
    lines.layout = &layout;
    lines.record = record;
    lines.count = 0;
    lines.cut = false;
    Walk w{layout, bytes, length, decode, lines, {}};
    fill_subtree_ends(layout, record, w.subtree_end);
    const LayoutRecord& r = layout.records[record];
    const int last = r.first_field + r.field_count;
    const int top = r.field_count > 0 ? layout.fields[r.first_field].parent : -1;
    add_fields(w, top, r.first_field, last, 0, 0);
}

void describe_record_line(const RecordLines& lines, int i, const uint8_t* bytes, int length,
                          const DecodeContext& decode, RecordLineText& text) {
    const RecordLine& line = lines.lines[i];
    const LayoutField& f = lines.layout->fields[line.field];
    // Levels deeper than 8 share one indent of 16 blanks, which keeps room for the name.
    const int indent = 2 * (line.depth < 8 ? line.depth : 8);
    if (line.occurrence > 0)
        format_line(text.name, kLineName, "%*s%02d %s(%d)", indent, "", f.level, f.name,
                    line.occurrence);
    else
        format_line(text.name, kLineName, "%*s%02d %s", indent, "", f.level, f.name);
    put_type(f, text.type);
    text.group = f.group;
    text.label = nullptr;
    text.fault = false;
    // With 25 bytes in the record, a line of 10 bytes at offset 20 has 5: only those can go into
    // the hex, and the value is not decoded.
    const int have = line.offset >= length ? 0 : length - line.offset;
    text.past_end = have < line.length;
    put_hex(bytes + line.offset, have < line.length ? have : line.length, text.hex);
    text.value[0] = '\0';
    if (f.group) return;
    if (text.past_end) {
        format_line(text.value, kLineValue, "past the record's end");
        text.fault = true;
        return;
    }
    // A long text shows its first characters, as many as the line has room for.
    FieldType type = f.type;
    const bool is_text = type.usage == FieldUsage::Text || type.usage == FieldUsage::Edited;
    // Allows 4 bytes for each decoded character; the 8 spare bytes leave room for the '>' and the
    // NUL.
    const int most = (kLineValue - 8) / 4;
    const bool long_text = is_text && type.length > most;
    if (long_text) type.length = most;
    // A copy, so the caller's setting stays as it is; compare_bound relies on the blanks being
    // trimmed.
    DecodeContext trimmed = decode;
    trimmed.trim_blanks = true;
    const FieldFault why = decode_field(type, bytes + line.offset, trimmed, text.value, kLineValue);
    text.fault = why != FieldFault::None;
    if (text.fault) return;
    // A long text was decoded only in part, so an 88 value could match its beginning alone.
    if (!long_text && f.label_count > 0)
        text.label = matching_label(*lines.layout, f, text.value, bytes + line.offset);
    if (long_text) std::strncat(text.value, ">", kLineValue - std::strlen(text.value) - 1);
}

int find_record_line(const RecordLines& lines, int from, const char* name) {
    if (name[0] == '\0' || lines.count == 0) return -1;
    const size_t n = std::strlen(name);
    for (int k = 0; k < lines.count; ++k) {
        // Starts at from itself and wraps: with 5 lines and from 3 the order is 3, 4, 0, 1, 2. To
        // go on to the next match, pass the last one plus 1.
        const int i = (from + k) % lines.count;
        const char* field = lines.layout->fields[lines.lines[i].field].name;
        // Tries name at each position, so part of a field's name is enough.
        for (const char* p = field; *p != '\0'; ++p) {
            size_t m = 0;
            while (m < n && p[m] != '\0' &&
                   std::toupper(static_cast<unsigned char>(p[m])) ==
                       std::toupper(static_cast<unsigned char>(name[m])))
                ++m;
            if (m == n) return i;
        }
    }
    return -1;
}
