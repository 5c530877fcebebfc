# Checks of the record window's terminal tests (sourced after viewer_lib.sh).

# undo_and_end WHAT FILE ORIGINAL: on the main screen after a write-back, u and
# Y give FILE the bytes of ORIGINAL back; q ends the program. WHAT names the
# run in the messages.
undo_and_end() {
    tmux_wait_for "F2 Change Data" || tmux_fail "$1: no main screen after F3"
    tmux_type "u"
    tmux_wait_for "Undo this write? (Y/N)" || tmux_fail "$1: no undo question"
    tmux_type "y"
    tmux_wait_for "SECTOR RESTORED" || tmux_fail "$1: not undone"
    tmux_type "x"
    cmp -s "$2" "$3" || tmux_fail "$1: u did not give the bytes back"
    tmux_type "q"
    [ "$(tmux_wait_exit)" = 0 ] || tmux_fail "$1: the program did not end"
    tmux_stop
}
