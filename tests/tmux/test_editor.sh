#!/usr/bin/env bash
# The editor in the real program: F2 on a sector, hex digits and characters
# typed over the dump, F3 writes exactly those bytes into the file on disk; F2,
# changes and Esc leave the file as it was.
source "$SECVIEW_SOURCE/tests/tmux/lib.sh"
source "$SECVIEW_SOURCE/tests/tmux/viewer_lib.sh"

tmux_workdir editor edit.dat
cp edit.dat original.dat

tmux_start editor 80 25 "$SECVIEW_BUILD/secview" edit.dat
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen"

# Sector 29h (41): ASCII text in the demo file.
tmux_type "0029"
expect_row_soon 3 "002900"
tmux_keys F2
tmux_wait_for "F3 SAVE changes" || tmux_fail "no editor menu"
expect_at 21 65 "Esc no changes"
expect_at 23 3 "F10 hex/char switch"
expect_cursor 3 9

# 41 42 in hex, then "xy" in EBCDIC character mode: A7h A8h.
tmux_type "4142"
expect_at 3 9 "4142"
tmux_keys F10
tmux_type "xy"
# 41h and 42h have no EBCDIC character: blanks.
expect_at 3 53 "  xy"
expect_at 3 14 "A7A8"
tmux_keys F3
tmux_wait_for "SECTOR UPDATED" || tmux_fail "no write-back message"
expect_at 19 54 "SECTOR UPDATED     "
tmux_wait_for "PRESS ANY LETTER TO CONTINUE" || tmux_fail "no letter prompt"
tmux_type "x"
tmux_wait_gone "PRESS ANY LETTER" || tmux_fail "the letter prompt stayed"

# On disk: those four bytes and nothing else.
cp original.dat expected.dat
printf '\x41\x42\xA7\xA8' | dd of=expected.dat bs=1 seek=$((0x29 * 256)) conv=notrunc 2>/dev/null
cmp edit.dat expected.dat || tmux_fail "the file on disk is not the original with four bytes changed"
# The browser shows the sector as read back, with its own menu again.
expect_row_soon 3 "002900  4142 A7A8"
tmux_wait_for "F2 Change Data" || tmux_fail "the browser's menu did not come back"

# Changes, then Esc: nothing is written and the dump shows the file's bytes.
tmux_keys F2
tmux_wait_for "F3 SAVE changes" || tmux_fail "no editor menu the second time"
tmux_type "FFFF"
tmux_keys F10
tmux_type "zz"
expect_at 3 9 "FFFF"
tmux_keys Escape
tmux_wait_for "F2 Change Data" || tmux_fail "Esc did not end the editor"
expect_row_soon 3 "002900  4142 A7A8"
cmp edit.dat expected.dat || tmux_fail "Esc changed the file"

tmux_keys Escape
expect_exit 0
cmp edit.dat expected.dat || tmux_fail "the file changed at the end"
echo "PASS"
