// A bounded writer of NUL-ended text for the field codecs' values and
// reasons: it never writes past its room and remembers that it ran out.
#pragma once

struct TextSink {
    char* out;
    int cap;
    int length = 0;
    bool full = false;

    TextSink(char* text, int room) : out(text), cap(room) {
        if (cap > 0) out[0] = '\0';
    }
    void put(char c) {
        if (length + 1 >= cap) {
            full = true;
            return;
        }
        out[length++] = c;
        out[length] = '\0';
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
