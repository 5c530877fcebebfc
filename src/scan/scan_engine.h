// The scan engine: walks the records of a sector range, matches a four-byte
// pattern with FF wildcards, lists matches to the printer or the report file.
#pragma once
#include <cstdint>

// Returns true when the scan ran to its end (records listed or "No Records
// found"), false when it ended with an error message or was voided.
bool run_scan(int64_t first, int64_t last, char* argument, int16_t offset);
