// Which record and which fields of a layout a run of differing bytes falls
// in, for fixed records of one length after a header of `start` bytes.
#pragma once
#include <cstdint>

#include "records/record_layout.h"

struct CompareRecords {
    const Layout* layout = nullptr;  // null: no records
    int record = 0;                  // the layout's record in use
    int length = 0;                  // bytes a record
    int64_t start = 0;               // the first record's offset
};

// The record (from 1) that holds offset, or 0 in the header before the first.
int64_t record_of(const CompareRecords& records, int64_t offset);

// Writes " record N" (" record N to M" when the run reaches into later
// records) and the names of the elementary fields the run touches in its first
// record, after blanks, into out (room bytes, NUL-ended); " header" for a run
// that starts before the first record. Returns the count written.
int name_run_fields(const CompareRecords& records, int64_t offset, int64_t length, char* out,
                    int room);
