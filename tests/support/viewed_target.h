// The editor's target as the browser hands it over: the viewed file and the
// sector the browser read.
#pragma once
#include "edit/editor.h"
#include "model/browser_state.h"
#include "model/file_state.h"

inline EditTarget viewed_target() {
    return EditTarget{.handle = files.file_handle,
                      .path = files.file_path,
                      .offset = browser.sector.offset,
                      .file_bytes = browser.sector.len};
}
