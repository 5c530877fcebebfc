#include "app/status_marks.h"

#include "compare/compare_view.h"
#include "dos/dos.h"
#include "journal/journal_state.h"
#include "model/charset.h"
#include "model/file_state.h"
#include "screen/rendition_roles.h"
#include "screen/screen.h"
#include "screen/screen_layout.h"
#include "screen/settings.h"

namespace {
constexpr int16_t kRow = MAIN_SCREEN.status_row;
constexpr int16_t kFirstCol = MAIN_SCREEN.marks_first_col;
constexpr int16_t kLastCol = MAIN_SCREEN.marks_last_col;
}  // namespace

void write_status_marks() {
    set_cursor({kRow, kFirstCol});
    int16_t col = kFirstCol;
    if (files.file_handle >= 0 && dos_read_only(files.file_handle)) {
        set_rendition(rendition_for(STATUS_WARNING));
        put_string("READ-ONLY ");
        col = static_cast<int16_t>(col + 10);
    }
    // Write-backs of this session cannot be undone.
    if (!journal_on()) {
        set_rendition(rendition_for(STATUS_WARNING));
        put_string("NO UNDO ");
        col = static_cast<int16_t>(col + 8);
    }
    // The bytes of the sector shown that differ from OTHER's.
    char compared[24];
    bool differs = false;
    if (compare_status_mark(compared, sizeof compared, &differs)) {
        set_rendition(rendition_for(differs ? STATUS_WARNING : STATUS_LINE));
        for (const char* p = compared; *p && col <= kLastCol; ++p, ++col)
            put_char(static_cast<uint8_t>(*p));
    }
    set_rendition(rendition_for(STATUS_LINE));
    // The code page's name as it was given, as far as the line goes.
    for (const char* p = charset.code_page; *p && col <= kLastCol; ++p, ++col)
        put_char(static_cast<uint8_t>(*p));
}
