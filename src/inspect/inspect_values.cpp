// The inspector's entries: each decoder's result written as the text shown.
#include "inspect/inspect_values.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "inspect/inspect_decode.h"
#include "model/sector.h"
#include "model/sector_width.h"

namespace {

// Indexed by InspectField, so a name moves together with its enumerator. A surplus name does not
// compile, but a forgotten one leaves a null pointer at the end. The window also cuts the unsigned
// names at their underscore to make its labels.
constexpr const char* kNames[INSPECT_FIELD_COUNT] = {
    "offset_hex",    "offset",         "sector",         "sector_byte_hex", "sector_byte",
    "int8",          "uint8",          "int16_be",       "uint16_be",       "int16_le",
    "uint16_le",     "int32_be",       "uint32_be",      "int32_le",        "uint32_le",
    "int64_be",      "uint64_be",      "int64_le",       "uint64_le",       "packed",
    "packed_length", "zoned",          "zoned_length",   "ibm_hfp32",       "ibm_hfp64",
    "binary32_be",   "binary32_le",    "binary64_be",    "binary64_le",     "text",
    "ascii",         "unix_time32_be", "unix_time32_le", "unix_time64_be",  "unix_time64_le",
};

// The fields whose values are text (hex digits, decimal digits with their
// sign, characters, dates); the others' are numbers.
constexpr bool text_field(int field) {
    // A field not listed counts as a number, so a new one with hex digits, a plus sign or leading
    // zeros belongs in this list. The two length fields are plain counts and stay out of it.
    switch (field) {
        case FIELD_OFFSET_HEX:
        case FIELD_SECTOR:
        case FIELD_SECTOR_BYTE_HEX:
        case FIELD_PACKED:
        case FIELD_ZONED:
        case FIELD_TEXT:
        case FIELD_ASCII:
        case FIELD_UNIX_TIME32_BE:
        case FIELD_UNIX_TIME32_LE:
        case FIELD_UNIX_TIME64_BE:
        case FIELD_UNIX_TIME64_LE:
            return true;
        default:
            return false;
    }
}

void set_text(InspectEntry& e, const char* text) {
    // Cuts at 39 characters, which leaves room for the terminator in value.
    std::snprintf(e.value, sizeof e.value, "%s", text);
}

// The words for a value that cannot be formed.
void set_missing(InspectEntry& e, const char* why) {
    set_text(e, why);
    e.missing = true;
}

// The arguments reach snprintf unconverted, so each caller casts to the exact type its format
// names, such as long long for %lld.
void set_number(InspectEntry& e, const char* format, auto... values) {
    std::snprintf(e.value, sizeof e.value, format, values...);
}

void put_integers(const InspectInput& in, InspectReport& r, int size, ByteOrder order,
                  InspectField signed_field) {
    InspectEntry& s = r.entries[signed_field];
    // Relies on the enum placing each unsigned field right after its signed one. The bytes 80 80
    // read as two give -32640 in the first and 32896 in the second.
    InspectEntry& u = r.entries[signed_field + 1];
    int64_t sv = 0;
    uint64_t uv = 0;
    // Both readings succeed or both are marked missing, which lets the window test only the signed
    // entry and print one word for the pair.
    if (!load_signed(in.bytes, in.available, size, order, sv) ||
        !load_unsigned(in.bytes, in.available, size, order, uv)) {
        set_missing(s, INSPECT_PAST_END);
        set_missing(u, INSPECT_PAST_END);
        return;
    }
    set_number(s, "%lld", static_cast<long long>(sv));
    set_number(u, "%llu", static_cast<unsigned long long>(uv));
}

// A double with `digits` significant digits, enough to read it back exactly;
// words for a NaN and the infinities.
void put_float(InspectEntry& e, bool formed, double value, int digits) {
    if (!formed) return set_missing(e, INSPECT_PAST_END);
    // No JSON number stands for these: they are told in words.
    if (std::isnan(value)) return set_missing(e, INSPECT_NOT_A_NUMBER);
    if (std::isinf(value)) return set_missing(e, value < 0 ? "-infinity" : "infinity");
    // The 4-byte formats arrive widened to double, and the digit limit hides the widening:
    // binary32 0.1 is shown with 9 digits as 0.100000001.
    set_number(e, "%.*g", digits, value);
}

// The field's value with its sign (none for an unsigned zoned field) and its
// digits without leading zeros, and its length in bytes.
void put_decimal(InspectEntry& value, InspectEntry& length, const DecimalField& f,
                 const char* invalid) {
    if (f.status != DecimalStatus::Ok) {
        // Running out of bytes is told apart from bytes that break the format; the value and its
        // length then carry the same words.
        const char* why = f.status == DecimalStatus::PastEnd ? INSPECT_PAST_END : invalid;
        set_missing(value, why);
        set_missing(length, why);
        return;
    }
    // The scan stops before the last digit, so zero keeps one: 00123 skips two and shows 123,
    // while 000 shows 0. The digits are printed by count, not up to a terminator.
    int first = 0;
    while (first < f.digit_count - 1 && f.digits[first] == '0') ++first;
    std::snprintf(value.value, sizeof value.value, "%s%.*s",
                  f.has_sign ? (f.negative ? "-" : "+") : "", f.digit_count - first,
                  f.digits + first);
    set_number(length, "%d", f.length);
}

void put_time(InspectEntry& e, const InspectInput& in, int size, ByteOrder order) {
    int64_t seconds = 0;
    if (!load_signed(in.bytes, in.available, size, order, seconds))
        return set_missing(e, INSPECT_PAST_END);
    char text[20];
    // The epoch, 1970, lies inside the years that can be written, so the sign of the seconds tells
    // which end was passed.
    if (!format_utc(seconds, text))
        return set_missing(e, seconds < 0 ? INSPECT_BEFORE_YEAR_1 : INSPECT_AFTER_YEAR_9999);
    set_text(e, text);
}

void put_characters(InspectEntry& e, const InspectInput& in, bool ebcdic) {
    int n = 0;
    // At most 16 characters are written, so the terminator after them fits in value.
    for (; n < in.available && n < INSPECT_BYTES; ++n) {
        const uint8_t b = in.bytes[n];
        uint8_t c = ebcdic ? in.ebcdic_table[b] : b;
        // Translated bytes may be code page 437 letters above 7F, so only controls, 7F and FF
        // become dots. Untranslated bytes must be printable ASCII: C1 is A through an EBCDIC table
        // but a dot in the ASCII entry.
        const bool shown = ebcdic ? (c >= 0x20 && c != 0x7F && c != 0xFF) : (c >= 0x20 && c < 0x7F);
        if (!shown) c = '.';
        e.value[n] = static_cast<char>(c);
    }
    e.value[n] = '\0';
    if (n == 0) set_missing(e, INSPECT_PAST_END);
}

}  // namespace

