// Field input: the user overtypes a caller-owned buffer of fixed length shown on
// the screen; each key is classified by field_key and acted on by field_input.
#include "screen/field.h"

#include <cstring>

#include "platform/backend.h"
#include "screen/char_class.h"
#include "screen/clock.h"
#include "screen/keyboard.h"
#include "screen/prompts.h"
#include "screen/rendition_roles.h"
#include "screen/screen.h"

namespace {

constexpr int16_t kMessageWidth = 27;  // "Improper keystroke " ">Error!<"

size_t template_length(const char* field_template) {
    return field_template ? std::strlen(field_template) : 0;
}

bool fixed_position(const char* field_template, int16_t position) {
    return position >= 0 && static_cast<size_t>(position) < template_length(field_template) &&
           field_template[position] != ' ';
}

void skip_fixed_positions(int16_t& position, int16_t length, const char* field_template) {
    while (position < length && fixed_position(field_template, position)) ++position;
}

// One position left, stepping over one fixed template position.
void move_left(int16_t& position, const char* field_template) {
    if (position > 0) --position;
    if (position > 0 && fixed_position(field_template, position)) --position;
}

// A field of any characters: FIELD_ANY, and every type the table does not name.
bool takes_any_character(int16_t type) {
    return type < FIELD_ALPHA || type > FIELD_DECIMAL;
}

bool accepted_by_type(uint8_t key, int16_t type) {
    switch (type) {
        case FIELD_ALPHA:
            return is_alpha(key);
        case FIELD_UPPER:
            return is_upper(key);
        case FIELD_LOWER:
            return is_lower(key);
        case FIELD_DIGITS:
            return is_digit(key);
        case FIELD_ALNUM:
            return is_alnum(key);
        case FIELD_PRINTABLE:
            return is_printable(key);
        case FIELD_HEX:
            return is_hex_digit(key);
        case FIELD_YESNO:
            return key == 'Y' || key == 'y' || key == 'N' || key == 'n';
        case FIELD_DECIMAL:
            return is_digit(key) || is_blank(key) || key == '.';
        default:
            return !is_control(key);
    }
}

// Each byte of the field takes exactly one cell, whatever its value, so that the
// cursor always stands on the character it edits; chars (when given) say which
// character beyond ASCII the cell shows.
void show_field(const char* buffer, int16_t length, const char32_t* chars) {
    for (int16_t i = 0; i < length; ++i)
        put_wide_char(static_cast<uint8_t>(buffer[i]), chars && chars[i] >= 0x80 ? chars[i] : 0);
}

void show_improper_message(ScreenPos message, Rendition highlight) {
    save_cursor();
    set_cursor(message);
    set_rendition_pair(RENDITION_NORMAL, rendition_for(BACKGROUND));
    set_rendition(rendition_for(ERROR_MESSAGE));
    put_string("Improper keystroke ");
    set_rendition(RENDITION_BLINK);
    put_string(">Error!<");
    set_rendition(highlight);
    restore_cursor();
    beep(1);
}

void erase_improper_message(ScreenPos message, Rendition highlight) {
    set_rendition_pair(RENDITION_NORMAL, rendition_for(BACKGROUND));
    save_cursor();
    set_cursor(message);
    // Intended: see docs/quirks.md, "The blank that erases the field message".
    for (int16_t i = 0; i < kMessageWidth; ++i) screen_printf("%1c", clock_state.date_text[0]);
    restore_cursor();
    set_rendition(highlight);
}

// Del (pull_left) moves the characters after the cursor one free position left
// and blanks the last free position; Ctrl-K blanks every free position from the
// cursor on. Fixed template positions keep their characters. The changed part is
// shown again as typed characters are.
void erase_in_field(char* buffer, char32_t* chars, int16_t row, int16_t col, int16_t length,
                    Rendition highlight, int16_t position, const char* field_template,
                    bool pull_left) {
    int16_t last_free = -1;
    for (int16_t i = position; i < length; ++i) {
        if (fixed_position(field_template, i)) continue;
        if (!pull_left) {
            buffer[i] = ' ';
            if (chars) chars[i] = ' ';
        } else if (last_free >= 0) {
            buffer[last_free] = buffer[i];
            if (chars) chars[last_free] = chars[i];
        }
        last_free = i;
    }
    if (pull_left && last_free >= 0) {
        buffer[last_free] = ' ';
        if (chars) chars[last_free] = ' ';
    }
    if (highlight == RENDITION_HIDDEN) {
        set_rendition_pair(RENDITION_NORMAL, rendition_for(BACKGROUND));
    } else {
        set_rendition(rendition_for(FIELD));
    }
    set_rendition(highlight);
    set_cursor({row, static_cast<int16_t>(col + position)});
    show_field(buffer + position, static_cast<int16_t>(length - position),
               chars ? chars + position : nullptr);
}

// The point typed at position p: the integer part is right-aligned before the
// point's place, the decimals become "00", and the cursor goes to the point.
// Part of the screen toolkit (FIELD_DECIMAL); no screen uses it yet.
void align_decimal(char* buffer, int16_t row, int16_t col, int16_t length, Rendition highlight,
                   int16_t& position) {
    const int16_t point = static_cast<int16_t>(length - 3);
    const int16_t typed = position;
    std::memmove(buffer + point - typed, buffer, static_cast<size_t>(typed));
    std::memset(buffer, ' ', static_cast<size_t>(point - typed));
    buffer[point] = '.';
    buffer[point + 1] = '0';
    buffer[point + 2] = '0';
    if (buffer[point - 1] == ' ') buffer[point - 1] = '0';
    set_cursor({row, col});
    if (highlight != RENDITION_HIDDEN) show_field(buffer, length, nullptr);
    position = point;
    set_cursor({row, static_cast<int16_t>(col + position)});
}

}  // namespace

