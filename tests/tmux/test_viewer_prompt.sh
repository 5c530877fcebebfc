#!/usr/bin/env bash
# The file prompt of the real program: a missing file's message, Esc giving 255,
# and a name holding ESC shown as a glyph on the status line, never as a raw byte.
source "$SECVIEW_SOURCE/tests/tmux/lib.sh"
source "$SECVIEW_SOURCE/tests/tmux/viewer_lib.sh"

tmux_workdir prompt

tmux_start prompt 80 25 "$SECVIEW_BUILD/secview"
tmux_wait_for "Enter the file to be displayed:" || tmux_fail "no file prompt"
expect_at 10 10 "Enter the file to be displayed:"
tmux_type "nofile.dat"
tmux_keys Enter
tmux_wait_for "File Not Found" || tmux_fail "no open error"
expect_at 12 20 "Open Error=0002: File Not Found"
expect_at 25 26 "PRESS ANY LETTER TO CONTINUE"
tmux_keys x
tmux_wait_gone "File Not Found" || tmux_fail "message stayed"
expect_at 10 43 "nofile.dat"
tmux_keys Escape
expect_exit 255
tmux_stop

# Del and Ctrl-K from the terminal edit the name, which opens as typed.
head -c 600 "$SECVIEW_BUILD/demo.dat" >file.dat
tmux_start edit 80 25 "$SECVIEW_BUILD/secview"
tmux_wait_for "Enter the file to be displayed:" || tmux_fail "no file prompt"
tmux_type "nofile.dat"
tmux_keys Enter
tmux_wait_for "File Not Found" || tmux_fail "no open error"
tmux_keys x
tmux_wait_gone "File Not Found" || tmux_fail "message stayed"
tmux_keys DC DC Right Right Right Right C-k
tmux_wait_row 10 "         Enter the file to be displayed:  file" || tmux_fail "Del, Ctrl-K did not edit"
tmux_type ".dat"
tmux_keys Enter
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "file.dat did not open"
expect_at 19 3 "FILE: file.dat  MODE: EBCDIC"
tmux_keys Escape
expect_exit 0
tmux_stop

# A name with ESC [ 2 J in it: the screen must not be cleared by it and the
# byte shows as the CP437 glyph for 1Bh.
name=$(printf 'a\033[2Jb.dat')
head -c 600 "$SECVIEW_BUILD/demo.dat" >"$name"
tmux_start escname 80 25 "$SECVIEW_BUILD/secview" "$name"
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen"
expect_at 19 3 "FILE: a←[2Jb.dat"
expect_at 1 9 "00   02"
tmux_keys Escape
expect_exit 0
tmux_screen | grep -q "F4 Rcd Prnt" || tmux_fail "the screen was wiped"
rm -rf "$work"
echo PASS
