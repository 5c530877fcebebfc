// The record formats: their texts, the walk of F, V and VB records with its
// broken chains, the window's block reads, and the record count line.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "records/record_format.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A file in memory; reads at or past fail_at fail, and each read gives at
// most piece bytes, so that the walk's reads are seen as they are.
struct MemoryFile {
    Bytes bytes;
    // At the default no offset is large enough to fail. Only the offset where a read begins is
    // compared, so a read that starts below fail_at can still hand out bytes beyond it.
    int64_t fail_at = INT64_MAX;
    int32_t piece = INT32_MAX;
    // Counts every call, including those that fail or find the end of the file.
    int reads = 0;

    // Static so that it can serve as the reader's plain callback, with the file passed as context.
    // It returns -1 for a failure, 0 at or past the end, and otherwise the number of bytes copied,
    // which may be fewer than asked for.
    static int32_t read(void* context, int64_t offset, uint8_t* out, int32_t count) {
        MemoryFile& f = *static_cast<MemoryFile*>(context);
        ++f.reads;
        if (offset >= f.fail_at) return -1;
        const int64_t size = static_cast<int64_t>(f.bytes.size());
        if (offset >= size) return 0;
        // Cut first to what the file still holds, then to piece: in a 10-byte file, a read of 4 at
        // offset 8 gives 2 bytes.
        int64_t n = size - offset < count ? size - offset : count;
        if (n > f.piece) n = f.piece;
        std::memcpy(out, f.bytes.data() + offset, static_cast<size_t>(n));
        return static_cast<int32_t>(n);
    }
    // The reader keeps a pointer to this object, so the file must stay alive and in place for as
    // long as a walk reads from it.
    ByteReader reader() { return {read, this}; }
    int64_t size() const { return static_cast<int64_t>(bytes.size()); }
};

// A descriptor word: the length in the format's byte order, then the two
// reserved bytes.
Bytes word(int length, bool little = false, uint8_t r2 = 0, uint8_t r3 = 0) {
    // word(7) gives 00 07 00 00, and word(0x104, true) gives 04 01 00 00. The length is written as
    // given; whether it counts the descriptor is up to the caller.
    const auto hi = static_cast<uint8_t>(length >> 8), lo = static_cast<uint8_t>(length);
    return little ? Bytes{lo, hi, r2, r3} : Bytes{hi, lo, r2, r3};
}

Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

Bytes fill(int n, uint8_t byte) {
    // The parentheses pick the constructor that takes a count and a value; braces would ask for a
    // list of two bytes.
    return Bytes(static_cast<size_t>(n), byte);
}

// The start is stored after the parse because parsing sets it to 0. A text that is refused fails
// the test through EXPECT, since ASSERT cannot be used in a function that returns a value.
RecordFormat format_of(const char* text, int64_t start = 0) {
    RecordFormat f;
    EXPECT_EQ(parse_record_format(text, f), nullptr) << text;
    f.start = start;
    return f;
}

// What one walk gave: data[i] holds a copy of the bytes of records[i], and the last three fields
// tell how the walk ended.
struct Walked {
    std::vector<RecordSpan> records;
    std::vector<Bytes> data;
    WalkStep last = WalkStep::Record;
    ChainFault fault = ChainFault::None;
    int64_t fault_at = -1;
};

// All the tests share this one walk, so each of them relies on begin to clear the position and the
// fault left by the walk before.
RecordWalk g_walk;

Walked walk_all(const RecordFormat& format, MemoryFile& file) {
    Walked w;
    g_walk.begin(format, file.size(), file.reader());
    RecordSpan r;
    // The assignment inside the condition leaves the step that ended the loop, End or Broken, in
    // w.last.
    while ((w.last = g_walk.next(r)) == WalkStep::Record) {
        w.records.push_back(r);
        // The bytes are fetched between two calls of next, so the walk must find its next
        // descriptor even after this has moved its window. A null result is stored as an empty
        // entry, which keeps data and records in step and fails the caller's size or content check
        // for a record that has bytes.
        const uint8_t* d = g_walk.bytes(r.offset, r.length);
        w.data.push_back(d != nullptr ? Bytes(d, d + r.length) : Bytes{});
    }
    w.fault = g_walk.fault();
    w.fault_at = g_walk.fault_offset();
    // The end stays the end.
    EXPECT_EQ(g_walk.next(r), w.last);
    return w;
}

