// The layout table: one line a field, and the record count of a file.
#include "app/layout_command.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app/command_file.h"
#include "app/shown_argument.h"
#include "dos/dos.h"
#include "records/copybook.h"
#include "records/record_format.h"

namespace {

// Reads a COBOL copybook into a Layout and either prints one record of it as a table or hands it
// on for decoding data. Both run_layout_command and check_layout_option take the path from
// layout_path and the record's index from load_layout, and each fills a static Layout of its own.
// Only check_layout_option goes on to apply_layout_data_options, since the table shows neither
// byte order nor float format. Mind the two meanings of -1: from load_layout it is failure, from
// check_layout_option it means go on.
constexpr int kExitDone = 0, kExitError = 2;
constexpr int kNameColumn = 44;  // where START begins, after the indented level and name
constexpr int kMostIndent = 24;

void usage_error(const char* what) {
    std::fprintf(stderr,
                 "secview: %s\n"
                 "usage: secview --layout COPYBOOK [--layout-record NAME] --layout-table [FILE]\n",
                 what);
}

// Counts the steps up the parent links until a negative index, so a field without a parent has
// depth 0 and one inside two nested groups has 2.
int depth_of(const Layout& layout, const LayoutField& f) {
    int depth = 0;
    for (int p = f.parent; p >= 0; p = layout.fields[p].parent) ++depth;
    return depth;
}

// The words start with a space because print_type puts them straight after the picture. A zoned
// field with any other sign place adds nothing.
const char* usage_words(const FieldType& t) {
    switch (t.usage) {
        case FieldUsage::Binary:
            return t.native_binary ? " COMP-5" : " COMP";
        case FieldUsage::Packed:
            return " COMP-3";
        case FieldUsage::Zoned:
            switch (t.sign) {
                case SignPlace::LeadingOverpunch:
                    return " SIGN LEADING";
                case SignPlace::LeadingSeparate:
                    return " SIGN LEADING SEPARATE";
                case SignPlace::TrailingSeparate:
                    return " SIGN TRAILING SEPARATE";
                default:
                    return "";
            }
        default:
            return "";
    }
}

// The type column: the picture and usage (COMP-1 and COMP-2 have no
// picture), "group", and the marks of REDEFINES, OCCURS and SYNC.
void print_type(std::FILE* out, const Layout& layout, const LayoutField& f) {
    if (f.group)
        std::fputs("group", out);
    else if (f.type.usage == FieldUsage::Float32 || f.type.usage == FieldUsage::Float64)
        std::fputs(f.type.usage == FieldUsage::Float32 ? "COMP-1" : "COMP-2", out);
    else
        std::fprintf(out, "%s%s", f.picture, usage_words(f.type));
    // redefines and depending_on are indexes into layout.fields with a negative value for none, so
    // 0 is a real field and the test must be >= 0.
    if (f.redefines >= 0) std::fprintf(out, " REDEFINES %s", layout.fields[f.redefines].name);
    // With occurs_min 1 and occurs 5 this prints "OCCURS 1 TO 5"; with both 5 it prints "OCCURS
    // 5".
    if (f.occurs_clause && f.occurs_min != f.occurs)
        std::fprintf(out, " OCCURS %d TO %d", f.occurs_min, f.occurs);
    else if (f.occurs_clause)
        std::fprintf(out, " OCCURS %d", f.occurs);
    if (f.depending_on >= 0)
        std::fprintf(out, " DEPENDING ON %s", layout.fields[f.depending_on].name);
    if (f.synchronized) std::fputs(" SYNC (no slack bytes added)", out);
}

void print_table(std::FILE* out, const Layout& layout, int record) {
    // The widths here, the name column and then three of 8, must match those of the rows below or
    // the headings no longer stand over their numbers.
    std::fprintf(out, "%-*s%8s%8s%8s  %s\n", kNameColumn, "LEVEL NAME", "START", "END", "LENGTH",
                 "TYPE");
    for (const LayoutField& f : record_fields(layout, record)) {
        // Two columns a level, up to 24: fields at depth 12 and deeper share one indent.
        int indent = 2 * depth_of(layout, f);
        if (indent > kMostIndent) indent = kMostIndent;
        // A long name pushes the columns to its right rather than break the line.
        const int width = std::fprintf(out, "%*s%02d  %s", indent, "", f.level, f.name);
        // fprintf returns what it wrote, which gives the padding: at depth 1, "05  CUST-ID" takes
        // 2 + 11 = 13 columns, so 31 blanks follow.
        const int pad = width < kNameColumn ? kNameColumn - width : 0;
        // offset counts from 0, the table from 1 with END inclusive: offset 10 and length 4 print
        // as 11, 14 and 4.
        std::fprintf(out, "%*s%8d%8d%8d  ", pad, "", f.offset + 1, f.offset + f.length, f.length);
        print_type(out, layout, f);
        std::fputc('\n', out);
    }
}

// "N bytes = R records of L bytes", and what is left over.
int print_record_count(std::FILE* out, const char* file, int length) {
    int64_t size = 0;
    const int16_t handle = open_command_file(file, "check", &size);
    if (handle == -1) return kExitError;
    // The size alone is needed, so the handle goes back before the arithmetic. With 1050 bytes and
    // length 100 that gives 10 records and 50 bytes left over.
    dos_close(handle);
    RecordCount count;
    count.bytes = size;
    count.records = size / length;
    count.shortest = count.longest = length;
    count.left_over = size % length;
    char text[160];
    std::fprintf(out, "%s\n", record_count_line(count, text, sizeof text));
    return kExitDone;
}

}  // namespace

