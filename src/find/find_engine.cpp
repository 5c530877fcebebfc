// The file search: blocks of FIND_BLOCK_SIZE candidates (or of the size set),
// each read together with the pattern's length less one byte behind it, so that
// a match across two blocks is seen whole in the first.
#include "find/find_engine.h"

#include "dos/dos.h"
#include "find/find_matcher.h"

FindSettings find_settings;

namespace {

// A block and the pattern's length less one behind it.
uint8_t block[FIND_BLOCK_SIZE + FIND_MAX_PATTERN];

// Candidates per block.
int64_t block_size() {
    const int32_t n = find_settings.block_size;
    return n > 0 && n < FIND_BLOCK_SIZE ? n : FIND_BLOCK_SIZE;
}

// A read that gave fewer bytes than asked for, the file's size being known:
// a failed read, or a file cut short since. The sink hears where it happened;
// dos_error holds the failure's code (0 for a file that ended early), and
// last_errno the system's.
FindOutcome read_failed(FindSink& sink, int64_t offset, int16_t code, int err) {
    sink.read_failed(offset);
    dos_state.dos_error = code;
    dos_state.last_errno = err;
    return FindOutcome::ReadError;
}

FindOutcome search_forward(int16_t handle, int64_t size, const FindPlan& plan, int64_t start,
                           FindSink& sink) {
    const int64_t length = plan.pattern->length;
    const int64_t last = size - length;  // the last offset a match can start at
    const int64_t per_block = block_size();
    int64_t pos = start < 0 ? 0 : start;
    while (pos <= last) {
        int64_t candidates = last - pos + 1;
        if (candidates > per_block) candidates = per_block;
        const int64_t want = candidates + length - 1;
        int16_t code = 0;
        int err = 0;
        const int64_t read =
            dos_read_at(handle, block, static_cast<uint32_t>(want), pos, &code, &err);
        const int64_t got = read < 0 ? 0 : read;
        // The matches in the bytes that came are found before a failure is told.
        if (got >= length) {
            const size_t top =
                static_cast<size_t>(got - length < candidates - 1 ? got - length : candidates - 1);
            size_t from = 0;
            for (;;) {
                const int64_t at = match_forward(plan, block, from, top);
                if (at < 0) break;
                if (!sink.match(pos + at)) return FindOutcome::Found;
                from = static_cast<size_t>(at) + 1;
            }
        }
        if (got < want) return read_failed(sink, pos + got, code, err);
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
    const int64_t per_block = block_size();
    while (high >= 0) {
        int64_t low = high - per_block + 1;
        if (low < 0) low = 0;
        const int64_t want = high - low + length;
        int16_t code = 0;
        int err = 0;
        const int64_t read =
            dos_read_at(handle, block, static_cast<uint32_t>(want), low, &code, &err);
        const int64_t got = read < 0 ? 0 : read;
        // Backward, the bytes that did not come are the first to be searched.
        if (got < want) return read_failed(sink, low + got, code, err);
        size_t below = static_cast<size_t>(high - low);
        for (;;) {
            const int64_t at = match_backward(plan, block, 0, below);
            if (at < 0) break;
            if (!sink.match(low + at)) return FindOutcome::Found;
            if (at == 0) break;
            below = static_cast<size_t>(at) - 1;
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
