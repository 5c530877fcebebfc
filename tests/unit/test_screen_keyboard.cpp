// Whole keys as key codes, and the discarding of keys typed ahead.
#include <gtest/gtest.h>

#include "screen/field.h"
#include "screen/key_codes.h"
#include "screen/keyboard.h"
#include "test_env.h"

namespace {

TEST(Keyboard, ReadKeyCodeJoinsExtendedKeys) {
    fresh_state();
    keys({'a', KEY_F1, 0xE9, KEY_ALT_F4, KEY_ESC, KEY_SHIFT_TAB});
    const KeyCode expected[] = {'a', KEY_F1, 0xE9, KEY_ALT_F4, KEY_ESC, KEY_SHIFT_TAB};
    for (KeyCode e : expected) EXPECT_EQ(read_key_code(), e);
    EXPECT_EQ(keys_left(), 0u);
}

// Each key read is one value: its byte or scan code, and a character typed
// beyond ASCII with it, whatever is read after it.
TEST(Keyboard, EachKeyCarriesTheCharacterTypedWithIt) {
    fresh_state();
    platform::headless().push_typed("a\xC3\x98");  // a, then Ø: not in the PC set
    keys({KEY_DOWN});
    platform::headless().push_typed("\xC3\xA9\xE2\x82\xAC\xE6\x95\xB0");  // é, €, 数
    platform::headless().push_key(0);  // a 0 alone takes the next byte as its scan code
    platform::headless().push_key(72);
    const struct {
        uint8_t byte, scan;
        char32_t typed;
        KeyCode code;
    } expected[] = {
        {.byte = 'a', .scan = 0, .typed = 0, .code = 'a'},
        {.byte = platform::kTypedBeyondPc, .scan = 0, .typed = U'\u00D8', .code = 0xFF},
        {.byte = 0, .scan = 80, .typed = 0, .code = KEY_DOWN},
        {.byte = 0x82, .scan = 0, .typed = U'\u00E9', .code = 0x82},
        {.byte = platform::kTypedBeyondPc, .scan = 0, .typed = U'\u20AC', .code = 0xFF},
        {.byte = platform::kTypedBeyondPc, .scan = 0, .typed = U'\u6570', .code = 0xFF},
        {.byte = 0, .scan = 72, .typed = 0, .code = KEY_UP},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.code);
        const platform::Key key = wait_key_press(false);
        EXPECT_EQ(key.byte, e.byte);
        EXPECT_EQ(key.scan, e.scan);
        EXPECT_EQ(uint32_t(key.typed), uint32_t(e.typed));
        EXPECT_EQ(key_code(key), e.code);
    }
    EXPECT_EQ(keys_left(), 0u);
}

TEST(Keyboard, DiscardPendingKeysDropsEveryByte) {
    fresh_state();
    keys({'x', KEY_DOWN, KEY_ESC, 'y'});
    discard_pending_keys();
    EXPECT_EQ(keys_left(), 0u);
    discard_pending_keys();  // nothing waiting: returns at once
    keys({'z'});
    EXPECT_EQ(read_key_code(), 'z');
}

TEST(Keyboard, UnattendedReadIsEsc) {
    fresh_state();
    platform::headless().set_unattended(true);
    EXPECT_EQ(read_key_code(), KEY_ESC);
}

}  // namespace
