#!/usr/bin/env bash
# The ASCII column with --charset UTF-8 in a UTF-8 terminal: a UTF-8 file's
# letters show as themselves on their first bytes, the bytes after them as the
# mark; a word typed in the find dialog is found where --find --text --ascii
# finds it; the editor's character mode stores a typed letter's two bytes.
# With ISO-8859-1 the same letters show byte for byte.
source "$SECVIEW_SOURCE/tests/tmux/lib.sh"
source "$SECVIEW_SOURCE/tests/tmux/viewer_lib.sh"

tmux_workdir charset

# "Ärger über €" (16 bytes) at 0, then dots to 512 bytes.
{
    printf 'Ärger über €'
    head -c 496 /dev/zero | tr '\0' '.'
} >u.dat
out=$(LANG=C.UTF-8 "$SECVIEW_BUILD/secview" --charset UTF-8 --find 'über' --text --ascii u.dat 2>&1)
[ "$out" = "000007" ] || { echo "FAIL: --find über printed '$out', wanted 000007"; exit 1; }

tmux_start utf8 80 25 "$SECVIEW_BUILD/secview" --charset UTF-8 u.dat
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen"
tmux_keys F9
tmux_wait_for "MODE: ASCII" || tmux_fail "F9 did not switch to ASCII"
expect_at 3 52 "*Ä∙rger ü∙ber €∙∙*"
expect_at 4 52 "*....."
tmux_type "/"
tmux_wait_for "Find hex bytes  :" || tmux_fail "no find dialog"
tmux_keys Tab
tmux_wait_for "The text is coded as UTF-8" || tmux_fail "the dialog does not name UTF-8"
tmux_type "über"
tmux_keys Enter
tmux_wait_for "Found at 000007" || tmux_fail "über was not found at 7"
# The editor on the found byte: é in character mode goes in as C3 A9.
tmux_keys F2
tmux_wait_for "F3 SAVE changes" || tmux_fail "no editor menu"
tmux_keys F10
tmux_type "é"
expect_at 3 52 "*Ä∙rger é∙ber €∙∙*"
expect_at 3 26 "C3 A9"
tmux_keys F3
tmux_wait_for "PRESS ANY LETTER TO CONTINUE" || tmux_fail "no letter prompt"
tmux_type "x"
tmux_wait_gone "PRESS ANY LETTER" || tmux_fail "the letter prompt stayed"
[ "$(head -c 12 u.dat)" = "Ärger éber" ] || tmux_fail "the file holds $(head -c 12 u.dat | od -An -tx1)"
tmux_keys Escape
expect_exit 0
tmux_stop

# The same letters in ISO-8859-1, one byte each.
printf 'Ärger über' | iconv -f UTF-8 -t ISO-8859-1 >l.dat
tmux_start latin1 80 25 "$SECVIEW_BUILD/secview" --charset ISO-8859-1 l.dat
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen (ISO-8859-1)"
tmux_keys F9
tmux_wait_for "MODE: ASCII" || tmux_fail "F9 did not switch to ASCII (ISO-8859-1)"
expect_at 3 52 "*Ärger über"
tmux_keys Escape
expect_exit 0
echo "PASS"
