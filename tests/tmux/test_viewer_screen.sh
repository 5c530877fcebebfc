#!/usr/bin/env bash
# The real program on the demo file: the main screen row by row, the navigation
# keys, the out-of-range message with its prompt, and Esc leaving the screen.
source "$SECVIEW_SOURCE/tests/tmux/lib.sh"
source "$SECVIEW_SOURCE/tests/tmux/viewer_lib.sh"

cd "$SECVIEW_BUILD" || exit 1
tmux_start viewer 80 25 ./secview demo.dat
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen"

expect_row 1 "        00   02   04   06   08   0A   0C   0E       0123456789ABCDEF"
expect_row 2 ""
expect_row 3 "000000  5356 444D 0004 0000 0000 0400 2800 0000    *   (            *"
expect_row 4 "000010  0000 0000 0000 0000 0000 0000 0000 0000    *                *"
expect_row 18 "0000F0  0000 0000 0000 0000 0000 0000 0000 0000    *                *"
expect_at 19 3 "$(printf 'FILE: %-37s  MODE: EBCDIC' demo.dat)"
expect_at 20 1 "┌────────────────────────────┬───────────────────┬───────────────┬"
expect_at 20 80 "┐"
expect_at 21 1 "│ Enter Sector Number or"
expect_at 21 30 "│ F1 Different File"
expect_at 21 50 "│ Home top/file"
expect_at 21 66 "│ Esc to Exit"
expect_at 21 80 "│"
expect_at 22 3 "↓     Next Sector"
expect_at 22 32 "F2 Change Data"
expect_at 22 52 "End  bot/file"
expect_at 22 68 "F8 Hash"
expect_at 23 3 "↑     Previous Sector"
expect_at 23 32 "F9 Change ASC/EBC"
expect_at 23 52 "F7 Print"
expect_at 23 68 "F4 Rcd Prnt"
expect_at 24 1 "└"
expect_at 24 30 "┴"
expect_at 24 80 "┘"
expect_cursor 3 1

# Navigation: Down, Up, End, Home, a typed number.
tmux_keys Down
expect_row_soon 3 "000100"
tmux_keys Down Up
expect_row_soon 3 "000100"
tmux_keys Up
expect_row_soon 3 "000000"
tmux_keys End
expect_row_soon 3 "002C00"
tmux_keys Home
expect_row_soon 3 "000000"
tmux_type "0029"
expect_row_soon 3 "002900"
# The record sector in EBCDIC: readable names in the character column.
tmux_type "0004"
expect_row_soon 3 "000400"
tmux_screen | grep -q "CUST" || tmux_fail "no EBCDIC record text in sector 4"

# Down at the last sector: message, letter prompt on line 25, then the last sector.
tmux_keys End
expect_row_soon 3 "002C00"
tmux_keys Down
tmux_wait_for "PRESS ANY LETTER TO CONTINUE" || tmux_fail "no letter prompt"
expect_at 19 54 "Sector out of range"
expect_at 25 26 "PRESS ANY LETTER TO CONTINUE"
tmux_keys x
tmux_wait_gone "PRESS ANY LETTER" || tmux_fail "prompt stayed"
expect_at 19 54 "EBCDIC             "
expect_row_soon 3 "002C00"

# Esc ends with 0 and leaves the screen standing, cursor on line 25.
tmux_keys Escape
expect_exit 0
tmux_screen | grep -q "F4 Rcd Prnt" || tmux_fail "the last screen did not stay"
tmux_screen | grep -q "002C00" || tmux_fail "the dump did not stay"
echo PASS
