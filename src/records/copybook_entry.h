// One data description entry of a copybook: its level, its name and its
// clauses in any order up to the period, as written; the layout builder
// gives them their meaning.
#pragma once
#include <cstdint>

#include "records/copybook_error.h"
#include "records/copybook_tokens.h"
#include "records/record_layout.h"

enum class UsageWord : uint8_t { None, Display, Binary, NativeBinary, Packed, Float32, Float64 };
enum class SignWord : uint8_t { None, Leading, Trailing };

// A name and where it stands.
struct NamedAt {
    char name[kCopybookMaxName + 1]{};
    int line = 0;
    int column = 0;
};

struct CopybookEntry {
    int level = 0;  // 0: the end of the copybook
    NamedAt name;   // "FILLER" for an entry without a name
    int line = 0, column = 0;
    char picture[kCopybookMaxPicture + 1]{};
    int picture_line = 0, picture_column = 0;
    UsageWord usage = UsageWord::None;
    SignWord sign = SignWord::None;
    bool sign_separate = false;
    bool redefines = false;
    NamedAt redefined;
    bool occurs = false;
    int occurs_min = 1, occurs_max = 1;
    int occurs_line = 0, occurs_column = 0;
    bool depending = false;
    NamedAt counter;
    NamedAt counter_of;  // DEPENDING ON name OF name; empty name when none
    bool blank_when_zero = false, justified = false, synchronized = false;
    int first_value = 0, value_count = 0;  // an 88's values, put into the layout
};

// Reads the next entry; level 0 at the end of the text. False with error set
// where the text is no entry (or passes a limit).
bool parse_entry(CopybookTokens& tokens, Layout& layout, CopybookEntry& entry,
                 CopybookError& error);
