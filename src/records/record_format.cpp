/*
 * Turns a format's text into a RecordFormat, and a file's bytes into record positions. A
 * RecordWalk must be started with begin; each next then goes to next_fixed or next_variable, which
 * move pos_ past the record they return. Descriptors are fetched through bytes, so the walk and a
 * caller asking for record data share one window, and a pointer from bytes holds only until a
 * later call has to read. A fault goes through broken and ends the walk. count_records runs a walk
 * to its end where it needs one, and record_count_line puts the result into words.
 */
#include "records/record_format.h"

#include <cstdio>
#include <cstring>

namespace {

// The decimal number of text up to end, at most max; false when it is none.
bool parse_decimal(const char* text, const char* end, int64_t max, int64_t& value) {
    // An empty text is refused here, since the loop below would accept it as 0.
    if (text == end) return false;
    value = 0;
    for (const char* p = text; p < end; ++p) {
        if (*p < '0' || *p > '9') return false;
        // With max 65535 and 6553 read so far, a 5 passes as (65535 - 5) / 10 is 6553, but a 6 is
        // refused as (65535 - 6) / 10 is 6552.
        const int digit = *p - '0';
        // Checked before it is made, so that no digit count can overflow.
        if (value > (max - digit) / 10) return false;
        value = value * 10 + digit;
    }
    return true;
}

// The same as parse_decimal in base 16, for the digits after the 0x, which the caller has skipped;
// a bare 0x leaves no digits and is refused.
bool parse_hex(const char* text, const char* end, int64_t max, int64_t& value) {
    if (text == end) return false;
    value = 0;
    for (const char* p = text; p < end; ++p) {
        int digit;
        if (*p >= '0' && *p <= '9') {
            digit = *p - '0';
        } else if (*p >= 'a' && *p <= 'f') {
            digit = *p - 'a' + 10;
        } else if (*p >= 'A' && *p <= 'F') {
            digit = *p - 'A' + 10;
        } else {
            return false;
        }
        if (value > (max - digit) / 16) return false;
        value = value * 16 + digit;
    }
    return true;
}

// The word stops at end, not at a NUL, so its length is tested too; without that "lex" would pass
// as "le".
bool word_is(const char* text, const char* end, const char* word) {
    const size_t n = std::strlen(word);
    return static_cast<size_t>(end - text) == n && std::strncmp(text, word, n) == 0;
}

// The settings after V or VB, each after a ':'.
const char* parse_settings(const char* p, RecordFormat& format) {
    // Each turn starts on a ':' and ends on the next one or on the NUL; an empty word, as in "V:",
    // matches neither setting and is refused.
    while (*p == ':') {
        const char* word = p + 1;
        const char* end = word;
        while (*end != '\0' && *end != ':') ++end;
        if (word_is(word, end, "le")) {
            format.little_endian = true;
        } else if (word_is(word, end, "excl")) {
            format.length_excludes_header = true;
        } else {
            return "V and VB take the settings :le and :excl";
        }
        p = end;
    }
    return *p == '\0' ? nullptr : "the format is F:LENGTH, V or VB";
}

// Half the range leaves room to add block and record lengths to an offset without overflow.
constexpr int64_t kMaxStart = INT64_MAX / 2;

// The bytes 00 1B are 27 in big-endian order and 6912 in little-endian order.
uint16_t length_word(const uint8_t* d, bool little_endian) {
    return little_endian ? static_cast<uint16_t>(d[0] | d[1] << 8)
                         : static_cast<uint16_t>(d[0] << 8 | d[1]);
}

}  // namespace

const char* parse_record_format(const char* text, RecordFormat& format) {
    format = {};
    if (text[0] == 'F') {
        format.kind = RecordKind::Fixed;
        // A bare F is good and leaves length at 0, which next_fixed refuses, so a length must be
        // set before walking.
        if (text[1] == '\0') return nullptr;
        int64_t length = 0;
        if (text[1] != ':' ||
            !parse_decimal(text + 2, text + std::strlen(text), kMaxRecordLength, length) ||
            length < 1)
            return "the length of F:LENGTH is 1 to 65535";
        format.length = static_cast<int>(length);
        return nullptr;
    }
    // VB is tested before V, whose test it would also pass; parse_settings would then refuse the
    // B.
    if (text[0] == 'V' && text[1] == 'B') {
        format.kind = RecordKind::VariableBlocked;
        return parse_settings(text + 2, format);
    }
    if (text[0] == 'V') {
        format.kind = RecordKind::Variable;
        return parse_settings(text + 1, format);
    }
    return "the format is F:LENGTH, V or VB";
}

