#include "platform/terminal/terminal_keys.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/cp437.h"

namespace platform {

namespace {

enum Mod : int { kShift = 1, kAlt = 2, kCtrl = 4 };

// Keys with a scan code of their own, and their codes with each modifier
// (Alt wins over Ctrl, Ctrl over Shift); 0 where the PC had none.
enum KeyId : int {
    kF1 = 0,  // kF1 + n - 1 is Fn, up to F12
    kHome = 12,
    kUp,
    kPgUp,
    kLeft,
    kCenter,  // keypad 5
    kRight,
    kEnd,
    kDown,
    kPgDn,
    kIns,
    kDel,
    kBackTab,
    kKeyCount
};

struct ScanCodes {
    uint8_t plain, shift, ctrl, alt;
};
constexpr ScanCodes kScan[kKeyCount] = {
    {59, 84, 94, 104},  {60, 85, 95, 105},  {61, 86, 96, 106},    {62, 87, 97, 107},
    {63, 88, 98, 108},  {64, 89, 99, 109},  {65, 90, 100, 110},   {66, 91, 101, 111},
    {67, 92, 102, 112}, {68, 93, 103, 113}, {133, 135, 137, 139}, {134, 136, 138, 140},
    {71, 71, 119, 151}, {72, 72, 141, 152}, {73, 73, 132, 153},   {75, 75, 115, 155},
    {76, 76, 143, 0},   {77, 77, 116, 157}, {79, 79, 117, 159},   {80, 80, 145, 160},
    {81, 81, 118, 161}, {82, 82, 146, 162}, {83, 83, 147, 163},   {15, 15, 148, 165},
};

// A decoded key before it becomes the PC key.
struct Decoded {
    enum Type { None, Named, Char } type = None;
    int id = 0;
    int mods = 0;
    char32_t ch = 0;
};

Decoded named(int id, int mods = 0) {
    return Decoded{Decoded::Named, id, mods, 0};
}
Decoded character(char32_t c, int mods = 0) {
    return Decoded{Decoded::Char, 0, mods, c};
}

// Scan code 0 is no key: Key{}.
Key extended(uint8_t scan) {
    return Key{0, scan};
}

Key byte(uint8_t b) {
    return Key{b};
}

// The PC's Alt codes of the keys that can come with Alt here: Backspace, Enter
// and the keypad's characters, each from an Esc before the key's own sequence.
uint8_t alt_scan(char32_t c) {
    if (c >= '1' && c <= '9') return uint8_t(120 + (c - '1'));
    switch (c) {
        case '0':
            return 129;
        case '-':
            return 130;
        case '=':
            return 131;
        case 8:
        case 127:
            return 14;
        case 10:
        case 13:
            return 28;
        default:
            return 0;
    }
}

Key to_pc(const Decoded& k) {
    switch (k.type) {
        case Decoded::None:
            return Key{};
        case Decoded::Char:
            return (k.mods & kAlt) ? extended(alt_scan(k.ch)) : pc_key_from_char(k.ch);
        case Decoded::Named: {
            const ScanCodes& s = kScan[k.id];
            if (k.mods & kAlt) return extended(s.alt);
            if (k.mods & kCtrl) return extended(s.ctrl);
            if (k.mods & kShift) return extended(s.shift);
            return extended(s.plain);
        }
    }
    return Key{};
}

// xterm's modifier parameter: 1 + (1 shift, 2 alt, 4 ctrl).
int xterm_mods(int param) {
    return param >= 2 && param <= 16 ? (param - 1) & 7 : 0;
}

struct NameKey {
    const char* name;
    Decoded key;
};
const NameKey kCursesNames[] = {
    {"KEY_HOME", named(kHome)},
    {"KEY_END", named(kEnd)},
    {"KEY_PPAGE", named(kPgUp)},
    {"KEY_NPAGE", named(kPgDn)},
    {"KEY_UP", named(kUp)},
    {"KEY_DOWN", named(kDown)},
    {"KEY_LEFT", named(kLeft)},
    {"KEY_RIGHT", named(kRight)},
    {"KEY_IC", named(kIns)},
    {"KEY_DC", named(kDel)},
    {"KEY_BTAB", named(kBackTab)},
    {"KEY_B2", named(kCenter)},
    {"KEY_A1", named(kHome)},
    {"KEY_A3", named(kPgUp)},
    {"KEY_C1", named(kEnd)},
    {"KEY_C3", named(kPgDn)},
    {"KEY_FIND", named(kHome)},
    {"KEY_SELECT", named(kEnd)},
    {"KEY_SHOME", named(kHome, kShift)},
    {"KEY_SEND", named(kEnd, kShift)},
    {"KEY_SPREVIOUS", named(kPgUp, kShift)},
    {"KEY_SNEXT", named(kPgDn, kShift)},
    {"KEY_SIC", named(kIns, kShift)},
    {"KEY_SDC", named(kDel, kShift)},
    {"KEY_SLEFT", named(kLeft, kShift)},
    {"KEY_SRIGHT", named(kRight, kShift)},
    {"KEY_SR", named(kUp, kShift)},
    {"KEY_SF", named(kDown, kShift)},
    {"KEY_BACKSPACE", character(8)},
    {"KEY_ENTER", character(13)},
};

// ncurses' names for xterm's modified cursor keys: kUP5 is Ctrl-Up, kUP alone Shift-Up.
const NameKey kExtendedNames[] = {
    {"kUP", named(kUp)},    {"kDN", named(kDown)}, {"kLFT", named(kLeft)}, {"kRIT", named(kRight)},
    {"kHOM", named(kHome)}, {"kEND", named(kEnd)}, {"kPRV", named(kPgUp)}, {"kNXT", named(kPgDn)},
    {"kIC", named(kIns)},   {"kDC", named(kDel)},
};

Decoded key_from_name(const char* name) {
    int n = 0;
    char close = 0;
    if (std::sscanf(name, "KEY_F(%d%c", &n, &close) == 2 && close == ')' && n >= 1 && n <= 63) {
        // Shift, Ctrl, Ctrl-Shift, Alt, Alt-Shift: twelve keys each.
        static constexpr int kGroupMods[] = {0, kShift, kCtrl, kCtrl | kShift, kAlt, kAlt | kShift};
        return named(kF1 + (n - 1) % 12, kGroupMods[(n - 1) / 12]);
    }
    for (const NameKey& k : kCursesNames)
        if (!std::strcmp(name, k.name)) return k.key;
    for (const NameKey& k : kExtendedNames) {
        const size_t len = std::strlen(k.name);
        if (std::strncmp(name, k.name, len)) continue;
        if (name[len] == 0) return named(k.key.id, kShift);
        if (name[len] >= '2' && name[len] <= '8' && name[len + 1] == 0)
            return named(k.key.id, xterm_mods(name[len] - '0'));
    }
    return Decoded{};
}

Decoded with_alt(Decoded k) {
    k.mods |= kAlt;
    return k;
}

// The final byte of a CSI or SS3 key with its first parameter.
Decoded csi_key(char32_t final, int p1, int mods) {
    switch (final) {
        case 'A':
            return named(kUp, mods);
        case 'B':
            return named(kDown, mods);
        case 'C':
            return named(kRight, mods);
        case 'D':
            return named(kLeft, mods);
        case 'E':
            return named(kCenter, mods);
        case 'H':
            return named(kHome, mods);
        case 'F':
            return named(kEnd, mods);
        case 'P':
        case 'Q':
        case 'R':
        case 'S':
            return named(kF1 + int(final - 'P'), mods);
        case 'Z':
            return named(kBackTab, mods);
        case '~':
        case '$':
        case '^':
        case '@': {
            // rxvt marks modifiers by the final byte instead of a parameter.
            if (final == '$') mods |= kShift;
            if (final == '^') mods |= kCtrl;
            if (final == '@') mods |= kCtrl | kShift;
            switch (p1) {
                case 1:
                case 7:
                    return named(kHome, mods);
                case 2:
                    return named(kIns, mods);
                case 3:
                    return named(kDel, mods);
                case 4:
                case 8:
                    return named(kEnd, mods);
                case 5:
                    return named(kPgUp, mods);
                case 6:
                    return named(kPgDn, mods);
                case 11:
                case 12:
                case 13:
                case 14:
                case 15:
                    return named(kF1 + p1 - 11, mods);
                case 17:
                case 18:
                case 19:
                case 20:
                case 21:
                    return named(kF1 + 5 + p1 - 17, mods);
                case 23:
                case 24:
                    return named(kF1 + 10 + p1 - 23, mods);
                default:
                    return Decoded{};
            }
        }
        default:
            return Decoded{};
    }
}

// Keypad keys in application mode, SS3 followed by a letter.
Decoded ss3_keypad(char32_t final) {
    if (final == 'M') return character(13);
    if (final >= 'p' && final <= 'y') return character('0' + (final - 'p'));
    static constexpr char kOps[] = "*+,-./";  // j k l m n o
    if (final >= 'j' && final <= 'o') return character(char32_t(kOps[final - 'j']));
    if (final == 'X') return character('=');
    return csi_key(final, 1, 0);
}

struct Parse {
    int used;  // -1: more may follow
    Decoded key;
};

bool is_char(const KeyEvent& e, char32_t c) {
    return !e.is_code && e.ch == c;
}

// CSI: parameters 0-9 ; (and the other 30h-3Fh bytes), then one final byte.
Parse parse_csi(const KeyEvent* s, int count, bool complete) {
    if (count >= 2 && is_char(s[1], '[')) {  // Linux console F1-F5: CSI [ A-E
        if (count < 3) return {complete ? count : -1, Decoded{}};
        const char32_t f = s[2].is_code ? 0 : s[2].ch;
        return {3, (f >= 'A' && f <= 'E') ? named(kF1 + int(f - 'A')) : Decoded{}};
    }
    int params[4] = {0, 0, 0, 0};
    int np = 0;
    bool digits = false;
    for (int i = 1; i < count; ++i) {
        if (s[i].is_code) return {i, Decoded{}};
        const char32_t c = s[i].ch;
        if (c >= '0' && c <= '9') {
            if (np < 4 && params[np] < 1000) params[np] = params[np] * 10 + int(c - '0');
            digits = true;
        } else if (c == ';') {
            ++np;
        } else if (c == '$' && digits) {
            return {i + 1, csi_key(c, params[0], 0)};
        } else if (c >= 0x20 && c <= 0x3F) {
            // other parameter and intermediate bytes: part of a sequence we do not know
        } else if (c >= 0x40 && c <= 0x7E) {
            const int p1 = params[0] ? params[0] : 1;
            return {i + 1, csi_key(c, p1, xterm_mods(np >= 1 ? params[1] : 0))};
        } else {
            return {i, Decoded{}};  // not a sequence after all: drop what came so far
        }
    }
    return {complete ? count : -1, Decoded{}};
}

// SS3: an optional modifier digit, then one final byte.
Parse parse_ss3(const KeyEvent* s, int count, bool complete) {
    int mods = 0;
    for (int i = 1; i < count; ++i) {
        if (s[i].is_code) return {i, Decoded{}};
        const char32_t c = s[i].ch;
        if (c >= '0' && c <= '9') {
            mods = xterm_mods(int(c - '0'));
            continue;
        }
        if (c >= 0x40 && c <= 0x7E) {
            Decoded k = ss3_keypad(c);
            k.mods |= mods;
            return {i + 1, k};
        }
        return {i, Decoded{}};
    }
    return {complete ? count : -1, Decoded{}};
}

Parse parse_escape(const KeyEvent* s, int count, bool complete) {
    if (count == 0) return {complete ? 0 : -1, character(27)};
    if (s[0].is_code) return {1, with_alt(key_from_name(s[0].name))};
    switch (s[0].ch) {
        case '[':
            if (count == 1) return {complete ? 1 : -1, Decoded{}};  // a cut sequence
            return parse_csi(s, count, complete);
        case 'O':
            if (count == 1) return {complete ? 1 : -1, Decoded{}};
            return parse_ss3(s, count, complete);
        case 27: {
            // Esc Esc: Alt with a key whose sequence begins with Esc, or two Esc keys.
            const Parse rest = parse_escape(s + 1, count - 1, complete);
            if (rest.used < 0) return rest;
            if (rest.used == 0) return {0, character(27)};
            return {1 + rest.used, with_alt(rest.key)};
        }
        default:
            // No key sequence begins so: the program has no Alt-letter keys, so
            // this is the Esc key, and what follows a key of its own (Esc typed
            // while the program was busy, then another key).
            return {0, character(27)};
    }
}

}  // namespace

Key pc_key_from_char(char32_t c) {
    switch (c) {
        case 0:
            return extended(3);
        case 8:
        case 127:
            return byte(8);
        case 10:
        case 13:
            return byte(13);
        default:
            break;
    }
    if (c < 0x80) return byte(uint8_t(c));
    const int cp = cp437_from_typed(c);
    return cp < 0 ? Key{} : byte(uint8_t(cp));
}

Key pc_key_from_code_name(const char* name) {
    return to_pc(key_from_name(name));
}

EscapeResult decode_escape(const KeyEvent* after, int count, bool complete) {
    const Parse p = parse_escape(after, count, complete);
    EscapeResult r;
    r.used = p.used;
    if (p.used >= 0) r.key = to_pc(p.key);
    return r;
}

}  // namespace platform
