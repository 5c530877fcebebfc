// The printer output's global: the shared line buffer.
#include "print/printer_output.h"

PrintOutputState print_out;

void reset_print_state() {
    print_out = {};
}
