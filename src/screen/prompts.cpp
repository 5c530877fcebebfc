// The beep, the error message and the letter prompt on line 25.
#include "screen/prompts.h"

#include <cstdio>
#include <cstring>

#include "platform/backend.h"
#include "platform/video.h"
#include "screen/keyboard.h"
#include "screen/rendition_roles.h"
#include "screen/screen.h"

namespace {

constexpr char kLetterPrompt[] = "PRESS ANY LETTER TO CONTINUE ";

// Unattended runs: the line the cursor stands on (the message just written) goes
// to the back-end's report, leading and trailing blanks cut; bytes other than printable
// ASCII are shown as '.' so that no control byte reaches the output.
void report_cursor_line() {
    char line[platform::kCols + 1];
    const platform::Cell* cells = platform::video().cells[screen.cur_row % platform::kRows];
    int len = 0;
    for (int c = 0; c < platform::kCols; ++c) {
        const uint8_t ch = cells[c].ch;
        line[c] = (ch >= 0x20 && ch < 0x7F) ? static_cast<char>(ch) : '.';
        if (ch != ' ') len = c + 1;
    }
    line[len] = '\0';
    int start = 0;
    while (line[start] == ' ') ++start;
    platform::backend().report(line + start);
}

}  // namespace

void beep(int16_t n) {
    for (int16_t i = 0; i < n; ++i) platform::backend().bell();
}

void show_error_message(ScreenPos at, const char* text, Rendition effect) {
    beep(1);
    set_rendition_pair(rendition_for(ERROR_MESSAGE), effect);
    // A text longer than the area starts as far left as it needs to end in the
    // row's last column.
    const int len = static_cast<int>(std::strlen(text));
    int col = at.col;
    if (col + len - 1 > platform::kCols)
        col = len < platform::kCols ? platform::kCols - len + 1 : 1;
    set_cursor({at.row, static_cast<int16_t>(col)});
    put_string(text);
    set_rendition(RENDITION_NORMAL);
}

void press_any_letter(const char* unattended_line) {
    platform::Backend& keyboard = platform::backend();
    if (keyboard.unattended()) {
        if (unattended_line != nullptr)
            keyboard.report(unattended_line);
        else
            report_cursor_line();
        return;
    }
    save_attribute();
    cursor_control(CURSOR_OFF);
    set_cursor(LETTER_PROMPT_PLACE);
    set_rendition(rendition_for(LETTER_PROMPT));
    put_string(kLetterPrompt);

    wait_key_press(false);

    set_rendition_pair(RENDITION_NORMAL, rendition_for(BACKGROUND));
    set_cursor(LETTER_PROMPT_PLACE);
    screen_printf("%*s", static_cast<int>(sizeof kLetterPrompt - 1), "");
    restore_attribute();
}
