/*
 * Builds the demo file's image in memory and writes byte images to disk. The first request makes
 * the records and the bytes in a single pass and keeps both, so the positions listed always match
 * the image. Every later request is served from that result. Keys, customer numbers and home
 * sectors follow from the order of the name list, so each build places the records alike.
 */
#include "demo_file.h"

#include <cstdio>
#include <cstring>
#include <fstream>

#include "keyed/keyed_lookup.h"
#include "model/charset.h"

namespace {

// The place in this list sets a customer's number and key. A name put in the middle shifts both
// for those after it, and with the key the home sector; add new names at the end.
const char* const kNames[] = {
    "ABERNATHY, CLARA", "BALDWIN, OTTO",     "CARMICHAEL, RUTH", "DELACROIX, HENRI",
    "EASTWOOD, MAY",    "FAIRBANKS, LEO",    "GALLAGHER, NORA",  "HOLLOWAY, SETH",
    "IVANOVA, DARIA",   "JANSSEN, PIET",     "KOWALSKI, ANNA",   "LINDQVIST, ERIK",
    "MORIARTY, JAMES",  "NAKAMURA, YUKI",    "OKONKWO, CHIDI",   "PETRAKIS, ELENI",
    "QUINTERO, LUIS",   "ROSSETTI, GINA",    "SANTOS, MARIA",    "TANAKA, HIRO",
    "UNDERWOOD, FRANK", "VASQUEZ, ROSA",     "WEATHERBY, JOHN",  "XAVIER, PAULO",
    "YAMAMOTO, KEN",    "ZIMMERMANN, HANS",  "ACKERMAN, LOIS",   "BRENNAN, KEVIN",
    "CASTELLANO, INES", "DUBOIS, MARCEL",    "EKSTROM, SIGRID",  "FITZGERALD, EMMA",
    "GRUBER, KLAUS",    "HALVORSEN, INGRID", "IBARRA, TOMAS",    "JOVANOVIC, MILA",
    "KRISTIANSEN, OLE", "LEBLANC, SOPHIE",   "MACALLISTER, IAN", "NOVAK, PAVEL",
    "ODONNELL, SEAN",   "PRZYBYLSKI, JAN",   "RADCLIFFE, ALICE", "SORENSEN, LARS",
    "TREMBLAY, LUC",    "UHLMANN, GRETA",    "VOLKOV, IGOR",     "WINTERBOTTOM, ADA",
};

// The sector numbers, key length and flags are written out here as text, so a change to the
// constants or the header must be made here too.
const char* const kAsciiText[] = {
    "SECVIEW DEMO FILE. Sector 0 holds the keyed-file header (flags 0400h at",
    "offset 4, key length 4 at offset 10, bucket count 40 at offset 12) and",
    "sectors 1 to 40 are the home sectors of the customer records, in EBCDIC.",
    "Each record is a length byte, a 4-byte key and the customer's name.",
    "These last sectors are plain ASCII text: press F9 to read them as ASCII.",
    "Try F8 with a key from the list below, F4 to list records to the printer",
    "and Alt-F4 to write them to the report file VORKELIN.",
};

// Codes one byte at a time through the table, which must have been built before.
void append_ebcdic(std::vector<uint8_t>& out, const std::string& text) {
    for (char ch : text) {
        uint8_t b = static_cast<uint8_t>(ch);
        to_ebcdic(&b, 1);
        out.push_back(b);
    }
}

struct Built {
    std::vector<DemoRecord> records;
    std::vector<uint8_t> bytes;
};

const Built& built() {
    static const Built b = [] {
        build_ebcdic_table();  // to_ebcdic searches it
        Built out;
        const int total = 1 + kDemoBuckets + kDemoAsciiSectors;
        // The zero fill matters: whatever no record covers in a home sector stays 0.
        out.bytes.assign(static_cast<size_t>(total) * 256, 0);
        uint8_t* h = out.bytes.data();
        std::memcpy(h, "SVDM", 4);
        // Header words are stored low byte first, so 0400h is 00 04 and 40 buckets are 28 00.
        h[4] = 0x00;
        h[5] = 0x04;  // flags word 0400h: keyed
        h[10] = kDemoKeyLength;
        h[12] = kDemoBuckets & 0xFF;
        h[13] = kDemoBuckets >> 8;
        // Bytes used so far, indexed by sector number; entry 0, the header's, stays unused.
        int fill[1 + kDemoBuckets] = {};
        int n = 0;
        for (const char* name : kNames) {
            DemoRecord r;
            // Each step adds 0101h, so no two keys are equal: 1003002A, then 1003012B. The bytes
            // are stored high end first, so the hex text reads like the number.
            uint32_t id = 0x10030000u + static_cast<uint32_t>(n) * 0x0101u + 0x2A;
            for (int i = 0; i < kDemoKeyLength; ++i)
                r.key[i] = static_cast<uint8_t>(id >> (8 * (kDemoKeyLength - 1 - i)));
            char text[64];
            // The name starts at offset 10 and the number at offset 5; the code that takes this
            // text apart counts on both.
            std::snprintf(text, sizeof text, "CUST %04d %s", 1001 + n, name);
            r.text = text;
            ++n;
            // The hash takes the key as hex text, the form typed in a search, not its raw bytes.
            r.home_sector = key_hash(kDemoBuckets, demo_key_text(r).c_str());
            std::vector<uint8_t> rec;
            // The length byte counts the key and text but not itself: the first record has 4 + 26
            // = 30 and fills 31 bytes.
            rec.push_back(static_cast<uint8_t>(kDemoKeyLength + r.text.size()));
            rec.insert(rec.end(), r.key, r.key + kDemoKeyLength);
            append_ebcdic(rec, r.text);
            int& used = fill[r.home_sector];
            // At most 255 bytes are used, so a zero byte always follows the last record. A record
            // that doesn't fit is left out of the list as well, and its number is not reused.
            if (used + static_cast<int>(rec.size()) > 255) continue;  // sector full
            r.position = used;
            std::memcpy(&out.bytes[static_cast<size_t>(r.home_sector) * 256 + used], rec.data(),
                        rec.size());
            used += static_cast<int>(rec.size());
            out.records.push_back(r);
        }
        std::string ascii;
        for (const char* line : kAsciiText) ascii += std::string(line) + "\r\n";
        ascii += "\r\nKeys of the records (type them after F8):\r\n";
        for (const DemoRecord& r : out.records)
            ascii += demo_key_text(r) + "  " + r.text.substr(10) + "\r\n";
        size_t start = static_cast<size_t>(1 + kDemoBuckets) * 256;
        size_t room = static_cast<size_t>(kDemoAsciiSectors) * 256;
        // Keys past the four sectors are cut from the text only; the records stay in the list and
        // the image.
        if (ascii.size() > room) ascii.resize(room);
        std::memcpy(&out.bytes[start], ascii.data(), ascii.size());
        // The file ends where the text ends (on a full sector when it fills them).
        out.bytes.resize(start + ascii.size());
        return out;
    }();
    return b;
}

}  // namespace

const std::vector<DemoRecord>& demo_records() {
    return built().records;
}
std::vector<uint8_t> demo_file_bytes() {
    return built().bytes;
}

std::string demo_key_text(const DemoRecord& r) {
    char hex[2 * kDemoKeyLength + 1];
    // Each call writes two digits and a NUL, which the next pair overwrites; the last NUL ends the
    // string.
    for (int i = 0; i < kDemoKeyLength; ++i) std::snprintf(hex + 2 * i, 3, "%02X", r.key[i]);
    return hex;
}

bool write_demo_file(const std::string& path) {
    return write_bytes_file(path, demo_file_bytes());
}

// Replaces an existing file. If the path can't be opened, the write does nothing and the result is
// false.
bool write_bytes_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}
