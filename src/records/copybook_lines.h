// The lines of a copybook's text as the compiler sees them: fixed format
// (columns 1-6 a sequence area, column 7 the indicator, text in 8-72, 73-80
// ignored) or free format (text from column 1), with tabs at every eighth
// column and comment lines left out.
#pragma once
#include "records/copybook_error.h"
#include "records/record_layout.h"

// The most columns of one line after its tabs are expanded.
constexpr int kCopybookLineColumns = 256;

enum class CopybookFormat { Fixed, Free };

// Fixed unless some line cannot be one: text in the sequence area that is no
// single word, an indicator that is none, or text past column 80. Comment
// lines (their first character '*' or '/') count for neither.
CopybookFormat detect_copybook_format(const char* text, int size);

struct CopybookLine {
    char text[kCopybookLineColumns + 1]{};  // the text area; fixed format padded to column 72
    int length = 0;
    int number = 0;             // line number from 1
    int first_column = 1;       // the column of text[0]: 8 in fixed format
    bool continuation = false;  // '-' in column 7
};

// A reader over the lines of one text.
struct CopybookLines {
    const char* text = nullptr;
    int size = 0;
    CopybookFormat format = CopybookFormat::Fixed;
    int pos = 0;     // the start of the next line
    int number = 0;  // the number of the last line read
};

CopybookLines copybook_lines(const char* text, int size);
// The next line that is no comment: 1, 0 at the end of the text, -1 with
// error set for a line longer than kCopybookLineColumns in free format.
int next_copybook_line(CopybookLines& lines, CopybookLine& line, CopybookError& error);
