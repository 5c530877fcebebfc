// The records of an export, walked in order into the output: fixed records
// in chunks that worker threads format side by side while this thread writes
// them in order (platform::run_ordered), V and VB records along their chain
// on this thread. Either way the output is the same, byte for byte.
#pragma once
#include <cstdint>
#include <cstdio>

#include "records/record_export.h"
#include "records/record_format.h"

// The room of an output buffer: written out whenever a line might not fit.
constexpr int kExportOutRoom = 1 << 20;

// Where lines go: a handle, or a stream, and the name its messages give.
struct Sink {
    int16_t handle = -1;
    std::FILE* stream = nullptr;  // standard output, in place of a handle
    const char* name = "standard output";
    bool failed = false;
    char* buffer = nullptr;  // kExportOutRoom bytes
    int used = 0;
    int flushes = 0;  // how often buffer was written out
};
// Writes out what buffer holds; false after a message when it cannot.
bool flush(Sink& sink);

// The fields that did not fit their types, counted, and listed one a line
// into the sink of --errors when there is one.
struct FaultList {
    Sink* sink = nullptr;
    int64_t record = 0;  // from 1
    int64_t offset = 0;  // the record's first byte in the file
    int64_t count = 0;
};

// Which records: first counts from 0, count -1 for all to the end.
struct RecordRange {
    int64_t first = 0;
    int64_t count = -1;
};

// Threads of an export of fixed records, the writing one included: 0
// chooses from the machine and the file, 1 to platform::kMaxWorkers forces
// that many. Records a chunk: 0 chooses from the record length. The room of
// a chunk's lines and of its faults' lines: 0 for the whole buffer, else
// less, so that a chunk is cut short and the writer formats its rest.
struct ExportSettings {
    int threads = 0;
    int chunk_records = 0;
    int chunk_room = 0;
};
extern ExportSettings export_settings;
void reset_export_state();

struct ExportJob {
    ExportPlan& plan;
    RecordWalk& walk;
    Sink& out;
    FaultList& faults;
    const RecordFormat& format;
    int64_t size;
    int16_t handle;
    const char* file;
    RecordRange range;
};

// Every record of the range through the plan into out (and the faults into
// their list); false after a message (a broken chain, a read or a write that
// failed).
bool export_records(const ExportJob& job);
