// The one table from the screen's roles to their renditions.
#include "screen/rendition_roles.h"

#include "screen/settings.h"

namespace {

// A role follows a display setting (read at each use, so that a setting changed
// during the session, such as the frame's colour once a file is open, shows at
// once) or has a fixed rendition.
struct RoleRendition {
    RenditionRole role;
    Rendition DisplaySettings::*setting;
    Rendition fixed;
};

constexpr RoleRendition follows(RenditionRole role, Rendition DisplaySettings::*setting) {
    return {role, setting, RENDITION_NORMAL};
}

constexpr RoleRendition fixed(RenditionRole role, Rendition rendition) {
    return {role, nullptr, rendition};
}

constexpr RoleRendition kRoleRenditions[] = {
    follows(BACKGROUND, &DisplaySettings::background_rendition),
    follows(FRAME, &DisplaySettings::frame_rendition),
    fixed(STATUS_LINE, RENDITION_GREEN),
    follows(STATUS_WARNING, &DisplaySettings::error_rendition),
    fixed(MENU_TEXT, RENDITION_GREEN),
    follows(DIALOG_PROMPT, &DisplaySettings::prompt_rendition),
    fixed(DIALOG_TEXT, RENDITION_GREEN),
    follows(FIELD, &DisplaySettings::field_rendition),
    follows(ERROR_MESSAGE, &DisplaySettings::error_rendition),
    follows(LETTER_PROMPT, &DisplaySettings::error_rendition),
    fixed(FILE_ERROR, RENDITION_BLINK),
    fixed(DONE_MESSAGE, RENDITION_BRIGHT),
    fixed(QUESTION, RENDITION_GREEN),
    fixed(DUMP_OFFSET, RENDITION_GREEN),
    fixed(DUMP_BYTES, RENDITION_CYAN),
    fixed(EDITED_BYTE, RENDITION_BRIGHT),
    fixed(UNDO_MARK, RENDITION_REVERSE),
    fixed(INSPECTED_BYTE, RENDITION_REVERSE),
    fixed(FOUND_MARK, RENDITION_REVERSE),
    fixed(FOUND_MESSAGE, RENDITION_GREEN),
    fixed(SEARCH_PROGRESS, RENDITION_GREEN),
    fixed(PRINT_IN_PROGRESS, RENDITION_BLINK),
    fixed(PRINTER_FAULT, RENDITION_BRIGHT),
    fixed(SELECTED_FIELD, RENDITION_REVERSE),
    follows(BAD_FIELD, &DisplaySettings::error_rendition),
    fixed(COMPARE_DIFFERENCE, RENDITION_YELLOW),
    fixed(COMPARE_BEYOND, RENDITION_BLUE),
    fixed(COMPARE_RUN, RENDITION_REVERSE),
    fixed(COMPARE_INFO, RENDITION_YELLOW),
};

// Every role has its row, in the order of the roles.
constexpr bool table_in_role_order() {
    if (sizeof kRoleRenditions / sizeof kRoleRenditions[0] != RENDITION_ROLE_COUNT) return false;
    for (int i = 0; i < RENDITION_ROLE_COUNT; ++i) {
        if (kRoleRenditions[i].role != i) return false;
    }
    return true;
}
static_assert(table_in_role_order(), "one row per role, in the order of RenditionRole");

}  // namespace

Rendition rendition_for(RenditionRole role) {
    if (role >= RENDITION_ROLE_COUNT) return RENDITION_NORMAL;
    const RoleRendition& r = kRoleRenditions[role];
    return r.setting ? settings.*r.setting : r.fixed;
}
