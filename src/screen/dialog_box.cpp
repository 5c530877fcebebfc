/*
 * Draws a framed box over saved cells; opening another before restore_rect loses the first save.
 */
#include "screen/dialog_box.h"

#include "screen/rect.h"
#include "screen/screen.h"
#include "screen/settings.h"

void open_dialog_box(int16_t top, int16_t left, int16_t bottom, int16_t right) {
    // Runs before clear_window, or restore_rect would bring back the cleared cells.
    save_rect(top, left, bottom, right);
    clear_window(top, left, bottom, right);
    set_rendition_pair(RENDITION_NORMAL, settings.frame_rendition);
    draw_box(top, left, bottom, right);
    set_rendition_pair(RENDITION_NORMAL, settings.background_rendition);
}
