#!/usr/bin/env bash
# The inspector in the real program: i after a find opens the window for the
# match's first byte, that byte in reverse video in both columns; Left, Right,
# Up and Down move it across a sector boundary with the dump following; Esc
# gives the screen back exactly; in the editor Ctrl-N shows the window for the
# byte under the cursor, and it follows a typed digit.
source "$SECVIEW_SOURCE/tests/tmux/lib.sh"
source "$SECVIEW_SOURCE/tests/tmux/viewer_lib.sh"

tmux_workdir inspect

# 16 sectors of zeros; a packed +12345 at 1FEh, across sectors 1 and 2, then
# the EBCDIC letters ABC.
head -c 4096 /dev/zero >f.dat
printf '\022\064\134\301\302\303' | dd of=f.dat bs=1 seek=$((0x1FE)) conv=notrunc status=none
cp f.dat original.dat

# The texts drawn in reverse video on a row, joined (tmux writes them as black
# on white or as reverse).
marks() {
    tmux_capture_attrs | sed -n "$1p" |
        sed -e $'s/\e\\[30m\e\\[47m/<R>/g; s/\e\\[30;47m/<R>/g; s/\e\\[7m/<R>/g' \
            -e $'s/\e\\[[0-9;]*m/<E>/g' | grep -o '<R>[^<]*' | sed 's/<R>//' | tr -d '\n'
}
soon() {
    local tries=100
    while [ "$tries" -gt 0 ]; do
        "$@" && return 0
        sleep 0.1
        tries=$((tries - 1))
    done
    return 1
}
marks_are() { [ "$(marks "$1")" = "$2" ]; }
screen_is() { [ "$(tmux_capture_attrs)" = "$1" ]; }

tmux_start inspect 80 25 "$SECVIEW_BUILD/secview" f.dat
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen"

# 1. i after a find: the match's first byte. Its line is row 18, so the window
# stands at the top.
tmux_type "/"
tmux_wait_for "Find hex bytes  :" || tmux_fail "no find dialog"
tmux_type "12 34 5C"
tmux_keys Enter
tmux_wait_for "Found at 0001FE" || tmux_fail "the pattern was not found"
tmux_type "i"
tmux_wait_for "Offset 0001FEh (510), sector 0001 byte FEh (254)" ||
    tmux_fail "no window for the match's first byte"
tmux_wait_for "packed +12345 (3 bytes)" || tmux_fail "the packed field is not shown"
tmux_wait_for "int16 BE 4660 uint16 4660" || tmux_fail "no 16-bit value"
expect_row_soon 1 "┌─ Offset"
expect_row_soon 18 "0001F0"
soon marks_are 18 "12 " || tmux_fail "row 18 marks '$(marks 18)', wanted 12 and its character"

# 2. Right twice: over the boundary into sector 2; its line 0 is row 3 and the
# window moves to the bottom.
tmux_keys Right
tmux_wait_for "Offset 0001FFh (511)" || tmux_fail "Right did not move one byte"
soon marks_are 18 "34 " || tmux_fail "after Right row 18 marks '$(marks 18)'"
tmux_keys Right
tmux_wait_for "Offset 000200h (512), sector 0002 byte 00h (0)" ||
    tmux_fail "Right did not cross into sector 2"
expect_row_soon 3 "000200"
soon marks_are 3 "5C*" || tmux_fail "after the boundary row 3 marks '$(marks 3)'"
tmux_wait_for "packed +5 (1 byte)" || tmux_fail "the values did not follow"
tmux_keys Up
tmux_wait_for "Offset 0001F0h (496), sector 0001 byte F0h (240)" || tmux_fail "Up did not go back 16"
expect_row_soon 18 "0001F0"
tmux_keys Down
tmux_wait_for "Offset 000200h (512)" || tmux_fail "Down did not go on 16"
tmux_keys Left
tmux_wait_for "Offset 0001FFh (511)" || tmux_fail "Left did not go back over the boundary"
tmux_keys Right
tmux_wait_for "Offset 000200h (512)" || tmux_fail "Right did not come back"
tmux_keys Escape
tmux_wait_gone "Offset 000200h" || tmux_fail "Esc did not close the window"
expect_row_soon 3 "000200"
soon marks_are 3 "" || tmux_fail "the byte stayed marked after Esc: '$(marks 3)'"

# 3. Without a mark: byte 0 of the sector; Esc gives the screen back exactly.
sleep 0.3
before=$(tmux_capture_attrs)
tmux_type "i"
tmux_wait_for "Offset 000200h (512)" || tmux_fail "i without a mark is not on byte 0"
tmux_keys Right
tmux_wait_for "Offset 000201h (513)" || tmux_fail "Right did not move"
tmux_keys Escape
tmux_wait_gone "Offset 0002" || tmux_fail "Esc did not close the window"
soon screen_is "$before" || tmux_fail "the screen did not come back exactly"

# 4. After a go-to the marked byte; after a refused key the mark is gone, and
# so is the inspected byte: i is on byte 0 again.
tmux_type "g"
tmux_wait_for "Go to offset (hex) :" || tmux_fail "no go-to dialog"
tmux_type "345"
expect_row_soon 3 "000300"
soon marks_are 7 "00 " || tmux_fail "the byte at 345h is not marked"
tmux_type "i"
tmux_wait_for "Offset 000345h (837)" || tmux_fail "i after a go-to is not on the marked byte"
tmux_keys Escape
tmux_wait_gone "Offset 000345h" || tmux_fail "Esc did not close the window"
tmux_type "g"
tmux_wait_for "Go to offset (hex) :" || tmux_fail "no go-to dialog"
tmux_type "345"
soon marks_are 7 "00 " || tmux_fail "the byte at 345h is not marked again"
tmux_keys F12
soon marks_are 7 "" || tmux_fail "the mark stayed after a refused key"
tmux_type "i"
tmux_wait_for "Offset 000300h (768)" || tmux_fail "i after a refused key inspects the old mark"
tmux_keys Escape
tmux_wait_gone "Offset 000300h" || tmux_fail "Esc did not close the window"
tmux_keys Down Up
expect_row_soon 3 "000300"
tmux_type "0002"
expect_row_soon 3 "000200"

# 5. The editor: Ctrl-N on byte 201h (C1), then a typed digit makes it 71h.
tmux_keys F2
tmux_wait_for "F3 SAVE changes" || tmux_fail "no editor"
tmux_keys Right Right
sleep 0.2
tmux_keys C-n
tmux_wait_for "Offset 000201h (513)" || tmux_fail "Ctrl-N showed no window in the editor"
tmux_wait_for "int8 -63 uint8 193" || tmux_fail "the editor's window does not show C1h"
tmux_type "7"
tmux_wait_for "int8 113 uint8 113" || tmux_fail "the window did not follow the typed digit"
tmux_type "7"
tmux_wait_for "Offset 000202h (514)" || tmux_fail "the window did not follow the cursor"
tmux_keys Left Left
tmux_wait_for "int8 119 uint8 119" || tmux_fail "the window does not show the typed byte 77h"
tmux_keys Escape
tmux_wait_gone "Offset 0002" || tmux_fail "Esc did not close the editor's window"
tmux_wait_for "F3 SAVE changes" || tmux_fail "Esc with the window open left the editor"
tmux_keys Escape
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "the editor did not end"
cmp -s f.dat original.dat || tmux_fail "the file changed without F3"
tmux_keys Escape
expect_exit 0
echo "PASS"
