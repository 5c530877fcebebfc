// Writing bytes that must all show as characters (names from outside), where
// put_string would act on line feeds and carriage returns.
#pragma once

// Writes the NUL-terminated text at the cursor, every byte as its character.
void put_glyphs(const char* text);