void field_key(int16_t& key, int16_t& position, int16_t& state, const FieldSpec& field) {
    const int16_t type = field.type;
    const int16_t length = field.length;
    const char* const field_template = field.field_template;
    if (key >= extended_key(0)) {
        const KeyCode extended = key;
        if (extended == KEY_LEFT) {
            move_left(position, field_template);
            state = KEY_MOVED;
        } else if (extended == KEY_RIGHT) {
            if (position < length - 1) ++position;
            state = KEY_MOVED;
        } else if (extended == KEY_DEL && takes_any_character(type)) {
            state = KEY_DELETE;
        } else {
            state = KEY_END_EXTENDED;
        }
        if (!field.extended_exit) {
            if (state == KEY_END_EXTENDED) state = KEY_IMPROPER;
            if (extended == KEY_END_KEY) {
                position = static_cast<int16_t>(length - 1);
                state = KEY_MOVED;
            } else if (extended == KEY_HOME || extended == KEY_SHIFT_TAB) {
                position = 0;
                state = KEY_MOVED;
            }
        }
        return;
    }
    const uint8_t byte = static_cast<uint8_t>(key);
    if (is_control(byte)) {
        switch (byte) {
            case KEY_ENTER:
            case KEY_ESC:
                state = KEY_END;
                break;
            case KEY_TAB:
                if (field.extended_exit) {
                    state = KEY_END;
                } else {
                    position = static_cast<int16_t>(length - 1);
                    state = KEY_MOVED;
                }
                break;
            case KEY_BACKSPACE:
                // Intended: see docs/quirks.md, "Backspace erases nothing".
                move_left(position, field_template);
                state = KEY_MOVED;
                break;
            case KEY_CTRL_Z:
                position = static_cast<int16_t>(length - 1);
                state = KEY_MOVED;
                break;
            case KEY_CTRL_K:
                state = takes_any_character(type) ? KEY_CLEAR_TO_END : KEY_IMPROPER;
                break;
            default: {
                // A control key that the caller lets end the field (Ctrl-R on the
                // main screen) ends it; any other is improper.
                const char* exits = field.exit_chars;
                state = exits && std::strchr(exits, byte) ? KEY_END : KEY_IMPROPER;
                break;
            }
        }
        return;
    }
    if (state == KEY_ACCEPT && !accepted_by_type(byte, type)) {
        const char* exits = field.exit_chars;
        state = exits && std::strchr(exits, byte) ? KEY_END : KEY_IMPROPER;
    }
    if (type == FIELD_YESNO && state == KEY_ACCEPT && is_lower(byte)) {
        key = static_cast<int16_t>(byte - 32);
    }
}

