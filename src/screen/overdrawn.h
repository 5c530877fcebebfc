// Rows drawn over by a room that does not own them: the room that draws over
// them marks them, and the owner draws them again the next time it draws.
// Rows are 1 to 25; marks outside them are dropped.
#pragma once
#include <cstdint>

void mark_rows_overdrawn(int16_t first, int16_t last);
// True when a row of first to last was marked since the owner last took them;
// the marks of those rows are cleared.
bool take_overdrawn_rows(int16_t first, int16_t last);
