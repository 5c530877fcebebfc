#!/usr/bin/env bash
# A storm of resizes between 80 x 24 and 200 x 60 in every window of the
# program: it stays alive, and once the storm is over the screen is the one it
# was before the storm at that size, the 80 x 25 part and all beyond it (the
# line's keys, the panel, the following sectors). Run in the sanitizer build
# too (label storm).
source "$SECVIEW_SOURCE/tests/tmux/lib.sh"
source "$SECVIEW_SOURCE/tests/tmux/viewer_lib.sh"

tmux_workdir storm demo.dat

sizes="80x24 200x60 120x40 81x26 100x30 200x24 80x60 160x50 80x25"

# storm ROUNDS: every size in turn, without waiting for the screen.
storm() {
    local round size
    for round in $(seq "$1"); do
        for size in $sizes; do tmux_resize "${size%x*}" "${size#*x}"; done
    done
}

# Waits until the screen stands still: the same picture for half a second,
# longer than the program takes to draw after a resize even in the sanitizer
# build on a loaded machine.
settled() {
    local before now still=0 tries=$((VIEWER_TRIES * 4))
    before=$(tmux_screen)
    while [ $tries -gt 0 ]; do
        sleep "$TMUX_POLL"
        now=$(tmux_screen)
        if [ "$now" = "$before" ]; then
            still=$((still + 1))
            [ $still -ge $((TMUX_POLLS_PER_SECOND / 2)) ] && return 0
        else
            still=0
        fi
        before=$now
        tries=$((tries - 1))
    done
    tmux_fail "the screen does not settle"
}

# screen_becomes TEXT WHAT: the whole screen is TEXT within 5 seconds.
screen_becomes() {
    local tries=$VIEWER_TRIES
    while [ $tries -gt 0 ]; do
        [ "$(tmux_screen)" = "$1" ] && return 0
        sleep "$TMUX_POLL"
        tries=$((tries - 1))
    done
    printf '%s\n' "--- wanted ---" "$1"
    tmux_fail "$2"
}

# through_storm WHAT: the screen at 160 x 50 and at 80 x 24 before and after.
through_storm() {
    tmux_resize 160 50
    settled
    local big small
    big=$(tmux_screen)
    tmux_resize 80 24
    settled
    small=$(tmux_screen)
    storm 3
    tmux_resize 80 24
    screen_becomes "$small" "$1: 80 x 24 differs after the storm"
    tmux_resize 160 50
    screen_becomes "$big" "$1: 160 x 50 differs after the storm"
    kill -0 "$pid" 2>/dev/null || tmux_fail "$1: secview is gone"
}

tmux_start storm 160 50 "$SECVIEW_BUILD/secview" demo.dat
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen"
pid=$(pgrep -P "$(tmux_pane_pid)" secview || tmux_pane_pid)
tmux_type "0012"
expect_row_soon 3 "001200"

through_storm "main screen"

# Each window: its key, the storm, a check of its keys on row 26, Esc.
while IFS='|' read -r what open line; do
    # shellcheck disable=SC2086
    tmux_keys $open
    expect_row_soon 26 " $line"
    through_storm "$what"
    expect_row_soon 26 " $line"
    tmux_keys Escape
    expect_row_soon 26 " ? keys"
    expect_row_soon 3 "00"
done <<'TABLE'
find|/|Tab hex/text
go to|g|hex digits: byte offset
inspector|i|Left/Right one byte
keys window|?|PgDn/PgUp page
keyed lookup (Esc shows sector 0)|F8|hex digits: the key
print dialog|F7|hex digits: first, last sector
scan dialog|r|hex digits: first, last sector, data, offset
editor|F2|Offset 000000h = 0  sector 0000 byte 00h  HEX
TABLE

tmux_keys Escape
status=$(tmux_wait_exit) || tmux_fail "secview did not end"
[ "$status" = 0 ] || tmux_fail "secview ended with $status"
echo PASS
