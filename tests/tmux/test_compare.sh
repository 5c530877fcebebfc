#!/usr/bin/env bash
# The compare in the real program, at 80 x 25 and at 80 x 24: secview --compare
# OTHER FILE marks the bytes that differ, names OTHER and the size difference on
# row 2 and counts the sector's differing bytes on the status line; x and X go
# to the next and previous run (marked in reverse video), v shows OTHER's bytes;
# in the editor F5 takes OTHER's byte and F6 its run, F3 writes them and u
# undoes the write; OTHER is never written. With a layout, l opens the record
# window on the run's field.
source "$SECVIEW_SOURCE/tests/tmux/lib.sh"
source "$SECVIEW_SOURCE/tests/tmux/viewer_lib.sh"

tmux_workdir compare
hex_at() { od -An -tx1 -N"$2" -j "$1" "$3" | tr -d ' \n' | tr a-f A-F; }

# The reverse-video text of row N: the cells of every reversed stretch.
reversed_in_row() {
    grep -o $'\e\\[[0-9;]*7m[^\e]*' <<<"$(tmux_capture_attrs | sed -n "$1p")" | sed 's/^.*m//' | tr -d '\n'
}

for rows in 25 24; do
    cp "$SECVIEW_BUILD/demo.dat" edit.dat
    cp edit.dat original.dat
    # OTHER: three bytes changed at 2905h, one at 2A10h, and 512 bytes more.
    cp edit.dat other.dat
    printf '\x11\x22\x33' | dd of=other.dat bs=1 seek=$((0x2905)) conv=notrunc 2>/dev/null
    printf '\x44' | dd of=other.dat bs=1 seek=$((0x2A10)) conv=notrunc 2>/dev/null
    head -c 512 /dev/zero >>other.dat
    cp other.dat other_before.dat

    tmux_start "compare$rows" 80 "$rows" "$SECVIEW_BUILD/secview" --compare other.dat edit.dat
    tmux_wait_for "F4 Rcd Prnt" || tmux_fail "$rows rows: no main screen"
    expect_row 2 "  OTHER: other.dat  OTHER is 512 bytes longer"
    expect_at 19 3 "FILE: edit.dat vs other.dat"
    expect_at 19 61 "SAME"

    # x: the run at 2905h, its three bytes in reverse video.
    tmux_type "x"
    expect_row_soon 3 "002900"
    expect_at 19 61 "DIFF 3"
    run=$(reversed_in_row 3)
    [ "${run:0:6}" = "$(hex_at $((0x2905)) 3 edit.dat)" ] ||
        tmux_fail "$rows rows: reverse video over '$run', wanted the run's digits first"
    tmux_type "x"
    expect_row_soon 3 "002A00"
    expect_at 19 61 "DIFF 1"
    tmux_type "x"
    tmux_wait_for "No difference after this" || tmux_fail "$rows rows: no message after the last run"
    tmux_type "a"
    tmux_wait_gone "PRESS ANY LETTER" || tmux_fail "$rows rows: the letter prompt stayed"
    tmux_type "X"
    expect_row_soon 3 "002900"
    expect_at 19 61 "DIFF 3"

    # v: OTHER's bytes in place of FILE's, and back.
    tmux_type "v"
    expect_row_soon 2 "  OTHER SHOWN: other.dat"
    expect_row_soon 3 "002900  $(hex_at $((0x2900)) 2 other.dat) $(hex_at $((0x2902)) 2 other.dat) $(hex_at $((0x2904)) 2 other.dat)"
    tmux_type "v"
    expect_row_soon 2 "  OTHER: other.dat"
    expect_row_soon 3 "002900  $(hex_at $((0x2900)) 2 edit.dat) $(hex_at $((0x2902)) 2 edit.dat) $(hex_at $((0x2904)) 2 edit.dat)"

    # F2 starts on the run; F5 takes OTHER's first byte of it, F3 writes it.
    tmux_keys F2
    tmux_wait_for "F3 SAVE changes" || tmux_fail "$rows rows: no editor"
    tmux_keys F5
    expect_at 3 21 "11"
    tmux_keys F3
    tmux_wait_for "SECTOR UPDATED" || tmux_fail "$rows rows: F3 wrote nothing"
    tmux_type "a"
    tmux_wait_gone "PRESS ANY LETTER" || tmux_fail "$rows rows: the letter prompt stayed"
    [ "$(hex_at $((0x2905)) 3 edit.dat)" = "11$(hex_at $((0x2906)) 2 original.dat)" ] ||
        tmux_fail "$rows rows: F5 then F3 wrote $(hex_at $((0x2905)) 3 edit.dat)"
    expect_at 19 61 "DIFF 2"

    # F6 on the rest of the run takes both of its bytes.
    tmux_keys F2
    tmux_wait_for "F3 SAVE changes" || tmux_fail "$rows rows: no editor the second time"
    tmux_keys Right Right F6
    expect_at 3 21 "11 2233"
    tmux_keys F3
    tmux_wait_for "SECTOR UPDATED" || tmux_fail "$rows rows: F3 wrote nothing the second time"
    tmux_type "a"
    tmux_wait_gone "PRESS ANY LETTER" || tmux_fail "$rows rows: the letter prompt stayed"
    [ "$(hex_at $((0x2905)) 3 edit.dat)" = "112233" ] ||
        tmux_fail "$rows rows: F6 then F3 wrote $(hex_at $((0x2905)) 3 edit.dat)"
    expect_at 19 61 "SAME"

    # u takes the last write back: the run's last two bytes as they were.
    tmux_type "u"
    tmux_wait_for "Undo this write? (Y/N)" || tmux_fail "$rows rows: no undo question"
    tmux_type "Y"
    tmux_wait_for "SECTOR RESTORED" || tmux_fail "$rows rows: no restored message"
    tmux_type "a"
    tmux_wait_gone "PRESS ANY LETTER" || tmux_fail "$rows rows: the letter prompt stayed"
    [ "$(hex_at $((0x2905)) 3 edit.dat)" = "11$(hex_at $((0x2906)) 2 original.dat)" ] ||
        tmux_fail "$rows rows: u left $(hex_at $((0x2905)) 3 edit.dat)"
    expect_at 19 61 "DIFF 2"

    tmux_keys Escape
    expect_exit 0
    cmp -s other.dat other_before.dat || tmux_fail "$rows rows: OTHER was written"
    tmux_stop
