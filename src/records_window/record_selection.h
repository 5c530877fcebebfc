// Which line of the record window is selected and which lines are in sight.
#pragma once

struct RecordSelection {
    int selected = 0;  // the selected line
    int first = 0;     // the first line in sight
};

// Moves the selection by delta lines within count (stopping at the ends) and
// scrolls so that it stays among the rows lines in sight. False when it could
// not move (already at that end).
bool move_selection(RecordSelection& s, int count, int delta, int rows);
// Selects line (clamped to count) and scrolls it into sight.
void select_line(RecordSelection& s, int count, int line, int rows);
