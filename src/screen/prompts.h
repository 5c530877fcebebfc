// The beep, the error message and the letter prompt on line 25.
#pragma once
#include <cstdint>

#include "screen/rendition.h"

void beep(int16_t n);
void press_any_letter();
// Beeps once and writes text in the message area in the error rendition with
// effect (blink or reverse), then returns to the normal rendition. A text too
// long for the area starts further left, so that it ends in the row's last column.
void show_error_message(const char* text, Rendition effect);
