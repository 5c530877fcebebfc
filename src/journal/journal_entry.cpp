// The journal's bytes: a header with the format's version, then entries of a
// fixed size, little-endian, each ended by an FNV-1a checksum of the rest.
#include "journal/journal_entry.h"

#include <cstdint>
#include <cstring>

namespace {

// The array holds 17 bytes with its terminator, so the copies and compares below pass 16
// themselves; kEntryMark is likewise used as 4 bytes without its zero.
constexpr char kHeaderMark[] = "SECVIEW JOURNAL\n";  // 16 bytes
constexpr char kEntryMark[] = "SVJE";
constexpr int kChecksumAt = JOURNAL_ENTRY_SIZE - 8;
// The offsets follow from one another: 64 for the sector before, 320 for the one after, 576 for
// the path, 4672 for the identity. The identity ends at 4724; the bytes from there to the checksum
// at 5112 stay zero, yet are hashed too.
constexpr int kBeforeAt = 64;
constexpr int kAfterAt = kBeforeAt + JOURNAL_SECTOR;
constexpr int kPathAt = kAfterAt + JOURNAL_SECTOR;
constexpr int kIdentityAt = kPathAt + JOURNAL_PATH_MAX;
constexpr int kIdentitySize = 52;
static_assert(kIdentityAt + kIdentitySize <= kChecksumAt);

// Low byte first by shifts, so the host's byte order does not matter. Higher bytes that do not fit
// are dropped: 0x1234 in 2 bytes gives 34 12.
void put_le(uint8_t* at, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint64_t get_le(const uint8_t* at, int bytes) {
    uint64_t value = 0;
    // Widened before the shift: a plain byte would be promoted to int, too narrow for shifts of 32
    // and more.
    for (int i = 0; i < bytes; ++i) value |= static_cast<uint64_t>(at[i]) << (8 * i);
    return value;
}

uint64_t fnv1a(const uint8_t* bytes, int count) {
    uint64_t hash = 0xCBF29CE484222325ull;
    for (int i = 0; i < count; ++i) {
        hash ^= bytes[i];
        // Unsigned multiplication wraps modulo 2^64, which the hash counts on.
        hash *= 0x100000001B3ull;
    }
    return hash;
}

// What tells the file from a later one at the same device and inode: a word
// of flags, then the fields each flag stands for. Zero flags: nothing recorded
// (an entry of an older program), as the bytes were zero before.
constexpr uint32_t kHasBirth = 1, kHasSize = 2, kHasBacking = 4, kHasGeneration = 8;

// Writes just the fields whose flag is set, so the caller must hand over zeroed bytes. Each field
// has its fixed place whatever the flags, so an absent one moves no other.
void encode_identity(const DosFileId& id, uint8_t* at) {
    const uint32_t flags = (id.has_birth ? kHasBirth : 0) | (id.has_size ? kHasSize : 0) |
                           (id.has_backing ? kHasBacking : 0) |
                           (id.has_generation ? kHasGeneration : 0);
    put_le(at, flags, 4);
    if (id.has_birth) {
        put_le(at + 4, id.birth_nsec, 4);
        // Signed seconds go through as two's complement: -1 is stored as eight FF bytes and comes
        // back as -1.
        put_le(at + 8, static_cast<uint64_t>(id.birth_sec), 8);
    }
    if (id.has_size) put_le(at + 16, id.size, 8);
    if (id.has_backing) {
        put_le(at + 24, id.backing_device, 8);
        put_le(at + 32, id.backing_inode, 8);
        put_le(at + 40, id.backing_offset, 8);
    }
    if (id.has_generation) put_le(at + 48, id.generation, 4);
}

void decode_identity(const uint8_t* at, DosFileId* id) {
    const uint64_t flags = get_le(at, 4);
    id->has_birth = (flags & kHasBirth) != 0;
    // A field without its flag is set to 0, not left alone, so a reused id keeps nothing of an
    // earlier entry.
    id->birth_nsec = id->has_birth ? static_cast<uint32_t>(get_le(at + 4, 4)) : 0;
    id->birth_sec = id->has_birth ? static_cast<int64_t>(get_le(at + 8, 8)) : 0;
    id->has_size = (flags & kHasSize) != 0;
    id->size = id->has_size ? get_le(at + 16, 8) : 0;
    id->has_backing = (flags & kHasBacking) != 0;
    id->backing_device = id->has_backing ? get_le(at + 24, 8) : 0;
    id->backing_inode = id->has_backing ? get_le(at + 32, 8) : 0;
    id->backing_offset = id->has_backing ? get_le(at + 40, 8) : 0;
    id->has_generation = (flags & kHasGeneration) != 0;
    id->generation = id->has_generation ? static_cast<uint32_t>(get_le(at + 48, 4)) : 0;
}

}  // namespace

void encode_journal_header(uint8_t* out) {
    std::memset(out, 0, JOURNAL_HEADER_SIZE);
    std::memcpy(out, kHeaderMark, 16);
    put_le(out + 16, JOURNAL_VERSION, 4);
    put_le(out + 20, JOURNAL_HEADER_SIZE, 4);
    put_le(out + 24, JOURNAL_ENTRY_SIZE, 4);
}

bool journal_header_ok(const uint8_t* in) {
    // The sizes must match as well as the version, since the places of all entries are computed
    // from them.
    return std::memcmp(in, kHeaderMark, 16) == 0 && get_le(in + 16, 4) == JOURNAL_VERSION &&
           get_le(in + 20, 4) == JOURNAL_HEADER_SIZE && get_le(in + 24, 4) == JOURNAL_ENTRY_SIZE;
}

void encode_journal_entry(const JournalEntry& e, uint8_t* out) {
    // Zeroed first: the unused tail of the path and the identity fields left out rely on it, and
    // equal entries get equal checksums.
    std::memset(out, 0, JOURNAL_ENTRY_SIZE);
    std::memcpy(out, kEntryMark, 4);
    out[4] = static_cast<uint8_t>(e.kind);
    out[5] = e.file.block_device ? 1 : 0;
    // A path of the full 4096 bytes fills its field with no terminator, so the length is stored
    // and the decoder adds the zero.
    const size_t path_len = strnlen(e.path, JOURNAL_PATH_MAX);
    put_le(out + 6, path_len, 2);
    put_le(out + 8, e.file.device, 8);
    put_le(out + 16, e.file.inode, 8);
    put_le(out + 24, static_cast<uint64_t>(e.offset), 8);
    put_le(out + 32, e.count, 4);
    put_le(out + 36, e.time_nsec, 4);
    put_le(out + 40, static_cast<uint64_t>(e.time_sec), 8);
    put_le(out + 48, e.serial, 8);
    put_le(out + 56, e.target, 8);
    // Whole sectors are copied even when count is smaller.
    std::memcpy(out + kBeforeAt, e.before, JOURNAL_SECTOR);
    std::memcpy(out + kAfterAt, e.after, JOURNAL_SECTOR);
    std::memcpy(out + kPathAt, e.path, path_len);
    encode_identity(e.file, out + kIdentityAt);
    // Last, because the checksum covers every byte before it; a byte changed later needs a new
    // seal.
    seal_journal_entry(out);
}

void seal_journal_entry(uint8_t* bytes) {
    put_le(bytes + kChecksumAt, fnv1a(bytes, kChecksumAt), 8);
}

// Every check comes before the first store into e, so a false return leaves e as it was.
bool decode_journal_entry(const uint8_t* in, JournalEntry* e) {
    if (std::memcmp(in, kEntryMark, 4) != 0) return false;
    if (get_le(in + kChecksumAt, 8) != fnv1a(in, kChecksumAt)) return false;
    const uint8_t kind = in[4];
    const uint64_t path_len = get_le(in + 6, 2);
    const uint64_t count = get_le(in + 32, 4);
    const uint64_t offset = get_le(in + 24, 8);
    // The path's bound also protects the terminator stored below: e->path has 4097 bytes, so index
    // 4096 is the last one allowed.
    if (kind < 1 || kind > 3 || path_len > JOURNAL_PATH_MAX || count < 1 || count > JOURNAL_SECTOR)
        return false;
    // The bytes of one sector, from its start, inside what a signed offset reaches.
    if (offset > static_cast<uint64_t>(INT64_MAX) - count || offset % JOURNAL_SECTOR != 0)
        return false;
    e->kind = static_cast<JournalKind>(kind);
    e->file.block_device = (in[5] & 1) != 0;
    e->file.device = get_le(in + 8, 8);
    e->file.inode = get_le(in + 16, 8);
    e->offset = static_cast<int64_t>(offset);
    e->count = static_cast<uint32_t>(count);
    e->time_nsec = static_cast<uint32_t>(get_le(in + 36, 4));
    e->time_sec = static_cast<int64_t>(get_le(in + 40, 8));
    e->serial = get_le(in + 48, 8);
    e->target = get_le(in + 56, 8);
    std::memcpy(e->before, in + kBeforeAt, JOURNAL_SECTOR);
    std::memcpy(e->after, in + kAfterAt, JOURNAL_SECTOR);
    std::memcpy(e->path, in + kPathAt, path_len);
    e->path[path_len] = '\0';
    decode_identity(in + kIdentityAt, &e->file);
    return true;
}

bool journal_head_may_be_of(const uint8_t* head, const DosFileId& id) {
    // Bytes 5 and 8 to 23 are all it reads, within the 24 of a head. The checksum is not looked
    // at, so a true result says nothing of the entry being whole.
    return ((head[5] & 1) != 0) == id.block_device && get_le(head + 8, 8) == id.device &&
           get_le(head + 16, 8) == id.inode;
}
