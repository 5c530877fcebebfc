// Drawing beyond the 80 x 25 screen on a larger terminal: the rows below row
// 25 and the columns right of column 80, in the 1-based rows and columns that
// set_cursor takes. Cells inside the 80 x 25 screen are never written here, so
// nothing drawn here changes a screen of the classic size.
#pragma once
#include <cstdint>

#include "platform/video.h"
#include "screen/rendition_roles.h"
#include "screen/screen_layout.h"

// The terminal's rows and columns as the back-end knows them.
int outer_rows();
int outer_cols();
// True when the cell at lies beyond the 80 x 25 screen and on the cells there are.
bool outer_cell_exists(ScreenPos at);
// The attribute byte of a role's rendition; the current rendition stays.
uint8_t outer_attribute(RenditionRole role);
// Writes text from at on in attribute attr, clipped to the cells beyond the
// 80 x 25 screen and to last_col; returns the column after the last written.
int outer_put_text(ScreenPos at, const char* text, uint8_t attr, int last_col);
// Writes one cell at a place beyond the 80 x 25 screen (else nothing).
void outer_put_cell(ScreenPos at, platform::Cell cell);
// Blanks the cells of box that lie beyond the 80 x 25 screen.
void outer_clear(ScreenBox box);
