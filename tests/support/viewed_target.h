// The editor's target as the browser hands it over: the viewed file and the
// sector read into the browser's buffer.
#pragma once
#include "edit/editor.h"
#include "model/browser_state.h"
#include "model/file_state.h"

inline EditTarget viewed_target() {
    return EditTarget{.handle = files.file_handle,
                      .path = files.file_path,
                      .offset = browser.sector_offset,
                      .file_bytes = browser.sector_len};
}
