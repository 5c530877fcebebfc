// The sectors after the one shown, below the program's own line on a terminal
// of OUTER.sectors_min_rows rows or more: each one's sixteen lines in the
// dump's own columns and offsets, as many sectors as fit whole. They only
// show what follows; PgDn still moves by one sector, and the editor stays in
// the sector on the screen.
#pragma once
#include <cstdint>

#include "model/sector.h"
#include "screen/rendition_roles.h"

// Bytes marked in the sectors shown, by their offsets in the file (a find's
// match or a go-to that reaches past the sector on the screen, the bytes an
// undo changes back); count 0 for none.
struct FollowingMark {
    int64_t from = -1;
    int64_t count = 0;
    RenditionRole role = FOUND_MARK;
};

// A pane in place of the first following sector: another file's sector of the
// same number (a compare's OTHER), its bytes each in a role of its own
// (roles[b] < 0: as the dump shows it). False: no pane, the following sectors
// as they are.
using FollowingPane = bool (*)(int64_t sector, Sector& pane, int8_t (&roles)[SECTOR_SIZE]);

// What the rows below the line show now, for a redraw after a resize.
struct FollowingState {
    int64_t after = -1;  // the sector on the screen; -1: nothing shown
    FollowingMark mark;
    FollowingPane pane = nullptr;
};
extern FollowingState following;

// How many following sectors the terminal shows whole.
int following_sector_count();
// Draws the sectors after sector (those past the file's last as blanks) with
// the mark's bytes in its role, and keeps both for draw_following_again.
void draw_following_sectors(int64_t sector, const FollowingMark& mark);
// Draws what was drawn last again; nothing before the first draw.
void draw_following_again();
// Sets the pane drawn first (nullptr: none).
void set_following_pane(FollowingPane pane);