KeyCode field_input(const FieldSpec& requested) {
    FieldSpec field = requested;
    ScreenPos& at = field.at;
    if (at.col > WHOLE_SCREEN.right || at.col < WHOLE_SCREEN.left) at.col = WHOLE_SCREEN.left;
    if (at.row > WHOLE_SCREEN.bottom || at.row < WHOLE_SCREEN.top) at.row = WHOLE_SCREEN.top;
    if (at.col + field.length > WHOLE_SCREEN.right)
        field.length = static_cast<int16_t>(WHOLE_SCREEN.right + 1 - at.col);
    char* const buffer = field.buffer;
    const int16_t row = at.row, col = at.col, length = field.length;
    const int16_t type = field.type;
    const Rendition highlight = field.highlight;
    const char* const field_template = field.field_template;

    char32_t* const chars = takes_any_character(type) ? field.chars : nullptr;
    const size_t fixed_count = template_length(field_template);
    for (int16_t i = 0; i < length && static_cast<size_t>(i) < fixed_count; ++i) {
        if (field_template[i] != ' ') buffer[i] = field_template[i];
        if (field_template[i] != ' ' && chars) chars[i] = static_cast<uint8_t>(field_template[i]);
    }

    set_cursor({row, col});
    set_rendition_pair(rendition_for(FIELD), highlight);
    show_field(buffer, length, chars);
    set_cursor({row, col});

    int16_t position = 0;
    int16_t state = KEY_ACCEPT;
    int16_t key = 0;
    skip_fixed_positions(position, length, field_template);
    while (position < length) {
        cursor_control(field.cursor_shape);
        set_cursor({row, static_cast<int16_t>(col + position)});
        const platform::Key pressed = wait_key_press(true);
        key = key_code(pressed);
        if (state == KEY_IMPROPER) {
            erase_improper_message(field.message, highlight);
            state = KEY_ACCEPT;
        }
        // A character beyond ASCII, taken as itself: its byte may look like a
        // control to the PC's classes.
        const char32_t typed = chars ? pressed.typed : 0;
        if (typed != 0) {
            chars[position] = typed;
            if (key == platform::kTypedBeyondPc) key = '?';
        } else {
            field_key(key, position, state, field);
            if (chars && state == KEY_ACCEPT) chars[position] = static_cast<uint8_t>(key);
        }
        if (type == FIELD_DECIMAL && state == KEY_ACCEPT && key == '.' && position < length - 3) {
            align_decimal(buffer, row, col, length, highlight, position);
        }
        if (state == KEY_DELETE || state == KEY_CLEAR_TO_END) {
            erase_in_field(buffer, chars, row, col, length, highlight, position, field_template,
                           state == KEY_DELETE);
            state = KEY_MOVED;
        }
        if (state == KEY_ACCEPT) {
            buffer[position] = static_cast<char>(key);
            if (highlight == RENDITION_HIDDEN) {
                set_rendition_pair(RENDITION_NORMAL, rendition_for(BACKGROUND));
            } else {
                set_rendition(rendition_for(FIELD));
            }
            set_rendition(highlight);
            put_wide_char(static_cast<uint8_t>(key), typed);
            ++position;
        }
        if (state == KEY_END || state == KEY_END_EXTENDED) break;
        if (state == KEY_MOVED) state = KEY_ACCEPT;
        if (state == KEY_IMPROPER) show_improper_message(field.message, highlight);
        if (!field.exit_when_full && position > length - 1) {
            position = static_cast<int16_t>(length - 1);
        }
        skip_fixed_positions(position, length, field_template);
    }

    set_rendition_pair(RENDITION_NORMAL, rendition_for(BACKGROUND));
    set_rendition(rendition_for(FIELD));
    set_cursor({row, col});
    if (highlight != RENDITION_HIDDEN) show_field(buffer, length, chars);

    const KeyCode result = state == KEY_END || state == KEY_END_EXTENDED ? key : KEY_FIELD_FULL;
    cursor_control(CURSOR_UNDERLINE);
    return result;
}
