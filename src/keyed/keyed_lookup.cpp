// The keyed-file lookup: reads the file's header, asks for the key in hex in a
// pop-up over the lower lines, and gives the key's home sector.
#include "keyed/keyed_lookup.h"

#include "dos/dos.h"
#include "model/dialog_fields.h"
#include "model/file_state.h"
#include "model/hex_text.h"
#include "screen/char_class.h"
#include "screen/field.h"
#include "screen/prompts.h"
#include "screen/rect.h"
#include "screen/screen.h"
#include "screen/screen_layout.h"
#include "screen/settings.h"

namespace {

constexpr int kHeaderSize = 16;
constexpr int kFlagsOffset = 4;
constexpr uint16_t kKeyedFlag = 0x0400;
constexpr int kKeyLengthOffset = 10;
constexpr int kBucketCountOffset = 12;
// The key text and its end mark must fit key_buf.
constexpr int kMaxKeyLength = (sizeof keyed_state.key_buf - 1) / 2;
// Only the front of the key text is upper-cased; the hash takes a lower-case
// hex digit as its upper-case form anyway.
constexpr int kUpcasedChars = 20;

constexpr int16_t kPromptRow = KEYED_POPUP.prompt.row;
constexpr int16_t kPromptCol = KEYED_POPUP.prompt.col;
constexpr int16_t kFieldCol = KEYED_POPUP.field_col;
constexpr int16_t kLastCol = KEYED_POPUP.last_col;
constexpr char kPrompt[] = "ENTER THE ENTIRE KEY IN HEX         :  ";
constexpr int16_t kPromptWidth = kFieldCol - kPromptCol;
static_assert(sizeof kPrompt - 1 == kPromptWidth, "the prompt ends just before the field");

int16_t header_error(const char* message) {
    show_error_message(MAIN_SCREEN.message, message, RENDITION_REVERSE);
    press_any_letter();
    restore_rect(RECT_SAVED_PLACE);
    return 0;
}

uint16_t header_word(const uint8_t* header, int offset) {
    return static_cast<uint16_t>(header[offset] | header[offset + 1] << 8);
}

// The default key: '0' characters at the first lookup. A longer key than the
// last one would find that key's end mark inside its field; from there on the
// field is filled with '0' too, so that it shows all that will be hashed. Only
// hex digits stand in the field.
void prepare_default_key(int chars) {
    char* key = keyed_state.key_buf;
    if (key[0] == '\0') {
        for (char& ch : keyed_state.key_buf) ch = '0';
    }
    bool past_end = false;
    for (int i = 0; i < chars; ++i) {
        if (key[i] == '\0') past_end = true;
        if (past_end || !is_hex_digit(static_cast<uint8_t>(key[i]))) key[i] = '0';
    }
}

}  // namespace

int16_t keyed_lookup(KeyCode* end_key) {
    // The message row above the pop-up is saved with it: the header errors
    // write there. The frame takes the rendition already set.
    save_rect(KEYED_POPUP.saved);
    clear_window(KEYED_POPUP.box);
    draw_box(KEYED_POPUP.box);

    // A failed seek shows up as a failed read.
    uint8_t header[kHeaderSize] = {};
    dos_lseek(files.file_handle, 0, DOS_SEEK_SET);
    if (dos_read(files.file_handle, header, kHeaderSize) < kHeaderSize)
        return header_error("Error Reading Header");
    if ((header_word(header, kFlagsOffset) & kKeyedFlag) == 0)
        return header_error("Not a Keyed File");
    const int key_length = header[kKeyLengthOffset];
    // A longer key could be neither typed whole nor hashed whole.
    if (key_length > kMaxKeyLength) return header_error("Key Length Too Long");
    const int16_t buckets = static_cast<int16_t>(header_word(header, kBucketCountOffset));

    const int16_t chars = static_cast<int16_t>(2 * key_length);
    prepare_default_key(chars);
    char* key = keyed_state.key_buf;

    // The field ends at column 80 at the latest; a key too long for its usual
    // place moves left with its prompt, so that every character can be typed.
    const int16_t field_col =
        chars > kLastCol + 1 - kFieldCol ? static_cast<int16_t>(kLastCol + 1 - chars) : kFieldCol;
    set_cursor({kPromptRow, static_cast<int16_t>(field_col - kPromptWidth)});
    put_string(kPrompt);
    const KeyCode ended = hex_field(key, {kPromptRow, field_col}, chars, false);
    if (end_key) *end_key = ended;

    restore_rect(RECT_SAVED_PLACE);
    if (ended == KEY_ESC) return 0;
    key[chars] = '\0';
    // The field takes a byte of 80h or more by its 7-bit class; the hash takes it
    // as that same digit.
    for (int i = 0; i < chars; ++i) key[i] = static_cast<char>(low7(static_cast<uint8_t>(key[i])));
    upcase_text(key, chars < kUpcasedChars ? chars : kUpcasedChars);
    return key_hash(buckets, key);
}
