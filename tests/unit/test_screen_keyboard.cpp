// Whole keys as key codes, and the discarding of keys typed ahead.
#include <gtest/gtest.h>

#include "screen/field.h"
#include "screen/key_codes.h"
#include "screen/keyboard.h"
#include "test_env.h"

namespace {

TEST(Keyboard, ReadKeyCodeJoinsExtendedKeys) {
    fresh_state();
    keys({'a', KEY_F1, 0xE9, KEY_ALT_F4, 27, KEY_SHIFT_TAB});
    const KeyCode expected[] = {'a', 1059, 0xE9, 1107, 27, 1015};
    for (KeyCode e : expected) EXPECT_EQ(read_key_code(), e);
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
