// The model's globals are declared with their types: files in file_state.h,
// browser in browser_state.h, charset in charset.h.
#pragma once

// Puts all three back to their initial values and builds the EBCDIC table again.
void reset_model_state();
