// How a record file's bytes are cut into records: fixed lengths, or a 4-byte
// descriptor before each record (V) and before each block of records (VB).
// The walk yields each record's place, or where the chain of descriptors
// breaks; it reads the file through the caller's reader in large blocks and
// keeps them in its own window, so a record's bytes can be had from there too.
// No heap, no screen.
#pragma once
#include <cstdint>

enum class RecordKind : uint8_t {
    Fixed,            // F: every record the same length
    Variable,         // V: a record descriptor word before each record
    VariableBlocked,  // VB: a block descriptor word before each block of V records
};

// A descriptor word: a 2-byte length (big-endian unless little_endian), then
// two bytes that are zero. The length counts the descriptor itself unless
// length_excludes_header is set.
constexpr int kDescriptorBytes = 4;
// The longest record: as long as a 2-byte length can make one.
constexpr int kMaxRecordLength = 65535;

struct RecordFormat {
    RecordKind kind = RecordKind::Fixed;
    int length = 0;  // Fixed: bytes a record; 0 when the text gave none ("F")
    bool little_endian = false;
    bool length_excludes_header = false;
    int64_t start = 0;  // the first record's offset: the bytes before it are a header
};

// Parses a format's text: "F:LENGTH", "F", "V", "VB", the last two with the
// settings ":le" (little-endian lengths) and ":excl" (lengths without the
// descriptor) in any order ("VB:le:excl"). Returns null when it is good, else
// what is wrong, as one phrase ("the length of F:LENGTH is 1 to 65535").
const char* parse_record_format(const char* text, RecordFormat& format);
// Parses the first record's offset: decimal, or hex after 0x. Null when good,
// else what is wrong.
const char* parse_records_start(const char* text, int64_t& start);
// Parses a number of the command line as the offsets are given: decimal, or
// hex after 0x, at most max. False when text is no such number.
bool parse_number_text(const char* text, int64_t max, int64_t& value);

// Where the walk found a record: the offset of its descriptor (of its first
// byte for F), of its first data byte, and the data's length. number counts
// from 0.
struct RecordSpan {
    int64_t number = 0;
    int64_t start = 0;
    int64_t offset = 0;
    int length = 0;
};

// Why a descriptor breaks the chain.
enum class ChainFault : uint8_t {
    None,
    ShortLength,  // a length below 4, or 0 where lengths exclude the descriptor
    Reserved,     // the two bytes after the length are not zero
    PastBlock,    // the record does not end within its block
    PastFile,     // the record or block, or its descriptor, goes past the file's end
    ReadFailed,   // the file could not be read there
};
// The fault in a few words ("length below 4"), for messages.
const char* chain_fault_words(ChainFault fault, const RecordFormat& format);

// Reads up to count bytes at offset into buffer: the bytes read, fewer only
// at the end of the file, or -1 when the read failed.
struct ByteReader {
    int32_t (*read)(void* context, int64_t offset, uint8_t* buffer, int32_t count) = nullptr;
    void* context = nullptr;
};

enum class WalkStep : uint8_t { Record, End, Broken };

class RecordWalk {
  public:
    // The window's bytes; a record's bytes always fit into it.
    static constexpr int32_t kWindowBytes = 256 * 1024;
    static_assert(kWindowBytes >= kMaxRecordLength + kDescriptorBytes);

    // A walk of the records of a file of size bytes. A fixed format needs a
    // length of 1 to kMaxRecordLength.
    void begin(const RecordFormat& format, int64_t size, ByteReader reader);
    // A fixed format's walk goes on at the first record that starts at or
    // after offset; other walks ignore it (their chain is walked from the start).
    void skip_fixed_to(int64_t offset);
    // The next record into record, the end of the records, or the descriptor
    // that breaks the chain (fault() and fault_offset() tell); after End or
    // Broken it gives the same again.
    WalkStep next(RecordSpan& record);
    ChainFault fault() const { return fault_; }
    int64_t fault_offset() const { return fault_at_; }
    // The bytes from offset to offset + count (at most kMaxRecordLength +
    // kDescriptorBytes) in the window, read in when they are not there; 16
    // more bytes after them may be read. Null when the file could not give
    // them all.
    const uint8_t* bytes(int64_t offset, int32_t count);

  private:
    WalkStep next_fixed(RecordSpan& record);
    WalkStep next_variable(RecordSpan& record);
    // The descriptor at at, its length counted with the descriptor. False
    // after a fault, which is then set.
    bool descriptor(int64_t at, int64_t& total);
    WalkStep broken(ChainFault fault, int64_t at);

    RecordFormat format_;
    int64_t size_ = 0;
    ByteReader reader_;
    int64_t pos_ = 0;        // the next record's, or block's, first byte
    int64_t block_end_ = 0;  // VB: the end of the block pos_ lies in (pos_ when none)
    int64_t number_ = 0;
    bool done_ = false;
    ChainFault fault_ = ChainFault::None;
    int64_t fault_at_ = -1;
    int64_t window_at_ = 0;
    int32_t window_len_ = 0;
    uint8_t window_[kWindowBytes + 16] = {};
};

// What a walk of the whole file found: the file's bytes, the header's, the
// records and their shortest and longest length, and the bytes after the
// last record (from a broken descriptor on, or a fixed file's tail).
struct RecordCount {
    int64_t bytes = 0;
    int64_t header = 0;
    int64_t records = 0;
    int shortest = 0;
    int longest = 0;
    int64_t left_over = 0;
};
// Walks the whole file with walk; a record count of the format.
RecordCount count_records(RecordWalk& walk, const RecordFormat& format, int64_t size,
                          ByteReader reader);
// The count as one line: "10233 bytes = 379 records of 27 bytes", "... of 20
// to 80 bytes", with " + 3 bytes left over" and a header first ("10250 bytes =
// 17 header bytes + 379 records of 27 bytes"). Returns out.
const char* record_count_line(const RecordCount& count, char* out, int size);