TEST(RecordFormatText, ParsesEachFormatAndItsSettings) {
    struct Case {
        const char* text;
        RecordKind kind;
        int length;
        bool little;
        bool excl;
    };
    // F without a number parses with length 0, and 65535 is the largest length taken. The settings
    // after V and VB may come in either order: excl:le stands here, le:excl in the walk tests.
    const Case cases[] = {
        {.text = "F:80", .kind = RecordKind::Fixed, .length = 80, .little = false, .excl = false},
        {.text = "F:1", .kind = RecordKind::Fixed, .length = 1, .little = false, .excl = false},
        {.text = "F:65535",
         .kind = RecordKind::Fixed,
         .length = 65535,
         .little = false,
         .excl = false},
        {.text = "F", .kind = RecordKind::Fixed, .length = 0, .little = false, .excl = false},
        {.text = "V", .kind = RecordKind::Variable, .length = 0, .little = false, .excl = false},
        {.text = "V:le", .kind = RecordKind::Variable, .length = 0, .little = true, .excl = false},
        {.text = "V:excl",
         .kind = RecordKind::Variable,
         .length = 0,
         .little = false,
         .excl = true},
        {.text = "VB",
         .kind = RecordKind::VariableBlocked,
         .length = 0,
         .little = false,
         .excl = false},
        {.text = "VB:excl:le",
         .kind = RecordKind::VariableBlocked,
         .length = 0,
         .little = true,
         .excl = true},
    };
    for (const Case& c : cases) {
        RecordFormat f;
        // A value other than 0 beforehand shows that the parse itself resets the start.
        f.start = 99;
        ASSERT_EQ(parse_record_format(c.text, f), nullptr) << c.text;
        EXPECT_EQ(f.kind, c.kind) << c.text;
        EXPECT_EQ(f.length, c.length) << c.text;
        EXPECT_EQ(f.little_endian, c.little) << c.text;
        EXPECT_EQ(f.length_excludes_header, c.excl) << c.text;
        EXPECT_EQ(f.start, 0) << c.text;
    }
}

TEST(RecordFormatText, RefusesWhatIsNoFormat) {
    // The texts just outside the rules: lengths 0 and 65536, a lower-case f, a colon with nothing
    // after it, an unknown setting after a good one, and F given a setting that belongs to V.
    for (const char* text : {"", "f:80", "F:0", "F:65536", "F:", "F:8x", "F80", "F:-1",
                             "V:", "V:be", "VB:le:", "VBS", "V:excl:x", "U", "F:le"}) {
        RecordFormat f;
        const char* why = parse_record_format(text, f);
        // A null pointer means the text was accepted. This must be an ASSERT, because the next
        // check would call strlen on that null.
        ASSERT_NE(why, nullptr) << text;
        EXPECT_GT(std::strlen(why), 10u) << text;
    }
}

TEST(RecordFormatText, StartIsDecimalOrHex) {
    struct Case {
        const char* text;
        bool good;
        int64_t start;
    };
    // The prefix and the digits of a hex number may be in either case, so 0XfF is 255. The last
    // two numbers do not fit in an int64_t and must be refused, not wrapped.
    const Case cases[] = {
        {.text = "0", .good = true, .start = 0},
        {.text = "128", .good = true, .start = 128},
        {.text = "0x80", .good = true, .start = 128},
        {.text = "0XfF", .good = true, .start = 255},
        {.text = "", .good = false, .start = 0},
        {.text = "0x", .good = false, .start = 0},
        {.text = "12k", .good = false, .start = 0},
        {.text = "-4", .good = false, .start = 0},
        {.text = "99999999999999999999", .good = false, .start = 0},
        {.text = "0xFFFFFFFFFFFFFFFFFF", .good = false, .start = 0},
    };
    for (const Case& c : cases) {
        // No case expects -1, so a parse that reports success without storing a value is caught.
        // For refused texts the value left here is not looked at.
        int64_t start = -1;
        EXPECT_EQ(parse_records_start(c.text, start) == nullptr, c.good) << c.text;
        if (c.good) {
            EXPECT_EQ(start, c.start) << c.text;
        }
    }
}

// A walk that ends cleanly: each record's descriptor offset, data offset,
// length and first byte.
struct Expected {
    int64_t start;
    int64_t offset;
    int length;
    uint8_t first;
};

