// Which record of a file the record window shows: the one that holds a byte,
// the one of a number, the last one. Through the records' own walk, over the
// caller's reader. No screen.
#pragma once
#include <cstdint>

#include "records/record_format.h"

enum class RecordFound : uint8_t {
    Found,   // span is the record
    None,    // the file holds no record
    Broken,  // the chain of descriptors breaks before the record: walk.fault() tells
};

// The record that holds byte offset; a byte before the first record (a
// header, a descriptor) goes to the record after it, one after the last
// record to the last.
RecordFound record_holding(RecordWalk& walk, const RecordFormat& format, int64_t size,
                           ByteReader reader, int64_t offset, RecordSpan& span);
// Record number (from 0; past the last: the last, -1: the last).
RecordFound record_numbered(RecordWalk& walk, const RecordFormat& format, int64_t size,
                            ByteReader reader, int64_t number, RecordSpan& span);
