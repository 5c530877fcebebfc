// The find keys' global: the last pattern and match, and the marked bytes.
#include "find/find_state.h"

FindState find_state;

void reset_find_state() {
    find_state = {};
    find_settings = {};
}
