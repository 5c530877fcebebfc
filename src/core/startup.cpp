/*
 * Resets the program's state and returns exit code 0.
 */
#include "core/startup.h"

#include "core/reset.h"

int run_secview(int argc, const char* const* argv) {
    (void)argc;
    (void)argv;
    reset_all_state();
    return 0;
}
