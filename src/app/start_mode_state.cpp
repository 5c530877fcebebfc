// The start mode's state for the session: the mode chosen, and whether the
// first file's mode is set.
#include "app/start_mode.h"

StartModeState start_mode;

void reset_start_mode() {
    start_mode = {};
}
