// One part of a run split across processes or machines: the batch scan's
// sectors (--first SECTOR, --last SECTOR, the scan dialog's two fields) and
// the search's offsets (--from OFFSET, --to OFFSET). The parts' outputs,
// concatenated in order, are the whole run's output byte for byte.
#pragma once
#include <cstdint>

#include "app/command_line.h"
#include "records/record_format.h"

// The sectors of a batch scan: first to last, both included; -1 where the
// command line gave none (the first sector of the whole run, the file's last).
struct SectorRange {
    int64_t first = -1;
    int64_t last = -1;
};

// The sector a whole batch run starts at: 0 for a chosen format's records
// (null: those packed into sectors, from sector 1).
int64_t batch_first_sector(const RecordFormat* records);

// Takes --first and --last into range; default_first is the sector the whole
// run starts at. Returns -1 to go on, or 2 after a message on stderr: a number
// that is none, or a last sector before the first.
int take_sector_range(const CommandLine& line, int64_t default_first, SectorRange& range);

// The offsets of a search: the matches whose first byte lies at from or after
// it and before to.
struct OffsetRange {
    int64_t from = 0;
    int64_t to = INT64_MAX;
};

// Takes --from and --to into range. Returns -1 to go on, or 2 after a message
// on stderr: a number that is none, or a --to before --from.
int take_offset_range(const CommandLine& line, OffsetRange& range);