bool parse_number_text(const char* text, int64_t max, int64_t& value) {
    const char* end = text + std::strlen(text);
    const bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    return hex ? parse_hex(text + 2, end, max, value) : parse_decimal(text, end, max, value);
}

const char* parse_records_start(const char* text, int64_t& start) {
    return parse_number_text(text, kMaxStart, start)
               ? nullptr
               : "the offset is a decimal number, or hex after 0x";
}

const char* chain_fault_words(ChainFault fault, const RecordFormat& format) {
    switch (fault) {
        case ChainFault::None:
            break;
        case ChainFault::ShortLength:
            return format.length_excludes_header ? "length 0" : "length below 4";
        case ChainFault::Reserved:
            return "reserved bytes not zero";
        case ChainFault::PastBlock:
            return "record past the end of its block";
        case ChainFault::PastFile:
            return "past the end of the file";
        case ChainFault::ReadFailed:
            return "the file could not be read";
    }
    return "";
}

void RecordWalk::begin(const RecordFormat& format, int64_t size, ByteReader reader) {
    format_ = format;
    size_ = size;
    reader_ = reader;
    // Equal positions mean that no block is open, so the first VB step reads a block descriptor.
    pos_ = block_end_ = format.start;
    number_ = 0;
    done_ = false;
    fault_ = ChainFault::None;
    fault_at_ = -1;
    window_at_ = 0;
    window_len_ = 0;
}

void RecordWalk::skip_fixed_to(int64_t offset) {
    if (format_.kind != RecordKind::Fixed || format_.length < 1 || offset <= pos_) return;
    // Rounds up to whole records: with length 27 from 0, offset 27 gives 1 and offset 28 gives 2,
    // so pos_ becomes 54. number_ moves along, so records keep their numbers.
    const int64_t skipped = (offset - pos_ + format_.length - 1) / format_.length;
    number_ += skipped;
    pos_ += skipped * format_.length;
}

WalkStep RecordWalk::broken(ChainFault fault, int64_t at) {
    fault_ = fault;
    fault_at_ = at;
    done_ = true;
    return WalkStep::Broken;
}

WalkStep RecordWalk::next(RecordSpan& record) {
    if (done_) return fault_ == ChainFault::None ? WalkStep::End : WalkStep::Broken;
    if (format_.kind == RecordKind::Fixed) return next_fixed(record);
    return next_variable(record);
}

WalkStep RecordWalk::next_fixed(RecordSpan& record) {
    if (pos_ >= size_) {
        // A start beyond the file is a fault, but after skip_fixed_to has jumped past the end
        // number_ is above 0 and the walk just ends.
        if (pos_ > size_ && number_ == 0) return broken(ChainFault::PastFile, format_.start);
        done_ = true;
        return WalkStep::End;
    }
    if (format_.length < 1 || size_ - pos_ < format_.length)
        return broken(ChainFault::PastFile, pos_);
    record = {number_++, pos_, pos_, format_.length};
    pos_ += format_.length;
    return WalkStep::Record;
}

const uint8_t* RecordWalk::bytes(int64_t offset, int32_t count) {
    if (offset >= window_at_ && offset + count <= window_at_ + window_len_)
        return window_ + (offset - window_at_);
    window_at_ = offset;
    // The window is marked empty before the read, so a failed read leaves no old bytes to be found
    // under the new offset.
    window_len_ = 0;
    const int64_t left = size_ - offset;
    const int32_t want = left < kWindowBytes ? static_cast<int32_t>(left) : kWindowBytes;
    if (want < count || reader_.read == nullptr) return nullptr;
    int32_t got = 0;
    while (got < want) {
        const int32_t n = reader_.read(reader_.context, offset + got, window_ + got, want - got);
        if (n <= 0) break;
        got += n;
    }
    window_len_ = got;
    // Clears what was not read and the 16 bytes after the window, so that a read just past the
    // last byte gives zeros and not stale data.
    std::memset(window_ + got, 0, sizeof window_ - static_cast<size_t>(got));
    return got >= count ? window_ : nullptr;
}

