// OTHER's sector is read again each time FILE's is drawn, so that what is
// marked is always what both files hold now.
#include "compare/compare_view.h"

#include <cstdio>
#include <cstring>

#include "compare/compare_report.h"
#include "compare/compare_state.h"
#include "dos/dos.h"
#include "model/dump.h"
#include "model/names.h"
#include "screen/rendition_roles.h"
#include "screen/screen.h"
#include "screen/screen_layout.h"

namespace {

// OTHER's sector as the screen last read it, and what differed in it.
struct Shown {
    Sector other;
    // Bytes that only one file has count here too, not just those that differ.
    int differing = 0;
};
// Filled by show_compare and read later by compare_status_mark and compare_before_edit, which
// therefore speak of the sector that show_compare drew last.
Shown g_shown;

Rendition mark_rendition(CompareMark mark) {
    if (mark == CompareMark::Beyond) return rendition_for(COMPARE_BEYOND);
    if (mark == CompareMark::Differs) return rendition_for(COMPARE_DIFFERENCE);
    return rendition_for(DUMP_BYTES);
}

// Draws the marks over the sector's dump, whose bytes on the screen are
// shown_bytes (FILE's or OTHER's).
void mark_bytes(const Sector& file, const Sector& other, const uint8_t* shown_bytes) {
    CompareMark marks[SECTOR_SIZE];
    g_shown.differing = compare_sector_marks(file, other, marks);
    const DumpLayout layout = dump_layout(file.number);
    char line[DUMP_LINE_SIZE + 2];
    // The dump line now held in line, -1 for none. A line is formatted only when its first marked
    // byte comes up, then reused for its other bytes, so a sector without marks formats nothing.
    int formatted = -1;
    for (int b = 0; b < SECTOR_SIZE; ++b) {
        const bool in_run = compare_in_run(file.offset + b);
        // A byte that is alike in both files is still redrawn when it lies in the run, so that the
        // run shows unbroken.
        if (marks[b] == CompareMark::Same && !in_run) continue;
        if (b / DUMP_BYTES_PER_LINE != formatted) {
            formatted = b / DUMP_BYTES_PER_LINE;
            format_dump_line(shown_bytes, file.number, formatted, line);
        }
        if (in_run)
            set_rendition_pair(mark_rendition(marks[b]), rendition_for(COMPARE_RUN));
        else
            set_rendition(mark_rendition(marks[b]));
        redraw_dump_byte(layout, b, line, shown_bytes);
        set_rendition(RENDITION_NORMAL);
    }
}

// Appends text to the line while it fits.
void add(char* line, int room, const char* text) {
    // Keeps one place for the NUL: with room 10 and 7 characters used, two more fit and the rest
    // of text is dropped. The line must already be NUL-ended, as its length is taken from it.
    size_t used = std::strlen(line);
    for (; *text != '\0' && used + 1 < static_cast<size_t>(room); ++text) line[used++] = *text;
    line[used] = '\0';
}

// "OTHER: name", then which file is longer and whether the sector is past an
// end; the name is cut at its front (the mark '<') so that the notes fit.
void show_info_line(const Sector& file) {
    const CompareState& c = compare_state;
    constexpr int kWidth = COMPARE_SCREEN.info_last_col - COMPARE_SCREEN.info.col + 1;
    char notes[kWidth + 1] = "";
    char sizes[96];
    size_difference_line("FILE", files.file_size, "OTHER", c.other_size, sizes, sizeof sizes);
    if (sizes[0] != '\0') {
        sizes[std::strlen(sizes) - 1] = '\0';  // no line end
        add(notes, sizeof notes, "  ");
        add(notes, sizeof notes, sizes);
    }
    if (file.offset >= c.other_size) add(notes, sizeof notes, "  past OTHER's end");
    if (file.offset >= files.file_size) add(notes, sizeof notes, "  past FILE's end");
    char line[kWidth + 1] = "";
    add(line, sizeof line, c.other_shown ? "OTHER SHOWN: " : "OTHER: ");
    char name[NAME_PATH_MAX + 1];
    printable_text(c.other_path, name, sizeof name, false);
    // The notes are built before the name because the name gets only the columns that they and the
    // label leave.
    const int room = kWidth - static_cast<int>(std::strlen(line) + std::strlen(notes));
    const int length = static_cast<int>(std::strlen(name));
    if (length > room && room > 1) {
        add(line, sizeof line, "<");
        // The mark takes one column, so a name of 30 characters in a room of 20 shows "<" and its
        // last 19, from index 11 on.
        add(line, sizeof line, name + length - (room - 1));
    } else {
        add(line, sizeof line, name);
    }
    add(line, sizeof line, notes);
    set_cursor(COMPARE_SCREEN.info);
    set_rendition(rendition_for(COMPARE_INFO));
    // Padding to the full width wipes what a longer line left on the screen before.
    screen_printf("%-*s", kWidth, line);
    set_rendition(RENDITION_NORMAL);
}

}  // namespace

