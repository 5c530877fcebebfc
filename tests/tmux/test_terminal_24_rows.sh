#!/usr/bin/env bash
# An 80 x 24 terminal: rows 1 to 23 of the screen as they are, and on row 24
# the menu's bottom line, or row 25 while that holds text (the letter prompt);
# resizing between 24 and 25 rows draws the screen again at once; 23 rows give
# the notice; the keys work as on 25 rows.
source "$SECVIEW_SOURCE/tests/tmux/lib.sh"
source "$SECVIEW_SOURCE/tests/tmux/viewer_lib.sh"

tmux_workdir 24rows
head -c 4096 /dev/zero >f.dat

bottom="└────────────────────────────┴───────────────────┴───────────────┴─────────────┘"
prompt="                         PRESS ANY LETTER TO CONTINUE"

tmux_start rows24 80 24 "$SECVIEW_BUILD/secview" f.dat
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen on 80 x 24"
expect_row 3 "000000  0000 0000 0000 0000 0000 0000 0000 0000    *                *"
expect_row 23 "│ ↑     Previous Sector      │ F9 Change ASC/EBC │ F7 Print      │ F4 Rcd Prnt │"
expect_row 24 "$bottom"

# Past the last sector: the message and the letter prompt, on row 24.
tmux_keys End
expect_row_soon 3 "000F00"
tmux_keys Down
expect_row 24 "$prompt"
expect_at 19 54 "Sector out of range"
expect_row 23 "│ ↑     Previous Sector      │ F9 Change ASC/EBC │ F7 Print      │ F4 Rcd Prnt │"

# 25 rows: the prompt on its own row, the bottom line back; then 24 again.
tmux_resize 80 25
expect_row 25 "$prompt"
expect_row 24 "$bottom"
tmux_resize 80 24
expect_row 24 "$prompt"

# The letter ends the prompt: row 25 is blank again, row 24 the bottom line.
tmux_type "x"
expect_row 24 "$bottom"
tmux_wait_gone "PRESS ANY LETTER" || tmux_fail "the prompt stayed"

# Keys as on 25 rows: the editor and its menu, its cursor, Esc.
tmux_keys Home
expect_row_soon 3 "000000"
tmux_keys F2
tmux_wait_for "F3 SAVE changes" || tmux_fail "no editor on 24 rows"
expect_cursor 3 9
expect_row 23 "│ F10 hex/char switch        │                   │                             │"
expect_row 24 "└────────────────────────────┴───────────────────┴─────────────────────────────┘"
tmux_keys Escape
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen after the editor"

# 23 rows are too few: the notice, until there are 24 again.
tmux_resize 80 23
tmux_wait_for "secview needs a terminal of at least 80 x 24;" || tmux_fail "no notice at 80 x 23"
tmux_wait_for "this one is 80 x 23." || tmux_fail "the notice does not tell the size"
tmux_resize 80 24
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "the screen did not come back at 80 x 24"
expect_row 24 "$bottom"

tmux_keys Escape
expect_exit 0
echo PASS
