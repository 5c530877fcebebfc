#!/bin/bash
# The terminal is put back however the program ends: Ctrl-C, SIGTERM, SIGHUP and
# a crash (SIGSEGV, SIGABRT) leave the shell's modes exactly as they were, the
# normal screen, a visible cursor and default colours; the exit status tells
# the signal.
source "$SECVIEW_SOURCE/tests/tmux/lib.sh"

tmux_start restore 80 25 env PS1='$ ' sh
tmux_shell_run "stty -g > '$TMUX_DIR/modes.before'"
[ "$(tmux_shell_status)" = 0 ] || tmux_fail "stty -g"

# end_by HOW WANT: runs key_driver, ends it by HOW (a signal name, or C-c typed),
# and checks the status and the terminal afterwards.
end_by() {
    local how=$1 want=$2 pid status
    tmux_type "$SECVIEW_BUILD/tests/key_driver"
    tmux_keys Enter
    tmux_wait_for "key_driver pid" || tmux_fail "$how: key_driver did not start"
    pid=$(tmux_row 1 | sed -n 's/.*key_driver pid \([0-9]*\):.*/\1/p')
    [ -n "$pid" ] || tmux_fail "$how: no pid on the screen"
    if [ "$how" = C-c ]; then tmux_keys C-c; else kill "-$how" "$pid"; fi
    tmux_wait_gone "key_driver pid" || tmux_fail "$how: key_driver did not end"
    # A shell abandons the rest of a command line whose program a signal
    # killed, so the status is asked for on a line of its own.
    tmux_shell_run 'sh -c "exit $?"'
    status=$(tmux_shell_status) || tmux_fail "$how: no exit status"
    [ "$status" = "$want" ] || tmux_fail "$how: exit status $status, wanted $want"
    [ "$(tmux_cmd display-message -p '#{cursor_flag}')" = 1 ] || tmux_fail "$how: cursor hidden"
    tmux_capture_attrs | grep -F "EXIT$TMUX_RUNS:" | grep -qF $'\e[' &&
        tmux_fail "$how: colours not reset"
    tmux_shell_run "stty -g | cmp -s - '$TMUX_DIR/modes.before'"
    [ "$(tmux_shell_status)" = 0 ] || tmux_fail "$how: terminal modes differ: $(stty -a 2>&1 | head -1)"
    echo "ok: $how -> $want"
}

end_by C-c 130
end_by TERM 143
end_by HUP 129
end_by SEGV 139
end_by ABRT 134

# And the modes are the ones of a usable shell.
tmux_shell_run "stty -a | grep -o -e '-*icanon' -e '-*echo ' | tr -d ' \n'; echo"
tmux_wait_for "icanonecho" || tmux_fail "echo and icanon are not on"
echo PASS
