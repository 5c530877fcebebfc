/*
 * Opens an empty framed box, saving the cells under it first because clearing would lose them.
 */
#include "screen/dialog_box.h"

#include "screen/rect.h"
#include "screen/screen.h"
#include "screen/settings.h"

void open_dialog_box(ScreenBox box) {
    save_rect(box);
    clear_window(box);
    set_rendition_pair(RENDITION_NORMAL, settings.frame_rendition);
    draw_box(box);
    set_rendition_pair(RENDITION_NORMAL, settings.background_rendition);
}
