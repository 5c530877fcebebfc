#include "demo_records.h"

#include <cstdio>

#include "demo_file.h"
#include "model/charset.h"

namespace {

void put_ebcdic(std::vector<uint8_t>& out, const std::string& text, size_t width) {
    for (size_t i = 0; i < width; ++i) {
        uint8_t b = i < text.size() ? static_cast<uint8_t>(text[i]) : ' ';
        to_ebcdic(&b, 1);
        out.push_back(b);
    }
}

// S9(7)V99 COMP-3: nine digits and the sign nibble in five bytes.
void put_packed(std::vector<uint8_t>& out, long long cents) {
    const bool negative = cents < 0;
    unsigned long long v = static_cast<unsigned long long>(negative ? -cents : cents);
    uint8_t nibbles[10];
    nibbles[9] = negative ? 0xD : 0xC;
    for (int i = 8; i >= 0; --i, v /= 10) nibbles[i] = static_cast<uint8_t>(v % 10);
    for (int i = 0; i < 10; i += 2)
        out.push_back(static_cast<uint8_t>(nibbles[i] << 4 | nibbles[i + 1]));
}

// S9(7) COMP: a 32-bit big-endian integer.
void put_binary(std::vector<uint8_t>& out, int32_t value) {
    const auto u = static_cast<uint32_t>(value);
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(u >> shift));
}

}  // namespace

std::vector<uint8_t> demo_records_file_bytes() {
    build_ebcdic_table();  // to_ebcdic searches it
    std::vector<uint8_t> out;
    int n = 0;
    for (const DemoRecord& r : demo_records()) {
        // r.text is "CUST nnnn NAME, FIRST".
        const std::string number = r.text.substr(5, 4);
        const std::string name = r.text.substr(10);
        char opened[9];
        std::snprintf(opened, sizeof opened, "%04d%02d%02d", 1991 + n % 30, 1 + n * 5 % 12,
                      1 + n * 11 % 28);
        put_ebcdic(out, number, 4);                        // CUST-NO      PIC 9(4)
        put_ebcdic(out, name, 24);                         // CUST-NAME    PIC X(24)
        put_packed(out, n * 293007LL % 1500000 - 300000);  // BALANCE      S9(7)V99 COMP-3
        put_binary(out, 1000 * (1 + n % 10));              // CREDIT-LIMIT S9(7) COMP
        put_ebcdic(out, opened, 8);                        // OPENED       PIC 9(8)
        put_ebcdic(out, n % 7 == 3 ? "C" : "A", 1);        // CUST-STATUS  PIC X
        ++n;
    }
    return out;
}

bool write_demo_records_file(const std::string& path) {
    return write_bytes_file(path, demo_records_file_bytes());
}
