// Random keyed headers, default key texts and typed keys through the keyed
// lookup on the headless back-end, and random key texts through the hash.
//
// Input: 16 header bytes, 40 bytes for key_buf as a previous lookup might have
// left it, one bucket count for the direct hash, then key bytes to type.
// Checked: the lookup gives 0 or a sector within the buckets, never reads or
// writes past key_buf, ends its key text after 2 x L characters, and gives the
// screen back exactly; the hash gives -1 for an odd text and a sector within
// the buckets otherwise.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/reset.h"
#include "dos/dos.h"
#include "keyed/keyed_lookup.h"
#include "model/file_state.h"
#include "platform/headless.h"
#include "platform/video.h"
#include "screen/settings.h"

namespace {

constexpr size_t kHeader = 16;
constexpr size_t kKeyBuf = sizeof keyed_state.key_buf;
constexpr size_t kMaxTyped = 200;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "keyed_header: %s\n", what);
    std::abort();
}

int max_sector(int16_t buckets) {
    int m = buckets < 0 ? -static_cast<int>(buckets) : buckets;
    return m == 0 ? 1 : m;
}

const char* file_path() {
    static char path[64] = {};
    if (path[0] == '\0') std::snprintf(path, sizeof path, "/tmp/secview-fuzz-keyed-%d", getpid());
    return path;
}

// Hashes a text of up to 40 characters (no NUL inside) and checks the result.
void check_hash(int16_t buckets, const uint8_t* data, size_t size) {
    char text[kKeyBuf + 1] = {};
    size_t n = 0;
    for (size_t i = 0; i < size && n < kKeyBuf; ++i)
        if (data[i] != 0) text[n++] = static_cast<char>(data[i]);
    const int16_t sector = key_hash(buckets, text);
    if (n % 2 != 0) {
        if (sector != -1) fail("an odd key text did not give -1");
    } else if (sector < 1 || sector > max_sector(buckets)) {
        // 8000h buckets can give 32768, which does not fit the 16-bit result.
        if (!(buckets == INT16_MIN && sector == INT16_MIN)) fail("hash outside the buckets");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kHeader + kKeyBuf + 2) return 0;
    const uint8_t* header = data;
    const uint8_t* old_key = data + kHeader;
    const int16_t hash_buckets =
        static_cast<int16_t>(data[kHeader + kKeyBuf] | data[kHeader + kKeyBuf + 1] << 8);
    const uint8_t* typed = data + kHeader + kKeyBuf + 2;
    size_t typed_size = size - kHeader - kKeyBuf - 2;
    if (typed_size > kMaxTyped) typed_size = kMaxTyped;

    check_hash(hash_buckets, typed, typed_size);

    reset_all_state();
    platform::headless().reset();
    platform::set_backend(nullptr);
    for (int r = 0; r < platform::kRows; ++r)
        for (int c = 0; c < platform::kCols; ++c)
            platform::video().cells[r][c] = {static_cast<uint8_t>(r * 80 + c),
                                             static_cast<uint8_t>(r + c)};
    const platform::VideoMemory before = platform::video();

    // The header, cut short when the length byte says so, to reach the read error.
    const size_t file_size = header[0] == 0xEE ? header[1] % kHeader : kHeader;
    const int16_t made = dos_create(file_path());
    if (made < 0) fail("cannot create the test file");
    dos_write(made, header, static_cast<uint32_t>(file_size));
    dos_close(made);
    const int16_t h = dos_open(file_path(), DOS_OPEN_READ_WRITE);
    if (h < 0) fail("cannot open the test file");
    files.file_handle = h;
    std::memcpy(keyed_state.key_buf, old_key, kKeyBuf);

    // Typed key bytes as the keyboard gives them (an extended key is 0 and a scan
    // code), then Enter twice and a letter, so that the field and the letter prompt
    // always find a key, even after a 0 that takes the first Enter as its scan code.
    for (size_t i = 0; i < typed_size; ++i) platform::headless().push_key(typed[i]);
    platform::headless().push_key(13);
    platform::headless().push_key(13);
    platform::headless().push_key('x');

    KeyCode end_key = 0;
    const int16_t sector = keyed_lookup(&end_key);

    dos_close(h);
    unlink(file_path());
    files.file_handle = -1;

    const int key_length = header[10];
    const bool keyed = file_size == kHeader && (header[5] & 0x04) != 0 && key_length <= 19;
    const int16_t buckets = static_cast<int16_t>(header[12] | header[13] << 8);
    if (!keyed && sector != 0) fail("a refused header gave a sector");
    if (sector != 0 && (sector < 1 || sector > max_sector(buckets)) &&
        !(buckets == INT16_MIN && sector == INT16_MIN))
        fail("the lookup gave a sector outside the buckets");
    if (keyed && end_key != 27 && keyed_state.key_buf[2 * key_length] != '\0')
        fail("the key text does not end after 2 x L characters");
    // Line 25 holds the letter prompt, which is wiped with blanks.
    if (std::memcmp(before.cells, platform::video().cells, sizeof before.cells[0] * 24) != 0)
        fail("the screen was not given back");
    return 0;
}
