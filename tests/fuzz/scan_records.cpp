// Random sectors, offsets, patterns and both destinations through the record
// walk, the match, the masks and the report texts. The working buffer is an
// allocation of its exact size, so AddressSanitizer sees any access outside it,
// and every result is checked against a plain model that works in a wide
// array with room on both sides of the sector.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "scan/record_walk.h"
#include "scan/report_format.h"

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "scan_records: %s\n", what);
        std::abort();
    }
}

// The model: positions -1024 to 1023, the sector at 0, zeros elsewhere.
struct Model {
    static constexpr int kBase = 1024;
    uint8_t mem[2 * kBase] = {};
    uint8_t& at(int pos) { return mem[pos + kBase]; }

    struct Listed {
        int data, len;
        char line[REPORT_FILE_LINE_MAX];
        int line_len;
    };
    Listed listed[256];
    int count = 0;

    void run(const ScanPattern& p, bool masked) {
        int pos = 0;
        while (pos < 255 && at(pos) != 0) {
            const int len = at(pos);
            const int d = pos + 1;
            bool match = true;
            for (int j = 0; j < 4; ++j)
                if (p.bytes[j] != 0xFF && at(d + p.offset + j) != p.bytes[j]) match = false;
            if (masked) {
                if (at(d + len - 3) == 0x55)
                    for (int i = len - 5; i <= len - 1; ++i) at(d + i) = 0xFF;
                if (at(d + 2) == 0x55 || at(d + 2) == 0x56) at(d + 6) = at(d + 7) = 0xFF;
                if (at(d + 2) == 0x1A)
                    for (int i = 7; i <= 11; ++i) at(d + i) = 0xFF;
            }
            if (match) {
                Listed& l = listed[count++];
                l.data = d;
                l.len = len;
                static const char digits[] = "0123456789ABCDEF";
                for (int k = 0; k < len; ++k) {
                    l.line[2 * k] = digits[at(d + k) >> 4];
                    l.line[2 * k + 1] = digits[at(d + k) & 15];
                }
                l.line[2 * len] = '\r';
                l.line[2 * len + 1] = '\n';
                l.line_len = 2 * len + 2;
            }
            pos = d + len;
        }
    }
};

// Checks every listed record against the model, as the engine's sinks see
// records (the buffer they stand in: a ScanWork or the sector in its block).
class CheckingSink {
  public:
    CheckingSink(const Model& model, int64_t sector, int stop_at)
        : model_(model), sector_(sector), stop_at_(stop_at) {}
    int count = 0;

    bool matched(const uint8_t* b, const Record& rec) {
        char line[REPORT_FILE_LINE_MAX];
        return listed(rec, line, format_line_at(b, rec, line), b);
    }

    // Runs of one-byte records, as the report file listing takes them.
    bool one_byte_run(const uint8_t* b, int pos) {
        char lines[4 * ONE_BYTE_RUN];
        format_one_byte_run(b, pos, lines);
        for (int k = 0; k < ONE_BYTE_RUN; ++k)
            if (!listed(Record{pos + 2 * k + 1, 1}, lines + 4 * k, 4, b)) return false;
        return true;
    }

  private:
    bool listed(const Record& rec, const char* line, int n, const uint8_t* b) {
        check(count < model_.count, "more matches than the model");
        const Model::Listed& want = model_.listed[count];
        check(rec.data == want.data && rec.len == want.len, "record differs from the model");
        check(n == want.line_len && std::memcmp(line, want.line, static_cast<size_t>(n)) == 0,
              "file line differs from the model");
        char piece[82];
        format_record_head(sector_, rec, piece, sizeof piece);
        check(std::strlen(piece) < sizeof piece - 1, "record head too long");
        for (int k = 0; k < rec.len; ++k) format_data_byte(b[rec.data + k], piece);
        ++count;
        return count != stop_at_;
    }

    const Model& model_;
    int64_t sector_;
    int stop_at_;
};

