// The roles that follow a display setting read it at each use: a setting changed
// during the session (the frame turns blue once a file is open) shows at once.
#include <gtest/gtest.h>

#include "screen/rendition_roles.h"
#include "screen/settings.h"
#include "test_env.h"

namespace {

TEST(RenditionRoles, RolesFollowTheirSettingAsItChanges) {
    const struct {
        const char* name;
        RenditionRole role;
        Rendition DisplaySettings::*setting;
    } cases[] = {
        {"frame", FRAME, &DisplaySettings::frame_rendition},
        {"background", BACKGROUND, &DisplaySettings::background_rendition},
        {"dialog prompt", DIALOG_PROMPT, &DisplaySettings::prompt_rendition},
        {"field", FIELD, &DisplaySettings::field_rendition},
        {"error message", ERROR_MESSAGE, &DisplaySettings::error_rendition},
        {"letter prompt", LETTER_PROMPT, &DisplaySettings::error_rendition},
        {"status warning", STATUS_WARNING, &DisplaySettings::error_rendition},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh_state();
        EXPECT_EQ(rendition_for(c.role), settings.*c.setting);
        for (Rendition changed : {RENDITION_BLUE, RENDITION_ON_CYAN}) {
            settings.*c.setting = changed;
            EXPECT_EQ(rendition_for(c.role), changed);
        }
    }
    fresh_state();
}

}  // namespace
