// Where every screen puts what it draws, in the 1-based rows and columns that
// set_cursor takes: the one place that decides a screen's rows and columns.
// The rooms that draw ask here and count no rows of their own; the numbers of
// a text (its length, a field's width) stay with the text.
//
// The values are those of the 80 x 25 screen. An 80 x 24 terminal shows the
// same screen, its last row (the letter prompt, the messages below the menu)
// in place of row 24 while that holds text: the terminal back-end decides
// that from its own last video row. A screen of another size gets its own
// values of these structs here, chosen by its size; each screen's struct is
// the unit that such a choice hands out.
#pragma once
#include <cstdint>

#include "platform/video.h"

// A place on the screen.
struct ScreenPos {
    int16_t row;
    int16_t col;
};

// A rectangle of the screen, its edges included.
struct ScreenBox {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

// The place rows rows below at.
constexpr ScreenPos below(ScreenPos at, int rows) {
    return {static_cast<int16_t>(at.row + rows), at.col};
}

// The whole screen, and its last row, where the letter prompt stands on every
// screen.
constexpr ScreenBox WHOLE_SCREEN{1, 1, platform::kRows, platform::kCols};
constexpr int16_t PROMPT_ROW = WHOLE_SCREEN.bottom;
constexpr ScreenPos LETTER_PROMPT_PLACE{PROMPT_ROW, 26};
// The message place of a screen without a status line: the top row's right part.
constexpr ScreenPos TOP_MESSAGE{1, 54};

// The main screen: the dump at the top, the status line, the menu box.
struct MainScreenLayout {
    int16_t dump_header_row;  // the dump's header line
    int16_t dump_first_row;   // the dump's first line of bytes
    ScreenPos sector_field;   // the sector number, over the first line's offset
    int16_t status_row;       // the file's name, the mode and the marks
    ScreenPos status_text;    // where the status line's text starts
    ScreenPos message;        // the message area, on the status line
    ScreenPos message_line;   // a message that takes the status line's whole width
    int16_t marks_first_col;  // the status marks (READ-ONLY, NO UNDO), one blank after the mode
    int16_t marks_last_col;
    ScreenBox menu;             // the menu box, where the pop-ups over it stand too
    int16_t menu_lines[3];      // the columns of the menu's separator lines
    int16_t menu_text_row;      // the first of each column's three rows of texts
    int16_t menu_text_cols[4];  // the columns of the menu's four columns of texts
    // The rows the browser owns below the dump: the status line and the menu,
    // drawn again after another room drew over them.
    int16_t owned_first_row;
    int16_t owned_last_row;
    // The menu with the message row above it, saved by a pop-up over the menu
    // that writes its messages there.
    ScreenBox menu_with_message;
};
constexpr MainScreenLayout MAIN_SCREEN{
    .dump_header_row = 1,
    .dump_first_row = 3,
    .sector_field = {3, 1},
    .status_row = 19,
    .status_text = {19, 3},
    .message = {19, 54},
    .message_line = {19, 1},
    .marks_first_col = 61,
    .marks_last_col = 80,
    .menu = {20, 1, 24, 80},
    .menu_lines = {30, 50, 66},
    .menu_text_row = 21,
    .menu_text_cols = {3, 32, 52, 68},
    .owned_first_row = 19,
    .owned_last_row = 24,
    .menu_with_message = {19, 1, 24, 80},
};

// The compare's line on the main screen, in the blank row between the dump's
// header and its bytes: OTHER's name, which file is longer, which file's bytes
// the dump shows. Its mark on the status line stands among the marks.
struct CompareLayout {
    ScreenPos info;  // the line's first cell
    int16_t info_last_col;
};
constexpr CompareLayout COMPARE_SCREEN{
    .info = {2, 3},
    .info_last_col = 80,
};

// The editor's menu, in the main screen's menu box.
struct EditorLayout {
    ScreenBox menu;
    int16_t menu_lines[2];
    ScreenPos next_row_key;  // the Enter key's text, first of three rows down
    ScreenPos save_key;
    ScreenPos esc_key;
    ScreenPos message;  // the write-back's result
};
constexpr EditorLayout EDITOR{
    .menu = MAIN_SCREEN.menu,
    .menu_lines = {30, 50},
    .next_row_key = {21, 3},
    .save_key = {22, 32},
    .esc_key = {21, 65},
    .message = MAIN_SCREEN.message,
};

// The printer's fault dialog over the menu box: the menu's rows are drawn over,
// the cells inside the frame cleared.
struct FaultDialogLayout {
    int16_t first_row;
    int16_t last_row;
    ScreenBox cleared;
    ScreenPos fault;    // the printer's message
    ScreenPos choices;  // the first of three rows of what the user may do
};
constexpr FaultDialogLayout FAULT_DIALOG{
    .first_row = MAIN_SCREEN.menu.top,
    .last_row = MAIN_SCREEN.menu.bottom,
    .cleared = {20, 2, 24, 78},
    .fault = {22, 15},
    .choices = {21, 42},
};

// The file prompt, over the whole screen.
struct FilePromptLayout {
    ScreenPos prompt;
    ScreenPos name_field;
    ScreenPos message;  // the field's message
    ScreenPos refusal;  // a name that does not start in the first position
};
constexpr FilePromptLayout FILE_PROMPT{
    .prompt = {10, 10},
    .name_field = {10, 43},
    .message = TOP_MESSAGE,
    .refusal = {12, 20},
};

// Start-up: the open's errors, and the cursor the program leaves at its end.
struct StartupLayout {
    ScreenPos open_error;
    ScreenPos last_cursor;
};
constexpr StartupLayout STARTUP{
    .open_error = {12, 20},
    .last_cursor = {PROMPT_ROW, 1},
};

// The keyed lookup's pop-up over the menu: the prompt and the key's field,
// which ends at last_col at the latest.
struct KeyedPopupLayout {
    ScreenBox box;
    ScreenBox saved;
    ScreenPos prompt;
    int16_t field_col;
    int16_t last_col;
};
constexpr KeyedPopupLayout KEYED_POPUP{
    .box = MAIN_SCREEN.menu,
    .saved = MAIN_SCREEN.menu_with_message,
    .prompt = {22, 11},
    .field_col = 50,
    .last_col = 80,
};

// Undo's window over the menu: three rows of text, naming the file the
// write-back was journaled for.
struct UndoWindowLayout {
    ScreenBox box;
    ScreenBox saved;
    ScreenPos text;  // the first of the three rows
    int16_t path_columns;
    ScreenPos question;  // the question and the outcome
};
constexpr UndoWindowLayout UNDO_WINDOW{
    .box = MAIN_SCREEN.menu,
    .saved = MAIN_SCREEN.menu_with_message,
    .text = {21, 3},
    .path_columns = 76,  // columns 3 to 78, a blank before the frame
    .question = MAIN_SCREEN.message,
};

// The inspector's window over the dump, of rows rows: at the top of the
// screen, or from low_top (above the letter prompt) while the byte's line
// is among the top rows. The columns of its values: the integers of eight and
// sixteen bits and of 32 bits side by side, the heading of the Unix times at
// the right over them, the text, ASCII and the short IBM float on the last row.
struct InspectWindowLayout {
    int16_t rows;
    int16_t high_top;
    int16_t low_top;
    int16_t left;
    int16_t right;
    int16_t text_col;
    int16_t right_col;  // the Unix times
    int16_t int16_col;
    int16_t int16_le_col;
    int16_t int32_le_col;
    int16_t time_heading_col;
    int16_t ascii_col;
    int16_t hfp32_col;
};
constexpr InspectWindowLayout INSPECT_WINDOW{
    .rows = 12,
    .high_top = 1,
    .low_top = PROMPT_ROW - 12,  // its 12 rows end above the letter prompt
    .left = 1,
    .right = 80,
    .text_col = 3,
    .right_col = 55,
    .int16_col = 25,
    .int16_le_col = 55,
    .int32_le_col = 43,
    .time_heading_col = 66,
    .ascii_col = 27,
    .hfp32_col = 51,
};

// The record window: a frame of twelve rows and eighty columns over the dump,
// at rows 13 to 24 while the selected field's first line of the dump is on
// rows 3 to 12, else at rows 1 to 12 (row 25 stays free, as for the
// inspector). The title on its top edge, nine lines of fields, a line of the
// selected field's whole value (or a message, or the value field), and the
// keys on its bottom edge.
struct RecordWindowLayout {
    int16_t rows;
    int16_t high_top;
    int16_t low_top;
    int16_t left;
    int16_t right;
    int16_t field_rows;   // lines of fields, from the row below the top edge
    int16_t detail_down;  // rows below the top edge: the selected field's line
    int16_t text_col;     // the title, the detail line and the keys
    int16_t name_col;     // a field line's indented level and name
    int16_t offset_col;   // its offset in the record
    int16_t length_col;   // its length
    int16_t type_col;     // its picture and usage in short
    int16_t hex_col;      // its first bytes in hex
    int16_t value_col;    // its value, to the frame
};
constexpr RecordWindowLayout RECORD_WINDOW{
    .rows = 12,
    .high_top = 1,
    .low_top = PROMPT_ROW - 12,  // its 12 rows end above the letter prompt
    .left = 1,
    .right = 80,
    .field_rows = 9,
    .detail_down = 10,
    .text_col = 3,
    .name_col = 3,
    .offset_col = 28,
    .length_col = 34,
    .type_col = 40,
    .hex_col = 53,
    .value_col = 64,
};

// The keys window: as many rows as its page takes, in the middle of the
// screen, which it saves whole. A key takes one line in one of its columns:
// the key, then its text from key_width on (a longer key, one blank after it).
struct HelpWindowLayout {
    ScreenBox area;  // the rows it may take, saved while it is open
    int16_t text_col;
    int16_t columns;
    int16_t column_width;  // a line and the blank between two columns
    int16_t key_width;
};
constexpr HelpWindowLayout HELP_WINDOW{
    .area = WHOLE_SCREEN,
    .text_col = 3,
    .columns = 2,
    .column_width = 38,
    .key_width = 12,
};

// The find dialog, and the box of a failed read in its place.
struct FindDialogLayout {
    ScreenBox box;
    int16_t prompt_col;
    int16_t field_col;
    int16_t pattern_row;
    int16_t direction_row;
    int16_t keys_row;
    int16_t hint_row;
    ScreenBox error_box;
    ScreenPos error_text;
};
constexpr FindDialogLayout FIND_DIALOG{
    .box = {12, 10, 17, 71},
    .prompt_col = 12,
    .field_col = 30,
    .pattern_row = 13,
    .direction_row = 14,
    .keys_row = 15,
    .hint_row = 16,
    .error_box = {13, 10, 15, 71},
    .error_text = {14, 12},
};

// The go-to dialog.
struct GotoDialogLayout {
    ScreenBox box;
    ScreenPos prompt;
    int16_t field_col;
};
constexpr GotoDialogLayout GOTO_DIALOG{
    .box = {13, 18, 15, 63},
    .prompt = {14, 20},
    .field_col = 42,
};

// The print and scan dialogs: their boxes end at box.right or one column after
// a wider sector field. Four rows of prompts and fields from first_row.
struct RangeDialogLayout {
    ScreenBox box;
    int16_t prompt_col;
    int16_t field_col;
    int16_t first_row;

