// Chunks of a report file's listing. A chunk is a run of sectors of the range
// (REPORT_CHUNK_SECTORS unless set smaller): its job reads them (the first
// chunk is read before, with the file services, so that its failure has its
// message), walks every sector with the masks and formats the matching
// records into a buffer of its own. The buffers are a ring of slots, one per
// thread of the listing: worker threads each format every so many chunks of
// the range into the slots while the calling thread writes the slots in chunk
// order (platform::run_ordered); with one thread the caller formats each
// chunk itself before writing it. A chunk that ends short (the end of the
// file, a failed read) is the range's last.
#include "scan/report_chunks.h"

#include <atomic>

#include "dos/dos.h"
#include "platform/backend.h"
#include "platform/ordered_chunks.h"
#include "platform/workers.h"
#include "scan/report_file.h"
#include "scan/report_format.h"
#include "scan/sector_reader.h"

ScanSettings scan_settings;

void reset_scan_state() {
    scan_settings = {};
}

namespace {

constexpr int32_t kChunkBytes = REPORT_CHUNK_SECTORS * SECTOR_SIZE;
// A sector lists at most 1020 bytes: its walk stops before position 255 and
// its last record reaches at most 255 bytes further, and each byte walked
// gives two digits. Formatting may write 14 digits past the last line.
constexpr int32_t kChunkOutBytes = 4 * kChunkBytes + 64;
// A pipe takes this much at once: written in pieces of it, a report whose
// reader goes ends with the pipe's error rather than a short write.
constexpr uint32_t kPipePiece = 64 * 1024;
// The page of the report's file cache: write-back goes in whole pages.
constexpr int64_t kPageBytes = 4096;
// Below this many chunks one thread lists the range.
constexpr int64_t kThreadedChunks = 16;
// The threads a listing chooses at most, the writer included: the writer's
// copy into the report is the slow part, and two formatting threads keep up
// with it; more only spread the listing over more processors, which measured
// slower.
constexpr int kChosenThreads = 4;

struct Chunk {
    // The job: where the chunk lies and whether its bytes are read already.
    int16_t file = 0;  // set with each job; zero keeps the chunks out of the program file
    int64_t offset = 0;
    int32_t want = 0;
    bool read = false;
    const ScanPattern* pattern = nullptr;
    // The result.
    int32_t got = 0;
    int16_t error = 0;  // of the read, when it stopped short
    int sys_error = 0;  // its errno
    int32_t out_len = 0;
    // Formatting reads up to 16 bytes past a full sector.
    uint8_t in[kChunkBytes + 16] = {};
    char out[kChunkOutBytes] = {};
    ScanWork work;
};

Chunk g_chunks[platform::kMaxWorkers];

// Appends each matching record's line; the position stays in a register.
struct LineSink {
    char* pos;
    bool matched(const uint8_t* b, const Record& rec) {
        pos += format_line_at(b, rec, pos);
        return true;
    }
    bool one_byte_run(const uint8_t* b, int at) {
        format_one_byte_run(b, at, pos);
        pos += 4 * ONE_BYTE_RUN;
        return true;
    }
};

void run_chunk(void* context) {
    Chunk& c = *static_cast<Chunk*>(context);
    if (!c.read) {
        const int32_t got = dos_read_at(c.file, c.in, static_cast<uint32_t>(c.want), c.offset,
                                        &c.error, &c.sys_error);
        c.got = got < 0 ? 0 : got;
    }
    LineSink sink{c.out};
    for (int32_t at = 0; at < c.got; at += SECTOR_SIZE) {
        const int32_t n = c.got - at < SECTOR_SIZE ? c.got - at : SECTOR_SIZE;
        if (n == SECTOR_SIZE) {
            walk_sector_in_place(c.in + at, c.work, *c.pattern, true, sink);
        } else {
            load_sector(c.work, c.in + at, n);
            walk_sector(c.work, *c.pattern, true, sink);
        }
    }
    c.out_len = static_cast<int32_t>(sink.pos - c.out);
}

// Which chunks of the range there are.
struct ChunkPlan {
    int16_t file;
    int64_t offset;   // of the range's first sector
    int64_t sectors;  // in the range
    int32_t chunk_sectors;
    int64_t count() const { return (sectors + chunk_sectors - 1) / chunk_sectors; }

    // Prepares chunk index k in c; its bytes still to be read.
    void prepare(Chunk& c, int64_t k, const ScanPattern& pattern) const {
        const int64_t left = sectors - k * chunk_sectors;
        c.file = file;
        c.offset = offset + k * chunk_sectors * SECTOR_SIZE;
        c.want = static_cast<int32_t>((left < chunk_sectors ? left : chunk_sectors) * SECTOR_SIZE);
        c.read = false;
        c.pattern = &pattern;
        c.got = c.out_len = 0;
        c.error = 0;
        c.sys_error = 0;
    }
};

int32_t chunk_sectors() {
    const int n = scan_settings.chunk_sectors;
    return n > 0 && n < REPORT_CHUNK_SECTORS ? n : REPORT_CHUNK_SECTORS;
}

// One listing as its threads share it: chunk k goes into slot k % threads.
struct Listing {
    ChunkPlan plan{};
    const ScanPattern* pattern = nullptr;
    // The report's write-back to its device, started as the listing goes (a
    // regular file only), so that the sync at its end has little left: the
    // report's first written_to bytes are written, and those before flushed_to
    // have their write-back started.
    int16_t report = -1;
    bool write_back = false;
    std::atomic<int64_t> written_to{0};
    std::atomic<int64_t> flushed_to{0};
    // What the writer found.
    ReportOutput output;
    uint32_t piece = 0;
    int64_t size = 0;
    ReportCut* cut = nullptr;
    bool listed = false;
    bool failed = false;

