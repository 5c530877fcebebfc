/*
 * Keeps a selected line and the first line in sight within a list; move_selection steps through
 * select_line, which clamps both.
 */
#include "records_window/record_selection.h"

void select_line(RecordSelection& s, int count, int line, int rows) {
    if (line >= count) line = count - 1;
    // Comes second, so an empty list gives 0.
    if (line < 0) line = 0;
    s.selected = line;
    if (s.first > line) s.first = line;
    if (line >= s.first + rows) s.first = line - rows + 1;
    if (s.first > count - rows) s.first = count - rows;
    if (s.first < 0) s.first = 0;
}

bool move_selection(RecordSelection& s, int count, int delta, int rows) {
    const int before = s.selected;
    select_line(s, count, s.selected + delta, rows);
    return s.selected != before;
}
