#!/usr/bin/env bash
# Undo and redo in the real program: F3 on a sector, then u shows that sector
# with the bytes that will change back in reverse video and asks; Y restores
# them, Ctrl-R redoes the write-back, and a sector that another program changed
# meanwhile is not undone. With SECVIEW_JOURNAL=off the status line says NO UNDO;
# with a state folder that cannot be made F3 writes nothing.
source "$SECVIEW_SOURCE/tests/tmux/lib.sh"
source "$SECVIEW_SOURCE/tests/tmux/viewer_lib.sh"

tmux_workdir undo edit.dat
cp edit.dat original.dat

# F2 on sector 29h, 41 42 typed over its first two bytes, F3.
write_back() {
    tmux_type "0029"
    expect_row_soon 3 "002900"
    tmux_keys F2
    tmux_wait_for "F3 SAVE changes" || tmux_fail "no editor menu"
    tmux_type "4142"
    tmux_keys F3
}

tmux_start undo 80 25 "$SECVIEW_BUILD/secview" edit.dat
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen"
write_back
tmux_wait_for "SECTOR UPDATED" || tmux_fail "no write-back"
tmux_type "x"
cp original.dat edited.dat
printf '\x41\x42' | dd of=edited.dat bs=1 seek=$((0x29 * 256)) conv=notrunc 2>/dev/null
cmp -s edit.dat edited.dat || tmux_fail "F3 did not write the two bytes"

# u from sector 0: the sector of the write-back, its two bytes marked, a question.
tmux_keys Home
expect_row_soon 3 "000000"
tmux_type "u"
tmux_wait_for "Undo this write? (Y/N)" || tmux_fail "no question"
expect_row_soon 3 "002900  4142"
expect_at 19 54 "Undo this write? (Y/N)"
# Reverse video: the two bytes' digits and their characters, nothing else.
row3=$(tmux_capture_attrs | sed -n 3p)
reversed=$(grep -o $'\e\\[[0-9;]*7m[^\e]*' <<<"$row3" | sed 's/^.*m//' | tr -d '\n')
# 41h and 42h have no EBCDIC character: their two character cells are blank.
[ "$reversed" = "4142  " ] ||
    tmux_fail "reverse video over '$reversed' in row 3, wanted the digits 4142 and their characters: $(cat -v <<<"$row3")"
tmux_type "Y"
tmux_wait_for "SECTOR RESTORED" || tmux_fail "no restored message"
tmux_type "x"
tmux_wait_gone "PRESS ANY LETTER" || tmux_fail "the letter prompt stayed"
cmp -s edit.dat original.dat || tmux_fail "u then Y did not restore the file"
expect_row_soon 3 "002900  $(od -An -tx1 -N2 -j $((0x29 * 256)) original.dat | tr -d ' \n' | tr a-f A-F)"

# The journal lists both, newest first, under the file's absolute name.
list=$(XDG_STATE_HOME="$TMUX_DIR/home/.local/state" "$SECVIEW_BUILD/secview" --journal-list edit.dat) ||
    tmux_fail "--journal-list failed"
full=$(realpath edit.dat)
[ "$(wc -l <<<"$list")" = 2 ] || tmux_fail "--journal-list: '$list'"
grep -q "^.\{19\}  undo   sector 0029  $full  2 bytes: 2900:41>" <<<"$(head -1 <<<"$list")" ||
    tmux_fail "the undo is not listed first: '$list'"
grep -q "^.\{19\}  write  sector 0029  $full  2 bytes: 2900:..>41 2901:..>42\$" <<<"$(tail -1 <<<"$list")" ||
    tmux_fail "the write-back is not listed last: '$list'"

# Ctrl-R redoes it.
tmux_keys C-r
tmux_wait_for "Redo this write? (Y/N)" || tmux_fail "no redo question"
tmux_type "Y"
tmux_wait_for "SECTOR REDONE" || tmux_fail "no redone message"
tmux_type "x"
cmp -s edit.dat edited.dat || tmux_fail "Ctrl-R then Y did not redo the write-back"

# Another program changes the sector: u writes nothing and says so.
printf '\x99' | dd of=edit.dat bs=1 seek=$((0x29 * 256 + 1)) conv=notrunc 2>/dev/null
cp edit.dat changed.dat
tmux_type "u"
tmux_wait_for "Sector changed - not undone" || tmux_fail "no changed-sector message"
tmux_type "x"
cmp -s edit.dat changed.dat || tmux_fail "the undo wrote over the other program's byte"

# A new home has a journal of its own: nothing in it to undo.
tmux_stop
cp edited.dat edit.dat
tmux_start undo2 80 25 "$SECVIEW_BUILD/secview" edit.dat
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen (second run)"
tmux_type "u"
tmux_wait_for "Nothing to undo" || tmux_fail "a new home's journal has something to undo"
tmux_type "x"
tmux_stop

# The journal off: F3 writes, and the status line says so.
cp original.dat edit.dat
tmux_start off 80 25 env SECVIEW_JOURNAL=off "$SECVIEW_BUILD/secview" edit.dat
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen (journal off)"
expect_at 19 61 "NO UNDO"
write_back
tmux_wait_for "SECTOR UPDATED" || tmux_fail "no write-back with the journal off"
tmux_type "x"
cmp -s edit.dat edited.dat || tmux_fail "F3 with the journal off did not write"
tmux_stop

# No journal can be made (the state folder would be under a plain file): F3 refuses.
cp original.dat edit.dat
: >plain
tmux_start nojournal 80 25 env XDG_STATE_HOME="$work/plain/state" "$SECVIEW_BUILD/secview" edit.dat
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen (no journal)"
write_back
tmux_wait_for "No journal - not written" || tmux_fail "no refusal without a journal"
tmux_type "x"
cmp -s edit.dat original.dat || tmux_fail "F3 wrote without a journal"
# The edit stays: Esc leaves the editor.
tmux_wait_for "F3 SAVE changes" || tmux_fail "the editor did not stay"
tmux_keys Escape
tmux_wait_for "F2 Change Data" || tmux_fail "Esc did not end the editor"

echo "PASS: undo and redo on the screen"