TEST(RecordWalk, WalksEachFormat) {
    struct Case {
        const char* name;
        RecordFormat format;
        Bytes file;
        std::vector<Expected> records;
    };
    // In the VB case the first block is 15 long: 4 for its own descriptor, then records of 6 and 5
    // with descriptors at 4 and 10. The empty block takes 15 to 18 and gives no record. The third
    // block starts at 19, so its record has its descriptor at 23 and its data at 27. With excl
    // neither kind of length counts its own 4 bytes, so the same first two records need a block
    // length of 11 and record lengths of 2 and 1.
    const Case cases[] = {
        {.name = "fixed",
         .format = format_of("F:3"),
         .file = cat({fill(3, 0xA1), fill(3, 0xA2), fill(3, 0xA3)}),
         .records = {{0, 0, 3, 0xA1}, {3, 3, 3, 0xA2}, {6, 6, 3, 0xA3}}},
        {.name = "fixed after a header",
         .format = format_of("F:4", 2),
         .file = cat({fill(2, 0xEE), fill(4, 0xA1), fill(4, 0xA2)}),
         .records = {{2, 2, 4, 0xA1}, {6, 6, 4, 0xA2}}},
        {.name = "V, big-endian, the length counts the descriptor",
         .format = format_of("V"),
         .file = cat({word(7), fill(3, 0xA1), word(4), word(5), fill(1, 0xA3)}),
         .records = {{0, 4, 3, 0xA1}, {7, 11, 0, 0}, {11, 15, 1, 0xA3}}},
        {.name = "V:le",
         .format = format_of("V:le"),
         .file = cat({word(0x104, true), fill(0x100, 0xA1), word(6, true), fill(2, 0xA2)}),
         .records = {{0, 4, 0x100, 0xA1}, {0x104, 0x108, 2, 0xA2}}},
        {.name = "V:excl",
         .format = format_of("V:excl"),
         .file = cat({word(3), fill(3, 0xA1), word(1), fill(1, 0xA2)}),
         .records = {{0, 4, 3, 0xA1}, {7, 11, 1, 0xA2}}},
        {.name = "V:le:excl after a header",
         .format = format_of("V:le:excl", 3),
         .file = cat({fill(3, 0xEE), word(2, true), fill(2, 0xA1)}),
         .records = {{3, 7, 2, 0xA1}}},
        {.name = "VB: two blocks, an empty one between them",
         .format = format_of("VB"),
         .file = cat({word(4 + 6 + 5), word(6), fill(2, 0xA1), word(5), fill(1, 0xA2), word(4),
                      word(4 + 7), word(7), fill(3, 0xA3)}),
         .records = {{4, 8, 2, 0xA1}, {10, 14, 1, 0xA2}, {23, 27, 3, 0xA3}}},
        {.name = "VB:le:excl",
         .format = format_of("VB:le:excl"),
         .file =
             cat({word(6 + 5, true), word(2, true), fill(2, 0xA1), word(1, true), fill(1, 0xA2)}),
         .records = {{4, 8, 2, 0xA1}, {10, 14, 1, 0xA2}}},
        {.name = "an empty file", .format = format_of("V"), .file = {}, .records = {}},
        {.name = "a header that is the whole file",
         .format = format_of("F:5", 4),
         .file = fill(4, 0xEE),
         .records = {}},
    };
    for (const Case& c : cases) {
        MemoryFile file{c.file};
        file.piece = 5;  // short reads are read on
        const Walked w = walk_all(c.format, file);
        EXPECT_EQ(w.last, WalkStep::End) << c.name;
        // An ASSERT, because the loop below indexes w.records and w.data by the expected count.
        ASSERT_EQ(w.records.size(), c.records.size()) << c.name;
        for (size_t i = 0; i < c.records.size(); ++i) {
            const Expected& e = c.records[i];
            EXPECT_EQ(w.records[i].number, static_cast<int64_t>(i)) << c.name;
            EXPECT_EQ(w.records[i].start, e.start) << c.name << " record " << i;
            EXPECT_EQ(w.records[i].offset, e.offset) << c.name << " record " << i;
            EXPECT_EQ(w.records[i].length, e.length) << c.name << " record " << i;
            // This also catches a record whose bytes could not be fetched, as walk_all stores
            // those as empty. An empty record has no first byte, so the 0 given for it in the
            // table is never compared.
            ASSERT_EQ(w.data[i].size(), static_cast<size_t>(e.length)) << c.name;
            // Every byte of a record is its first byte's value.
            EXPECT_EQ(w.data[i], Bytes(static_cast<size_t>(e.length), e.first))
                << c.name << " record " << i;
        }
    }
}

