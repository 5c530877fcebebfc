// The FieldType of an elementary field from its picture, its usage and its
// sign clause (those of its groups where it has none).
#pragma once
#include "records/copybook_entry.h"
#include "records/copybook_error.h"
#include "records/record_layout.h"

// The bytes of a binary number of digits digit positions: 2, 4 or 8 for 1-4,
// 5-9 and 10-18; beyond 18 the fewest bytes whose signed range holds them.
int binary_length(int digits);

// Fills type from the entry's picture (upper case, may be empty), usage and
// sign. False with error set at the picture where they do not fit together.
bool entry_field_type(const CopybookEntry& entry, UsageWord usage, SignWord sign, bool separate,
                      FieldType& type, CopybookError& error);
