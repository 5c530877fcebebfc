#!/bin/bash
# In a locale without UTF-8 the box lines come from the terminal's alternate
# character set, other glyphs fall back to plain stand-ins, and no byte that is
# not ASCII reaches the terminal.
source "$SECVIEW_SOURCE/tests/tmux/lib.sh"

so=$'\x0e'  # shift out: the alternate (line drawing) set
box_top="         lqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqk"

tmux_start ascii 80 25 env LANG=C LC_ALL=C PS1='$ ' sh
tmux_shell_run "$SECVIEW_BUILD/tests/field_driver"
tmux_wait_for "field_driver pid" || tmux_fail "field_driver did not start"
tmux_wait_row 5 "$box_top" || tmux_fail "box top"
tmux_wait_row 9 "         mqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqj" || tmux_fail "box bottom"
tmux_capture_attrs | sed -n 5p | grep -qF "${so}lqqq" || tmux_fail "the box is not in the alternate set"
tmux_capture_attrs | sed -n 6p | grep -qF "${so}x" || tmux_fail "the box side is not in the alternate set"
tmux_screen | LC_ALL=C grep -q $'[\x80-\xff]' && tmux_fail "bytes beyond ASCII on the screen"
tmux_keys Escape
[ "$(tmux_shell_status)" = 0 ] || tmux_fail "field_driver did not end"
# The last screen printed after the end uses the same line drawing.
tmux_screen | grep -qxF "$box_top" || tmux_fail "the box is gone after the end"
tmux_capture_attrs | grep -qF "${so}lqqq" || tmux_fail "the printed box is not in the alternate set"
tmux_screen | LC_ALL=C grep -q $'[\x80-\xff]' && tmux_fail "bytes beyond ASCII after the end"
tmux_stop

tmux_start ascii2 80 25 env LANG=C LC_ALL=C "$SECVIEW_BUILD/tests/key_driver"
tmux_wait_for "key_driver pid" || tmux_fail "key_driver did not start"
# Esc (1Bh) is the left arrow of the alternate set, BEL (07h) its bullet.
tmux_wait_row 20 "name: A,[31mRED~Z" || tmux_fail "the name with an Esc byte"
tmux_capture_attrs | sed -n 20p | grep -qF $'\e[31m' && tmux_fail "the Esc byte reached the terminal"
tmux_wait_row 22 "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_\`abcdefghijklmnopqrstuvwxyz{|}~?" ||
    tmux_fail "ASCII as itself, 7Fh as a stand-in"
tmux_screen | LC_ALL=C grep -q $'[\x80-\xff]' && tmux_fail "bytes beyond ASCII on the screen"
tmux_keys C-q
status=$(tmux_wait_exit) || tmux_fail "key_driver did not end"
[ "$status" = 0 ] || tmux_fail "key_driver ended with $status"
echo PASS
