// Puts every global of the program back to its initial value, the platform's
// video memory and the printer's protected file included: the fresh start of
// each test and benchmark run. The program itself never calls it; run_secview
// starts from the globals as they were initialised (or as a test set them up).
#pragma once

void reset_all_state();
