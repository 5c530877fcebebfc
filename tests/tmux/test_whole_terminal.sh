#!/usr/bin/env bash
# The whole terminal: at 80 x 24 and 80 x 25 the screen is the classic one and
# nothing else; from 26 rows the program's own line on row 26 (the keys, the
# editor's place, where a listing went); from 120 columns the live panel right
# of column 80; from 42 rows the following sectors below the line. The same
# run is started at each size, and the 80 x 25 part of every screen is the
# same at every size.
source "$SECVIEW_SOURCE/tests/tmux/lib.sh"
source "$SECVIEW_SOURCE/tests/tmux/viewer_lib.sh"

tmux_workdir whole demo.dat

keys_line="? keys  / find  n/N next  g go to  i inspect  l record  u undo  ^R redo  r report"

# The first 80 columns of the first 25 rows (24 on an 80 x 24 terminal).
classic_part() {
    tmux_screen | head -n "$1" | sed -E 's/^(.{80}).*/\1/; s/ *$//'
}

# What stands right of column 80 on rows 1 to 25.
right_part() {
    tmux_screen | head -n 25 | sed -E 's/^.{0,80}//' | tr -d ' \n'
}

# start COLS ROWS: the demo file at that size, sector 12h shown.
start() {
    tmux_start "whole-$1x$2" "$1" "$2" "$SECVIEW_BUILD/secview" demo.dat
    tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen at $1 x $2"
    tmux_type "0012"
    expect_row_soon 3 "001200"
}

start 80 25
classic=$(classic_part 25)
tmux_stop

start 80 24
[ "$(classic_part 23)" = "$(printf '%s\n' "$classic" | head -n 23)" ] ||
    tmux_fail "80 x 24 differs from 80 x 25 above its last row"
tmux_screen | grep -qF "? keys" && tmux_fail "the line shows at 80 x 24"
tmux_stop

for size in 100x30 120x40 160x50; do
    cols=${size%x*} rows=${size#*x}
    start "$cols" "$rows"
    [ "$(classic_part 25)" = "$classic" ] || tmux_fail "the 80 x 25 part differs at $size"
    expect_row 26 " $keys_line"
    if [ "$cols" -ge 120 ]; then
        expect_at 1 82 "Offset 001200h (4608)"
        expect_at 3 82 "int8            30"
    else
        [ -z "$(right_part)" ] || tmux_fail "a panel at $size"
    fi
    if [ "$rows" -ge 42 ]; then
        expect_row_soon 27 "001300  "
        expect_row_soon 42 "0013F0  "
    else
        [ -z "$(tmux_row 27 | sed -E 's/^(.{80}).*/\1/' | tr -d ' ')" ] || tmux_fail "a following sector at $size"
    fi

    # A window gives its keys; the main screen's come back after it.
    tmux_keys g
    expect_row 26 " hex digits: byte offset  Enter go to  Esc cancel"
    tmux_type "1302"
    tmux_keys Enter
    expect_row_soon 3 "001300"
    expect_row 26 " $keys_line"
    [ "$cols" -ge 120 ] && expect_at 1 82 "Offset 001302h (4866)"

    # The editor: the cursor byte's place and mode.
    tmux_keys F2
    expect_row 26 " Offset 001302h = 4866  sector 0013 byte 02h  HEX  size 11520 bytes  42%"
    tmux_keys F10 Right
    expect_row 26 " Offset 001303h = 4867  sector 0013 byte 03h  CHAR  size 11520 bytes  42%"
    tmux_keys Escape
    expect_row 26 " $keys_line"

    # A print run: where it went and how much.
    tmux_keys F7
    expect_row 26 " hex digits: first, last sector  Enter next field  F5 whole file  F6 this sector  Esc cancel"
    tmux_keys F6
    tmux_wait_for "Press a key to continue" || tmux_fail "no paper prompt at $size"
    tmux_type x
    expect_row 26 " 1 sector printed to secview.prn"
    tmux_keys Down
    expect_row_soon 3 "001400"
    expect_row 26 " $keys_line"
    tmux_keys Escape
    tmux_wait_exit >/dev/null || tmux_fail "secview did not end at $size"
    tmux_stop
done
[ -s secview.prn ] || tmux_fail "nothing printed"

# A report: how many records went to VORKELIN, counted as its lines.
start 100 30
tmux_keys r
expect_row 26 " hex digits: first, last sector, data, offset  Enter next field  Esc cancel"
tmux_keys Enter Enter Enter Enter
tmux_wait_for "to VORKELIN in" || tmux_fail "no record count of the report"
records=$(wc -l <VORKELIN)
[ "$records" -gt 0 ] || tmux_fail "an empty report"
expect_row_soon 26 " $records records to VORKELIN in "
tmux_stop

# --ascii starts in ASCII mode, SECVIEW_MODE=auto chooses from the first bytes.
printf 'Plain text of a log file.\nSecond line of it.\n' >text.log
tmux_start whole-ascii 120 30 "$SECVIEW_BUILD/secview" --ascii demo.dat
tmux_wait_for "MODE: ASCII" || tmux_fail "--ascii did not start in ASCII mode"
tmux_stop
tmux_start whole-auto 120 30 env SECVIEW_MODE=auto "$SECVIEW_BUILD/secview" text.log
tmux_wait_for "MODE: ASCII" || tmux_fail "auto did not choose ASCII for a text"
expect_row_soon 26 " Mode ASCII chosen from the first bytes"
tmux_stop
tmux_start whole-auto-ebcdic 120 30 env SECVIEW_MODE=auto "$SECVIEW_BUILD/secview" demo.dat
tmux_wait_for "MODE: EBCDIC" || tmux_fail "auto did not choose EBCDIC for EBCDIC records"
expect_row_soon 26 " Mode EBCDIC chosen from the first bytes"
tmux_stop
# The guide's large screen is the real one: the demo file opened as make run
# opens it, at the size its marker gives, after the keys it names.
readme=$SECVIEW_SOURCE/docs/guide.md
marker=$(grep -n '^<!-- large screen: [0-9]*x[0-9]*, make run, then typed [^ ]* -->$' "$readme") ||
    tmux_fail "docs/guide.md has no large screen"
line=${marker%%:*}
size=$(sed -n 's/.*large screen: \([0-9]*x[0-9]*\),.*/\1/p' <<<"$marker")
typed=$(sed -n 's/.*then typed \([^ ]*\) -->$/\1/p' <<<"$marker")
# Both without the blank rows at the bottom, which the guide leaves out.
no_blank_end() { sed 's/ *$//' | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'; }
awk -v from="$line" 'NR > from && /^```/ { if (on) exit; on = 1; next } on { print }' "$readme" |
    no_blank_end >expected.txt
mkdir build && cp demo.dat build/demo.dat
tmux_start whole-readme "${size%x*}" "${size#*x}" "$SECVIEW_BUILD/secview" build/demo.dat
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen for the guide"
tmux_type "$typed"
for _ in $(seq 50); do
    tmux_screen | no_blank_end >actual.txt
    cmp -s expected.txt actual.txt && break
    sleep 0.1
done
diff -u expected.txt actual.txt >readme.diff ||
    tmux_fail "docs/guide.md line $line differs from the screen:$(printf '\n%s' "$(cat readme.diff)")"
tmux_stop
echo PASS
