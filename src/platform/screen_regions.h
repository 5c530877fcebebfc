// The regions of the 80 x 25 text screen that more than one room writes or
// reads, in the 1-based rows and columns that set_cursor takes. They stand on
// the lowest floor so that the terminal back-end can tell which row holds the
// letter prompt; the screen primitives and every feature read them here.
#pragma once
#include <cstdint>

// A rectangle of the screen, its edges included.
struct ScreenBox {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

// The status line under the dump: the file's name, the mode and the marks.
constexpr int16_t STATUS_ROW = 19;
// The message area of the main screen: the status line from column 54 on.
constexpr int16_t MESSAGE_ROW = STATUS_ROW;
constexpr int16_t MESSAGE_COL = 54;
// The menu box of the main screen and the editor, where the keyed lookup's
// pop-up and the printer's fault dialog stand too.
constexpr ScreenBox MENU_BOX{20, 1, 24, 80};
// The letter prompt, last row of the screen.
constexpr int16_t PROMPT_ROW = 25;

// The dialog boxes. The print and scan dialogs end at the column given here
// or one column after a wider sector field.
constexpr ScreenBox FIND_DIALOG_BOX{12, 10, 17, 71};
constexpr ScreenBox FIND_ERROR_BOX{13, 10, 15, 71};  // a failed read during a find
constexpr ScreenBox GOTO_DIALOG_BOX{13, 18, 15, 63};
constexpr ScreenBox PRINT_DIALOG_BOX{12, 22, 17, 56};
constexpr ScreenBox SCAN_DIALOG_BOX{12, 22, 17, 60};