TEST(RecordWalk, BrokenChainNamesItsOffsetAfterTheRecordsBeforeIt) {
    struct Case {
        const char* name;
        RecordFormat format;
        Bytes file;
        size_t records_before;
        ChainFault fault;
        // The offset of the descriptor that could not be followed, a block's or a record's; for F,
        // where the record would have begun.
        int64_t at;
        int64_t fail_at = INT64_MAX;
    };
    // Each file breaks one rule. The bytes 00 05 read as little-endian are 1280, far past a 5-byte
    // file. In "a record past its block" the block ends at 15, while the record at 9 with length 7
    // would end at 16; the zeros behind it keep that end inside the file, so the fault is
    // PastBlock and not PastFile. Zero padding is a ShortLength, not a quiet end. A length of 0
    // under excl is refused too, although a plain V length of 4 is a good empty record.
    const Case cases[] = {
        {.name = "F: the last record cut short",
         .format = format_of("F:4"),
         .file = fill(10, 0xA1),
         .records_before = 2,
         .fault = ChainFault::PastFile,
         .at = 8},
        {.name = "F: a start past the file",
         .format = format_of("F:4", 20),
         .file = fill(10, 0xA1),
         .records_before = 0,
         .fault = ChainFault::PastFile,
         .at = 20},
        {.name = "V: a length below 4",
         .format = format_of("V"),
         .file = cat({word(5), fill(1, 0xA1), word(3), fill(8, 0xA2)}),
         .records_before = 1,
         .fault = ChainFault::ShortLength,
         .at = 5},
        {.name = "V: zero padding",
         .format = format_of("V"),
         .file = cat({word(5), fill(1, 0xA1), fill(16, 0)}),
         .records_before = 1,
         .fault = ChainFault::ShortLength,
         .at = 5},
        {.name = "V:excl: a length of 0",
         .format = format_of("V:excl"),
         .file = cat({word(1), fill(1, 0xA1), word(0), fill(4, 0xA2)}),
         .records_before = 1,
         .fault = ChainFault::ShortLength,
         .at = 5},
        {.name = "V: reserved bytes not zero",
         .format = format_of("V"),
         .file = cat({word(5), fill(1, 0xA1), word(6, false, 0, 1), fill(2, 0xA2)}),
         .records_before = 1,
         .fault = ChainFault::Reserved,
         .at = 5},
        {.name = "V: a big-endian file read as little-endian",
         .format = format_of("V:le"),
         .file = cat({word(5), fill(1, 0xA1)}),
         .records_before = 0,
         .fault = ChainFault::PastFile,
         .at = 0},
        {.name = "V: a record past the file",
         .format = format_of("V"),
         .file = cat({word(5), fill(1, 0xA1), word(9), fill(4, 0xA2)}),
         .records_before = 1,
         .fault = ChainFault::PastFile,
         .at = 5},
        {.name = "V: a descriptor cut short by the file's end",
         .format = format_of("V"),
         .file = cat({word(5), fill(1, 0xA1), Bytes{0x00, 0x05}}),
         .records_before = 1,
         .fault = ChainFault::PastFile,
         .at = 5},
        {.name = "VB: a record past its block",
         .format = format_of("VB"),
         .file = cat({word(4 + 5 + 6), word(5), fill(1, 0xA1), word(7), fill(3, 0xA2), fill(8, 0)}),
         .records_before = 1,
         .fault = ChainFault::PastBlock,
         .at = 9},
        {.name = "VB: bytes left in a block that hold no descriptor",
         .format = format_of("VB"),
         .file = cat({word(4 + 5 + 2), word(5), fill(1, 0xA1), fill(2, 0), word(9)}),
         .records_before = 1,
         .fault = ChainFault::PastBlock,
         .at = 9},
        {.name = "VB: a block past the file",
         .format = format_of("VB"),
         .file = cat({word(4 + 5), word(5), fill(1, 0xA1), word(40), word(5), fill(1, 0xA2)}),
         .records_before = 1,
         .fault = ChainFault::PastFile,
         .at = 9},
        {.name = "VB: a block length below 4",
         .format = format_of("VB"),
         .file = cat({word(4 + 5), word(5), fill(1, 0xA1), word(2), word(5), fill(1, 0xA2)}),
         .records_before = 1,
         .fault = ChainFault::ShortLength,
         .at = 9},
        {.name = "VB: a block descriptor's reserved bytes",
         .format = format_of("VB"),
         .file = cat({word(4 + 5, false, 0x80, 0), word(5), fill(1, 0xA1)}),
         .records_before = 0,
         .fault = ChainFault::Reserved,
         .at = 0},
        {.name = "V: a failed read",
         .format = format_of("V"),
         .file = cat({word(5), fill(1, 0xA1), word(5), fill(1, 0xA2)}),
         .records_before = 1,
         .fault = ChainFault::ReadFailed,
         .at = 5,
         .fail_at = 5},
    };
    for (const Case& c : cases) {
        MemoryFile file{c.file};
        file.fail_at = c.fail_at;
        // MemoryFile compares only the offset where a read begins. With whole reads the first one,
        // at 0, would take in all 10 bytes and never fail; one byte at a time, the read at offset
        // 5 does.
        file.piece = c.fail_at == INT64_MAX ? INT32_MAX : 1;
        const Walked w = walk_all(c.format, file);
        EXPECT_EQ(w.last, WalkStep::Broken) << c.name;
        EXPECT_EQ(w.fault, c.fault) << c.name;
        EXPECT_EQ(w.fault_at, c.at) << c.name;
        ASSERT_EQ(w.records.size(), c.records_before) << c.name;
        // The records before the fault are whole.
        for (const Bytes& d : w.data) EXPECT_EQ(d, Bytes(d.size(), 0xA1)) << c.name;
        // Only checks that each fault has some words for its format, not how they read.
        EXPECT_GT(std::strlen(chain_fault_words(c.fault, c.format)), 5u) << c.name;
    }
}

