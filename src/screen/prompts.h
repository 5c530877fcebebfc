// The beep, the error message and the letter prompt on line 25.
#pragma once
#include <cstdint>

#include "screen/rendition.h"
#include "screen/screen_layout.h"

void beep(int16_t n);
// Waits for a letter at the letter prompt. An unattended run waits for none:
// it tells the message instead, the line the cursor stands on, or the line
// given (the message as the command line words it).
void press_any_letter(const char* unattended_line = nullptr);
// Beeps once and writes text at the message place `at` in the error rendition with
// effect (blink or reverse), then returns to the normal rendition. A text too
// long for the area starts further left, so that it ends in the row's last column.
void show_error_message(ScreenPos at, const char* text, Rendition effect);
