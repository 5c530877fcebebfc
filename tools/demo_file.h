// The demo file: a keyed file of EBCDIC text records, each in the home sector
// that the key hash gives for its key, followed by a few sectors of ASCII text.
// `make run` opens it and the test suites build their fixtures from it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int kDemoKeyLength = 4;
constexpr int kDemoBuckets = 40;      // home sectors 1 to 40
constexpr int kDemoAsciiSectors = 4;  // sectors 41 to 44

struct DemoRecord {
    uint8_t key[kDemoKeyLength];
    std::string text;  // ASCII; stored in EBCDIC after the key
    int home_sector;   // where the record stands
    int position;      // offset of its length byte in the sector
};

// The records in the order they were placed.
const std::vector<DemoRecord>& demo_records();
// The whole file image.
std::vector<uint8_t> demo_file_bytes();
// The key of a record as the hex text a user types.
std::string demo_key_text(const DemoRecord& r);
bool write_demo_file(const std::string& path);
// Writes bytes as the whole file at path.
bool write_bytes_file(const std::string& path, const std::vector<uint8_t>& bytes);