const char* layout_path(const CommandLine& line) {
    if (line.layout != nullptr) return line.layout;
    const char* env = std::getenv("SECVIEW_LAYOUT");
    // An empty SECVIEW_LAYOUT counts as unset.
    return env != nullptr && env[0] != '\0' ? env : nullptr;
}

int load_layout(const char* path, const char* record_name, Layout& layout) {
    CopybookError error;
    const ShownArgument shown(path);
    if (!read_copybook(path, layout, error)) {
        if (error.line == 0)
            std::fprintf(stderr, "secview: %s: %s\n", shown.text(), error.message);
        else
            std::fprintf(stderr, "secview: %s:%d:%d: %s\n", shown.text(), error.line, error.column,
                         error.message);
        return -1;
    }
    if (record_name == nullptr) return 0;
    const int record = find_layout_record(layout, record_name);
    if (record >= 0) return record;
    std::fprintf(stderr, "secview: %s has no record %s; its records:", shown.text(),
                 ShownArgument(record_name).text());
    for (int r = 0; r < layout.record_count; ++r) {
        const char* name = layout_record_name(layout, r);
        std::fprintf(stderr, " %s", name[0] != '\0' ? name : "(one without 01)");
    }
    std::fputc('\n', stderr);
    return -1;
}

int run_layout_command(const CommandLine& line, std::FILE* out) {
    const char* path = layout_path(line);
    if (path == nullptr) {
        usage_error("--layout-table needs --layout COPYBOOK (or SECVIEW_LAYOUT)");
        return kExitError;
    }
    if (line.operand_count > 1) {
        usage_error("one FILE only");
        return kExitError;
    }
    // Too big for the stack; filled anew by every call.
    constinit static Layout layout;
    const int record = load_layout(path, line.layout_record, layout);
    if (record < 0) return kExitError;
    // The table goes out before FILE is opened: a FILE that fails still leaves the table printed,
    // with exit status 2.
    print_table(out, layout, record);
    int code = kExitDone;
    if (line.operand_count == 1)
        code = print_record_count(out, line.operands[0], layout.records[record].length);
    // Output is buffered, so a full disk may show only at the flush; that error overrides the
    // status so far.
    if (std::fflush(out) != 0 || std::ferror(out)) {
        std::fprintf(stderr, "secview: cannot write the layout table\n");
        return kExitError;
    }
    return code;
}

int check_layout_option(const CommandLine& line, int* record_length, LayoutChoice* chosen) {
    *record_length = 0;
    *chosen = {};
    const char* path = layout_path(line);
    if (path == nullptr) {
        // A record name without a copybook is an error; with neither given, the cleared outputs
        // stand for no layout.
        if (line.layout_record == nullptr) return -1;
        usage_error("--layout-record needs --layout COPYBOOK (or SECVIEW_LAYOUT)");
        return kExitError;
    }
    // Too big for the stack; filled anew by every call, and the record
    // window's for the session.
    constinit static Layout layout;
    const int record = load_layout(path, line.layout_record, layout);
    if (record < 0) return kExitError;
    // The record window decodes and encodes by the file's byte order too.
    if (!apply_layout_data_options(line, layout, usage_error)) return kExitError;
    *record_length = layout.records[record].length;
    *chosen = {&layout, record};
    return -1;
}

// The parameter hides this file's own usage_error, so that each caller's usage text is printed.
// Both words are checked before the first field is changed: on false the layout is as it was.
bool apply_layout_data_options(const CommandLine& line, Layout& layout,
                               void (*usage_error)(const char* what)) {
    FloatFormat floats = FloatFormat::IbmHex;
    if (line.layout_float != nullptr) {
        if (!std::strcmp(line.layout_float, "ieee")) {
            floats = FloatFormat::Ieee;
        } else if (std::strcmp(line.layout_float, "ibm") != 0) {
            // "ibm" passes and keeps the default; an empty word is refused here, unlike an empty
            // --layout-binary below.
            usage_error("--layout-float takes ibm or ieee");
            return false;
        }
    }
    const char* binary = line.layout_binary;
    const bool from_environment = binary == nullptr;
    if (from_environment) binary = std::getenv("SECVIEW_LAYOUT_BINARY");
    FieldByteOrder order = FieldByteOrder::Big;
    // An empty word, from the option or the variable, leaves big-endian.
    if (binary != nullptr && binary[0] != '\0') {
        if (!std::strcmp(binary, "little")) {
            order = FieldByteOrder::Little;
        } else if (std::strcmp(binary, "big") != 0) {
            usage_error(from_environment ? "SECVIEW_LAYOUT_BINARY takes big or little"
                                         : "--layout-binary takes big or little");
            return false;
        }
    }
    for (int i = 0; i < layout.field_count; ++i) {
        FieldType& type = layout.fields[i].type;
        type.float_format = floats;
        // Fields of other usages keep the order they came with.
        if (type.usage == FieldUsage::Binary) type.order = order;
    }
    return true;
}
