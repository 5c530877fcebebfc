// The matcher and the file search: wildcards, nibbles, matches across a block
// and a sector boundary, at the first and last byte, backward, text patterns,
// and the search against a byte-by-byte model on random files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "dos/dos.h"
#include "find/find_engine.h"
#include "find/find_matcher.h"
#include "find/find_pattern.h"
#include "test_env.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Offsets = std::vector<int64_t>;

// EXPECT is used because the ASSERT macros need a void function. A text that does not parse
// therefore fails the calling test, but p is still returned and the test runs on.
FindPattern hex_pattern(const char* text) {
    FindPattern p;
    EXPECT_EQ(parse_hex_pattern(text, static_cast<int>(std::strlen(text)), p), PatternStatus::Ok)
        << text;
    return p;
}

// Takes every match, or stops at the first; counts the blocks.
class Collect final : public FindSink {
  public:
    explicit Collect(bool first_only = false) : first_only_(first_only) {}
    // The offset is stored before the answer is given, so the match that stops a search is in
    // found as well. Returning false ends the search with FindOutcome::Found.
    bool match(int64_t offset) override {
        found.push_back(offset);
        return !first_only_;
    }
    // The count includes the present call: with cancel_after 1 the first call already cancels,
    // with 2 the first goes on and the second cancels. The default of -1 lets the search run to
    // its end.
    bool between_blocks(int64_t position) override {
        positions.push_back(position);
        return cancel_after < 0 || static_cast<int64_t>(positions.size()) < cancel_after;
    }
    Offsets found;
    Offsets positions;
    int64_t cancel_after = -1;

  private:
    bool first_only_;
};

// The model: every offset at or after (before) start where the pattern fits.
Offsets model(const Bytes& file, const FindPattern& p, int64_t start, FindDirection dir) {
    Offsets out;
    // Signed on purpose: for a pattern longer than the file, such as 4 bytes in 3, last is -1 and
    // the loop does not run.
    const int64_t last = static_cast<int64_t>(file.size()) - p.length;
    for (int64_t i = 0; i <= last; ++i) {
        // In both directions start is compared with the first byte of a match and is itself
        // included. A backward match may therefore reach past start with its later bytes.
        if (dir == FindDirection::Forward && i < start) continue;
        if (dir == FindDirection::Backward && i > start) continue;
        if (pattern_matches_at(p, file.data() + i)) out.push_back(i);
    }
    // A backward search reports the highest offset first, so the order is part of what is
    // compared.
    if (dir == FindDirection::Backward) std::reverse(out.begin(), out.end());
    return out;
}

// Searches real files through DOS handles. A test calls open() to write and open find.dat, which
// sets handle_ and size_; all() and first() then run find_in_file() on them with a Collect sink,
// and the offsets are compared with a table or with model(). The block size comes from the shared
// find_settings, which some tests change after SetUp has run.
class FindEngine : public ::testing::Test {
  protected:
    void SetUp() override { fresh_state(); }
    void TearDown() override {
        if (handle_ > 0) dos_close(handle_);
    }
    void open(const Bytes& bytes) {
        // A test may call open() for many cases. The previous handle is closed first, before
        // find.dat is written again, so handles do not pile up.
        if (handle_ > 0) dos_close(handle_);
        size_ = static_cast<int64_t>(bytes.size());
        handle_ = dos_open(write_file("find.dat", bytes).c_str(), DOS_OPEN_READ);
        // A failed assertion leaves open() but not the test that called it, and handle_ then stays
        // at a value that TearDown does not close.
        ASSERT_GT(handle_, 0);
    }
    Offsets all(const FindPattern& p, int64_t start = 0,
                FindDirection dir = FindDirection::Forward) {
        Collect sink;
        // NotFound is right even when there are matches: this sink accepts each one and asks for
        // more, so the search reaches the end of the file. Found is the outcome when a sink stops
        // it.
        EXPECT_EQ(find_in_file(handle_, size_, p, start, dir, sink), FindOutcome::NotFound);
        return sink.found;
    }
    int64_t first(const FindPattern& p, int64_t start, FindDirection dir) {
        Collect sink(true);
        const FindOutcome o = find_in_file(handle_, size_, p, start, dir, sink);
        // Offsets start at 0, so the negative results cannot be mistaken for one: -1 is no match,
        // -2 a search that says Found without having reported an offset.
        if (o == FindOutcome::NotFound) return -1;
        EXPECT_EQ(o, FindOutcome::Found);
        return sink.found.empty() ? -2 : sink.found[0];
    }
    int16_t handle_ = -1;
    int64_t size_ = 0;
};

