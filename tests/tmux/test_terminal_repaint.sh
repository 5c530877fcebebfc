#!/usr/bin/env bash
# The whole screen is drawn again: by Ctrl-L, on the main screen and in a
# dialog, over text that another program (a spooler) wrote to the terminal; and
# when the program continues after a stop (SIGTSTP, then fg in the shell).
source "$SECVIEW_SOURCE/tests/tmux/lib.sh"
source "$SECVIEW_SOURCE/tests/tmux/viewer_lib.sh"

tmux_workdir repaint
head -c 4096 /dev/zero >f.dat

screen_is() { [ "$(tmux_capture_attrs)" = "$1" ]; }
# Polls (0.1 s apart, for up to 5 s) until "$@" is true.
soon() {
    local tries=50
    while [ "$tries" -gt 0 ]; do
        "$@" && return 0
        sleep 0.1
        tries=$((tries - 1))
    done
    return 1
}
# The screen once it has stopped changing: two captures 0.1 s apart agree
# (for up to 5 s).
settled_screen() {
    local tries=50 last now
    last=$(tmux_capture_attrs)
    while [ "$tries" -gt 0 ]; do
        sleep 0.1
        now=$(tmux_capture_attrs)
        [ "$now" = "$last" ] && break
        last=$now
        tries=$((tries - 1))
    done
    printf '%s' "$last"
}
# Text written to the pane's terminal by someone else, at row 10.
scribble() { printf '\033[10;20HSPOOLER WAS HERE' >"$(tmux_cmd display-message -p '#{pane_tty}')"; }

tmux_start repaint 80 25 "$SECVIEW_BUILD/secview" f.dat
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen"
expect_cursor 3 1
main=$(settled_screen)

scribble
tmux_wait_for "SPOOLER WAS HERE" || tmux_fail "the scribble did not reach the terminal"
tmux_keys C-l
soon screen_is "$main" || tmux_fail "Ctrl-L did not draw the main screen again"

# In the go-to dialog: the dialog drawn again, its field left as it was.
tmux_type "g"
tmux_wait_for "Go to offset (hex) :" || tmux_fail "no go-to dialog"
expect_cursor 14 42
dialog=$(settled_screen)
scribble
tmux_wait_for "SPOOLER WAS HERE" || tmux_fail "the scribble did not reach the terminal"
tmux_keys C-l
soon screen_is "$dialog" || tmux_fail "Ctrl-L did not draw the dialog again"
tmux_type "345"
expect_row_soon 3 "000300"
tmux_keys Escape
expect_exit 0
tmux_stop

# Stopped and continued from an interactive shell.
tmux_start resume 80 25 env PS1='$ ' HISTFILE=/dev/null bash --norc --noprofile -i
tmux_wait_for '$' || tmux_fail "no shell prompt"
tmux_type "\"$SECVIEW_BUILD/secview\" f.dat"
tmux_keys Enter
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen under the shell"
expect_cursor 3 1
main=$(settled_screen)
shell=$(pgrep -P "$(tmux_pane_pid)" -x bash)
viewer=$(pgrep -P "$shell" -x secview)
[ -n "$viewer" ] || tmux_fail "no secview process under the shell"
kill -TSTP "$viewer"
tmux_wait_for "Stopped" || tmux_fail "the shell did not see the stop"
tmux_wait_gone "F4 Rcd Prnt" || tmux_fail "the screen was not given back to the shell"
tmux_type "fg"
tmux_keys Enter
soon screen_is "$main" || tmux_fail "the screen was not drawn again after fg"
tmux_keys Escape
tmux_wait_for "FILE: f.dat" || tmux_fail "no last screen"
echo PASS
