// Random pattern texts through the pattern parser, and every pattern it accepts
// through the matcher over the input bytes themselves.
//
// Input: one byte of settings (bit 0 text instead of hex, bit 1 ASCII instead
// of EBCDIC), then the pattern's text; the whole input is also the buffer
// searched.
// Checked: the parser reads only the text it is given; a hex pattern is what
// splitting the text at blanks into pairs of hex digits or '?' gives; a text
// pattern is the text without its trailing blanks, each byte coded as the
// character mode codes it; and the matcher finds, forward and backward, what a
// byte-by-byte comparison finds.
#include "find/find_pattern.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/reset.h"
#include "find/find_matcher.h"
#include "model/charset.h"

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "find_pattern: %s\n", what);
        std::abort();
    }
}

int nibble(uint8_t c, uint8_t* mask) {
    *mask = 0xF;
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    *mask = 0;
    return c == '?' ? 0 : -1;
}

// The model of the hex syntax: tokens between blanks, each an even number of
// hex digits or '?'. Returns false where the parser must refuse (not Ok).
bool model_hex(const uint8_t* text, size_t n, FindPattern& out) {
    out.length = 0;
    size_t i = 0;
    while (i < n) {
        if (text[i] == ' ' || text[i] == 0) {
            // A NUL counts as a blank only at the end.
            if (text[i] == 0) {
                for (size_t k = i; k < n; ++k)
                    if (text[k] != ' ' && text[k] != 0) return false;
                break;
            }
            ++i;
            continue;
        }
        size_t end = i;
        while (end < n && text[end] != ' ' && text[end] != 0) ++end;
        if ((end - i) % 2 != 0) return false;
        for (; i < end; i += 2) {
            uint8_t mh, ml;
            const int h = nibble(text[i], &mh), l = nibble(text[i + 1], &ml);
            if (h < 0 || l < 0) return false;
            if (out.length == FIND_MAX_PATTERN) return false;
            out.value[out.length] = static_cast<uint8_t>(h << 4 | l);
            out.mask[out.length] = static_cast<uint8_t>(mh << 4 | ml);
            ++out.length;
        }
    }
    return out.length > 0;
}

void check_matcher(const FindPattern& p, const uint8_t* data, size_t size) {
    if (p.length <= 0 || static_cast<size_t>(p.length) > size) return;
    const FindPlan plan = make_find_plan(p);
    const size_t last = size - static_cast<size_t>(p.length);
    int64_t expected_first = -1, expected_last = -1;
    for (size_t i = 0; i <= last; ++i) {
        if (pattern_matches_at(p, data + i)) {
            if (expected_first < 0) expected_first = static_cast<int64_t>(i);
            expected_last = static_cast<int64_t>(i);
        }
    }
    check(match_forward(plan, data, 0, last) == expected_first, "forward match differs");
    check(match_backward(plan, data, 0, last) == expected_last, "backward match differs");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static bool ready = false;
    if (!ready) {
        reset_all_state();
        ready = true;
    }
    const uint8_t settings = data[0];
    const size_t n = size - 1;
    // A copy of exactly n bytes, so that a read past the text is caught.
    char* text = static_cast<char*>(std::malloc(n ? n : 1));
    std::memcpy(text, data + 1, n);

    FindPattern p;
    if ((settings & 1) == 0) {
        const PatternStatus s = parse_hex_pattern(text, static_cast<int>(n), p);
        FindPattern m;
        const bool model_ok = model_hex(data + 1, n, m);
        check((s == PatternStatus::Ok) == model_ok, "hex acceptance differs from the model");
        if (model_ok) {
            check(p.length == m.length, "hex length differs");
            check(!std::memcmp(p.value, m.value, static_cast<size_t>(p.length)), "hex values");
            check(!std::memcmp(p.mask, m.mask, static_cast<size_t>(p.length)), "hex masks");
        }
    } else {
        const CharMode mode = (settings & 2) ? CharMode::Ascii : CharMode::Ebcdic;
        const PatternStatus s = parse_text_pattern(text, static_cast<int>(n), mode, p);
        size_t used = n;
        while (used > 0 && (text[used - 1] == ' ' || text[used - 1] == 0)) --used;
        if (s == PatternStatus::Ok) {
            check(static_cast<size_t>(p.length) == used, "text length");
            for (size_t i = 0; i < used; ++i) {
                uint8_t b = static_cast<uint8_t>(text[i]);
                if (mode == CharMode::Ebcdic)
                    check(ebcdic_code(b, &b) && b != 0, "text without a code taken");
                check(p.value[i] == b && p.mask[i] == 0xFF, "text byte coded differently");
            }
        } else if (used != 0 && used <= FIND_MAX_PATTERN) {
            check(mode == CharMode::Ebcdic, "ASCII text refused");
            bool lacking = false;
            for (size_t i = 0; i < used; ++i) {
                uint8_t code = 0;
                if (!ebcdic_code(static_cast<uint8_t>(text[i]), &code) || code == 0) lacking = true;
            }
            check(lacking, "EBCDIC text refused with a code for every character");
        }
    }
    for (int i = 0; i < p.length; ++i) {
        check((p.value[i] & ~p.mask[i]) == 0, "value bits outside the mask");
        check(p.mask[i] == 0 || p.mask[i] == 0x0F || p.mask[i] == 0xF0 || p.mask[i] == 0xFF,
              "mask");
    }
    check_matcher(p, data, size);
    std::free(text);
    return 0;
}
