#!/bin/bash
# What the user sees: box glyphs and colours as drawn, every CP437 byte as its
# glyph (an Esc in a name never reaches the terminal raw), and after the end the
# last screen standing on the normal screen with the shell going on below it.
source "$SECVIEW_SOURCE/tests/tmux/lib.sh"

esc=$'\e'
box_top="         ┌$(printf '─%.0s' $(seq 39))┐"
box_bottom="         └$(printf '─%.0s' $(seq 39))┘"

# --- a box and a coloured field (field_driver, started from a shell) ---
tmux_start screen 80 25 env PS1='$ ' sh
tmux_shell_run "$SECVIEW_BUILD/tests/field_driver"
tmux_wait_for "field_driver pid" || tmux_fail "field_driver did not start"
tmux_wait_row 5 "$box_top" || tmux_fail "box top"
tmux_wait_row 6 "         │ Field:                                │" || tmux_fail "box side"
tmux_wait_row 9 "$box_bottom" || tmux_fail "box bottom"
attrs=$(tmux_capture_attrs)
grep -qF "${esc}[35m┌─" <<<"$attrs" || tmux_fail "the box is not magenta"
grep -qF "${esc}[31mField:" <<<"$attrs" || tmux_fail "the prompt is not red"
grep -qF "${esc}[33m${esc}[44m          " <<<"$attrs" || tmux_fail "the field is not yellow on blue"

tmux_type "abc"
tmux_keys Enter
tmux_wait_for "RESULT #1: 13" || tmux_fail "Enter did not end the field"
tmux_wait_for "TEXT: [abc       ]" || tmux_fail "typed text"
tmux_keys F1
tmux_wait_for "RESULT #2: 1059" || tmux_fail "F1 did not end the field"
grep -qF "${esc}[33m${esc}[44mabc" <<<"$(tmux_capture_attrs)" || tmux_fail "field text colour"

tmux_keys Escape
status=$(tmux_shell_status) || tmux_fail "field_driver did not end on Esc"
[ "$status" = 0 ] || tmux_fail "field_driver ended with $status"

# The last screen stands, line 25 right above the shell's next line.
screen=$(tmux_screen)
text_row=$(grep -nF "TEXT: [abc       ]" <<<"$screen" | cut -d: -f1)
exit_row=$(grep -n "^EXIT1:" <<<"$screen" | cut -d: -f1)
[ -n "$text_row" ] || tmux_fail "the last screen is gone after the end"
[ "$exit_row" = $((text_row + 13)) ] || tmux_fail "line 25 is not right above the shell (rows $text_row, $exit_row)"
[ "$(tmux_row $((text_row - 8)))" = "$box_top" ] || tmux_fail "the box is gone after the end"
[ "$(tmux_row $((text_row - 1)))" = "RESULT #3: 27" ] || tmux_fail "result row after the end"
# An ended field shows in the plain field colour, yellow on black.
grep -qF "${esc}[33mabc" <<<"$(tmux_capture_attrs)" || tmux_fail "the field lost its colour after the end"
grep -qF "${esc}[35m┌─" <<<"$(tmux_capture_attrs)" || tmux_fail "the box lost its colour after the end"

# The shell goes on below, with its terminal as it was.
tmux_shell_run "echo ALIVE; stty -a | grep -o -e '-*icanon' -e '-*echo ' | tr -d ' \n'; echo"
tmux_wait_for "ALIVE" || tmux_fail "the shell does not answer"
tmux_wait_for "icanonecho" || tmux_fail "terminal modes not restored: $(tmux_screen | tail -3)"
[ "$(tmux_cmd display-message -p '#{cursor_flag}')" = 1 ] || tmux_fail "cursor left hidden"
tmux_stop

# --- every byte as its glyph, and an Esc inside a name (key_driver) ---
tmux_start glyphs 80 25 "$SECVIEW_BUILD/tests/key_driver"
tmux_wait_for "key_driver pid" || tmux_fail "key_driver did not start"
tmux_wait_row 20 "name: A←[31mRED•Z" || tmux_fail "an Esc byte in a name"
grep -F "name: " <<<"$(tmux_capture_attrs)" | grep -qF "${esc}[31m" &&
    tmux_fail "the Esc byte of the name reached the terminal"
tmux_wait_row 21 " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼ !\"#\$%&'()*+,-./0123456789:;<=>?" ||
    tmux_fail "glyphs 00h-3Fh"
tmux_wait_row 22 "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_\`abcdefghijklmnopqrstuvwxyz{|}~⌂" ||
    tmux_fail "glyphs 40h-7Fh"
tmux_wait_row 23 "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐" ||
    tmux_fail "glyphs 80h-BFh"
tmux_wait_row 24 "└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■" ||
    tmux_fail "glyphs C0h-FFh"
# The hardware cursor follows the BIOS cursor and its hidden shape.
cursor() { tmux_cmd display-message -p '#{cursor_flag} #{cursor_y} #{cursor_x}'; }
[ "$(cursor)" = "1 2 0" ] || tmux_fail "cursor at $(cursor), wanted row 3, column 1"
tmux_type "x"
tmux_wait_row 3 "KEY #1: 120" || tmux_fail "key x"
[ "$(cursor)" = "1 2 11" ] || tmux_fail "cursor at $(cursor) after a key"
tmux_type "H"
tmux_wait_row 3 "KEY #2: 72" || tmux_fail "key H"
[ "$(cursor)" = "0 2 10" ] || tmux_fail "hidden cursor shows: $(cursor)"
tmux_type "H"
tmux_wait_row 3 "KEY #3: 72" || tmux_fail "key H"
[ "$(cursor)" = "1 2 10" ] || tmux_fail "cursor did not come back: $(cursor)"
tmux_keys C-q
status=$(tmux_wait_exit) || tmux_fail "key_driver did not end"
[ "$status" = 0 ] || tmux_fail "key_driver ended with $status"
echo PASS
