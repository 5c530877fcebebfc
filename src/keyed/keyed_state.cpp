// The keyed lookup's global: the key typed last, the default of the next lookup.
#include "keyed/keyed_lookup.h"

KeyedState keyed_state;

void reset_keyed_state() {
    keyed_state = {};
}