bool RecordWalk::descriptor(int64_t at, int64_t& total) {
    if (size_ - at < kDescriptorBytes) {
        broken(ChainFault::PastFile, at);
        return false;
    }
    const uint8_t* d = bytes(at, kDescriptorBytes);
    if (d == nullptr) {
        broken(ChainFault::ReadFailed, at);
        return false;
    }
    const int length = length_word(d, format_.little_endian);
    if (d[2] != 0 || d[3] != 0) {
        broken(ChainFault::Reserved, at);
        return false;
    }
    // A length of 4 that counts the descriptor is a record or block without data and is allowed;
    // where the descriptor is not counted, 0 is a fault.
    if (format_.length_excludes_header ? length == 0 : length < kDescriptorBytes) {
        broken(ChainFault::ShortLength, at);
        return false;
    }
    // Either way total reaches to the next descriptor: a length word of 27 gives 27, or 31 when it
    // excludes the 4 bytes.
    total = format_.length_excludes_header ? length + kDescriptorBytes : length;
    return true;
}

WalkStep RecordWalk::next_variable(RecordSpan& record) {
    const bool blocked = format_.kind == RecordKind::VariableBlocked;
    int64_t total = 0;
    if (blocked) {
        // Blocks that hold no record are stepped over.
        while (pos_ == block_end_) {
            if (pos_ >= size_) {
                if (pos_ > size_) return broken(ChainFault::PastFile, pos_);
                done_ = true;
                return WalkStep::End;
            }
            if (!descriptor(pos_, total)) return WalkStep::Broken;
            if (total > size_ - pos_) return broken(ChainFault::PastFile, pos_);
            // A block of total 4 sets block_end_ to the very pos_ reached next, so the loop goes
            // on to the following block.
            block_end_ = pos_ + total;
            pos_ += kDescriptorBytes;
        }
        if (block_end_ - pos_ < kDescriptorBytes) return broken(ChainFault::PastBlock, pos_);
    } else if (pos_ >= size_) {
        if (pos_ > size_) return broken(ChainFault::PastFile, pos_);
        done_ = true;
        return WalkStep::End;
    }
    if (!descriptor(pos_, total)) return WalkStep::Broken;
    const int64_t end = blocked ? block_end_ : size_;
    if (total > end - pos_)
        return broken(blocked ? ChainFault::PastBlock : ChainFault::PastFile, pos_);
    record = {number_++, pos_, pos_ + kDescriptorBytes, static_cast<int>(total - kDescriptorBytes)};
    pos_ += total;
    return WalkStep::Record;
}

RecordCount count_records(RecordWalk& walk, const RecordFormat& format, int64_t size,
                          ByteReader reader) {
    RecordCount count;
    count.bytes = size;
    count.header = format.start < size ? format.start : size;
    walk.begin(format, size, reader);
    if (format.kind == RecordKind::Fixed && format.length > 0) {
        // Fixed records need no walk.
        const int64_t body = size - count.header;
        count.records = body / format.length;
        count.left_over = body % format.length;
        count.shortest = count.longest = count.records > 0 ? format.length : 0;
        return count;
    }
    RecordSpan record;
    int64_t end = count.header;
    WalkStep step;
    while ((step = walk.next(record)) == WalkStep::Record) {
        if (count.records == 0 || record.length < count.shortest) count.shortest = record.length;
        if (record.length > count.longest) count.longest = record.length;
        ++count.records;
        end = record.offset + record.length;
    }
    // After a broken descriptor, every byte from it on is left over.
    if (step == WalkStep::Broken) end = walk.fault_offset();
    count.left_over = step == WalkStep::Broken && size > end ? size - end : 0;
    return count;
}

namespace {

// int64_t is not long long on every platform, and %lld needs exactly that type.
long long as_long(int64_t v) {
    return static_cast<long long>(v);
}

const char* plural(int64_t n) {
    return n == 1 ? "" : "s";
}

}  // namespace

const char* record_count_line(const RecordCount& c, char* out, int size) {
    const size_t n = static_cast<size_t>(size);
    int used = std::snprintf(out, n, "%lld byte%s = ", as_long(c.bytes), plural(c.bytes));
    auto add = [&](const char* format, auto... values) {
        // snprintf returns the length it wanted, so after a cut used may be size or more; adding
        // then would write past out.
        if (used >= 0 && used < size)
            used += std::snprintf(out + used, n - static_cast<size_t>(used), format, values...);
    };
    if (c.header > 0) add("%lld header byte%s + ", as_long(c.header), plural(c.header));
    add("%lld record%s", as_long(c.records), plural(c.records));
    if (c.records > 0 && c.shortest == c.longest)
        add(" of %d byte%s", c.longest, plural(c.longest));
    else if (c.records > 0)
        add(" of %d to %d bytes", c.shortest, c.longest);
    if (c.left_over > 0)
        add(" and %lld byte%s left over", as_long(c.left_over), plural(c.left_over));
    return out;
}
