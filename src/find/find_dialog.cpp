// F5 and /: the find dialog. The pattern field takes hex bytes or text (Tab
// switches), Up and Down choose the direction, Enter searches, Esc cancels.
// F6 and n, Shift-F6 and N: the last pattern again, forward or backward.
#include <cstdio>
#include <cstring>

#include "find/find_keys.h"
#include "find/find_search.h"
#include "find/find_state.h"
#include "model/charset.h"
#include "model/no_code_hint.h"
#include "screen/dialog_box.h"
#include "screen/field.h"
#include "screen/outer_line.h"
#include "screen/prompts.h"
#include "screen/rect.h"
#include "screen/rendition_roles.h"
#include "screen/screen.h"
#include "screen/screen_layout.h"
#include "screen/settings.h"
#include "screen/text_chars.h"

namespace {

constexpr int16_t kPromptCol = FIND_DIALOG.prompt_col, kFieldCol = FIND_DIALOG.field_col;
constexpr int16_t kPatternRow = FIND_DIALOG.pattern_row, kDirectionRow = FIND_DIALOG.direction_row;
constexpr int16_t kKeysRow = FIND_DIALOG.keys_row, kHintRow = FIND_DIALOG.hint_row;
constexpr int kHintWidth = FIND_DIALOG.box.right - kPromptCol;

void put_at(int16_t row, int16_t col, const char* text) {
    set_cursor({row, col});
    put_string(text);
}

// Pads with blanks and cuts at kHintWidth, so that a short text wipes all of a longer one before
// it and a long one stays within the width.
void put_padded(int16_t row, const char* text) {
    set_cursor({row, kPromptCol});
    screen_printf("%-*.*s", kHintWidth, kHintWidth, text);
}

// Draws from find_state, so it must run again after a change of mode or direction. It rewrites the
// hint row too, which takes away a refusal shown there.
void draw_prompts() {
    const FindState& f = find_state;
    set_rendition_pair(RENDITION_NORMAL, rendition_for(BACKGROUND));
    set_rendition(rendition_for(DIALOG_PROMPT));
    put_at(kPatternRow, kPromptCol, f.text_mode ? "Find text       :" : "Find hex bytes  :");
    put_at(kDirectionRow, kPromptCol, "Direction       :");
    set_rendition_pair(RENDITION_NORMAL, rendition_for(BACKGROUND));
    set_rendition_pair(rendition_for(FIELD), RENDITION_BRIGHT);
    // The blank after forward makes both words eight columns wide, so that no letter of backward
    // is left behind.
    put_at(kDirectionRow, kFieldCol,
           f.direction == FindDirection::Forward ? "forward " : "backward");
    set_rendition_pair(RENDITION_NORMAL, rendition_for(DIALOG_TEXT));
    put_padded(kKeysRow, "Tab hex/text  Up/Down direction  Enter find  Esc cancel");
    if (!f.text_mode) {
        put_padded(kHintRow, "?? is any byte, ? any nibble, as in C1 ?? F?");
    } else if (charset.char_mode == CharMode::Ebcdic) {
        put_padded(kHintRow, "The text is coded as EBCDIC");
    } else if (charset.ascii_charset[0] == '\0') {
        put_padded(kHintRow, "The text is coded as ASCII");
    } else {
        char hint[64];
        std::snprintf(hint, sizeof hint, "The text is coded as %s", charset.ascii_charset);
        put_padded(kHintRow, hint);
    }
    set_rendition_pair(RENDITION_NORMAL, rendition_for(BACKGROUND));
}

// Covers the hint until draw_prompts next writes that row.
void show_refusal(const char* text) {
    beep(1);
    set_rendition_pair(rendition_for(ERROR_MESSAGE), RENDITION_BLINK);
    set_cursor({kHintRow, kPromptCol});
    put_utf8_padded(text, kHintWidth);
    set_rendition_pair(RENDITION_NORMAL, rendition_for(BACKGROUND));
}

// The text field's characters follow what hex mode typed over their stand-ins.
void sync_pattern_chars() {
    FindState& f = find_state;
    for (int i = 0; i < FIND_FIELD_LEN; ++i)
        if (stand_in_byte(f.pattern_chars[i]) != static_cast<uint8_t>(f.pattern_text[i]))
            f.pattern_chars[i] = static_cast<uint8_t>(f.pattern_text[i]);
}

// The pattern of the field as it stands; a refusal's text into refusal.
PatternStatus field_pattern(FindPattern& p, char* refusal, int cap) {
    FindState& f = find_state;
    if (!f.text_mode) {
        const PatternStatus s = parse_hex_pattern(f.pattern_text, FIND_FIELD_LEN, p);
        std::snprintf(refusal, static_cast<size_t>(cap), "%s", pattern_status_text(s));
        return s;
    }
    char32_t lacking = 0;
    const PatternStatus s =
        parse_text_chars(f.pattern_chars, FIND_FIELD_LEN, charset.char_mode, p, &lacking);
    // A character named in lacking gets a text of its own; NoCode with lacking still 0 goes on to
    // the general wording.
    if (s == PatternStatus::NoCode && lacking != 0) {
        no_code_text(lacking, charset.char_mode, refusal, cap);
    } else {
        // The dialog keeps its words; the line below a classic screen names
        // the character and the way to a national code page.
        const char32_t missing = s == PatternStatus::NoCode && charset.code_page[0] == '\0'
                                     ? built_in_lacking(f.pattern_chars, FIND_FIELD_LEN)
                                     : 0;
        if (missing != 0) {
            char hint[128];
            built_in_no_code_text(missing, hint, sizeof hint);
            show_outer_line_message(hint);
        }
        std::snprintf(refusal, static_cast<size_t>(cap), "%s", pattern_status_text(s));
    }
    return s;
}

// Runs the dialog until a pattern is accepted (true) or Esc (false).
bool ask_pattern() {
    // Tab and the arrows change find_state at once, so Esc does not take them back; pattern and
    // have_pattern change only when the pattern parses on Enter. A break redraws the prompts below
    // the switch, a continue goes straight back to the field.
    FindState& f = find_state;
    for (;;) {
        // Built anew each turn, since Tab changes the type and whether chars is passed; both modes
        // edit the same pattern_text.
        FieldSpec field;
        field.buffer = f.pattern_text;
        field.at = {kPatternRow, kFieldCol};
        field.message = MAIN_SCREEN.message;
        field.length = FIND_FIELD_LEN;
        field.type = f.text_mode ? FIELD_ANY : FIELD_PRINTABLE;
        field.extended_exit = true;
        if (f.text_mode) {
            sync_pattern_chars();
            field.chars = f.pattern_chars;
        }
        const KeyCode key = field_input(field);
        switch (key) {
            case KEY_ESC:
                return false;
            case KEY_TAB:
                f.text_mode = !f.text_mode;
                break;
            case KEY_UP:
                f.direction = FindDirection::Backward;
                break;
            case KEY_DOWN:
                f.direction = FindDirection::Forward;
                break;
            case KEY_ENTER: {
                // Parsed into a local first: a refused entry leaves the last accepted pattern in
                // place for find_again.
                FindPattern p;
                char refusal[96];
                const PatternStatus s = field_pattern(p, refusal, sizeof refusal);
                if (s == PatternStatus::Ok) {
                    f.pattern = p;
                    f.have_pattern = true;
                    return true;
                }
                // The redraw comes first because it writes the hint row, which the refusal then
                // covers; the continue skips the redraw below, which would wipe it.
                draw_prompts();
                show_refusal(refusal);
                continue;
            }
            default:
                beep(1);
                continue;
        }
        draw_prompts();
    }
}

}  // namespace

// The box is taken down before the search runs, so whatever run_find shows is drawn on the
// restored screen. Esc gives an empty FeatureOutcome, with no search made.
FeatureOutcome find_dialog(const Sector& shown) {
    open_dialog_box(FIND_DIALOG.box);
    draw_prompts();
    const bool accepted = ask_pattern();
    restore_rect(RECT_SAVED_PLACE);
    if (!accepted) return {};
    return run_find(shown, find_state.direction);
}

// Without an accepted pattern, the key's direction becomes the dialog's preset, which Up and Down
// may still change. With one, direction is only handed to run_find, and the dialog's own setting
// is not written here.
FeatureOutcome find_again(const Sector& shown, FindDirection direction) {
    if (!find_state.have_pattern) {
        find_state.direction = direction;
        return find_dialog(shown);
    }
    return run_find(shown, direction);
}
