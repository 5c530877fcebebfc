#!/usr/bin/env bash
# A CJK file name on the status line of a UTF-8 terminal, 80 x 25 and 80 x 24:
# the name takes its 37 columns, so "MODE:" stands in column 48, the mode
# after F9 and the marks after it in theirs, and "SECTOR UPDATED" in the
# message area (column 54), whatever the name holds; a long name is cut at
# its front by columns, with a blank where a wide character stood across the
# cut. Columns are measured as the terminal shows them (wc -L counts display
# columns).
source "$SECVIEW_SOURCE/tests/tmux/lib.sh"
source "$SECVIEW_SOURCE/tests/tmux/viewer_lib.sh"

tmux_workdir columns

short=数据文件记录.dat
long=非常に長い日本語のファイル名でございます記録.dat1
# The long name as the status line shows it: the cut mark, a blank for 語,
# which would stand across the cut, and the last 35 columns.
long_shown="< 語のファイル名でございます記録.dat1"

for rows in 25 24; do
    for name in "$short" "$long"; do
        head -c 1024 /dev/zero | tr '\0' '\100' >"$name"
        shown=$name
        [ "$name" = "$long" ] && shown=$long_shown
        what="$rows rows, $name"

        # The marks after the mode: no journal, the code page; then F9.
        tmux_start "columns-$rows" 80 "$rows" "$SECVIEW_BUILD/secview" --no-journal -C IBM273 "$name"
        tmux_wait_for "MODE:" || tmux_fail "no status line ($what)"
        expect_column 19 "FILE: $shown" 3
        expect_column 19 "MODE: EBCDIC NO UNDO IBM273" 48
        [ "$(tmux_row 19 | sed 's/ *$//' | wc -L)" = 74 ] || tmux_fail "the status line's length ($what)"
        tmux_keys F9
        expect_column 19 "MODE: ASCII  NO UNDO IBM273" 48
        expect_column 19 "FILE: $shown" 3
        tmux_keys Escape
        expect_exit 0
        tmux_stop

        # A write-back: its message in the message area, the name untouched.
        tmux_start "columns-$rows" 80 "$rows" "$SECVIEW_BUILD/secview" "$name"
        tmux_wait_for "MODE: EBCDIC" || tmux_fail "no status line ($what)"
        tmux_keys F2
        tmux_wait_for "F3 SAVE changes" || tmux_fail "no editor ($what)"
        tmux_type "41"
        tmux_keys F3
        tmux_wait_for "SECTOR UPDATED" || tmux_fail "no message ($what)"
        expect_column 19 "SECTOR UPDATED" 54
        expect_column 19 "FILE: $shown  " 3
        expect_column 19 "  MODE: SECTOR UPDATED" 46
        # The letter ends the message and, the sector written, the editor.
        tmux_type "x"
        expect_column 19 "MODE: EBCDIC" 48
        tmux_keys Escape
        expect_exit 0
        tmux_stop
        [ "$(head -c 1 "$name" | od -An -tx1 | tr -d ' ')" = 41 ] ||
            { echo "FAIL: the byte was not written ($what)"; exit 1; }
    done
done
echo "ok"