done
# With a layout, l after x opens the record window on the run's record and
# field: the jrecord pair, read where it stands.
DATA="$SECVIEW_SOURCE/../shared/testdata/records/jrecord"
if [ -d "$DATA" ]; then
    cp "$DATA/DTAR020_small.bin" small.bin
    chmod u+w small.bin
    tmux_start compare_layout 80 25 "$SECVIEW_BUILD/secview" --layout "$DATA/DTAR020.cbl" \
        --compare "$DATA/DTAR020_small_error.bin" small.bin
    tmux_wait_for "F4 Rcd Prnt" || tmux_fail "jrecord pair: no main screen"
    tmux_type "x"
    expect_at 19 61 "DIFF 13"
    tmux_type "l"
    tmux_wait_for "Record 6 at 135" || tmux_fail "jrecord pair: the record window is not on record 6"
    tmux_wait_for "DTAR020-DEPT-NO: 280" || tmux_fail "jrecord pair: the run's field is not selected"
    tmux_keys Escape
    tmux_wait_gone "Record 6 at 135" || tmux_fail "jrecord pair: the record window stayed"
    tmux_keys Escape
    expect_exit 0
    tmux_stop
else
    echo "SKIP (part): $DATA is absent (the shared record files are not in this checkout)"
fi
echo "PASS"
