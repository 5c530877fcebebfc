// Puts every global of the program back to its initial value (tests, and
// every start of run_secview).
#pragma once

void reset_all_state();
