// Random key streams through field_input on the headless keyboard, with a random
// field (type, length, place, highlight, template, switches) and random screen
// facts. The field must stay inside its buffer and on the screen, store only
// what its type accepts, and leave the session's settings as they were.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/reset.h"
#include "platform/headless.h"
#include "platform/video.h"
#include "screen/char_class.h"
#include "screen/field.h"
#include "screen/settings.h"

namespace {

class Input {
  public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    int16_t word() { return static_cast<int16_t>(byte() | byte() << 8); }
    const uint8_t* rest(size_t* n) {
        *n = size_ - pos_;
        return data_ + pos_;
    }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "field_keys: %s\n", what);
    std::abort();
}

// What a changed byte of the field may hold.
bool storable(uint8_t c, int16_t type) {
    switch (type) {
        case FIELD_ALPHA:
            return is_alpha(c);
        case FIELD_UPPER:
            return is_upper(c);
        case FIELD_LOWER:
            return is_lower(c);
        case FIELD_DIGITS:
            return is_digit(c);
        case FIELD_ALNUM:
            return is_alnum(c);
        case FIELD_HEX:
            return is_hex_digit(c);
        case FIELD_YESNO:
            return c == 'Y' || c == 'N';
        case FIELD_DECIMAL:
            // Typed digits, blanks and points; the alignment also moves typed
            // characters, which are among these.
            return is_digit(c) || is_blank(c) || c == '.';
        default:
            return !is_control(c);
    }
}

}  // namespace

// The library is built without RTTI, so the sanitizer's vptr check, which needs
// the back-end's type information, is left out here.
extern "C" __attribute__((no_sanitize("vptr"))) int LLVMFuzzerTestOneInput(const uint8_t* data,
                                                                           size_t size) {
    reset_all_state();
    platform::HeadlessBackend& keyboard = platform::headless();
    keyboard.reset();
    platform::set_backend(nullptr);

    Input in(data, size);
    const int16_t type = static_cast<int16_t>(in.byte() % 12);  // 10 and 11: unknown types
    int16_t length = static_cast<int16_t>(in.byte() % 100);
    if (in.byte() & 1) length = static_cast<int16_t>(-length);
    const int16_t row = static_cast<int16_t>(static_cast<int8_t>(in.byte()));
    const int16_t col = static_cast<int16_t>(in.word() % 300);
    const uint8_t flags = in.byte();
    FieldSpec field;
    field.at = {row, col};
    field.length = length;
    field.type = static_cast<FieldType>(type);
    field.highlight = (flags & 0x08) ? RENDITION_HIDDEN : RENDITION_BRIGHT;
    field.exit_when_full = (flags & 1) != 0;
    field.extended_exit = ((flags >> 1) & 1) != 0;
    field.cursor_shape = static_cast<CursorSelector>(in.byte() % 12);
    field.message.row = static_cast<int16_t>(static_cast<int8_t>(in.byte()));
    field.message.col = static_cast<int16_t>(static_cast<int8_t>(in.byte()));
    platform::video().columns = (flags & 0x10) ? in.byte() : 80;
    platform::video().video_mode = (flags & 0x20) ? 7 : 3;
    if (flags & 0x40) platform::video().equipment_word = 0x0030;

    // The template: up to 20 bytes; a zero byte ends it early.
    char field_template[21] = {};
    const size_t template_len = in.byte() % 21;
    for (size_t i = 0; i < template_len; ++i) field_template[i] = static_cast<char>(in.byte());

    size_t key_count = 0;
    const uint8_t* key_bytes = in.rest(&key_count);
    if (key_count > 8000) key_count = 8000;
    for (size_t i = 0; i < key_count; ++i) keyboard.push_key(key_bytes[i]);
    for (int i = 0; i < 100; ++i) keyboard.push_key(KEY_ENTER);

    // Exactly the bytes the caller owns, so that the sanitizer sees any overrun.
    const size_t owned = length > 0 ? static_cast<size_t>(length) : 0;
    std::vector<char> buffer(owned);
    for (size_t i = 0; i < owned; ++i) buffer[i] = static_cast<char>('a' + i % 26);
    const std::vector<char> before = buffer;

    const uint16_t equipment = platform::video().equipment_word;
    const uint8_t mode = platform::video().video_mode;
    const uint8_t columns = platform::video().columns;

    field.buffer = owned ? buffer.data() : nullptr;
    field.field_template = field_template;
    const DisplaySettings settings_before = settings;
    const KeyCode result = field_input(field);

    if (!(result == KEY_FIELD_FULL || result == KEY_TAB || result == KEY_ENTER ||
          result == KEY_ESC || (result >= extended_key(0) && result <= extended_key(255))))
        fail("unexpected result");
    if (result == KEY_TAB && !(flags & 2)) fail("Tab ended a field without extended exit");
    if (std::memcmp(&settings_before, &settings, sizeof settings) != 0)
        fail("the field changed the session's settings");
    if (platform::video().equipment_word != equipment || platform::video().video_mode != mode ||
        platform::video().columns != columns)
        fail("video state beyond the cells was written");
    if (platform::video().cursor_row >= platform::kRows ||
        platform::video().cursor_col >= platform::kCols)
        fail("hardware cursor off the screen");

    const int16_t first_col = (col > 80 || col < 1) ? 1 : col;
    const size_t field_len = first_col + length > 80 ? static_cast<size_t>(81 - first_col) : owned;
    const size_t tlen = std::strlen(field_template);
    for (size_t i = 0; i < owned; ++i) {
        if (buffer[i] == before[i]) continue;
        if (i >= field_len) fail("a byte after the cut field changed");
        const uint8_t c = static_cast<uint8_t>(buffer[i]);
        if (type == FIELD_DECIMAL) {
            // The alignment rewrites the whole integer part, fixed positions and
            // all, and moves whatever stood there: template characters, and the
            // caller's own bytes at positions the cursor skipped (Right, End, Tab).
            // Those only move right, so a caller's byte here stood at i or before.
            if (!storable(c, type) && !std::memchr(field_template, c, tlen) &&
                !std::memchr(before.data(), c, i + 1))
                fail("the decimal field holds a byte it refuses");
            continue;
        }
        const bool fixed = i < tlen && field_template[i] != ' ';
        if (fixed ? c != static_cast<uint8_t>(field_template[i]) : !storable(c, type))
            fail("the field holds a byte its type refuses");
    }
    return 0;
}
