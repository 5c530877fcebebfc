// The file search: blocks of FIND_BLOCK_SIZE candidates, each read together with
// the pattern's length less one byte behind it, so that a match across two
// blocks is seen whole in the first.
#include "find/find_engine.h"

#include "dos/dos.h"
#include "find/find_matcher.h"

namespace {

uint8_t block[FIND_BLOCK_SIZE + FIND_MAX_PATTERN];

// Reads count bytes at offset into block; the number read (short at the end of
// the file), or -1 after a failure.
int64_t read_block(int16_t handle, int64_t offset, int64_t count) {
    if (dos_lseek(handle, offset, DOS_SEEK_SET) == -1) return -1;
    int64_t total = 0;
    while (total < count) {
        const int32_t n = dos_read(handle, block + total, static_cast<uint32_t>(count - total));
        if (n < 0) return -1;
        if (n == 0) break;
        total += n;
    }
    return total;
}

FindOutcome search_forward(int16_t handle, int64_t size, const FindPlan& plan, int64_t start,
                           FindSink& sink) {
    const int64_t length = plan.pattern->length;
    const int64_t last = size - length;  // the last offset a match can start at
    int64_t pos = start < 0 ? 0 : start;
    while (pos <= last) {
        int64_t candidates = last - pos + 1;
        if (candidates > FIND_BLOCK_SIZE) candidates = FIND_BLOCK_SIZE;
        const int64_t got = read_block(handle, pos, candidates + length - 1);
        if (got < 0) return FindOutcome::ReadError;
        if (got < length) break;  // the file has become shorter
        const size_t top =
            static_cast<size_t>(got - length < candidates - 1 ? got - length : candidates - 1);
        size_t from = 0;
        for (;;) {
            const int64_t at = match_forward(plan, block, from, top);
            if (at < 0) break;
            if (!sink.match(pos + at)) return FindOutcome::Found;
            from = static_cast<size_t>(at) + 1;
        }
        pos += candidates;
        if (!sink.between_blocks(pos)) return FindOutcome::Cancelled;
    }
    return FindOutcome::NotFound;
}

FindOutcome search_backward(int16_t handle, int64_t size, const FindPlan& plan, int64_t start,
                            FindSink& sink) {
    const int64_t length = plan.pattern->length;
    int64_t high = size - length;  // the highest offset left to try
    if (start < high) high = start;
    while (high >= 0) {
        int64_t low = high - FIND_BLOCK_SIZE + 1;
        if (low < 0) low = 0;
        const int64_t got = read_block(handle, low, high - low + length);
        if (got < 0) return FindOutcome::ReadError;
        if (got >= length) {
            int64_t top = got - length;
            if (top > high - low) top = high - low;
            size_t below = static_cast<size_t>(top);
            for (;;) {
                const int64_t at = match_backward(plan, block, 0, below);
                if (at < 0) break;
                if (!sink.match(low + at)) return FindOutcome::Found;
                if (at == 0) break;
                below = static_cast<size_t>(at) - 1;
            }
        }
        high = low - 1;
        if (!sink.between_blocks(low)) return FindOutcome::Cancelled;
    }
    return FindOutcome::NotFound;
}

}  // namespace

FindOutcome find_in_file(int16_t handle, int64_t size, const FindPattern& pattern, int64_t start,
                         FindDirection direction, FindSink& sink) {
    if (pattern.length <= 0) return FindOutcome::NotFound;
    const FindPlan plan = make_find_plan(pattern);
    if (direction == FindDirection::Forward) return search_forward(handle, size, plan, start, sink);
    return search_backward(handle, size, plan, start, sink);
}
