// Every value the inspector shows for the bytes from one offset on, as text:
// one named entry each, in a fixed order, for the window, the command line and
// its JSON alike. Pure: the bytes, the offset and the character table come in.
#pragma once
#include <cstdint>

// The bytes the values are read from: the inspected one and those after it.
constexpr int INSPECT_BYTES = 16;

enum InspectField : int {
    FIELD_OFFSET_HEX,
    FIELD_OFFSET,
    FIELD_SECTOR,
    FIELD_SECTOR_BYTE_HEX,
    FIELD_SECTOR_BYTE,
    FIELD_INT8,
    FIELD_UINT8,
    FIELD_INT16_BE,
    FIELD_UINT16_BE,
    FIELD_INT16_LE,
    FIELD_UINT16_LE,
    FIELD_INT32_BE,
    FIELD_UINT32_BE,
    FIELD_INT32_LE,
    FIELD_UINT32_LE,
    FIELD_INT64_BE,
    FIELD_UINT64_BE,
    FIELD_INT64_LE,
    FIELD_UINT64_LE,
    FIELD_PACKED,
    FIELD_PACKED_LENGTH,
    FIELD_ZONED,
    FIELD_ZONED_LENGTH,
    FIELD_IBM_HFP32,
    FIELD_IBM_HFP64,
    FIELD_BINARY32_BE,
    FIELD_BINARY32_LE,
    FIELD_BINARY64_BE,
    FIELD_BINARY64_LE,
    FIELD_TEXT,
    FIELD_ASCII,
    FIELD_UNIX_TIME32_BE,
    FIELD_UNIX_TIME32_LE,
    FIELD_UNIX_TIME64_BE,
    FIELD_UNIX_TIME64_LE,
    INSPECT_FIELD_COUNT
};

// The words that stand where a value cannot be formed.
inline constexpr const char* INSPECT_PAST_END = "past end of file";
inline constexpr const char* INSPECT_NOT_A_NUMBER = "not a number";
inline constexpr const char* INSPECT_NOT_PACKED = "not packed";
inline constexpr const char* INSPECT_NOT_ZONED = "not zoned";
inline constexpr const char* INSPECT_BEFORE_YEAR_1 = "before year 1";
inline constexpr const char* INSPECT_AFTER_YEAR_9999 = "after year 9999";

struct InspectEntry {
    const char* name = "";
    char value[40] = {};
    // The name's values are numbers (a JSON number as they stand), else text;
    // the same for every offset.
    bool number = false;
    // No value could be formed: value holds the words that say why.
    bool missing = false;
};

struct InspectReport {
    InspectEntry entries[INSPECT_FIELD_COUNT];
};

struct InspectInput {
    const uint8_t* bytes = nullptr;  // from the inspected byte on
    int available = 0;               // how many of them the file holds (0 to 16)
    int64_t offset = 0;              // the inspected byte's offset in the file
    // The character of every EBCDIC code (code page 437 bytes, a blank for a
    // code without one): the text line, and the zone of the zoned digits.
    const uint8_t* ebcdic_table = nullptr;
};

// The zone of the digits 0 to 9 in the table (F in every EBCDIC code page), or
// F when the table has no run of the ten digits at the start of a row.
uint8_t digit_zone_of(const uint8_t* ebcdic_table);
// Fills every entry of the report.
void inspect_bytes(const InspectInput& input, InspectReport& report);
