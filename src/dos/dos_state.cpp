// The file services' global: the DOS error word and the critical-error value.
#include "dos/dos.h"

DosState dos_state;

void reset_dos_state() {
    dos_state = {};
}
