// The record walk, the match with FF wildcards and the report-file masks.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "scan/record_walk.h"
#include "scan/report_format.h"

namespace {

// Bytes placed at positions of a sector image.
struct Placement {
    int pos;
    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> sector_image(const std::vector<Placement>& placements, uint8_t fill = 0) {
    std::vector<uint8_t> s(SECTOR_SIZE, fill);
    for (const auto& p : placements)
        for (size_t i = 0; i < p.bytes.size(); ++i) s[static_cast<size_t>(p.pos) + i] = p.bytes[i];
    return s;
}

ScanWork loaded(const std::vector<uint8_t>& image, int count = SECTOR_SIZE) {
    ScanWork work;
    // Garbage first, so that the zeroing past the data is what is tested.
    for (auto& b : work.bytes) b = 0xEE;
    load_sector(work, image.data(), count);
    return work;
}

// Keeps every listed record as (data position, length, report file line), as
// the engine's sinks see records: in the buffer they stand in.
struct CollectingSink {
    struct Listed {
        int data, len;
        std::string line;
    };
    std::vector<Listed> listed;
    size_t stop_after = SIZE_MAX;

    bool matched(const uint8_t* b, const Record& rec) {
        char line[REPORT_FILE_LINE_MAX];
        int n = format_line_at(b, rec, line);
        listed.push_back({rec.data, rec.len, std::string(line, static_cast<size_t>(n))});
        return listed.size() < stop_after;
    }
};

// The records of an unmasked walk of every record, as (data position, length).
std::vector<std::pair<int, int>> walk(ScanWork work) {
    ScanPattern any;
    for (auto& b : any.bytes) b = SCAN_WILDCARD;
    CollectingSink sink;
    walk_sector(work, any, false, sink);
    std::vector<std::pair<int, int>> out;
    for (const auto& l : sink.listed) out.emplace_back(l.data, l.len);
    return out;
}

ScanPattern pattern(uint8_t p0, uint8_t p1, uint8_t p2, uint8_t p3, int offset = 0) {
    ScanPattern p;
    p.bytes[0] = p0;
    p.bytes[1] = p1;
    p.bytes[2] = p2;
    p.bytes[3] = p3;
    p.offset = offset;
    return p;
}

}  // namespace

TEST(ScanLoad, ZerosEverythingPastTheDataUpToPosition513) {
    std::vector<uint8_t> image(SECTOR_SIZE, 0x33);
    for (int count : {256, 5, 0, 300}) {
        SCOPED_TRACE(count);
        ScanWork work = loaded(image, count);
        int kept = count > 256 ? 256 : count;
        for (int i = 0; i < SCAN_WORK_SIZE; ++i) ASSERT_EQ(work.bytes[i], i < kept ? 0x33 : 0) << i;
    }
}

TEST(ScanWalk, FollowsTheLengthBytesOfOneSector) {
    struct Case {
        const char* name;
        std::vector<Placement> sector;
        int count;
        std::vector<std::pair<int, int>> records;  // (first data byte, length)
    };
    const std::vector<Case> cases = {
        {"an empty sector has no records", {}, 256, {}},
        {"a zero length ends the sector", {{0, {3, 1, 2, 3, 0, 2, 9, 9}}}, 256, {{1, 3}}},
        {"records follow one another",
         {{0, {1, 7, 2, 8, 8, 3, 9, 9, 9}}},
         256,
         {{1, 1}, {3, 2}, {6, 3}}},
        {"a length byte at 254 is read", {{0, {253}}, {254, {5, 1}}}, 256, {{1, 253}, {255, 5}}},
        {"a length byte at 255 never is", {{0, {254}}, {255, {7}}}, 256, {{1, 254}}},
        {"a record may run past the sector",
         {{0, {200}}, {201, {100}}},
         256,
         {{1, 200}, {202, 100}}},
        {"a length of 255 at byte 0", {{0, {255}}}, 256, {{1, 255}}},
        // A short last sector: the bytes after the read are zeros, whatever the
        // source buffer held beyond them.
        {"a short sector reads zeros after its data",
         {{0, {2, 1, 1, 9, 4}}, {5, {3, 3, 3}}},
         5,
         {{1, 2}, {4, 9}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScanWork work = loaded(sector_image(c.sector), c.count);
        EXPECT_EQ(walk(work), c.records);
    }
}

TEST(ScanMatch, ComparesAllFourBytesAtTheOffsetWithFFAsWildcard) {
    struct Case {
        const char* name;
        std::vector<Placement> sector;
        ScanPattern pattern;
        bool match;
    };
    // Record 1: length byte at 0, data 11 22 33 44 55 66; record 2 follows at 7.
    const std::vector<Placement> two = {{0, {6, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66}},
                                        {7, {2, 0xAB, 0xCD}}};
    const std::vector<Case> cases = {
        {"all wildcards", two, pattern(0xFF, 0xFF, 0xFF, 0xFF), true},
        {"exact at offset 0", two, pattern(0x11, 0x22, 0x33, 0x44), true},
        {"exact at offset 2", two, pattern(0x33, 0x44, 0x55, 0x66, 2), true},
        {"the last byte differs", two, pattern(0x11, 0x22, 0x33, 0x45), false},
        {"the first byte differs", two, pattern(0x10, 0x22, 0x33, 0x44), false},
        {"wildcards around one byte", two, pattern(0xFF, 0x22, 0xFF, 0xFF), true},
        {"a wildcard does not save a wrong byte", two, pattern(0xFF, 0x23, 0xFF, 0xFF), false},
        // Past the record: the next length byte and its data take part.
        {"past the record", two, pattern(0x55, 0x66, 0x02, 0xAB, 4), true},
        {"length 1 compared at d[0] to d[3]",
         {{0, {1, 0xAA, 2, 0xBB, 0xCC}}},
         pattern(0xAA, 0x02, 0xBB, 0xCC),
         true},
        {"length 1: the bytes after it must match too",
         {{0, {1, 0xAA, 2, 0xBB, 0xCC}}},
         pattern(0xAA, 0x02, 0xBB, 0xCD),
         false},
        // Offset 255 of the first record: positions 256 to 259, zeros.
        {"past the sector the bytes are zeros",
         {{0, {6}}, {252, {7, 7, 7, 7}}},
         pattern(0, 0, 0, 0, 255),
         true},
        {"past the sector nothing else matches",
         {{0, {6}}, {252, {7, 7, 7, 7}}},
         pattern(0, 0, 0, 7, 255),
         false},
        // Offset 253 of the first record: positions 254 to 257.
        {"straddling the sector's end",
         {{0, {6}}, {254, {0x41, 0x42}}},
         pattern(0x41, 0x42, 0, 0, 253),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScanWork work = loaded(sector_image(c.sector));
        int pos = 0;
        ASSERT_NE(work.bytes[pos], 0);
        const Record rec{pos + 1, work.bytes[pos]};
        EXPECT_EQ(record_matches(work, rec, c.pattern), c.match);
    }
}

TEST(ScanMasks, EachRuleSetsItsBytesToFF) {
    struct Case {
        const char* name;
        std::vector<Placement> sector;
        int at;                        // the length byte of the record masked
        std::vector<Placement> after;  // the bytes expected to differ afterwards
    };
    const std::vector<Case> cases = {
        {"d[L-3] = 55h masks the last five data bytes",
         {{0, {8, 1, 2, 3, 4, 5, 0x55, 7, 8}}},
         0,
         {{0, {8, 1, 2, 3, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}}},
        {"d[2] = 55h masks d[6] and d[7]",
         {{0, {10, 1, 2, 0x55, 4, 5, 6, 7, 8, 9, 10}}},
         0,
         {{0, {10, 1, 2, 0x55, 4, 5, 6, 0xFF, 0xFF, 9, 10}}}},
        {"d[2] = 56h masks d[6] and d[7]",
         {{0, {10, 1, 2, 0x56, 4, 5, 6, 7, 8, 9, 10}}},
         0,
         {{0, {10, 1, 2, 0x56, 4, 5, 6, 0xFF, 0xFF, 9, 10}}}},
        {"d[2] = 1Ah masks d[7] to d[11]",
         {{0, {12, 1, 2, 0x1A, 4, 5, 6, 7, 8, 9, 10, 11, 12}}},
         0,
         {{0, {12, 1, 2, 0x1A, 4, 5, 6, 7, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}}},
        {"no rule: nothing changes", {{0, {6, 1, 2, 3, 4, 5, 6}}}, 0, {{0, {6, 1, 2, 3, 4, 5, 6}}}},
        // The first rule runs first: it turns d[2] from 1Ah into FF, so the
        // fourth rule no longer applies.
        {"each rule reads what the previous left",
         {{0, {7, 1, 2, 0x1A, 4, 0x55, 6, 7}}},
         0,
         {{0, {7, 1, 2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}}},
        // A short record's end mask starts before its length byte: from byte 0 on.
        {"an end mask is cut at byte 0",
         {{0, {3, 0x55, 2, 3, 9}}},
         0,
         {{0, {0xFF, 0xFF, 0xFF, 0xFF, 9}}}},
        {"an end mask reaches the length byte",
         {{0, {4, 1, 0x55, 3, 4, 9}}},
         0,
         {{0, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 9}}}},
        // A short record's masks reach into the bytes that follow it.
        {"d[2] masks past a short record",
         {{0, {3, 1, 2, 0x56, 3, 7, 7, 7, 7, 7}}},
         0,
         {{0, {3, 1, 2, 0x56, 3, 7, 7, 0xFF, 0xFF, 7}}}},
        // The record whose length byte is at 254: its end mask reaches into the
        // zeros past the sector.
        {"masks reach past the sector",
         {{0, {253}}, {254, {3, 0x55}}},
         254,
         {{253, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScanWork work = loaded(sector_image(c.sector));
        ScanWork expect = work;
        for (const auto& p : c.after)
            for (size_t i = 0; i < p.bytes.size(); ++i)
                expect.bytes[static_cast<size_t>(p.pos) + i] = p.bytes[i];
        int pos = c.at;
        ASSERT_NE(work.bytes[pos], 0);
        const Record rec{pos + 1, work.bytes[pos]};
        apply_walk_masks(work.bytes, rec.data, rec.len);
        for (int i = 0; i < SCAN_WORK_SIZE; ++i) ASSERT_EQ(work.bytes[i], expect.bytes[i]) << i;
    }
}

TEST(ScanSector, AMaskOverwritingTheNextLengthByteIsWalkedOver) {
    // Record 1 (length 7, d[2] = 55h) masks d[6] and d[7]: d[7] is record 2's
    // length byte, which becomes FF, so the walk reads a record of 255 bytes.
    ScanWork work = loaded(sector_image({{0, {7, 1, 2, 0x55, 4, 5, 6, 7}}, {8, {2, 0xA1, 0xA2}}}));
    ScanWork real = work;
    CollectingSink file;
    EXPECT_TRUE(walk_sector(work, pattern(0xFF, 0xFF, 0xFF, 0xFF), true, file));
    ASSERT_EQ(file.listed.size(), 2u);
    EXPECT_EQ(file.listed[0].line, "010255040506FF\r\n");
    EXPECT_EQ(file.listed[1].data, 9);
    EXPECT_EQ(file.listed[1].len, 255);
    EXPECT_EQ(file.listed[1].line.substr(0, 6), "A1A200");
    EXPECT_EQ(file.listed[1].line.size(), 512u);

    // The same sector for the printer: no masks, the real bytes.
    CollectingSink printer;
    EXPECT_TRUE(walk_sector(real, pattern(0xFF, 0xFF, 0xFF, 0xFF), false, printer));
    ASSERT_EQ(printer.listed.size(), 2u);
    EXPECT_EQ(printer.listed[0].line, "01025504050607\r\n");
    EXPECT_EQ(printer.listed[1].line, "A1A2\r\n");
}

TEST(ScanSector, RecordsThatDoNotMatchAreMaskedToo) {
    // Record 1 does not match (d[0] is 11h) but its d[2] = 1Ah masks d[7] to
    // d[11], the first data bytes of record 2 (length byte at 5).
    const auto image =
        sector_image({{0, {4, 0x11, 0, 0x1A, 0}}, {5, {6, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27}}});
    struct Case {
        bool masked;
        const char* line;
    };
    for (const Case& c : {Case{true, "2223FFFFFFFF\r\n"}, Case{false, "222324252627\r\n"}}) {
        SCOPED_TRACE(c.masked);
        ScanWork work = loaded(image);
        CollectingSink sink;
        walk_sector(work, pattern(0x22, 0xFF, 0xFF, 0xFF), c.masked, sink);
        ASSERT_EQ(sink.listed.size(), 1u);
        EXPECT_EQ(sink.listed[0].data, 6);
        EXPECT_EQ(sink.listed[0].line, c.line);
    }
}

TEST(ScanSector, StopsWhenTheSinkSaysSo) {
    ScanWork work = loaded(sector_image({{0, {1, 1, 1, 2, 1, 3}}}));
    CollectingSink sink;
    sink.stop_after = 2;
    EXPECT_FALSE(walk_sector(work, pattern(0xFF, 0xFF, 0xFF, 0xFF), false, sink));
    EXPECT_EQ(sink.listed.size(), 2u);
}

TEST(ScanSector, InPlaceGivesWhatALoadedCopyGives) {
    // Sectors walked where they stand in a block, between a sector of 77h bytes
    // before and one after: records within the sector, a record running past
    // it (its bytes past 255 are zeros), masks near its end.
    const std::vector<std::vector<Placement>> sectors = {
        {{0, {3, 1, 0x55, 3}}, {4, {5, 1, 2, 0x1A, 4, 5}}},
        {{0, {200}}, {201, {100, 9, 9}}},
        {{0, {253}}, {254, {3, 0x55}}},
        {{0, {240}}, {241, {9, 1, 2, 0x56, 4, 5, 6, 7, 8, 9}}},
        {{0, {247}}, {248, {6, 1, 2, 0x1A, 4, 5, 6}}},  // d[7] to d[11] at 256 to 260
        {{0, {7, 1, 2, 0x55, 4, 5, 6, 7}}, {8, {2, 0xA1, 0xA2}}},
    };
    for (size_t i = 0; i < sectors.size(); ++i) {
        for (bool masked : {true, false}) {
            SCOPED_TRACE(std::to_string(i) + (masked ? " masked" : " plain"));
            const auto image = sector_image(sectors[i]);
            ScanWork copy = loaded(image);
            CollectingSink want;
            walk_sector(copy, pattern(0xFF, 0xFF, 0xFF, 0xFF), masked, want);

            std::vector<uint8_t> block(3 * SECTOR_SIZE, 0x77);
            std::copy(image.begin(), image.end(), block.begin() + SECTOR_SIZE);
            ScanWork spare;
            CollectingSink got;
            walk_sector_in_place(block.data() + SECTOR_SIZE, spare, pattern(0xFF, 0xFF, 0xFF, 0xFF),
                                 masked, got);
            ASSERT_EQ(got.listed.size(), want.listed.size());
            for (size_t k = 0; k < want.listed.size(); ++k) {
                EXPECT_EQ(got.listed[k].data, want.listed[k].data);
                EXPECT_EQ(got.listed[k].line, want.listed[k].line);
            }
            for (int b = 0; b < SECTOR_SIZE; ++b) {
                ASSERT_EQ(block[static_cast<size_t>(b)], 0x77) << "before, " << b;
                ASSERT_EQ(block[static_cast<size_t>(2 * SECTOR_SIZE + b)], 0x77) << "after, " << b;
            }
        }
    }
}

namespace {
// A sink that takes runs of one-byte records in one call, as the report file
// listing does, and keeps their records one by one.
struct RunSink {
    std::vector<CollectingSink::Listed> listed;
    size_t stop_after = SIZE_MAX;
    int runs = 0;
    bool matched(const uint8_t* b, const Record& rec) {
        char line[REPORT_FILE_LINE_MAX];
        int n = format_line_at(b, rec, line);
        listed.push_back({rec.data, rec.len, std::string(line, static_cast<size_t>(n))});
        return listed.size() < stop_after;
    }
    bool one_byte_run(const uint8_t* b, int pos) {
        ++runs;
        char lines[4 * ONE_BYTE_RUN];
        format_one_byte_run(b, pos, lines);
        for (int k = 0; k < ONE_BYTE_RUN; ++k) {
            listed.push_back({pos + 2 * k + 1, 1, std::string(lines + 4 * k, 4)});
            if (listed.size() >= stop_after) return false;
        }
        return true;
    }
};

// A sector of 128 one-byte records whose data bytes run through the values
// that trigger no mask.
std::vector<uint8_t> one_byte_records() {
    std::vector<uint8_t> s(SECTOR_SIZE);
    for (int k = 0; k < SECTOR_SIZE / 2; ++k) {
        uint8_t data = static_cast<uint8_t>(k * 37 + 5);
        while (mask_trigger(data)) data = static_cast<uint8_t>(data + 1);
        s[static_cast<size_t>(2 * k)] = 1;
        s[static_cast<size_t>(2 * k + 1)] = data;
    }
    return s;
}
}  // namespace

TEST(ScanSector, RunsOfOneByteRecordsGiveWhatTheWalkGives) {
    // One byte of a sector of one-byte records changed, at every position: a
    // mask trigger (which the run must leave to the walk), a longer record or
    // an empty one, which break the run.
    const uint8_t changes[] = {0x55, 0x56, 0x1A, 2, 0, 0xFF};
    int runs = 0;
    for (uint8_t change : changes) {
        for (int p = -1; p < SECTOR_SIZE; ++p) {
            for (bool masked : {true, false}) {
                SCOPED_TRACE("byte " + std::to_string(change) + " at " + std::to_string(p) +
                             (masked ? " masked" : " plain"));
                auto image = one_byte_records();
                if (p >= 0) image[static_cast<size_t>(p)] = change;
                std::vector<uint8_t> want_block(3 * SECTOR_SIZE, 0x77);
                std::copy(image.begin(), image.end(), want_block.begin() + SECTOR_SIZE);
                std::vector<uint8_t> got_block = want_block;
                ScanWork want_spare, got_spare;
                CollectingSink want;
                RunSink got;
                const ScanPattern all = pattern(0xFF, 0xFF, 0xFF, 0xFF);
                walk_sector_in_place(want_block.data() + SECTOR_SIZE, want_spare, all, masked,
                                     want);
                walk_sector_in_place(got_block.data() + SECTOR_SIZE, got_spare, all, masked, got);
                runs += got.runs;
                ASSERT_EQ(got.listed.size(), want.listed.size());
                for (size_t k = 0; k < want.listed.size(); ++k) {
                    EXPECT_EQ(got.listed[k].data, want.listed[k].data);
                    EXPECT_EQ(got.listed[k].line, want.listed[k].line);
                }
                EXPECT_EQ(got_block, want_block);
                EXPECT_EQ(0,
                          std::memcmp(got_spare.bytes, want_spare.bytes, sizeof got_spare.bytes));

                // The same in a loaded copy.
                ScanWork want_copy = loaded(image), got_copy = loaded(image);
                CollectingSink want_loaded;
                RunSink got_loaded;
                walk_sector(want_copy, all, masked, want_loaded);
                walk_sector(got_copy, all, masked, got_loaded);
                ASSERT_EQ(got_loaded.listed.size(), want_loaded.listed.size());
                for (size_t k = 0; k < want_loaded.listed.size(); ++k)
                    EXPECT_EQ(got_loaded.listed[k].line, want_loaded.listed[k].line);
                EXPECT_EQ(0, std::memcmp(got_copy.bytes, want_copy.bytes, sizeof got_copy.bytes));
            }
        }
    }
    EXPECT_GT(runs, 0);
}

TEST(ScanSector, RunsOfOneByteRecordsAreTakenWhereNoMaskReaches) {
    // Runs start at 0, 16, ... up to the last position whose run and masks stay
    // in the sector; the rest of the sector goes record by record.
    const auto image = one_byte_records();
    ScanWork work = loaded(image);
    RunSink sink;
    EXPECT_TRUE(walk_sector(work, pattern(0xFF, 0xFF, 0xFF, 0xFF), true, sink));
    EXPECT_EQ(sink.runs, ONE_BYTE_RUN_LAST / ONE_BYTE_RUN_BYTES + 1);
    EXPECT_EQ(sink.listed.size(), static_cast<size_t>(SECTOR_SIZE / 2));

    // A pattern that is not all wildcards matches record by record.
    ScanWork other = loaded(image);
    RunSink matching;
    walk_sector(other, pattern(0xFF, 0x01, 0xFF, 0xFF), true, matching);
    EXPECT_EQ(matching.runs, 0);
    EXPECT_FALSE(matching.listed.empty());
}

TEST(ScanSector, ASinkStopsInTheMiddleOfARun) {
    for (size_t stop : {1u, 3u, 8u, 9u, 20u}) {
        SCOPED_TRACE(stop);
        ScanWork work = loaded(one_byte_records());
        RunSink sink;
        sink.stop_after = stop;
        EXPECT_FALSE(walk_sector(work, pattern(0xFF, 0xFF, 0xFF, 0xFF), true, sink));
        EXPECT_EQ(sink.listed.size(), stop);
    }
}