// Only the two len values decide which file has a byte; the zeros that fill a short sector are not
// compared. With lengths 200 and 100, bytes 0 to 99 are compared, 100 to 199 are Beyond, and those
// from 200 on are Same.
int compare_sector_marks(const Sector& file, const Sector& other,
                         CompareMark (&marks)[SECTOR_SIZE]) {
    int count = 0;
    for (int b = 0; b < SECTOR_SIZE; ++b) {
        const bool in_file = b < file.len;
        const bool in_other = b < other.len;
        if (in_file && in_other && file.bytes[b] != other.bytes[b])
            marks[b] = CompareMark::Differs;
        else if (in_file != in_other)
            marks[b] = CompareMark::Beyond;
        else
            marks[b] = CompareMark::Same;
        count += marks[b] != CompareMark::Same;
    }
    return count;
}

bool compare_in_run(int64_t offset) {
    const CompareState& c = compare_state;
    // Subtracting run_from, rather than adding the length to it, cannot overflow once offset is
    // known to be no smaller. A run of length 0 contains no offset.
    return c.run_from >= 0 && offset >= c.run_from && offset - c.run_from < c.run_length;
}

int64_t compare_last_sector(int64_t file_last) {
    if (!compare_on() || compare_state.other_size <= 0) return file_last;
    // The last byte's sector, not size / SECTOR_SIZE, which would name an empty sector when the
    // size is an exact multiple.
    const int64_t other_last = (compare_state.other_size - 1) / SECTOR_SIZE;
    return other_last > file_last ? other_last : file_last;
}

bool compare_past_file_end(const Sector& shown) {
    return compare_on() && shown.offset >= files.file_size &&
           shown.offset < compare_state.other_size;
}

// The state is changed only once both the open and the seek for the size have succeeded, so a
// failure leaves it as it was. The handle may stay at the file's end, since later reads give their
// own offset.
bool open_compare_other(const char* path) {
    CompareState& c = compare_state;
    const int16_t handle = dos_open(path, DOS_OPEN_READ);
    if (handle == -1) return false;
    const int64_t size = dos_lseek(handle, 0, DOS_SEEK_END);
    if (size < 0) {
        dos_close(handle);
        return false;
    }
    c.other = handle;
    c.other_size = size;
    set_path(c.other_path, path);
    return true;
}

int read_other_bytes(int64_t offset, uint8_t* into, int count) {
    if (!compare_on() || offset < 0 || offset >= compare_state.other_size || count <= 0) return 0;
    const int32_t got =
        dos_read_at(compare_state.other, into, static_cast<uint32_t>(count), offset);
    // A failed read looks like one that gave nothing, so callers have no negative count to handle.
    return got < 0 ? 0 : got;
}

void read_other_sector(int64_t number, Sector& other) {
    other.number = number;
    other.offset = number * SECTOR_SIZE;
    std::memset(other.bytes, 0, sizeof other.bytes);
    other.len = static_cast<uint16_t>(read_other_bytes(other.offset, other.bytes, SECTOR_SIZE));
}

// The order matters: OTHER's sector is read first because the dump and the marks both need it, and
// a dump of OTHER's bytes must come before the marks, which it would otherwise draw over. The
// marks compare the same two sectors whichever file is shown.
void show_compare(const Sector& shown) {
    if (!compare_on()) return;
    Sector& other = g_shown.other;
    read_other_sector(shown.number, other);
    const uint8_t* bytes = shown.bytes;
    if (compare_state.other_shown) {
        dump_sector(other.bytes, shown.number, DUMP_TO_SCREEN);
        bytes = other.bytes;
    }
    mark_bytes(shown, other, bytes);
    show_info_line(shown);
}

