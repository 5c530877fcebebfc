// Text fields through a code page table, to and from UTF-8.
#include "records/field_codec_text.h"

#include "platform/utf8.h"

namespace {

void put_utf8(TextSink& sink, char32_t c) {
    if (c < 0x80) {
        sink.put(static_cast<char>(c));
        return;
    }
    char bytes[4];
    const size_t n = platform::utf8_encode(c, bytes);
    for (size_t i = 0; i < n; ++i) sink.put(bytes[i]);
}

// The next character of `text` at `at`, moving `at` past it; -1 for a byte
// that starts no character, 0 at the end.
long next_utf8(const char* text, int& at) {
    const auto lead = static_cast<uint8_t>(text[at]);
    if (lead == 0) return 0;
    const int extra = lead < 0x80                   ? 0
                      : lead >= 0xF0 && lead < 0xF5 ? 3
                      : lead >= 0xE0                ? 2
                      : lead >= 0xC2                ? 1
                                                    : -1;
    if (extra < 0) return -1;
    long c = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        const auto next = static_cast<uint8_t>(text[at + i]);
        if ((next & 0xC0) != 0x80) return -1;
        c = c << 6 | (next & 0x3F);
    }
    const long least[] = {0, 0x80, 0x800, 0x10000};
    if (c < least[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return -1;
    at += 1 + extra;
    return c;
}

int byte_of(const char32_t* code_page, long c) {
    for (int b = 0; b < 256; ++b)
        if (static_cast<long>(code_page[b]) == c) return b;
    return -1;
}

}  // namespace

FieldFault decode_text_field(const FieldType& type, const uint8_t* bytes, const char32_t* code_page,
                             bool trim_blanks, TextSink& value) {
    if (code_page == nullptr) {
        value.put("no code page for a text");
        return FieldFault::BadType;
    }
    int end = type.length;
    // Records pad their texts with blanks, or with 00h bytes (NULs in a code
    // page that has them): both go at the end; inside a text they stay.
    if (trim_blanks)
        while (end > 0 && (code_page[bytes[end - 1]] == U' ' || code_page[bytes[end - 1]] == 0))
            --end;
    for (int i = 0; i < end; ++i) put_utf8(value, code_page[bytes[i]]);
    return value.full ? FieldFault::NoRoom : FieldFault::None;
}

bool encode_text_field(const FieldType& type, const char* typed, const char32_t* code_page,
                       uint8_t* out, TextSink& message) {
    const int blank = code_page == nullptr ? -1 : byte_of(code_page, U' ');
    if (blank < 0) {
        message.put("the code page has no blank");
        return false;
    }
    // The whole text is checked before the first byte is written.
    int count = 0;
    for (int at = 0;;) {
        const int start = at;
        const long c = next_utf8(typed, at);
        if (c == 0) break;
        if (c < 0) {
            message.put("the text is no UTF-8");
            return false;
        }
        if (byte_of(code_page, c) < 0) {
            message.put('"');
            for (int i = start; i < at; ++i) message.put(typed[i]);
            message.put("\" is not in the code page");
            return false;
        }
        ++count;
    }
    if (count > type.length) {
        message.put_count(count);
        message.put(" characters are longer than the field's ");
        message.put_count(type.length);
        return false;
    }
    int n = 0;
    for (int at = 0; n < count;)
        out[n++] = static_cast<uint8_t>(byte_of(code_page, next_utf8(typed, at)));
    for (; n < type.length; ++n) out[n] = static_cast<uint8_t>(blank);
    return true;
}
