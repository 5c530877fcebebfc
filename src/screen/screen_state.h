// The toolkit's globals are declared with their routines: settings in
// settings.h, screen in screen.h, clock_state in clock.h, rect_state in rect.h.
#pragma once

// Puts all four back to their initial values.
void reset_screen_state();