uint8_t digit_zone_of(const uint8_t* ebcdic_table) {
    for (int row = 0; row < 16; ++row) {
        bool digits = true;
        // A row is the high half of the code: with the digits at F0 to F9, row 15 matches and the
        // zone is F. The lowest matching row wins.
        for (int d = 0; d < 10 && digits; ++d) digits = ebcdic_table[16 * row + d] == '0' + d;
        if (digits) return static_cast<uint8_t>(row);
    }
    return 0xF;
}

void inspect_bytes(const InspectInput& in, InspectReport& r) {
    for (int i = 0; i < INSPECT_FIELD_COUNT; ++i) {
        r.entries[i].name = kNames[i];
        r.entries[i].number = !text_field(i);
        // The helpers only ever set this flag, so it is cleared here for a report that is filled a
        // second time.
        r.entries[i].missing = false;
    }
    const int64_t sector = in.offset / SECTOR_SIZE;
    const int in_sector = static_cast<int>(in.offset % SECTOR_SIZE);
    // Six digits are a minimum, not a limit: offset 300 becomes 00012C, and larger offsets simply
    // grow wider.
    std::snprintf(r.entries[FIELD_OFFSET_HEX].value, sizeof r.entries[0].value, "%06llX",
                  static_cast<unsigned long long>(in.offset));
    set_number(r.entries[FIELD_OFFSET], "%lld", static_cast<long long>(in.offset));
    std::snprintf(r.entries[FIELD_SECTOR].value, sizeof r.entries[0].value, "%0*llX",
                  sector_digits(sector), static_cast<unsigned long long>(sector));
    std::snprintf(r.entries[FIELD_SECTOR_BYTE_HEX].value, sizeof r.entries[0].value, "%02X",
                  static_cast<unsigned>(in_sector));
    set_number(r.entries[FIELD_SECTOR_BYTE], "%d", in_sector);

    // With a single byte the order makes no difference; Big only fills the parameter.
    put_integers(in, r, 1, ByteOrder::Big, FIELD_INT8);
    put_integers(in, r, 2, ByteOrder::Big, FIELD_INT16_BE);
    put_integers(in, r, 2, ByteOrder::Little, FIELD_INT16_LE);
    put_integers(in, r, 4, ByteOrder::Big, FIELD_INT32_BE);
    put_integers(in, r, 4, ByteOrder::Little, FIELD_INT32_LE);
    put_integers(in, r, 8, ByteOrder::Big, FIELD_INT64_BE);
    put_integers(in, r, 8, ByteOrder::Little, FIELD_INT64_LE);

    put_decimal(r.entries[FIELD_PACKED], r.entries[FIELD_PACKED_LENGTH],
                decode_packed(in.bytes, in.available), INSPECT_NOT_PACKED);
    // The zone comes from the same table as the text entry, so changing the character table can
    // change which bytes count as zoned.
    put_decimal(r.entries[FIELD_ZONED], r.entries[FIELD_ZONED_LENGTH],
                decode_zoned(in.bytes, in.available, digit_zone_of(in.ebcdic_table)),
                INSPECT_NOT_ZONED);

    // v is shared by all the decoders below; put_float looks at it only when formed is true, so a
    // value left from an earlier one is not shown.
    double v = 0;
    bool formed = ibm_hfp32(in.bytes, in.available, v);
    put_float(r.entries[FIELD_IBM_HFP32], formed, v, 9);
    formed = ibm_hfp64(in.bytes, in.available, v);
    put_float(r.entries[FIELD_IBM_HFP64], formed, v, 17);
    formed = ieee_binary32(in.bytes, in.available, ByteOrder::Big, v);
    put_float(r.entries[FIELD_BINARY32_BE], formed, v, 9);
    formed = ieee_binary32(in.bytes, in.available, ByteOrder::Little, v);
    put_float(r.entries[FIELD_BINARY32_LE], formed, v, 9);
    formed = ieee_binary64(in.bytes, in.available, ByteOrder::Big, v);
    put_float(r.entries[FIELD_BINARY64_BE], formed, v, 17);
    formed = ieee_binary64(in.bytes, in.available, ByteOrder::Little, v);
    put_float(r.entries[FIELD_BINARY64_LE], formed, v, 17);

    put_characters(r.entries[FIELD_TEXT], in, true);
    put_characters(r.entries[FIELD_ASCII], in, false);

    // The seconds are signed, so FF FF FF FF is -1, one second before 1970. Four bytes reach only
    // from 1901 to 2038; the year limits matter for the 8-byte readings.
    put_time(r.entries[FIELD_UNIX_TIME32_BE], in, 4, ByteOrder::Big);
    put_time(r.entries[FIELD_UNIX_TIME32_LE], in, 4, ByteOrder::Little);
    put_time(r.entries[FIELD_UNIX_TIME64_BE], in, 8, ByteOrder::Big);
    put_time(r.entries[FIELD_UNIX_TIME64_LE], in, 8, ByteOrder::Little);
}
