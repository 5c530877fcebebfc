// The inspector's state for the session: what the live panel shows.
#include "inspect/inspect_panel.h"

InspectPanelState inspect_panel;

void reset_inspect_state() {
    inspect_panel = {};
}
