// Chunks of a report file's listing. A chunk is REPORT_CHUNK_SECTORS sectors
// of the range: its job reads them (the first chunk is read before, with the
// file services, so that its failure has its message), walks every sector
// with the masks and formats the matching records into the chunk's own
// buffer. The calling thread runs the jobs itself or posts them to worker
// threads, one slot per worker, and writes the buffers in chunk order; a chunk
// that ends short (the end of the file, a failed read) is the range's last.
#include "scan/report_chunks.h"

#include "dos/dos.h"
#include "platform/backend.h"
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
// Below this many sectors one thread lists the range.
constexpr int64_t kThreadedSectors = 16 * REPORT_CHUNK_SECTORS;

struct Chunk {
    // The job: where the chunk lies and whether its bytes are read already.
    int16_t file = -1;
    int64_t offset = 0;
    int32_t want = 0;
    bool read = false;
    const ScanPattern* pattern = nullptr;
    // The result.
    int32_t got = 0;
    int16_t error = 0;  // of the read, when it stopped short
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
        const int32_t got =
            dos_read_at(c.file, c.in, static_cast<uint32_t>(c.want), c.offset, &c.error);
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

// Which chunks of the range there are, and which is next to start.
struct ChunkPlan {
    int16_t file;
    int64_t offset;   // of the range's first sector
    int64_t sectors;  // in the range
    int64_t count() const { return (sectors + REPORT_CHUNK_SECTORS - 1) / REPORT_CHUNK_SECTORS; }

    // Prepares chunk index k in c; its bytes still to be read.
    void prepare(Chunk& c, int64_t k, const ScanPattern& pattern) const {
        const int64_t left = sectors - k * REPORT_CHUNK_SECTORS;
        c.file = file;
        c.offset = offset + k * kChunkBytes;
        c.want =
            static_cast<int32_t>(left < REPORT_CHUNK_SECTORS ? left * SECTOR_SIZE : kChunkBytes);
        c.read = false;
        c.pattern = &pattern;
        c.got = c.out_len = 0;
        c.error = 0;
    }
};

// Starts chunk job c on worker slot, or runs it here when there is one thread
// or the worker cannot be started.
void start(int slot, int threads, Chunk& c) {
    if (threads == 1 || !platform::worker_post(slot, run_chunk, &c)) run_chunk(&c);
}

// Writes a chunk's lines in pieces of at most piece bytes; into a regular
// file, with their disk space reserved first, which makes the writes much
// cheaper than allocating it page by page as they go. Returns false after a
// failed write (its message shown), else true.
bool write_chunk(int16_t report, const Chunk& c, uint32_t piece, bool regular) {
    const uint32_t len = static_cast<uint32_t>(c.out_len);
    if (regular) dos_reserve(report, len);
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
    if (sectors < kThreadedSectors) return 1;
    const int hardware = platform::hardware_threads();
    return hardware < platform::kMaxWorkers ? hardware : platform::kMaxWorkers;
}

ReportRun list_to_report(int16_t report, int16_t file, int64_t first, int64_t last,
                         const ScanPattern& pattern, ReportCut* cut) {
    ChunkPlan plan{file, first * SECTOR_SIZE, last >= first ? last - first + 1 : 1};
    const int64_t chunks = plan.count();
    const int threads = report_threads(plan.sectors);
    const bool regular = dos_regular_file(report);
    const uint32_t piece = regular ? kChunkOutBytes : kPipePiece;

    // The first chunk, read here: its failure is the scan's read error. A slow
    // file may take a while: the screen, which stays as it is during the
    // listing, is up to date first.
    Chunk& head = g_chunks[0];
    plan.prepare(head, 0, pattern);
    platform::backend().present();
    head.got = read_block(file, head.in, head.want);
    if (head.got <= 0) return ReportRun::nothing_read;
    head.error = dos_state.dos_error;
    head.read = true;

    int64_t next = 0;
    for (int slot = 0; slot < threads && next < chunks; ++slot, ++next) {
        if (next > 0) plan.prepare(g_chunks[slot], next, pattern);
        start(slot, threads, g_chunks[slot]);
    }
    bool listed = false;
    bool failed = false;
    for (int64_t k = 0; k < chunks; ++k) {
        const int slot = static_cast<int>(k % threads);
        Chunk& c = g_chunks[slot];
        platform::worker_wait(slot);
        if (c.out_len > 0) {
            listed = true;
            if (!write_chunk(report, c, piece, regular)) {
                // A short write leaves no reserved space after the report's end.
                if (regular) dos_release_reserve(report);
                failed = true;
                break;
            }
        }
        if (c.got < c.want) {  // the end of the file, or a failed read
            // Short of the range's last sector, or stopped by a failure.
            const int64_t end = c.offset + c.got;
            if (cut != nullptr && (c.error != 0 || end <= last * SECTOR_SIZE))
                *cut = {end / SECTOR_SIZE, c.error};
            break;
        }
        if (next < chunks) {
            plan.prepare(c, next++, pattern);
            start(slot, threads, c);
        }
    }
    // Jobs still running belong to chunks after the range's end: let them finish.
    for (int slot = 0; slot < threads; ++slot) platform::worker_wait(slot);
    if (failed) return ReportRun::write_failed;
    return listed ? ReportRun::listed : ReportRun::none_listed;
}
