// The toolkit's globals: the display settings, the cursor and rendition, the
// clock, and the rectangle slot.
#include "screen/screen_state.h"

#include "screen/clock.h"
#include "screen/outer_line.h"
#include "screen/rect.h"
#include "screen/screen.h"
#include "screen/settings.h"

DisplaySettings settings;
ScreenState screen;
ClockState clock_state;
RectState rect_state;
OuterLineState outer_line;

void reset_screen_state() {
    settings = {};
    screen = {};
    clock_state = {};
    rect_state = {};
    outer_line = {};
}
