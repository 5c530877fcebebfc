// Taking OTHER's bytes across in the editor, with a compare.
#pragma once
#include <cstdint>

#include "edit/editor.h"

// Stores OTHER's byte at index (whole_run: every byte of the run of differing
// bytes that index stands in, within the sector) into buffer and shows it as
// typed, its digits and its character. False, with nothing changed, where
// OTHER has no byte, the file has none (past its end), or the byte does not
// differ.
bool take_across(uint8_t* buffer, const EditTarget& target, int index, bool whole_run,
                 int col_shift);
