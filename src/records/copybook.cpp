// The copybook reader's front: text or file in, a Layout out, and the
// questions a caller asks of the layout.
#include "records/copybook.h"

#include <cstdio>

#include "dos/dos.h"
#include "records/copybook_entry.h"
#include "records/copybook_layout.h"
#include "records/copybook_tokens.h"

namespace {

// The text of the copybook being read from a file; every read fills it anew.
char g_copybook_text[kCopybookMaxBytes + 1];

// Line and column 0 mean that the fault has no place in the text. The result is false in each
// case, so a caller can return this call directly.
bool file_error(CopybookError& error, const char* words, int16_t code, int err) {
    error.line = 0;
    error.column = 0;
    std::snprintf(error.message, sizeof error.message, "%s: %s", words, dos_error_words(code, err));
    return false;
}

}  // namespace

// Entries go one at a time from parse_entry to add_layout_entry. The values of an 88 are the
// exception: parse_entry puts them into layout itself, so the counts must be zeroed before the
// first entry is read.
bool parse_copybook(const char* text, int size, Layout& layout, CopybookError& error) {
    layout.field_count = layout.record_count = layout.label_count = 0;
    layout.value_count = layout.value_text_length = 0;
    error = CopybookError{};
    CopybookTokens tokens = copybook_tokens(text, size);
    LayoutBuilder builder{layout};
    for (;;) {
        CopybookEntry entry;
        if (!parse_entry(tokens, layout, entry, error)) return false;
        if (entry.level == 0) break;
        if (!add_layout_entry(builder, entry, error)) return false;
    }
    return finish_layout(builder, error);
}

bool read_copybook(const char* path, Layout& layout, CopybookError& error) {
    error = CopybookError{};
    const int16_t handle = dos_open(path, DOS_OPEN_READ);
    if (handle == -1)
        return file_error(error, "cannot open it", dos_state.dos_error, dos_state.last_errno);
    int size = 0;
    for (;;) {
        // The buffer has one byte more than the limit, so a file that is too long shows as size
        // kCopybookMaxBytes + 1. The loop ends there, before the room asked for could reach 0.
        const int32_t got = dos_read(handle, g_copybook_text + size,
                                     static_cast<uint32_t>(kCopybookMaxBytes + 1 - size));
        if (got < 0) {
            // Both codes are copied before the close, so that the message tells of the read
            // whatever the close leaves in dos_state.
            const int16_t code = dos_state.dos_error;
            const int err = dos_state.last_errno;
            dos_close(handle);
            return file_error(error, "cannot read it", code, err);
        }
        size += got;
        if (got == 0 || size > kCopybookMaxBytes) break;
    }
    dos_close(handle);
    if (size > kCopybookMaxBytes) {
        std::snprintf(error.message, sizeof error.message,
                      "expected a copybook of at most %d bytes", kCopybookMaxBytes);
        return false;
    }
    return parse_copybook(g_copybook_text, size, layout, error);
}
