#!/usr/bin/env bash
# Letters for the keys that desktops and terminals take: r for Alt-F4 (the scan
# into the report file VORKELIN), o for F1 (another file), q for Esc (the end,
# with the same exit status and last screen), and Ctrl-T for F10 in the editor.
source "$SECVIEW_SOURCE/tests/tmux/lib.sh"
source "$SECVIEW_SOURCE/tests/tmux/viewer_lib.sh"

tmux_workdir letters
# Sector 1 holds one record of five bytes.
{
    head -c 256 /dev/zero
    printf '\005\001\002\003\004\005'
    head -c 250 /dev/zero
} >f.dat

tmux_start letters 80 25 "$SECVIEW_BUILD/secview" f.dat
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen"

tmux_type "r"
tmux_wait_for "Enter first sector to scan:" || tmux_fail "r gave no scan dialog"
tmux_keys Enter Enter Enter Enter
tries=50
until grep -q '^0102030405' VORKELIN 2>/dev/null || [ $tries -eq 0 ]; do
    sleep 0.1
    tries=$((tries - 1))
done
grep -q '^0102030405' VORKELIN 2>/dev/null || tmux_fail "r wrote no report into VORKELIN"
tmux_wait_gone "Print in Progress" || tmux_fail "the progress text stayed"
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "the browser did not come back after the scan"

tmux_keys F2
tmux_wait_for "F3 SAVE changes" || tmux_fail "no editor"
expect_cursor 3 9
tmux_keys C-t
expect_cursor 3 53
tmux_keys C-t
expect_cursor 3 9
tmux_keys Escape
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen after the editor"

tmux_type "o"
tmux_wait_for "Enter the file to be displayed:" || tmux_fail "o gave no file prompt"
tmux_keys Enter
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "the same file did not open again"

tmux_type "q"
expect_exit 0
by_letter=$(tmux_screen)
tmux_stop

tmux_start escape 80 25 "$SECVIEW_BUILD/secview" f.dat
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen"
tmux_keys Escape
expect_exit 0
[ "$(tmux_screen)" = "$by_letter" ] || tmux_fail "q left another last screen than Esc"
echo PASS
