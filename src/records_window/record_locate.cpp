// Finding a record: a fixed format's by arithmetic, then one step of the walk
// to check it; the others' by walking the chain from the start.
#include "records_window/record_locate.h"

namespace {

// The last record the walk yields up to the one that passes `stop`.
template <typename Stop>
RecordFound walk_to(RecordWalk& walk, RecordSpan& span, Stop stop) {
    // The loop overwrites span with each record it reads, so when it ends span holds the last one
    // read, even on Broken.
    RecordSpan r;
    bool any = false;
    for (;;) {
        const WalkStep step = walk.next(r);
        if (step == WalkStep::Broken) return RecordFound::Broken;
        // The end came before stop was met: an offset or number past the last record lands on that
        // record.
        if (step == WalkStep::End) return any ? RecordFound::Found : RecordFound::None;
        span = r;
        any = true;
        if (stop(r)) return RecordFound::Found;
    }
}

// Division drops a short tail: from start 10 with length 80, a size of 260 gives 250 / 80 = 3
// records. The length must not be 0.
int64_t fixed_records(const RecordFormat& format, int64_t size) {
    return size > format.start ? (size - format.start) / format.length : 0;
}

RecordFound fixed_record(RecordWalk& walk, const RecordFormat& format, int64_t size, int64_t number,
                         RecordSpan& span) {
    const int64_t count = fixed_records(format, size);
    if (count == 0) return RecordFound::None;
    // Of 3 records, both -1 and 7 become number 2.
    if (number < 0 || number >= count) number = count - 1;
    walk.skip_fixed_to(format.start + number * format.length);
    return walk_to(walk, span, [](const RecordSpan&) { return true; });
}

}  // namespace

RecordFound record_holding(RecordWalk& walk, const RecordFormat& format, int64_t size,
                           ByteReader reader, int64_t offset, RecordSpan& span) {
    walk.begin(format, size, reader);
    if (format.kind == RecordKind::Fixed) {
        // Tested first, because an offset far before start would divide to a negative number,
        // which fixed_record takes as the last record.
        const int64_t number = offset < format.start ? 0 : (offset - format.start) / format.length;
        return fixed_record(walk, format, size, number, span);
    }
    return walk_to(walk, span,
                   [offset](const RecordSpan& r) { return offset < r.offset + r.length; });
}

RecordFound record_numbered(RecordWalk& walk, const RecordFormat& format, int64_t size,
                            ByteReader reader, int64_t number, RecordSpan& span) {
    walk.begin(format, size, reader);
    if (format.kind == RecordKind::Fixed) return fixed_record(walk, format, size, number, span);
    // A negative number never stops the walk, so it runs on to the last record.
    return walk_to(walk, span,
                   [number](const RecordSpan& r) { return number >= 0 && r.number >= number; });
}
