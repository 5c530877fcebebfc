// The compare of two files: the runs of bytes that differ at the same offset,
// over the bytes both files have. Both files are read in large blocks, the
// ranges that are holes in both (SEEK_HOLE) are passed over unread, and a long
// range is split over worker threads, each listing the runs that start in its
// share; the calling thread takes their lists in the order of the file.
#pragma once
#include <cstddef>
#include <cstdint>

// The bytes of each file that a run carries: its first ones.
constexpr int kCompareShownBytes = 16;

struct CompareRun {
    int64_t offset = 0;
    int64_t length = 0;
    int shown = 0;  // the bytes in file_bytes and other_bytes: at most kCompareShownBytes
    uint8_t file_bytes[kCompareShownBytes] = {};
    uint8_t other_bytes[kCompareShownBytes] = {};
};

// The most that put_run writes for one run.
constexpr int kCompareRunRoom = 1024;

// What the caller makes of the runs. put_run is called on the worker threads,
// several at once, and must only read its object; take and between are called
// on the calling thread, in the order of the file.
class CompareLister {
  public:
    // Writes what stands for run into out (kCompareRunRoom bytes), returns
    // the count written.
    virtual int put_run(const CompareRun& run, char* out) const = 0;
    // The bytes put for the next runs in order; false stops the compare.
    virtual bool take(const char* bytes, size_t count) = 0;
    // The offset up to which every run was taken; false cancels the compare.
    virtual bool between(int64_t reached) {
        (void)reached;
        return true;
    }

  protected:
    ~CompareLister() = default;
};

// The two files: FILE, the one shown and patched, and OTHER, read only.
struct ComparePair {
    int16_t file = -1;
    int16_t other = -1;
    int64_t file_size = 0;
    int64_t other_size = 0;
};

enum class CompareEnd : int16_t { Done, Stopped, Cancelled, ReadError };

struct CompareResult {
    CompareEnd end = CompareEnd::Done;
    int64_t runs = 0;   // runs taken
    int64_t bytes = 0;  // their differing bytes
    // ReadError: which file's read came short, at which offset (the first byte
    // not read), the DOS code (0: the file ended there) and the system's errno.
    bool in_other = false;
    int64_t failed_at = -1;
    int16_t error = 0;
    int sys_error = 0;
};

struct CompareSettings {
    // Threads: 0 chooses from the machine and the range, 1 compares on the
    // calling thread, up to platform::kMaxWorkers forces that many workers.
    int threads = 0;
    // Bytes of a worker's share (0: kCompareShareBytes) and of one read (0:
    // kCompareBlockBytes); small ones put many edges into a small file.
    int64_t share_bytes = 0;
    int32_t block_bytes = 0;
};
extern CompareSettings compare_settings;

constexpr int64_t kCompareShareBytes = int64_t{8} << 20;
constexpr int32_t kCompareBlockBytes = 256 << 10;

// Lists, in order, every run that starts in [from, to) and before the end of
// the shorter file, each followed to its end. first_only stops after the
// first run (Stopped). ReadError comes after the runs before the failed read
// were taken.
CompareResult compare_range(const ComparePair& pair, int64_t from, int64_t to, bool first_only,
                            CompareLister& lister);
// The same from `from` to the end of the shorter file.
CompareResult compare_files(const ComparePair& pair, int64_t from, bool first_only,
                            CompareLister& lister);

// The next run that starts at from or after it (one that goes on from before
// from is none) (Stopped, *run filled), or
// none (Done); between and the failure as for compare_files.
CompareResult next_run(const ComparePair& pair, int64_t from, CompareRun* run,
                       CompareLister& progress);
// The last run that starts before `before`, searched in ranges that grow
// backward (Stopped, *run filled, its length and bytes whole), or none
// (Done).
CompareResult last_run_before(const ComparePair& pair, int64_t before, CompareRun* run,
                              CompareLister& progress);