// Reads nothing from the files; without a compare, text and *differs are left untouched.
bool compare_status_mark(char* text, int room, bool* differs) {
    if (!compare_on()) return false;
    *differs = g_shown.differing > 0;
    if (*differs)
        std::snprintf(text, static_cast<size_t>(room), "DIFF %d ", g_shown.differing);
    else
        std::snprintf(text, static_cast<size_t>(room), "SAME ");
    return true;
}

void compare_name_field(const char* file_path, char* field) {
    // Each name gets half the field but what the other leaves.
    constexpr int kJoin = 4;  // " vs "
    char a[NAME_PATH_MAX + 1], b[NAME_PATH_MAX + 1];
    printable_text(file_path, a, sizeof a, false);
    printable_text(compare_state.other_path, b, sizeof b, false);
    int la = static_cast<int>(std::strlen(a)), lb = static_cast<int>(std::strlen(b));
    const int room = NAME_FIELD_LEN - kJoin;
    int wa = la, wb = lb;
    if (wa + wb > room) {
        // With 37 columns, 33 are left for the names. Lengths 10 and 40 get widths 10 and 23, 40
        // and 10 get 23 and 10, and two names of 40 get 16 and 17.
        wa = la < room / 2 ? la : lb < room - room / 2 ? room - lb : room / 2;
        wb = room - wa;
        if (wb > lb) wb = lb;
    }
    auto cut = [](const char* name, int length, int width, char* out) {
        if (length <= width) return static_cast<int>(std::snprintf(out, 64, "%s", name));
        // The "<" takes one of the columns, so width 16 keeps the last 15 characters.
        return static_cast<int>(std::snprintf(out, 64, "<%s", name + length - (width - 1)));
    };
    char text[NAME_FIELD_LEN + 8] = "";
    int n = cut(a, la, wa, text);
    n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n), " vs ");
    cut(b, lb, wb, text + n);
    int k = 0;
    for (; k < NAME_FIELD_LEN && text[k] != '\0'; ++k) field[k] = text[k];
    for (; k < NAME_FIELD_LEN; ++k) field[k] = ' ';
    field[NAME_FIELD_LEN] = '\0';
}

int compare_before_edit(const Sector& shown, const uint8_t** bytes) {
    *bytes = nullptr;
    if (!compare_on()) return 0;
    if (compare_state.other_shown) {
        // Cleared before show_compare runs, or that would put OTHER's bytes straight back over the
        // dump just drawn.
        compare_state.other_shown = false;
        dump_sector(shown.bytes, shown.number, DUMP_TO_SCREEN);
        show_compare(shown);
    }
    *bytes = g_shown.other.bytes;
    // *bytes points into g_shown, so it holds this sector only until show_compare reads another
    // one there.
    return g_shown.other.len;
}

// A run that began in an earlier sector gives the sector's own first byte: a run of 100 from 500
// ends before 600, so the sector at 512 gives 512.
int64_t compare_run_in_view(const Sector& shown) {
    const CompareState& c = compare_state;
    if (c.run_from < 0) return -1;
    const int64_t end = c.run_from + c.run_length;
    if (end <= shown.offset || c.run_from >= shown.offset + SECTOR_SIZE) return -1;
    return c.run_from > shown.offset ? c.run_from : shown.offset;
}

// Uses sectors of its own and leaves g_shown alone, so the status mark and the editor still go by
// the main dump's sector.
bool compare_pane(int64_t number, Sector& pane, int8_t (&roles)[SECTOR_SIZE]) {
    if (!compare_on()) return false;
    Sector file;
    read_sector(number, file);
    read_other_sector(number, pane);
    CompareMark marks[SECTOR_SIZE];
    compare_sector_marks(file, pane, marks);
    // Only after the marks are made, since they need OTHER's bytes, which this overwrites.
    if (compare_state.other_shown) pane = file;
    for (int b = 0; b < SECTOR_SIZE; ++b)
        roles[b] = marks[b] == CompareMark::Differs  ? static_cast<int8_t>(COMPARE_DIFFERENCE)
                   : marks[b] == CompareMark::Beyond ? static_cast<int8_t>(COMPARE_BEYOND)
                                                     : int8_t{-1};
    return true;
}