// Records of every length from 1 up, over several windows: those across a
// window's edge come whole, and the file is read in windows, not record by
// record.
TEST(RecordWalk, ReadsInBlocksAndKeepsRecordsAcrossTheirEdges) {
    for (const char* text : {"V", "VB"}) {
        // For "V" this character is the terminating zero, so the test is false.
        const bool blocked = text[1] == 'B';
        MemoryFile file;
        std::vector<Bytes> want;
        // Records of a VB file gather here first, because the block's descriptor stands in front
        // of them and needs their total length.
        Bytes block;
        auto end_block = [&] {
            // In a V file nothing is ever gathered, so the call after the loop adds no stray
            // descriptor.
            if (block.empty()) return;
            // The block length counts its own 4 bytes.
            const Bytes bdw = word(static_cast<int>(block.size()) + 4);
            file.bytes.insert(file.bytes.end(), bdw.begin(), bdw.end());
            file.bytes.insert(file.bytes.end(), block.begin(), block.end());
            block.clear();
        };
        // Counts the unfinished block as well, so the finished file is at least three windows long
        // in both formats.
        for (int i = 0; file.bytes.size() + block.size() < 3u * RecordWalk::kWindowBytes; ++i) {
            // The lengths run 1, 38, 75 and so on up to 2998 at i = 81, then wrap to 35, and
            // always stay between 1 and 3000. Records of uneven length end at uneven places, so
            // window edges fall inside them.
            const int len = 1 + (i * 37) % 3000;
            Bytes data(static_cast<size_t>(len));
            // The values climb by one from a start that shifts with the record, so bytes taken
            // from one place too early or too late do not match.
            for (int k = 0; k < len; ++k)
                data[static_cast<size_t>(k)] = static_cast<uint8_t>(i + k);
            want.push_back(data);
            Bytes& to = blocked ? block : file.bytes;
            const Bytes rdw = word(len + 4);
            to.insert(to.end(), rdw.begin(), rdw.end());
            to.insert(to.end(), data.begin(), data.end());
            // A block holds at most 20000 bytes before its last record and 3004 more after it.
            // With its descriptor that is 23008, which fits the 16-bit length.
            if (blocked && block.size() > 20000) end_block();
        }
        // Writes out the last block, which may not have reached 20000 bytes.
        end_block();
        const Walked w = walk_all(format_of(text), file);
        EXPECT_EQ(w.last, WalkStep::End) << text;
        ASSERT_EQ(w.data.size(), want.size()) << text;
        int across = 0;
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(w.data[i], want[i]) << text << " record " << i;
            // The first number is the window-sized stretch of the file that holds the descriptor's
            // first byte, the second the one that holds the record's last data byte. Where they
            // differ, the record lies across an edge.
            const int64_t a = w.records[i].start / RecordWalk::kWindowBytes;
            const int64_t b =
                (w.records[i].offset + w.records[i].length - 1) / RecordWalk::kWindowBytes;
            if (a != b) ++across;
        }
        // Makes sure the data really has records across edges, without which the comparison above
        // would prove little.
        EXPECT_GE(across, 2) << text;
        // A few reads a window, never one a record.
        EXPECT_LT(file.reads, 20) << text;
        // Gives the limit on reads its meaning: more than 500 records in fewer than 20 reads
        // cannot be one read each.
        EXPECT_GT(w.data.size(), 500u) << text;
    }
}

