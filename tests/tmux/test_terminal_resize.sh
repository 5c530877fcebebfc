#!/bin/bash
# A terminal smaller than 80 x 24 shows a notice instead of the screen; keys
# typed meanwhile are dropped (the user cannot see what they would do); once it
# is large enough again the screen comes back from video memory, state intact.
source "$SECVIEW_SOURCE/tests/tmux/lib.sh"

tmux_start resize 80 25 "$SECVIEW_BUILD/tests/key_driver"
tmux_wait_for "key_driver pid" || tmux_fail "key_driver did not start"
tmux_keys F1
tmux_wait_row 3 "KEY #1: 0 59" || tmux_fail "F1 before the resize"

tmux_resize 60 20
tmux_wait_for "secview needs a terminal of at least 80 x 24;" || tmux_fail "no notice at 60 x 20"
tmux_wait_for "this one is 60 x 20." || tmux_fail "the notice does not tell the size"
tmux_screen | grep -qF "KEY #1" && tmux_fail "the screen shows through the notice"
tmux_keys F2
sleep 0.3

tmux_resize 70 30
tmux_wait_for "this one is 70 x 30." || tmux_fail "too narrow at 70 x 30"

tmux_resize 80 25
tmux_wait_for "key_driver pid" || tmux_fail "the screen did not come back"
tmux_wait_gone "needs a terminal" || tmux_fail "the notice stayed"
[ "$(tmux_row 3)" = "KEY #1: 0 59" ] || tmux_fail "state lost: row 3 is \"$(tmux_row 3)\""
tmux_wait_row 21 " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼ !\"#\$%&'()*+,-./0123456789:;<=>?" ||
    tmux_fail "glyph row after the resize"
tmux_keys F3
tmux_wait_row 3 "KEY #2: 0 61" || tmux_fail "F2 typed while too small was not dropped"

# Larger than needed is fine: the screen stays at the top left.
tmux_resize 100 30
sleep 0.3
tmux_wait_row 3 "KEY #2: 0 61" || tmux_fail "screen at 100 x 30"
tmux_keys C-q
status=$(tmux_wait_exit) || tmux_fail "key_driver did not end"
[ "$status" = 0 ] || tmux_fail "key_driver ended with $status"
echo PASS
