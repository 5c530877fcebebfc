#!/usr/bin/env bash
# The find keys in the real program: / with a hex pattern shows the match's
# sector with the match in reverse video until the next key and its offset in
# the message area; n finds the next match; a pattern that is not there gives
# "Pattern not found" and the letter prompt, the sector unchanged; g goes to an
# offset with its byte in reverse video (an Enter typed by habit right after it
# keeps the mark, and F2 starts on that byte); ? shows the keys and any key gives the
# screen back exactly; Esc stops a long search of a large sparse file.
source "$SECVIEW_SOURCE/tests/tmux/lib.sh"
source "$SECVIEW_SOURCE/tests/tmux/viewer_lib.sh"

tmux_workdir find

# 16 sectors of zeros; C1 C2 C3 at 1FEh (across sectors 1 and 2) and at A00h.
head -c 4096 /dev/zero >f.dat
printf '\301\302\303' | dd of=f.dat bs=1 seek=$((0x1FE)) conv=notrunc status=none
printf '\301\302\303' | dd of=f.dat bs=1 seek=$((0xA00)) conv=notrunc status=none

# The texts drawn in reverse video on a row (tmux writes it as black on white,
# or as reverse); "has_reverse ROWS" is true when any of the rows holds some.
marks() {
    tmux_capture_attrs | sed -n "$1" |
        sed -e $'s/\e\\[30m\e\\[47m/<R>/g; s/\e\\[30;47m/<R>/g; s/\e\\[7m/<R>/g' \
            -e $'s/\e\\[[0-9;]*m/<E>/g' | grep -o '<R>[^<]*' | sed 's/<R>//'
}
reverse_texts() { marks "${1}p"; }
has_reverse() { [ -n "$(marks "$1")" ]; }
# Polls (0.1 s apart, for up to 10 s) until "$@" is true: the marks are drawn a
# little after the text that says where they are.
soon() {
    local tries=100
    while [ "$tries" -gt 0 ]; do
        "$@" && return 0
        sleep 0.1
        tries=$((tries - 1))
    done
    return 1
}
marks_are() { [ "$(reverse_texts "$1" | tr -d '\n')" = "$2" ]; }
no_reverse() { ! has_reverse "$1"; }
screen_is() { [ "$(tmux_capture_attrs)" = "$1" ]; }

tmux_start find 80 25 "$SECVIEW_BUILD/secview" f.dat
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen"

tmux_type "/"
tmux_wait_for "Find hex bytes  :" || tmux_fail "no find dialog"
tmux_type "C1 C2 C3"
tmux_keys Enter
expect_row_soon 3 "000100"
tmux_wait_for "Found at 0001FE" || tmux_fail "no offset in the message area"
# tmux may write the reverse cells as one run or several: they are joined.
soon marks_are 18 "C1C2AB" ||
    tmux_fail "row 18 marks '$(reverse_texts 18 | tr -d '\n')', wanted C1, C2 and their characters"
# The rows above are drawn before row 18.
has_reverse 3,17p && tmux_fail "bytes outside the match are marked"

# The next key takes the mark away; n finds the match at A00h.
tmux_type "n"
expect_row_soon 3 "000A00"
tmux_wait_for "Found at 000A00" || tmux_fail "n did not find the next match"
soon marks_are 3 "C1C2C3ABC" || tmux_fail "the match at A00h is not marked"
tmux_keys Down
expect_row_soon 3 "000B00"
soon no_reverse 3,18p || tmux_fail "a mark stayed after the next key"

# Not found: the message, the letter prompt, the sector kept.
tmux_keys F5
tmux_wait_for "Find hex bytes" || tmux_fail "no find dialog after F5"
tmux_keys C-z   # to the field's end; the pattern typed before is still there
tmux_keys Home
tmux_type "EE EE EE"
tmux_keys Enter
tmux_wait_for "Pattern not found" || tmux_fail "no not-found message"
tmux_wait_for "PRESS ANY LETTER TO CONTINUE" || tmux_fail "no letter prompt"
tmux_type "x"
tmux_wait_gone "PRESS ANY LETTER" || tmux_fail "the prompt stayed"
expect_row_soon 3 "000B00"

# Go to an offset: its byte in reverse video.
tmux_type "g"
tmux_wait_for "Go to offset (hex) :" || tmux_fail "no go-to dialog"
tmux_type "345"   # three digits fill the field of a 4 KiB file: it goes at once
expect_row_soon 3 "000300"
soon marks_are 7 "00 " || tmux_fail "the byte at 345h is not marked: '$(reverse_texts 7)'"
# An Enter right after a go-to that ran by itself is taken as typed by habit:
# the mark stays, so F2 then starts the editor on the marked byte.
tmux_keys Enter
tmux_keys F2
tmux_wait_for "F3 SAVE changes" || tmux_fail "no editor after the go-to"
expect_cursor 7 21
tmux_keys Escape
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen after the editor"

# The help window over the screen, then the screen back as it was.
expect_row_soon 3 "000300"
soon no_reverse 3,18p || tmux_fail "the mark at 345h stayed after the editor"
before=$(tmux_capture_attrs)
tmux_type "?"
tmux_wait_for "Keys: Main screen" || tmux_fail "no help window"
# Every key of the table on one page, a line each with its short text. The
# bottom line is the window's last row, drawn after the keys above it.
tmux_wait_for "Any key returns" || tmux_fail "the help window is not one page"
seen=$(tmux_screen)
for key in "F1, o       Different file" "Alt-F4, r   Records to VORKELIN" "F5, /       Find" \
    "F6, n       Find next" "Shift-F6, N Find previous" "F10, g      Go to a byte offset" \
    "Esc, q      Exit" "Ctrl-L" "i           Inspect" "u           Undo" "Ctrl-R"; do
    grep -qF -- "$key" <<<"$seen" || tmux_fail "the help window does not list $key"
done
tmux_keys F3
tmux_wait_gone "Keys: Main screen" || tmux_fail "the help window stayed"
soon screen_is "$before" || tmux_fail "the screen did not come back exactly"
tmux_keys Escape
expect_exit 0
tmux_stop

# Esc during a long search of a 64 GiB sparse file: the progress shows, Esc
# stops it at once, and the sector on the screen stays.
truncate -s 64G big.dat || { echo "SKIP: no sparse file"; exit 0; }
tmux_start find-long 80 25 "$SECVIEW_BUILD/secview" big.dat
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen"
tmux_type "0000002"   # the last sector of 64 GiB, FFFFFFFh, has seven digits
expect_row_soon 3 "000000200"
tmux_type "/"
tmux_wait_for "Find hex bytes" || tmux_fail "no find dialog"
tmux_type "C1"
tmux_keys Enter
tmux_wait_for "Searching" 10 || tmux_fail "no progress in the message area"
tmux_keys Escape
tmux_wait_gone "Searching" 2 || tmux_fail "Esc did not stop the search"
expect_row_soon 3 "000000200"
tmux_screen | grep -q "Pattern not found" && tmux_fail "Esc gave a not-found message"
tmux_keys Escape
expect_exit 0
echo "PASS"
