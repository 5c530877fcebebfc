// The help window of the main screen. Its lines come from the key tables
// (main_screen_keys.h, made by docs/gen_docs.sh), so it lists every key the
// tables list. When they take more lines than the screen holds, PgDn and PgUp
// page through them; any other key gives the screen back.
#include "help/keys_help.h"

#include <cstdint>

#include "main_screen_keys.h"
#include "screen/field.h"
#include "screen/keyboard.h"
#include "screen/rect.h"
#include "screen/rendition_roles.h"
#include "screen/screen.h"
#include "screen/screen_layout.h"
#include "screen/settings.h"

namespace {

constexpr int16_t kLines = sizeof kMainScreenKeys / sizeof kMainScreenKeys[0];
constexpr ScreenBox kArea = HELP_WINDOW.area;
constexpr int16_t kRows = kArea.bottom - kArea.top + 1;
constexpr int16_t kPageLines = kLines < kRows - 2 ? kLines : kRows - 2;
constexpr int16_t kPages = (kLines + kPageLines - 1) / kPageLines;
constexpr int16_t kTop = kArea.top + (kRows - (kPageLines + 2)) / 2;
constexpr int16_t kBottom = kTop + kPageLines + 1;
constexpr ScreenBox kBox{kTop, kArea.left, kBottom, kArea.right};
constexpr int16_t kTextCol = HELP_WINDOW.text_col;

void draw_page(int16_t page) {
    clear_window(kBox);
    set_rendition_pair(RENDITION_NORMAL, rendition_for(FRAME));
    draw_box(kBox);
    set_cursor({kTop, kTextCol});
    screen_printf(" Keys: %s ", kMainScreenKeysTitle);
    set_cursor({kBottom, kTextCol});
    if (kPages == 1) {
        put_string(" Any key returns ");
    } else {
        screen_printf(" Page %d of %d: PgDn, PgUp; any other key returns ", page + 1, kPages);
    }
    set_rendition_pair(RENDITION_NORMAL, rendition_for(DIALOG_TEXT));
    for (int16_t i = 0; i < kPageLines && page * kPageLines + i < kLines; ++i) {
        set_cursor({static_cast<int16_t>(kTop + 1 + i), kTextCol});
        put_string(kMainScreenKeys[page * kPageLines + i]);
    }
    set_rendition_pair(RENDITION_NORMAL, rendition_for(BACKGROUND));
}

}  // namespace

void show_keys_help() {
    save_rect(kArea);
    const uint16_t shape = cursor_control(CURSOR_READ_SHAPE);
    cursor_control(CURSOR_OFF);
    int16_t page = 0;
    for (;;) {
        draw_page(page);
        const KeyCode key = read_key_code();
        if (kPages > 1 && key == KEY_PGDN && page + 1 < kPages) {
            ++page;
        } else if (kPages > 1 && key == KEY_PGUP && page > 0) {
            --page;
        } else if (kPages == 1 || (key != KEY_PGDN && key != KEY_PGUP)) {
            break;
        }
    }
    restore_rect(RECT_SAVED_PLACE);
    cursor_control(CURSOR_SET_SHAPE, shape);
}
