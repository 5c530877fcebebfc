// The tokens of a copybook: words (names, keywords, numbers, picture strings),
// literals and the period that ends an entry, with the line and column where
// each starts. Literals and words continue across a line marked '-' in
// fixed format; "*>" starts a comment to the end of the line.
#pragma once
#include "records/copybook_error.h"
#include "records/copybook_lines.h"
#include "records/record_layout.h"

enum class TokenKind { Word, Literal, Period, End };

struct CopybookToken {
    TokenKind kind = TokenKind::End;
    char text[kCopybookMaxLiteral + 1]{};  // a literal without its quotes, '' as '
    int length = 0;
    char prefix = '\0';  // X of X'C1', N of N'..', else '\0'
    int line = 0;
    int column = 0;
};

struct CopybookTokens {
    CopybookLines lines;
    CopybookLine line;
    int pos = 0;  // in line.text
    bool started = false;
    bool at_end = false;
    CopybookToken peeked;
    bool has_peeked = false;
};

CopybookTokens copybook_tokens(const char* text, int size);
// The next token (End at the end of the text); false with error set for a
// literal that is not ended or is too long, or a word too long for a token.
bool next_token(CopybookTokens& tokens, CopybookToken& token, CopybookError& error);
// The token next_token gives next, without taking it.
bool peek_token(CopybookTokens& tokens, const CopybookToken*& token, CopybookError& error);

// True when the token is the word w (case ignored).
bool token_is(const CopybookToken& token, const char* w);
// Sets error at the token: "expected WHAT" with what was found.
bool token_error(const CopybookToken& token, const char* expected, CopybookError& error);