TEST(RecordWalk, FixedWalkSkipsToAnOffset) {
    MemoryFile file{fill(100, 0xA1)};
    g_walk.begin(format_of("F:10", 5), file.size(), file.reader());
    // Records start at 5, 15, 25, 35 and 45. Offset 40 lies inside record 3, so the walk moves on
    // to the next start, 45, and the number must follow as 4, counted from 0.
    g_walk.skip_fixed_to(40);
    RecordSpan r;
    ASSERT_EQ(g_walk.next(r), WalkStep::Record);
    EXPECT_EQ(r.start, 45);
    EXPECT_EQ(r.number, 4);
    // F needs no reads to walk; only the bytes are read.
    EXPECT_EQ(file.reads, 0);
}

TEST(RecordCountLine, SaysRecordsAndWhatIsLeftOver) {
    struct Case {
        const char* name;
        RecordFormat format;
        Bytes file;
        const char* line;
    };
    // 379 records of 27 bytes make 10233, so 10236 leaves 3. In the broken chain the first record
    // ends at 7 and the other 8 of the 15 bytes are left over, bad descriptor included. A count of
    // one takes the singular, no records drops the "of 27 bytes", and a range is given only when
    // the lengths differ.
    const Case cases[] = {
        {.name = "whole records",
         .format = format_of("F:27"),
         .file = fill(10233, 0),
         .line = "10233 bytes = 379 records of 27 bytes"},
        {.name = "bytes left over",
         .format = format_of("F:27"),
         .file = fill(10236, 0),
         .line = "10236 bytes = 379 records of 27 bytes and 3 bytes left over"},
        {.name = "one of each",
         .format = format_of("F:27", 1),
         .file = fill(29, 0),
         .line = "29 bytes = 1 header byte + 1 record of 27 bytes and 1 byte left over"},
        {.name = "fewer bytes than a record",
         .format = format_of("F:27"),
         .file = fill(5, 0),
         .line = "5 bytes = 0 records and 5 bytes left over"},
        {.name = "variable lengths",
         .format = format_of("V", 2),
         .file = cat({fill(2, 0), word(7), fill(3, 1), word(5), fill(1, 1)}),
         .line = "14 bytes = 2 header bytes + 2 records of 1 to 3 bytes"},
        {.name = "a broken chain",
         .format = format_of("V"),
         .file = cat({word(7), fill(3, 1), word(2), fill(4, 1)}),
         .line = "15 bytes = 1 record of 3 bytes and 8 bytes left over"},
    };
    for (const Case& c : cases) {
        MemoryFile file{c.file};
        // Counting runs on the shared walk, so it discards whatever walk g_walk held before.
        const RecordCount count = count_records(g_walk, c.format, file.size(), file.reader());
        char line[120];
        EXPECT_STREQ(record_count_line(count, line, sizeof line), c.line) << c.name;
    }
    // A line that does not fit is cut, terminated.
    char small[12];
    // A named object, because the reader passed below points into it.
    MemoryFile file{fill(10236, 0)};
    record_count_line(count_records(g_walk, format_of("F:27"), file.size(), file.reader()), small,
                      sizeof small);
    // Eleven characters and the terminator fill the 12 bytes exactly.
    EXPECT_STREQ(small, "10236 bytes");
}

}  // namespace
