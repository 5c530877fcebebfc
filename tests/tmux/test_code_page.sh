#!/usr/bin/env bash
# --codepage in the real program: a line of text written in IBM1047 by iconv
# shows in the character column as itself, brackets, braces, caret, tilde and
# bar included, with the code page's name on the status line; without the
# option the built-in table leaves blanks where it has no character. A
# character typed in the editor takes the code page's code.
source "$SECVIEW_SOURCE/tests/tmux/lib.sh"
source "$SECVIEW_SOURCE/tests/tmux/viewer_lib.sh"

tmux_workdir codepage
text='[a]{b}^c~d|e IBM'
printf '%s' "$text" | iconv -t IBM1047 >cp.dat || exit 1
[ "$(wc -c <cp.dat)" = 16 ] || { echo "FAIL: iconv gave no 16 bytes"; exit 1; }

tmux_start codepage 80 25 "$SECVIEW_BUILD/secview" --codepage IBM1047 cp.dat
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen"
expect_at 3 52 "*$text*"
expect_at 19 48 "MODE: EBCDIC IBM1047"
# F9 reads the bytes as ASCII, and back.
tmux_keys F9
expect_row_soon 19 "  FILE: cp.dat"
tmux_wait_for "MODE: ASCII" || tmux_fail "F9 did not switch"
tmux_keys F9
tmux_wait_for "MODE: EBCDIC" || tmux_fail "F9 did not switch back"
expect_at 3 52 "*$text*"

# In character mode '~' goes in as A1h over the first byte, '[' as ADh over
# the second.
tmux_keys F2
tmux_wait_for "F3 SAVE changes" || tmux_fail "no editor menu"
tmux_keys F10
tmux_type "~["
expect_at 3 9 "A1AD"
expect_at 3 53 "~["
tmux_keys F3
tmux_wait_for "PRESS ANY LETTER TO CONTINUE" || tmux_fail "no letter prompt"
tmux_type "x"
tmux_wait_gone "PRESS ANY LETTER" || tmux_fail "the letter prompt stayed"
[ "$(head -c 2 cp.dat | od -An -tx1 | tr -d ' ')" = a1ad ] || tmux_fail "the bytes on disk"
tmux_keys Escape
expect_exit 0
tmux_stop

# The built-in table: blanks for [ ] ^ ~, the rest as before.
printf '%s' "$text" | iconv -t IBM1047 >cp.dat
tmux_start builtin 80 25 "$SECVIEW_BUILD/secview" cp.dat
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen (built-in table)"
expect_at 3 52 "* a {b} c d|e IBM*"
tmux_keys Escape
expect_exit 0
echo "PASS"
