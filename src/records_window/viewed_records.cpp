/*
 * Settles how the viewed file's records are found, read and decoded. The reader takes the handle
 * from the shared files state at each call, while a decode context keeps the character mode of the
 * moment it was made.
 */
#include "records_window/viewed_records.h"

#include "dos/dos.h"
#include "model/charset.h"
#include "model/file_state.h"
#include "records/record_layout.h"

namespace {

int32_t read_viewed(void* /*context*/, int64_t offset, uint8_t* buffer, int32_t count) {
    return dos_read_at(files.file_handle, buffer, static_cast<uint32_t>(count), offset);
}

}  // namespace

// A given format wins and layout is not looked at; otherwise record must be a valid index, as it
// is not checked.
RecordFormat viewed_record_format(const Layout& layout, int record, const RecordFormat* given) {
    if (given != nullptr) return *given;
    RecordFormat format;
    format.kind = RecordKind::Fixed;
    format.length = layout.records[record].length;
    return format;
}

bool viewed_format_usable(const RecordFormat& format) {
    return format.kind != RecordKind::Fixed ||
           (format.length >= 1 && format.length <= kMaxRecordLength);
}

ByteReader viewed_reader() {
    return {read_viewed, nullptr};
}

// The result points into chars, so the caller's array must outlive it.
DecodeContext shown_decode(char32_t (&chars)[256]) {
    text_field_chars(charset.char_mode, chars);
    DecodeContext decode;
    decode.code_page = chars;
    decode.digits =
        charset.char_mode == CharMode::Ascii ? DisplayDigits::Ascii : DisplayDigits::Ebcdic;
    return decode;
}
