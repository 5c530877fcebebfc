// The program's globals, each group owned by its subsystem, and the one call that
// puts them all back to their initial values.
#include "app/reset.h"

#include "dos/dos.h"
#include "keyed/keyed_lookup.h"
#include "model/browser_state.h"
#include "model/charset.h"
#include "model/file_state.h"
#include "platform/printer.h"
#include "platform/video.h"
#include "print/printer_output.h"
#include "screen/prompts.h"
#include "screen/rect.h"
#include "screen/screen.h"
#include "screen/settings.h"

DosState dos_state;
DisplaySettings settings;
ScreenState screen;
ClockState clock_state;
RectState rect_state;
FileState files;
BrowserState browser;
CharsetState charset;
PrintOutputState print_out;
KeyedState keyed_state;

void reset_all_state() {
    dos_state = {};
    settings = {};
    screen = {};
    clock_state = {};
    rect_state = {};
    files = {};
    browser = {};
    charset = {};
    print_out = {};
    keyed_state = {};
    platform::reset_video();
    platform::printer_protect_file(-1);
    build_ebcdic_table();
}