    // The prompt and the field of row row (0 to 3).
    constexpr ScreenPos prompt(int row) const {
        return {static_cast<int16_t>(first_row + row), prompt_col};
    }
    constexpr ScreenPos field(int row) const {
        return {static_cast<int16_t>(first_row + row), field_col};
    }
};
constexpr RangeDialogLayout PRINT_DIALOG{
    .box = {12, 22, 17, 56},
    .prompt_col = 23,
    .field_col = 52,
    .first_row = 13,
};
constexpr RangeDialogLayout SCAN_DIALOG{
    .box = {12, 22, 17, 60},
    .prompt_col = 23,
    .field_col = 51,
    .first_row = 13,
};

// The paper prompt and the run's progress, inside the print or scan dialog.
struct PaperPromptLayout {
    ScreenPos status;  // "Position the Paper", "Print in Progress", "No Records found"
    ScreenPos key;     // the key to press
};
constexpr PaperPromptLayout PAPER_PROMPT{
    .status = {14, 28},
    .key = {16, 23},
};

// Beyond the 80 x 25 screen of a larger terminal, which no screen of the
// classic size reaches: the program's own line on the row below it (26 rows or
// more), the sectors after the one shown below that in the dump's own columns
// (from sectors_min_rows rows, each sector's sixteen lines), and the live
// panel of the inspector's values right of the screen (from panel_min_cols
// columns), in columns of panel_column_width, on the rows beside the screen
// and below the line.
struct OuterLayout {
    int16_t line_row;
    ScreenPos line_text;
    int16_t sectors_first_row;
    int16_t sectors_min_rows;
    int16_t panel_min_cols;
    int16_t panel_left;
    int16_t panel_column_width;
    int16_t panel_name_width;
    int16_t panel_first_row;
};
constexpr OuterLayout OUTER{
    .line_row = platform::kRows + 1,
    .line_text = {platform::kRows + 1, 2},
    .sectors_first_row = platform::kRows + 2,
    .sectors_min_rows = platform::kRows + 1 + 16,
    .panel_min_cols = 120,
    .panel_left = platform::kCols + 2,
    .panel_column_width = 40,
    .panel_name_width = 15,
    .panel_first_row = 1,
};
