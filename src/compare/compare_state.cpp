/*
 * Defines the compare's global state and settings; the reset closes OTHER before forgetting its
 * handle.
 */
#include "compare/compare_state.h"

#include "compare/compare_engine.h"
#include "dos/dos.h"

CompareState compare_state;
CompareSettings compare_settings;

void reset_compare_state() {
    if (compare_state.other >= 0) dos_close(compare_state.other);
    compare_state = {};
    compare_settings = {};
}
