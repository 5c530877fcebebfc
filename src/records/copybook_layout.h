// Builds a Layout from the entries of a copybook, one at a time: the records
// and the fields' parents by their levels, the 88 names as labels of the field
// before them, REDEFINES and DEPENDING ON by name; then, at the end, every
// field's offset and length.
#pragma once
#include "records/copybook_entry.h"
#include "records/copybook_error.h"
#include "records/record_layout.h"

struct LayoutBuilder {
    Layout& layout;
    int open[kCopybookMaxLevels] = {};  // the fields whose children may follow
    int depth = 0;
    int last_field = -1;  // the field an 88 name belongs to
    // What an entry said of usage and sign, which its fields inherit.
    UsageWord usage[kCopybookMaxFields] = {};
    SignWord sign[kCopybookMaxFields] = {};
    bool separate[kCopybookMaxFields] = {};
    int column[kCopybookMaxFields] = {};
};

// Adds one entry (of level 01-49, 77 or 88). False with error set.
bool add_layout_entry(LayoutBuilder& builder, const CopybookEntry& entry, CopybookError& error);
// Ends the last record and gives every field its offset and length. False
// with error set for a group without fields, a record that is too long, or
// a copybook without any entry.
bool finish_layout(LayoutBuilder& builder, CopybookError& error);
