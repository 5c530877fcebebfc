// The command line of the browser and of batch mode, secview [FILE [REPORT]],
// once the code page option is off it.
#pragma once

// True when the arguments can run; false after a message on stderr (exit
// status 2): --text or --ascii without --find, or more than FILE and REPORT.
bool plain_arguments_ok(int nargs, const char* const* args);
