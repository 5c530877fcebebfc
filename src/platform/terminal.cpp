// Placeholder until the ncursesw back-end lands.
#include "platform/terminal.h"

namespace platform {
bool terminal_start() { return false; }
void terminal_stop() {}
}  // namespace platform
