// ?: the keys of the main screen in a framed window over the screen; any key
// gives the screen back exactly as it was.
#pragma once

void show_keys_help();
