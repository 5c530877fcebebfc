// The panel asks for lines at every move; the record is read and its lines
// built anew each time, through the same walk, lines and texts the record
// window uses, so the panel and the window never disagree.
#include "app/record_panel.h"

#include "dos/dos.h"
#include "inspect/inspect_panel.h"
#include "model/file_state.h"
#include "records/field_codec.h"
#include "records/record_layout.h"
#include "records_window/line_text.h"
#include "records_window/record_lines.h"
#include "records_window/record_locate.h"
#include "records_window/viewed_records.h"
#include "screen/key_codes.h"

namespace {

struct PanelRecords {
    const RecordWindowSetup* setup = nullptr;
    RecordWalk walk;
    RecordLines lines;
    uint8_t record[kMaxRecordLength] = {};
    RecordLineText text;
    int64_t offset = -1;  // the byte the lines were asked for
    int selected = -1;    // the line Up and Down chose; -1: the byte's field
    int shown = -1;       // the line drawn selected last
};
constinit PanelRecords panel;

constexpr int kPanelNameWidth = 18;

// A line's name without the blanks and the level number before it.
const char* bare_name(const char* name) {
    while (*name == ' ') ++name;
    while (*name >= '0' && *name <= '9') ++name;
    while (*name == ' ') ++name;
    return name;
}

// The line of the elementary field that holds byte `at` of the record; 0 for none.
int line_holding(const Layout& layout, int64_t at) {
    for (int i = 0; i < panel.lines.count; ++i) {
        const RecordLine& line = panel.lines.lines[i];
        if (!layout.fields[line.field].group && at >= line.offset && at < line.offset + line.length)
            return i;
    }
    return 0;
}

int record_lines(int64_t offset, PanelFieldLine* out, int max) {
    const RecordWindowSetup* setup = panel.setup;
    if (setup == nullptr || setup->layout == nullptr || max <= 0) return 0;
    const RecordFormat format = viewed_record_format(*setup->layout, setup->record, setup->format);
    if (!viewed_format_usable(format)) return 0;
    if (offset != panel.offset) panel.selected = -1;
    panel.offset = offset;
    const int64_t size = dos_lseek(files.file_handle, 0, DOS_SEEK_END);
    RecordSpan span;
    if (record_holding(panel.walk, format, size, viewed_reader(), offset, span) !=
        RecordFound::Found)
        return 0;
    const int32_t got = span.length > 0
                            ? dos_read_at(files.file_handle, panel.record,
                                          static_cast<uint32_t>(span.length), span.offset)
                            : 0;
    const int length = got > 0 ? got : 0;
    char32_t chars[256];
    const DecodeContext decode = shown_decode(chars);
    build_record_lines(*setup->layout, setup->record, panel.record, length, decode, panel.lines);
    const int count = panel.lines.count;
    if (count == 0) return 0;
    if (panel.selected >= count) panel.selected = count - 1;
    const int selected =
        panel.selected >= 0 ? panel.selected : line_holding(*setup->layout, offset - span.offset);
    panel.shown = selected;
    // The lines round the selected one, as many as the panel takes.
    int first = selected - max / 2;
    if (first > count - max) first = count - max;
    if (first < 0) first = 0;
    int n = 0;
    for (int i = first; i < count && n < max; ++i, ++n) {
        describe_record_line(panel.lines, i, panel.record, length, decode, panel.text);
        PanelFieldLine& line = out[n];
        // A panel column is narrow: the name without its level number, a
        // blank a level deep, cut so that the value keeps most of the room.
        const int depth = panel.lines.lines[i].depth;
        format_line(line.text, sizeof line.text, "%*s%-*.*s %s%s%s", depth, "",
                    kPanelNameWidth - depth, kPanelNameWidth - depth, bare_name(panel.text.name),
                    panel.text.value, panel.text.label != nullptr ? " " : "",
                    panel.text.label != nullptr ? panel.text.label : "");
        line.selected = i == selected;
        line.bad = panel.text.fault;
    }
    return n;
}

bool record_key(int key) {
    const int count = panel.lines.count;
    const int from = panel.selected >= 0 ? panel.selected : panel.shown;
    int to = from;
    if (key == KEY_UP)
        to = from - 1;
    else if (key == KEY_DOWN)
        to = from + 1;
    else if (key == KEY_HOME)
        to = 0;
    else if (key == KEY_END_KEY)
        to = count - 1;
    else
        return false;
    if (to < 0 || to >= count) return false;
    panel.selected = to;
    return true;
}

}  // namespace

RecordsInPanel::RecordsInPanel(const RecordWindowSetup& setup) {
    if (setup.layout == nullptr) return;
    panel.setup = &setup;
    panel.offset = -1;
    panel.selected = -1;
    set_panel_field_source({record_lines, record_key});
    shown_ = true;
}

RecordsInPanel::~RecordsInPanel() {
    if (!shown_) return;
    set_panel_field_source({});
    panel.setup = nullptr;
}
