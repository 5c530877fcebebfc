// A bounded writer of NUL-ended text for the field codecs' values and
// reasons: it never writes past its room, remembers that it ran out, and
// ends the text when it goes out of scope (not after every character: a
// value is written a character at a time on the hot path of an export).
#pragma once

struct TextSink {
    char* out;
    int cap;
    int length = 0;
    bool full = false;

    TextSink(char* text, int room) : out(text), cap(room) {}
    ~TextSink() {
        if (cap > 0) out[length] = '\0';
    }
    TextSink(const TextSink&) = delete;
    TextSink& operator=(const TextSink&) = delete;
    void put(char c) {
        if (length + 1 >= cap) {
            full = true;
            return;
        }
        out[length++] = c;
    }
    // Room for n characters at once, written by the caller; null, and full,
    // when they do not fit.
    char* reserve(int n) {
        if (length + n >= cap) {
            full = true;
            return nullptr;
        }
        char* at = out + length;
        length += n;
        return at;
    }
    void put(const char* text) {
        while (*text) put(*text++);
    }
    void put_hex_digit(int nibble) { put("0123456789ABCDEF"[nibble & 0xF]); }
    void put_hex_byte(int byte) {
        put_hex_digit(byte >> 4);
        put_hex_digit(byte);
    }
    void put_count(int n) {
        long long magnitude = n;  // wide, so that INT_MIN has its magnitude
        if (magnitude < 0) {
            put('-');
            magnitude = -magnitude;
        }
        char digits[12];
        int k = 0;
        do {
            digits[k++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude > 0);
        while (k > 0) put(digits[--k]);
    }
};
