// The field codecs on the hot path of an export: every field of a record
// decoded into its text, for DTAR020-like records (a key and five packed
// fields, 27 bytes) and for records of one field of each numeric kind.
// Bytes processed are record bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "field_types.h"
#include "platform/codepage.h"
#include "records/field_codec.h"

namespace {

// The value is plain text because decode_records encodes it at setup, so a new case needs only a
// type and a value that fits it.
struct Typed {
    FieldType type;
    const char* value;
};

// Packed digits go two to a byte with the sign in the last half byte, so the lengths are 8 + 2 + 4
// + 2 + 5 + 6 = 27 bytes.
const Typed kDtar020[] = {
    {text_type(8), "69684558"},         {packed_type(3, 0, true), "20"},
    {packed_type(7, 0, true), "40118"}, {packed_type(3, 0, true), "280"},
    {packed_type(9, 0, true), "-1"},    {packed_type(11, 2, true), "-19.00"},
};

const Typed kEveryKind[] = {
    {zoned_type(9), "305039325"},
    {zoned_type(9, 2, SignPlace::TrailingOverpunch), "-3050393.25"},
    {zoned_type(9, 0, SignPlace::LeadingSeparate), "-305039325"},
    {packed_type(9, 0, true), "-305039325"},
    {packed_type(18, 10, true), "-30503932.5767626768"},
    {binary_type(4, 0, true), "-3050"},
    {binary_type(9, 2, true), "-3050393.25"},
    {binary_type(18, 0, true), "-305039325767626768"},
    {binary_type(37, 0, true, 16), "-3050393257676267687078781717600592714"},
    {float_type(FieldUsage::Float32, FloatFormat::IbmHex), "-30503.93"},
    {float_type(FieldUsage::Float64, FloatFormat::Ieee), "-3050393257.6762"},
    {text_type(10), "Timika"},
};

template <size_t N>
void decode_records(benchmark::State& state, const Typed (&fields)[N]) {
    // Static, since both contexts keep a pointer to it; each call fills it again with the same
    // table.
    static char32_t ebcdic[256];
    platform::code_page_chars("IBM037", ebcdic);
    std::vector<uint8_t> record;
    const EncodeContext encode{.code_page = ebcdic};
    for (const Typed& field : fields) {
        // Room for the widest field in the tables, the 16-byte binary; a longer type needs a
        // larger buffer.
        uint8_t bytes[16];
        char message[96];
        if (!encode_field(field.type, field.value, encode, bytes, message, 96)) {
            state.SkipWithError(message);
            return;
        }
        // Fields lie back to back without padding, so the timed loop finds each one by adding up
        // the same lengths.
        record.insert(record.end(), bytes, bytes + field.type.length);
    }
    const DecodeContext decode{.code_page = ebcdic, .trim_blanks = true};
    char out[FIELD_NUMBER_TEXT];
    for (auto _ : state) {
        int at = 0;
        for (const Typed& field : fields) {
            benchmark::DoNotOptimize(
                decode_field(field.type, record.data() + at, decode, out, FIELD_NUMBER_TEXT));
            // Makes the text written to out count as read, so the compiler cannot drop those
            // stores.
            benchmark::ClobberMemory();
            at += field.type.length;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(record.size()));
}

void BM_DecodeDtar020Record(benchmark::State& state) {
    decode_records(state, kDtar020);
}
// One pass decodes all twelve fields, so the rate is a blend and does not show which kind is slow.
void BM_DecodeEveryKindRecord(benchmark::State& state) {
    decode_records(state, kEveryKind);
}

BENCHMARK(BM_DecodeDtar020Record);
BENCHMARK(BM_DecodeEveryKindRecord);

}  // namespace

BENCHMARK_MAIN();
