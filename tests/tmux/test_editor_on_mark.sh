#!/usr/bin/env bash
# F2 while a find's mark is on the screen starts the editor's cursor on the
# match's first byte, in the hex column; without a mark it starts on byte 0.
source "$SECVIEW_SOURCE/tests/tmux/lib.sh"
source "$SECVIEW_SOURCE/tests/tmux/viewer_lib.sh"

tmux_workdir onmark
head -c 4096 /dev/zero >f.dat
printf '\301\302\303' | dd of=f.dat bs=1 seek=$((0xA37)) conv=notrunc status=none

tmux_start onmark 80 25 "$SECVIEW_BUILD/secview" f.dat
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen"

tmux_type "/"
tmux_wait_for "Find hex bytes  :" || tmux_fail "no find dialog"
tmux_type "C1 C2 C3"
tmux_keys Enter
tmux_wait_for "Found at 000A37" || tmux_fail "no match"
expect_row_soon 3 "000A00"
# Byte 37h: row 3 of the dump (screen row 6), the second byte of its fourth group.
tmux_keys F2
tmux_wait_for "F3 SAVE changes" || tmux_fail "no editor after the find"
expect_cursor 6 26
tmux_type "41"
expect_at 6 26 "41 C2"
tmux_keys Escape
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen after the editor"

# The mark went with the editor: F2 starts on byte 0.
tmux_keys F2
tmux_wait_for "F3 SAVE changes" || tmux_fail "no editor"
expect_cursor 3 9
tmux_keys Escape
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen after the editor"
tmux_keys Escape
expect_exit 0
echo PASS
