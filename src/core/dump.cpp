#include "core/dump.h"

void build_ebcdic_table() {}
