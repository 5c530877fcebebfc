// The end of what a command prints on stdout (--help, --version, the code page
// list): a write that failed, now or before, is an error, as GNU tools have it.
#pragma once

// Flushes stdout. Returns 0, or 2 after "secview: write error: REASON" on
// stderr, REASON from errno as the failed write left it (the caller clears
// errno before it prints).
int finish_standard_output();
