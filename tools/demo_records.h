// The demo's record file: the customers of the demo file as fixed records of
// the copybook docs/demo-records.cpy, in EBCDIC with packed and binary
// numbers, so that the layouts, the record window and the export have a file
// of their own to show. `make run` builds it beside the demo file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int kDemoRecordLength = 46;

// The whole file: one record for each customer of the demo file.
std::vector<uint8_t> demo_records_file_bytes();
bool write_demo_records_file(const std::string& path);
