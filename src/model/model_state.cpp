// The model's globals: the viewed file, the browser's position and the sector
// it shows, and the character set.
#include "model/model_state.h"

#include "model/browser_state.h"
#include "model/charset.h"
#include "model/file_state.h"
#include "model/following_sectors.h"

FileState files;
BrowserState browser;
CharsetState charset;
FollowingState following;

void reset_model_state() {
    files = {};
    browser = {};
    charset = {};
    following = {};
    build_ebcdic_table();
}