    // Starts the write-back of the report's whole pages written since the
    // last call; the workers call it between chunks, while they would wait
    // for the writer anyway.
    void start_write_back() {
        if (!write_back) return;
        const int64_t to = written_to.load(std::memory_order_acquire) & ~int64_t{kPageBytes - 1};
        int64_t from = flushed_to.load(std::memory_order_relaxed);
        do {
            if (from >= to) return;
        } while (!flushed_to.compare_exchange_weak(from, to, std::memory_order_relaxed));
        dos_start_write_back(report, from, to - from);
    }
};

// Readies chunk k in its slot and formats it; the first chunk is read already.
void format_chunk(void* context, int64_t k, int slot) {
    const Listing& l = *static_cast<const Listing*>(context);
    Chunk& c = g_chunks[slot];
    if (k > 0) l.plan.prepare(c, k, *l.pattern);
    run_chunk(&c);
}

void after_format(void* context) {
    static_cast<Listing*>(context)->start_write_back();
}

// Writes a chunk's lines in pieces of at most piece bytes; into a regular
// file, with their disk space reserved first, which makes the writes much
// cheaper than allocating it page by page as they go. Returns false after a
// failed write (its message shown), else true.
bool write_chunk(ReportOutput report, const Chunk& c, uint32_t piece, bool regular) {
    const uint32_t len = static_cast<uint32_t>(c.out_len);
    if (regular) dos_reserve(report.handle, len);
    for (uint32_t at = 0; at < len; at += piece) {
        const uint32_t n = len - at < piece ? len - at : piece;
        if (!write_report_bytes(report, c.out + at, n)) return false;
    }
    return true;
}

}  // namespace

int report_threads(int64_t sectors) {
    if (scan_settings.threads > 0)
        return scan_settings.threads < platform::kMaxWorkers ? scan_settings.threads
                                                             : platform::kMaxWorkers;
    if (sectors < kThreadedChunks * chunk_sectors()) return 1;
    const int hardware = platform::hardware_threads();
    return hardware < kChosenThreads ? hardware : kChosenThreads;
}

namespace {

// Writes chunk k's lines into the report; false ends the listing (a failed
// write, or the chunk that ends short).
bool write_listed(void* context, int64_t, int slot, bool threaded) {
    Listing& l = *static_cast<Listing*>(context);
    Chunk& c = g_chunks[slot];
    const bool regular = l.write_back;
    if (c.out_len > 0) {
        l.listed = true;
        if (!write_chunk(l.output, c, l.piece, regular)) {
            // A short write leaves no reserved space after the report's end.
            if (regular) dos_release_reserve(l.output.handle);
            l.failed = true;
            return false;
        }
        l.written_to.fetch_add(c.out_len, std::memory_order_release);
        if (!threaded) l.start_write_back();
    }
    if (c.got < c.want) {  // the end of the file, or a failed read
        // Stopped by a failure, or short of the size the file had at the
        // start, also within its short last sector; a read that ends at
        // that size is the file's own end.
        const int64_t end = c.offset + c.got;
        if (l.cut != nullptr && (c.error != 0 || end < l.size))
            *l.cut = {end / SECTOR_SIZE, c.error, c.sys_error};
        return false;
    }
    return true;
}

}  // namespace

ReportRun list_to_report(ReportOutput report, int16_t file, int64_t first, int64_t last,
                         int64_t size, const ScanPattern& pattern, ReportCut* cut) {
    Listing l;
    l.plan = {file, first * SECTOR_SIZE, last >= first ? last - first + 1 : 1, chunk_sectors()};
    l.pattern = &pattern;
    const bool regular = dos_regular_file(report.handle);
    l.report = report.handle;
    l.write_back = regular;
    l.output = report;
    l.piece = regular ? kChunkOutBytes : kPipePiece;
    l.size = size;
    l.cut = cut;

    // The first chunk, read here: its failure is the scan's read error. A slow
    // file may take a while: the screen, which stays as it is during the
    // listing, is up to date first.
    Chunk& head = g_chunks[0];
    l.plan.prepare(head, 0, pattern);
    platform::backend().present();
    head.got = read_block(file, head.in, head.want);
    if (head.got <= 0) return ReportRun::nothing_read;
    head.error = dos_state.dos_error;
    head.sys_error = dos_state.last_errno;
    head.read = true;

    platform::OrderedRun run;
    run.chunks = l.plan.count();
    run.threads = report_threads(l.plan.sectors);
    run.make = format_chunk;
    run.after_make = after_format;
    run.take = write_listed;
    run.context = &l;
    platform::run_ordered(run);
    if (l.failed) return ReportRun::write_failed;
    return l.listed ? ReportRun::listed : ReportRun::none_listed;
}
