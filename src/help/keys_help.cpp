// The help window of the main screen. Its keys and their short texts come
// from the key tables (main_screen_keys.h, made by docs/gen_docs.sh), so it
// lists every key the tables list, one line each, in columns filled from the
// top down. Keys that take more lines than the screen holds are paged with
// PgDn and PgUp; any other key gives the screen back.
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

constexpr int16_t kKeys = sizeof kMainScreenKeys / sizeof kMainScreenKeys[0];
constexpr ScreenBox kArea = HELP_WINDOW.area;
constexpr int16_t kRows = kArea.bottom - kArea.top + 1;
constexpr int16_t kColumns = HELP_WINDOW.columns;
constexpr int16_t kRowsNeeded = (kKeys + kColumns - 1) / kColumns;
constexpr int16_t kPageRows = kRowsNeeded < kRows - 2 ? kRowsNeeded : kRows - 2;
constexpr int16_t kPageKeys = kPageRows * kColumns;
constexpr int16_t kPages = (kKeys + kPageKeys - 1) / kPageKeys;
constexpr int16_t kTop = kArea.top + (kRows - (kPageRows + 2)) / 2;
constexpr int16_t kBottom = kTop + kPageRows + 1;
constexpr ScreenBox kBox{kTop, kArea.left, kBottom, kArea.right};
constexpr int16_t kTextCol = HELP_WINDOW.text_col;

constexpr int text_length(const char* s) {
    int n = 0;
    while (s[n] != '\0') ++n;
    return n;
}

// Where the text of a key starts within its line.
constexpr int text_offset(const MainScreenKey& k) {
    const int key = text_length(k.key);
    return key < HELP_WINDOW.key_width ? HELP_WINDOW.key_width : key + 1;
}

// Every line leaves a blank before the next column, and the last column ends
// inside the frame.
constexpr bool every_line_fits() {
    for (const MainScreenKey& k : kMainScreenKeys)
        if (text_offset(k) + text_length(k.text) > HELP_WINDOW.column_width - 1) return false;
    return kTextCol + kColumns * HELP_WINDOW.column_width - 1 <= kArea.right;
}
static_assert(every_line_fits(), "a help window text of docs/keys/10-*.tsv is too long");

void draw_key(int16_t row, int16_t col, const MainScreenKey& k) {
    set_cursor({row, col});
    set_rendition_pair(RENDITION_NORMAL, rendition_for(DIALOG_PROMPT));
    put_string(k.key);
    set_cursor({row, static_cast<int16_t>(col + text_offset(k))});
    set_rendition_pair(RENDITION_NORMAL, rendition_for(DIALOG_TEXT));
    put_string(k.text);
}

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
    for (int16_t i = 0; i < kPageKeys && page * kPageKeys + i < kKeys; ++i) {
        const auto row = static_cast<int16_t>(kTop + 1 + i % kPageRows);
        const auto col = static_cast<int16_t>(kTextCol + i / kPageRows * HELP_WINDOW.column_width);
        draw_key(row, col, kMainScreenKeys[page * kPageKeys + i]);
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
