// Terminal input decoded into the DOS bytes of PC keys: curses key codes by
// name, typed characters, and the escape sequences curses leaves undecoded.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/terminal/terminal_keys.h"

using namespace platform;

namespace {

// "0 59" for an extended key, "13" for a byte, "" for a dropped key.
std::string show(const Key& k) {
    if (!k.is_key()) return "";
    return k.byte != 0 ? std::to_string(k.byte) : "0 " + std::to_string(k.scan);
}

TEST(TerminalKeys, CursesKeyCodes) {
    struct Case {
        const char* name;
        const char* bytes;
    };
    const Case cases[] = {
        {"KEY_F(1)", "0 59"},
        {"KEY_F(2)", "0 60"},
        {"KEY_F(4)", "0 62"},
        {"KEY_F(9)", "0 67"},
        {"KEY_F(10)", "0 68"},
        {"KEY_F(11)", "0 133"},
        {"KEY_F(16)", "0 87"},
        {"KEY_F(28)", "0 97"},
        {"KEY_F(52)", "0 107"},
        {"KEY_F(64)", ""},
        {"KEY_BTAB", "0 15"},
        {"KEY_HOME", "0 71"},
        {"KEY_UP", "0 72"},
        {"KEY_PPAGE", "0 73"},
        {"KEY_LEFT", "0 75"},
        {"KEY_RIGHT", "0 77"},
        {"KEY_END", "0 79"},
        {"KEY_DOWN", "0 80"},
        {"KEY_NPAGE", "0 81"},
        {"KEY_IC", "0 82"},
        {"KEY_DC", "0 83"},
        {"KEY_BACKSPACE", "8"},
        {"KEY_ENTER", "13"},
        {"KEY_FIND", "0 71"},
        {"KEY_SELECT", "0 79"},
        {"KEY_A1", "0 71"},
        {"KEY_C3", "0 81"},
        {"KEY_B2", "0 76"},
        {"KEY_SLEFT", "0 75"},
        {"KEY_SR", "0 72"},
        {"kUP5", "0 141"},
        {"kUP3", "0 152"},
        {"kUP", "0 72"},
        {"kLFT5", "0 115"},
        {"kRIT3", "0 157"},
        {"kDC5", "0 147"},
        {"kNXT5", "0 118"},
        {"kHOM7", "0 151"},
        {"kUP9", ""},
        {"KEY_MOUSE", ""},
        {"", ""},
        {"KEY_F(0)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(show(pc_key_from_code_name(c.name)), c.bytes);
    }
}

TEST(TerminalKeys, TypedCharacters) {
    struct Case {
        char32_t ch;
        const char* bytes;
    };
    const Case cases[] = {
        {'a', "97"},   {'Z', "90"}, {' ', "32"},   {'~', "126"},  {127, "8"},
        {8, "8"},      {13, "13"},  {10, "13"},    {9, "9"},      {26, "26"},
        {17, "17"},    {0, "0 3"},  {U'é', "130"}, {U'£', "156"}, {U'Ç', "128"},
        {U'½', "171"}, {U'☺', ""},  {U'€', ""},    {0x9B, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << uint32_t(c.ch));
        EXPECT_EQ(show(pc_key_from_char(c.ch)), c.bytes);
    }
}

std::vector<KeyEvent> chars(const char* text) {
    std::vector<KeyEvent> v;
    for (const char* p = text; *p; ++p) {
        KeyEvent e;
        e.ch = char32_t(uint8_t(*p));
        v.push_back(e);
    }
    return v;
}

KeyEvent code(const char* name) {
    KeyEvent e;
    e.is_code = true;
    std::snprintf(e.name, sizeof e.name, "%s", name);
    return e;
}

TEST(TerminalKeys, CompleteEscapeSequences) {
    struct Case {
        const char* after_esc;
        int used;
        const char* bytes;
    };
    const Case cases[] = {
        {"", 0, "27"},             // Esc alone
        {"[1;3S", 5, "0 107"},     // xterm Alt-F4
        {"[1;5S", 5, "0 97"},      // Ctrl-F4
        {"[1;2P", 5, "0 84"},      // Shift-F1
        {"OS", 2, "0 62"},         // F4 in SS3 form
        {"O3S", 3, "0 107"},       // old xterm Alt-F4
        {"\033OS", 3, "0 107"},    // Alt as an Esc before F4's own sequence
        {"\033[14~", 5, "0 107"},  // the same with the vt220 F4
        {"[14~", 4, "0 62"},       // vt220 F4
        {"[14;3~", 6, "0 107"},    // vt220 F4 with Alt
        {"[21~", 4, "0 68"},       // F10
        {"[15~", 4, "0 63"},       // F5
        {"[17~", 4, "0 64"},       // F6
        {"[[D", 3, "0 62"},        // Linux console F4
        {"[[A", 3, "0 59"},        // Linux console F1
        {"[A", 2, "0 72"},         // Up
        {"[1;5A", 5, "0 141"},     // Ctrl-Up
        {"[1;3B", 5, "0 160"},     // Alt-Down
        {"[1;2C", 5, "0 77"},      // Shift-Right: Right
        {"[H", 2, "0 71"},         // Home
        {"[F", 2, "0 79"},         // End
        {"[1~", 3, "0 71"},        // Home, vt220
        {"[4~", 3, "0 79"},        // End, vt220
        {"[2~", 3, "0 82"},        // Ins
        {"[3~", 3, "0 83"},        // Del
        {"[5~", 3, "0 73"},        // PgUp
        {"[6~", 3, "0 81"},        // PgDn
        {"[3^", 3, "0 147"},       // rxvt Ctrl-Del
        {"[2$", 3, "0 82"},        // rxvt Shift-Ins
        {"[Z", 2, "0 15"},         // Shift-Tab
        {"OM", 2, "13"},           // keypad Enter
        {"Ox", 2, "56"},           // keypad 8
        {"\033Ox", 3, "0 127"},    // Alt with keypad 8's own sequence
        {"\033OM", 3, "0 28"},     // Alt with keypad Enter's
        {"[200~", 5, ""},          // bracketed paste start: swallowed
        {"[M", 2, ""},             // a mouse report's start: swallowed
        {"[99~", 4, ""},           // unknown key
        {"[1;3Sa", 5, "0 107"},    // a key after the sequence stays for later
        {"\033", 0, "27"},         // Esc Esc: the first is a key of its own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ESC " << c.after_esc);
        const std::vector<KeyEvent> ev = chars(c.after_esc);
        const EscapeResult r = decode_escape(ev.data(), int(ev.size()), true);
        EXPECT_EQ(r.used, c.used);
        EXPECT_EQ(show(r.key), c.bytes);
    }
}

// Esc typed while the program was busy, and another key after it: both reach
// the program in one burst. No key sequence begins with that key, so it is the
// Esc key, and the other key is read next on its own; there are no Alt-letter
// keys.
TEST(TerminalKeys, EscBeforeAnOrdinaryKeyIsTheEscKey) {
    const char* bursts[] = {"y",  "Y",  "x",    "n",   "1",     "!",      " ",
                            "\r", "\t", "\x7f", "yes", "\033y", "\033x[A"};
    for (const char* text : bursts) {
        SCOPED_TRACE(testing::Message() << "ESC " << text);
        const std::vector<KeyEvent> ev = chars(text);
        for (bool complete : {false, true}) {
            const EscapeResult r = decode_escape(ev.data(), int(ev.size()), complete);
            EXPECT_EQ(r.used, 0) << "what follows the Esc is left for later";
            EXPECT_EQ(show(r.key), "27");
        }
    }
}

TEST(TerminalKeys, EscapeBeforeDecodedKeyIsAlt) {
    struct Case {
        const char* name;
        const char* bytes;
    };
    const Case cases[] = {
        {"KEY_F(4)", "0 107"}, {"KEY_F(1)", "0 104"},     {"KEY_UP", "0 152"},
        {"KEY_DC", "0 163"},   {"KEY_BACKSPACE", "0 14"}, {"KEY_B2", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KeyEvent ev[2] = {code(c.name), chars("a")[0]};
        const EscapeResult r = decode_escape(ev, 2, false);
        EXPECT_EQ(r.used, 1);
        EXPECT_EQ(show(r.key), c.bytes);
    }
}

TEST(TerminalKeys, UnfinishedSequencesWaitOrAreDropped) {
    const char* unfinished[] = {"", "[", "[1", "[1;3", "O", "\033", "\033[1", "[["};
    for (const char* text : unfinished) {
        SCOPED_TRACE(testing::Message() << "ESC " << text);
        const std::vector<KeyEvent> ev = chars(text);
        EXPECT_EQ(decode_escape(ev.data(), int(ev.size()), false).used, -1);
        const EscapeResult done = decode_escape(ev.data(), int(ev.size()), true);
        EXPECT_GE(done.used, 0);
        if (text[0] == '[' || text[0] == 'O') {
            EXPECT_EQ(show(done.key), "") << "a cut sequence is no key at all";
        }
    }
}

TEST(TerminalKeys, BrokenSequenceStopsBeforeTheIntruder) {
    // A decoded key inside a CSI ends it: the key stays for later.
    const KeyEvent ev[3] = {chars("[")[0], chars("1")[0], code("KEY_F(1)")};
    const EscapeResult r = decode_escape(ev, 3, false);
    EXPECT_EQ(r.used, 2);
    EXPECT_FALSE(r.key.is_key());
}

}  // namespace
