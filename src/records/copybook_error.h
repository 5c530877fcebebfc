// Why a copybook could not be read.
#pragma once

// Why a copybook could not be read: where (line and column from 1, the column
// with tabs at every eighth) and what was expected or what limit was passed.
// Line 0 for a failure of the file itself.
struct CopybookError {
    int line = 0;
    int column = 0;
    char message[200]{};
};
