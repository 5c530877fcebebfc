/*
 * Keeps two texts in the shared outer_line, the keys and a message, and draws one of them: the
 * message whenever it is not empty, else the keys. The setters store first and then redraw from
 * that state, so keys set under a message appear once it is cleared.
 */
#include "screen/outer_line.h"

#include <cstdio>
#include <cstring>

#include "screen/outer_draw.h"
#include "screen/screen_layout.h"

namespace {

void copy_text(OuterLineText& to, const char* text) {
    std::snprintf(to.text, sizeof to.text, "%s", text);
}

// The length of text's first whole items that fit width columns.
int fitting_length(const char* text, int width) {
    const int len = static_cast<int>(std::strlen(text));
    if (len <= width) return len;
    int fit = 0;
    // A gap starting exactly at width still counts, as the item before it just fits. For "F1 Help
    // F2 Save  F3 Quit", width 16 gives 16 and width 15 gives 7. With no gap found, the text is
    // cut at width.
    for (int i = 0; i + 1 < len && i <= width; ++i)
        if (text[i] == ' ' && text[i + 1] == ' ') fit = i;
    return fit > 0 ? fit : width;
}

}  // namespace

OuterLineText outer_line_keys() {
    return outer_line.keys;
}

void set_outer_line_keys(const char* text) {
    if (std::strcmp(outer_line.keys.text, text) == 0) return;
    copy_text(outer_line.keys, text);
    if (outer_line.message.text[0] == '\0') draw_outer_line();
}

void show_outer_line_message(const char* text) {
    copy_text(outer_line.message, text);
    draw_outer_line();
}

void clear_outer_line_message() {
    if (outer_line.message.text[0] == '\0') return;
    outer_line.message.text[0] = '\0';
    draw_outer_line();
}

void draw_outer_line() {
    const int16_t row = OUTER.line_row;
    const int16_t last = static_cast<int16_t>(outer_cols());
    // The row is blanked first because outer_put_text writes only the text's own cells, and the
    // tail of a longer earlier text would stay.
    outer_clear({row, WHOLE_SCREEN.left, row, last});
    const bool message = outer_line.message.text[0] != '\0';
    const char* text = message ? outer_line.message.text : outer_line.keys.text;
    char shown[platform::kMaxCols + 1];
    const int width = last - OUTER.line_text.col + 1;
    std::snprintf(shown, sizeof shown, "%.*s", fitting_length(text, width), text);
    outer_put_text(OUTER.line_text, shown, outer_attribute(message ? STATUS_LINE : MENU_TEXT),
                   last);
}
