// Splits a copybook's text into lines, expands tabs, tells the two source
// formats apart and leaves out comments.
#include "records/copybook_lines.h"

#include <cstdio>

namespace {

constexpr int kTabWidth = 8;
constexpr int kSequenceColumns = 6;
constexpr int kFixedLastColumn = 72;
constexpr int kCardColumns = 80;

// One raw line: from pos to its end (LF, CR LF or CR), and where the next starts.
struct RawLine {
    int start = 0;
    int end = 0;
    int next = 0;
};

RawLine raw_line(const char* text, int size, int pos) {
    RawLine r{pos, pos, pos};
    while (r.end < size && text[r.end] != '\n' && text[r.end] != '\r') ++r.end;
    r.next = r.end;
    if (r.next < size && text[r.next] == '\r') ++r.next;
    if (r.next < size && text[r.next] == '\n' && (r.next == r.end || text[r.end] == '\r')) ++r.next;
    return r;
}

// The line with its tabs expanded and control characters as blanks, up to
// limit columns; the columns up to its last character that is no blank (which
// may exceed limit).
int expand_line(const char* text, const RawLine& r, char* out, int limit) {
    int column = 0, used = 0;
    for (int i = r.start; i < r.end; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\t') {
            const int next = (column / kTabWidth + 1) * kTabWidth;
            for (; column < next; ++column) {
                if (column < limit) out[column] = ' ';
            }
            continue;
        }
        const char shown = c < ' ' || c == 0x7F ? ' ' : static_cast<char>(c);
        if (column < limit) out[column] = shown;
        ++column;
        if (shown != ' ') used = column;
    }
    return used;
}

int trimmed_length(const char* s, int n) {
    while (n > 0 && s[n - 1] == ' ') --n;
    return n;
}

int first_text(const char* s, int n) {
    int i = 0;
    while (i < n && s[i] == ' ') ++i;
    return i;
}

bool is_indicator(char c) {
    return c == ' ' || c == '*' || c == '/' || c == '-' || c == 'D' || c == 'd' || c == '$';
}

// True when the columns 1-6 hold blanks around at most one word, as a
// sequence number does.
bool one_word(const char* s, int n) {
    int i = first_text(s, n);
    while (i < n && s[i] != ' ') ++i;
    return first_text(s + i, n - i) == n - i;
}

// True when this line cannot be one of fixed format.
bool shows_free_format(const char* s, int columns) {
    const int n = trimmed_length(s, columns < kCardColumns + 1 ? columns : kCardColumns + 1);
    const int first = first_text(s, n);
    if (first == n || s[first] == '*' || s[first] == '/') return false;
    if (n > kCardColumns) return true;
    const int area = n < kSequenceColumns ? n : kSequenceColumns;
    if (!one_word(s, area)) return true;
    return n > kSequenceColumns && !is_indicator(s[kSequenceColumns]);
}

}  // namespace

CopybookFormat detect_copybook_format(const char* text, int size) {
    char buffer[kCardColumns + 1];
    for (int pos = 0; pos < size;) {
        const RawLine r = raw_line(text, size, pos);
        const int columns = expand_line(text, r, buffer, kCardColumns + 1);
        if (shows_free_format(buffer, columns)) return CopybookFormat::Free;
        pos = r.next;
    }
    return CopybookFormat::Fixed;
}

CopybookLines copybook_lines(const char* text, int size) {
    CopybookLines lines;
    lines.text = text;
    lines.size = size;
    lines.format = detect_copybook_format(text, size);
    return lines;
}

namespace {

// Fills line from the expanded columns of a fixed-format line; false for a
// comment.
bool fixed_line(const char* s, int columns, CopybookLine& line) {
    const char indicator = columns > kSequenceColumns ? s[kSequenceColumns] : ' ';
    if (indicator != ' ' && indicator != '-') return false;
    line.continuation = indicator == '-';
    line.first_column = kSequenceColumns + 2;
    line.length = kFixedLastColumn - kSequenceColumns - 1;
    for (int i = 0; i < line.length; ++i) {
        const int column = kSequenceColumns + 1 + i;
        line.text[i] = column < columns ? s[column] : ' ';
    }
    line.text[line.length] = '\0';
    return true;
}

// Fills line from a free-format line; false for a comment or a directive.
bool free_line(const char* s, int columns, CopybookLine& line) {
    const int first = first_text(s, columns);
    if (first < columns && (s[first] == '*' || s[first] == '/')) return false;
    if (first + 1 < columns && s[first] == '>' && s[first + 1] == '>') return false;
    line.continuation = false;
    line.first_column = 1;
    line.length = trimmed_length(s, columns);
    for (int i = 0; i < line.length; ++i) line.text[i] = s[i];
    line.text[line.length] = '\0';
    return true;
}

}  // namespace

int next_copybook_line(CopybookLines& lines, CopybookLine& line, CopybookError& error) {
    char buffer[kCopybookLineColumns + 1];
    while (lines.pos < lines.size) {
        const RawLine r = raw_line(lines.text, lines.size, lines.pos);
        lines.pos = r.next;
        ++lines.number;
        const bool fixed = lines.format == CopybookFormat::Fixed;
        const int limit = fixed ? kFixedLastColumn : kCopybookLineColumns;
        const int columns = expand_line(lines.text, r, buffer, limit);
        const int kept = columns < limit ? columns : limit;
        line.number = lines.number;
        if (fixed ? fixed_line(buffer, kept, line) : free_line(buffer, kept, line)) {
            if (!fixed && columns > limit) {
                error.line = lines.number;
                error.column = limit + 1;
                std::snprintf(error.message, sizeof error.message,
                              "expected a line of at most %d columns", kCopybookLineColumns);
                return -1;
            }
            return 1;
        }
    }
    return 0;
}