// A file of 0x11 bytes with the given bytes placed at offsets.
Bytes filler(size_t size, std::initializer_list<std::pair<size_t, Bytes>> placed) {
    // Nothing checks the places: at plus the number of bytes must not exceed size, or memcpy()
    // writes past the vector.
    Bytes b(size, 0x11);
    for (const auto& [at, bytes] : placed) std::memcpy(b.data() + at, bytes.data(), bytes.size());
    return b;
}

TEST_F(FindEngine, MatchesByTheTable) {
    // The block cases sit on each side of the edge. At kBlock - 3 three of the six bytes lie in
    // each block; at kBlock - 6 the last byte is the last of the block. A search that overlaps its
    // blocks wrongly would miss such a match or report it twice. In the last case the filler 0x11
    // fits the first pattern byte at every offset, yet 12 never follows.
    const size_t kBlock = FIND_BLOCK_SIZE;
    const struct {
        const char* name;
        size_t size;
        std::vector<std::pair<size_t, Bytes>> placed;
        const char* pattern;
        Offsets expected;
    } cases[] = {
        {"fixed", 4096, {{100, {0xC1, 0xC2, 0xC3}}}, "C1 C2 C3", {100}},
        {"any byte",
         4096,
         {{10, {0xC1, 0x55, 0xF7}}, {50, {0xC1, 0x00, 0xF0}}},
         "C1 ?? F?",
         {10, 50}},
        {"nibble high", 4096, {{7, {0xA5}}, {8, {0xB5}}, {9, {0xA6}}}, "?5", {7, 8}},
        {"nibble low", 4096, {{7, {0xA5}}, {8, {0xB5}}, {9, {0xA6}}}, "A?", {7, 9}},
        {"overlapping", 64, {{20, {0xAA, 0xAA, 0xAA, 0xAA}}}, "AA AA", {20, 21, 22}},
        {"across a sector boundary", 1024, {{254, {1, 2, 3, 4}}}, "01 02 03 04", {254}},
        {"across a block boundary",
         kBlock + 4096,
         {{kBlock - 3, {1, 2, 3, 4, 5, 6}}},
         "01 02 03 04 05 06",
         {static_cast<int64_t>(kBlock - 3)}},
        {"just inside a block",
         kBlock + 4096,
         {{kBlock - 6, {1, 2, 3, 4, 5, 6}}},
         "01 02 03 04 05 06",
         {static_cast<int64_t>(kBlock - 6)}},
        {"first byte of a block",
         2 * kBlock + 10,
         {{kBlock, {9, 8}}, {2 * kBlock, {9, 8}}},
         "09 08",
         {static_cast<int64_t>(kBlock), static_cast<int64_t>(2 * kBlock)}},
        {"first and last byte of the file", 300, {{0, {0xEE}}, {299, {0xEE}}}, "EE", {0, 299}},
        {"ends at the last byte", 300, {{296, {1, 2, 3, 4}}}, "01 02 03 04", {296}},
        {"cut off by the end", 300, {{297, {1, 2, 3}}}, "01 02 03 04", {}},
        {"longer than the file", 3, {{0, {1, 2, 3}}}, "01 02 03 04", {}},
        {"one-byte file", 1, {{0, {0x42}}}, "42", {0}},
        {"only wildcards", 5, {}, "?? ??", {0, 1, 2, 3}},
        {"no match", 4096, {}, "11 12", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes b(c.size, 0x11);
        for (const auto& [at, bytes] : c.placed)
            std::memcpy(b.data() + at, bytes.data(), bytes.size());
        open(b);
        const FindPattern p = hex_pattern(c.pattern);
        EXPECT_EQ(all(p), c.expected);
        Offsets backward = c.expected;
        std::reverse(backward.begin(), backward.end());
        // size_ is beyond the last offset where a match can start, so a backward search must come
        // down to that offset by itself.
        EXPECT_EQ(all(p, size_, FindDirection::Backward), backward);
    }
}

TEST_F(FindEngine, StartsAndDirections) {
    open(filler(3000, {{10, {0xC1}}, {256, {0xC1}}, {2999, {0xC1}}}));
    const FindPattern p = hex_pattern("C1");
    // Start is inclusive both ways: from 10 forward finds 10, from 11 the next at 256. 3000 is the
    // file's size, so nothing is left forward. Backward, -1 lies before the file and finds
    // nothing, while 99999 is brought down to the last byte, 2999.
    const struct {
        int64_t start;
        FindDirection dir;
        int64_t expected;
    } cases[] = {
        {0, FindDirection::Forward, 10},       {10, FindDirection::Forward, 10},
        {11, FindDirection::Forward, 256},     {257, FindDirection::Forward, 2999},
        {2999, FindDirection::Forward, 2999},  {3000, FindDirection::Forward, -1},
        {2999, FindDirection::Backward, 2999}, {2998, FindDirection::Backward, 256},
        {255, FindDirection::Backward, 10},    {9, FindDirection::Backward, -1},
        {-1, FindDirection::Backward, -1},     {99999, FindDirection::Backward, 2999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        EXPECT_EQ(first(p, c.start, c.dir), c.expected);
    }
}

TEST_F(FindEngine, TextInEbcdicAndAscii) {
    // "HELLO" in EBCDIC at 400, in ASCII at 900.
    open(filler(2048, {{400, {0xC8, 0xC5, 0xD3, 0xD3, 0xD6}}, {900, {'H', 'E', 'L', 'L', 'O'}}}));
    // One pattern object serves both parses, so the second must replace the first completely. Each
    // coding has to find its own HELLO and not the other.
    FindPattern p;
    ASSERT_EQ(parse_text_pattern("HELLO", 5, CharMode::Ebcdic, p), PatternStatus::Ok);
    EXPECT_EQ(all(p), Offsets{400});
    ASSERT_EQ(parse_text_pattern("HELLO", 5, CharMode::Ascii, p), PatternStatus::Ok);
    EXPECT_EQ(all(p), Offsets{900});
}

TEST_F(FindEngine, TheSinkCancelsBetweenBlocks) {
    // The block size of every search, and one set smaller.
    for (int32_t set : {0, 4096}) {
        // A setting of 0 stands for the default block size.
        const int64_t block = set == 0 ? FIND_BLOCK_SIZE : set;
        SCOPED_TRACE("block " + std::to_string(block));
        find_settings.block_size = set;
        const size_t size = static_cast<size_t>(3 * block);
        // The match is in the last two bytes, out of reach of the first forward block, so a search
        // cancelled after that block must have found nothing.
        open(filler(size, {{size - 2, {0xAB, 0xCD}}}));
        const FindPattern p = hex_pattern("AB CD");
        Collect sink;
        sink.cancel_after = 1;
        EXPECT_EQ(find_in_file(handle_, size_, p, 0, FindDirection::Forward, sink),
                  FindOutcome::Cancelled);
        EXPECT_TRUE(sink.found.empty());
        EXPECT_EQ(sink.positions, Offsets{block});
        // Backward, blocks end at the last offset a match can start at; the first
        // block read holds the match, the second cancels.
        Collect back;
        back.cancel_after = 2;
        EXPECT_EQ(find_in_file(handle_, size_, p, size_, FindDirection::Backward, back),
                  FindOutcome::Cancelled);
        EXPECT_EQ(back.found, Offsets{size_ - 2});
        // With blocks of 4096 the file has 12288 bytes and the match is at 12286. The positions
        // are then 8191 and 4095, one block apart.
        EXPECT_EQ(back.positions, (Offsets{2 * block - 1, block - 1}));
    }
}

// A read that fails, forward and backward, ends the search with its DOS code in
// dos_error: a handle that is not open, and one open for writing only.
TEST_F(FindEngine, AFailedReadIsReported) {
    open(filler(4096, {}));
    const std::string path = temp_path("find.dat");
    // Opens the same file a second time, for writing only, while handle_ still has it open for
    // reading.
    const int16_t write_only = dos_open(path.c_str(), DOS_OPEN_WRITE);
    ASSERT_GT(write_only, 0);
    const struct {
        int16_t handle;
        int16_t code;
    } cases[] = {{250, DOS_INVALID_HANDLE}, {write_only, DOS_ACCESS_DENIED}};
    const FindPattern p = hex_pattern("AB");
    for (const auto& c : cases) {
        for (FindDirection dir : {FindDirection::Forward, FindDirection::Backward}) {
            SCOPED_TRACE(std::to_string(c.code) +
                         (dir == FindDirection::Forward ? " forward" : " backward"));
            // Cleared for each run, so that the code checked below must have been set by this
            // search and not by the one before it.
            dos_state.dos_error = 0;
            Collect sink;
            EXPECT_EQ(find_in_file(c.handle, size_, p, dir == FindDirection::Forward ? 0 : size_,
                                   dir, sink),
                      FindOutcome::ReadError);
            EXPECT_EQ(dos_state.dos_error, c.code);
            EXPECT_TRUE(sink.found.empty());
        }
    }
    // TearDown closes handle_ alone, so this second handle has to be closed here.
    dos_close(write_only);
}

// Random files around the block size, patterns cut from the file itself with
// random wildcards and nibbles: every match, forward and backward from random
// starts, as the model has them. Small blocks bring the block boundaries into
// small files; a block of 13 is shorter than the matcher's sixteen lanes and
// than some patterns.
TEST_F(FindEngine, AgreesWithTheModelOnRandomFiles) {
    std::mt19937 rng(20240614);
    // The sizes lie just below, at and just above the edges that matter: 16 for the lanes, 256,
    // one block, and 13 for the small block. Four byte values give many overlapping matches; 256
    // make them rare, so that long stretches without a match are searched too.
    const struct {
        int32_t block;
        size_t size;
        int alphabet;  // a small one makes matches common enough to test overlaps
    } cases[] = {
        {4096, 1, 4},     {4096, 15, 4},     {4096, 16, 4},         {4096, 17, 4},
        {4096, 255, 4},   {4096, 256, 4},    {4096, 257, 4},        {4096, 4096, 4},
        {4096, 65537, 4}, {4096, 4095, 256}, {4096, 4096 + 7, 256}, {4096, 2 * 4096 + 300, 256},
        {13, 12, 4},      {13, 13, 4},       {13, 14, 4},           {13, 13 * 7 + 5, 4},
        {13, 3000, 4},
    };
    for (const auto& c : cases) {
        find_settings.block_size = c.block;
        Bytes b(c.size);
        for (auto& x : b) x = static_cast<uint8_t>(rng() % c.alphabet);
        open(b);
        for (int round = 0; round < 6; ++round) {
            // The length is at most 12 and never more than the file, which keeps the modulus on
            // the next line at 1 or more. A file of one byte gives length 1 and offset 0.
            const size_t len = 1 + rng() % (c.size < 12 ? c.size : 12);
            const size_t at = rng() % (c.size - len + 1);
            FindPattern p;
            p.length = static_cast<int16_t>(len);
            for (size_t i = 0; i < len; ++i) {
                const uint32_t kind = rng() % 8;
                // Out of eight kinds, one is a full wildcard, one fixes the high nibble, one the
                // low nibble, and the other five fix the whole byte.
                p.mask[i] = kind == 0 ? 0x00 : kind == 1 ? 0xF0 : kind == 2 ? 0x0F : 0xFF;
                // Bits outside the mask are cleared, the form parse_hex_pattern() gives as well:
                // byte A5 under mask F0 is stored as A0.
                p.value[i] = b[at + i] & p.mask[i];
            }
            SCOPED_TRACE("block " + std::to_string(c.block) + " size " + std::to_string(c.size) +
                         " length " + std::to_string(len));
            const Offsets forward = model(b, p, 0, FindDirection::Forward);
            // The pattern was cut from the file at offset at, so it fits there at least. An empty
            // list would mean that the model is wrong and the comparisons below prove nothing.
            ASSERT_FALSE(forward.empty());
            EXPECT_EQ(all(p), forward);
            // The start can be any byte of the file, including the last ones, where a longer
            // pattern no longer fits and a forward search finds nothing.
            const int64_t start = static_cast<int64_t>(rng() % c.size);
            EXPECT_EQ(all(p, start), model(b, p, start, FindDirection::Forward));
            EXPECT_EQ(all(p, start, FindDirection::Backward),
                      model(b, p, start, FindDirection::Backward));
        }
    }
}

TEST(FindMatcher, ChoosesFixedAndRareBytesAsAnchors) {
    const struct {
        const char* pattern;
        int first, second;
    } cases[] = {
        {"C1 C2 C3 C4", 0, 3}, {"00 C1 ?? C2", 1, 3}, {"?? ?5 ??", 1, 1},
        {"F? 40 00 7B", 3, 1}, {"AB", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        const FindPattern p = hex_pattern(c.pattern);
        const FindPlan plan = make_find_plan(p);
        EXPECT_TRUE(plan.has_anchor);
        EXPECT_EQ(plan.first_anchor, c.first);
        EXPECT_EQ(plan.second_anchor, c.second);
    }
    // Wildcards alone give no byte to look for, so users of a plan must test has_anchor before
    // they use the offsets.
    EXPECT_FALSE(make_find_plan(hex_pattern("?? ??")).has_anchor);
}

}  // namespace