// The same checks record by record only, as a sink without runs sees them.
struct RecordByRecord {
    CheckingSink& sink;
    bool matched(const uint8_t* b, const Record& rec) { return sink.matched(b, rec); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Control bytes: offset, four pattern bytes, flags (bit 0 masked, bit 1 short
    // sector, bits 2-7 where the sink stops), the short sector's length; then
    // the sector.
    if (size < 7) return 0;
    ScanPattern pattern;
    pattern.offset = data[0];
    std::memcpy(pattern.bytes, data + 1, 4);
    const bool masked = data[5] & 1;
    const bool short_sector = data[5] & 2;
    const int stop_at = data[5] >> 2;  // 0: never
    int count = short_sector ? data[6] : SECTOR_SIZE;
    data += 7;
    size -= 7;
    if (static_cast<size_t>(count) > size) count = static_cast<int>(size);

    auto work = std::make_unique<ScanWork>();
    std::memset(work->bytes, 0xEE, sizeof work->bytes);
    load_sector(*work, data, count);

    auto model = std::make_unique<Model>();
    std::memcpy(&model->at(0), work->bytes, SCAN_WORK_SIZE);
    model->run(pattern, masked);

    CheckingSink sink(*model, static_cast<int64_t>(size) << 20, stop_at);
    RecordByRecord records{sink};
    bool finished = walk_sector(*work, pattern, masked, records);
    if (stop_at == 0 || stop_at > model->count) {
        check(finished && sink.count == model->count, "walk ended early");
        // The buffer as the masks left it, position for position.
        check(std::memcmp(work->bytes, &model->at(0), SCAN_WORK_SIZE) == 0,
              "buffer differs from the model");
    } else {
        check(!finished && sink.count == stop_at, "sink stop not honoured");
    }

    // A full sector walked where it stands in a block, between bytes that are
    // not zeros: the same records and lines, the same bytes afterwards, and
    // nothing outside the sector touched.
    if (count == SECTOR_SIZE) {
        constexpr int kBefore = 64, kAfter = 300;
        auto block = std::make_unique<uint8_t[]>(kBefore + SECTOR_SIZE + kAfter);
        std::memset(block.get(), 0xA5, kBefore + SECTOR_SIZE + kAfter);
        std::memcpy(block.get() + kBefore, data, SECTOR_SIZE);
        auto spare = std::make_unique<ScanWork>();
        std::memset(spare->bytes, 0xEE, sizeof spare->bytes);
        CheckingSink in_place(*model, 0, stop_at);
        bool done = walk_sector_in_place(block.get() + kBefore, *spare, pattern, masked, in_place);
        check(done == finished && in_place.count == sink.count, "in-place walk differs");
        for (int i = 0; i < kBefore; ++i) check(block[i] == 0xA5, "in-place walk wrote before");
        for (int i = 0; i < kAfter; ++i)
            check(block[kBefore + SECTOR_SIZE + i] == 0xA5, "in-place walk wrote after");
        if (done) {
            // Either it stayed in the block, or it went on in the spare buffer.
            if (spare->bytes[SCAN_WORK_SIZE - 1] == 0xEE) {
                check(std::memcmp(block.get() + kBefore, work->bytes, SECTOR_SIZE) == 0,
                      "in-place bytes differ from the model");
                for (int i = SECTOR_SIZE; i < SCAN_WORK_SIZE; ++i)
                    check(work->bytes[i] == 0, "an in-place walk needed bytes past the sector");
            } else {
                check(std::memcmp(spare->bytes, work->bytes, SCAN_WORK_SIZE) == 0,
                      "spare buffer differs from the model");
            }
        }
    }

    // The header pieces with a fuzzed name and argument.
    char name[38];
    char argument[9];
    std::memset(name, ' ', 37);
    name[37] = '\0';
    std::memcpy(name, data, size < 37 ? size : 37);
    for (char& c : name)
        if (c == '\0') c = ' ';
    name[37] = '\0';
    std::memcpy(argument, data, size < 8 ? size : 8);
    argument[size < 8 ? size : 8] = '\0';
    ReportHeader header;
    header.file_name = name;
    header.char_mode = masked ? CharMode::Ebcdic : CharMode::Ascii;
    header.first = pattern.bytes[0];
    header.last = 0xFFFF;
    header.argument = argument;
    header.offset = pattern.offset;
    char line[82];
    for (int i = 0; i < REPORT_HEADER_PIECES; ++i)
        format_header_piece(i, header, line, sizeof line);
    return 0;
}
