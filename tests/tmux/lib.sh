# Helpers for terminal tests that run a program in a detached tmux window.
#
#   source "$SECVIEW_SOURCE/tests/tmux/lib.sh"     # fails the test without tmux
#   tmux_workdir NAME [DEMO] makes the test's own folder $work and goes into it;
#                           with DEMO the demo file is copied in under that name.
#                           On exit the server is killed, test_cleanup runs where
#                           the test defines one (ending what it started, by pid),
#                           and $work is removed.
#   tmux_start NAME COLS ROWS CMD [ARG...]          # own server (-L), killed on exit
#                           (by the caller's own exit trap where it has one: that
#                           trap must call tmux_stop)
#   tmux_keys KEY...        send-keys as tmux names them: F1 BTab Enter M-F4 'C-c' ...
#   tmux_type TEXT          types TEXT literally (send-keys -l)
#   tmux_wait_for TEXT [S]  waits up to S seconds (default 5) until TEXT is on the screen
#   tmux_wait_gone TEXT [S] waits until TEXT is no longer on the screen
#   tmux_wait_row N TEXT [S] waits until row N is exactly TEXT
#   tmux_screen             the whole screen as plain text
#   tmux_row N              the text of row N (1-based), trailing blanks trimmed
#   tmux_capture_attrs      the whole screen with SGR escapes (capture-pane -e)
#   tmux_wait_exit [S]      waits until CMD ends; prints its exit status (128+signal
#                           when a signal killed it); returns 1 on time-out
#   tmux_pane_pid           pid of the shell that runs CMD in the pane
#   tmux_shell_run CMD      with a shell as CMD: types CMD and a report of its exit
#                           status, then Enter
#   tmux_shell_status [S]   waits for that report of the latest tmux_shell_run and
#                           prints the status; returns 1 on time-out
#   tmux_resize COLS ROWS   resizes the window
#   tmux_stop               kills the server (also done by the exit trap)
#   tmux_fail MESSAGE       prints MESSAGE and the screen, exits 1
#
# The pane runs with TERM=tmux-256color (screen-256color where that is missing) and
# LANG=C.UTF-8 unless the caller sets TMUX_TEST_LANG. When CMD ends the pane stays
# as it was (remain-on-exit, no "Pane is dead" line), so its last screen can be read.
# SECVIEW_BUILD is the build directory: the program is "$SECVIEW_BUILD/secview".
# TMUX_DIR is a scratch directory of the test, removed with the server. CMD runs
# with HOME and XDG_STATE_HOME in TMUX_DIR/home, so the journal of its write-backs
# is TMUX_DIR/home/.local/state/secview/journal, never the user's.
# Send Escape by itself: a key sent right behind it in one send-keys reads as
# Alt with that key, as it would when typed that fast.

if ! command -v tmux >/dev/null 2>&1; then
    echo "FAIL: tmux is not installed (make deps installs it)"
    exit 1
fi

: "${SECVIEW_BUILD:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build}"
: "${SECVIEW_SOURCE:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
export SECVIEW_BUILD SECVIEW_SOURCE

TMUX_SOCK=""
TMUX_DIR=""

tmux_cmd() { tmux -L "$TMUX_SOCK" "$@"; }

tmux_workdir() {
    work=$(mktemp -d "${TMPDIR:-/tmp}/secview-$1.XXXXXX") || { echo "FAIL: mktemp"; exit 1; }
    trap tmux_cleanup EXIT
    cd "$work" || exit 1
    if [ $# -gt 1 ]; then cp "$SECVIEW_BUILD/demo.dat" "$2" || exit 1; fi
}

tmux_cleanup() {
    tmux_stop
    if declare -F test_cleanup >/dev/null; then test_cleanup; fi
    if [ -n "${work:-}" ]; then rm -rf "$work"; fi
}

tmux_start() {
    local name=$1 cols=$2 rows=$3
    shift 3
    TMUX_SOCK="secview-$name-$$"
    TMUX_DIR=$(mktemp -d "${TMPDIR:-/tmp}/secview-tmux.XXXXXX")
    [ -n "$(trap -p EXIT)" ] || trap tmux_stop EXIT
    local term=tmux-256color
    infocmp "$term" >/dev/null 2>&1 || term=screen-256color
    cat >"$TMUX_DIR/tmux.conf" <<EOF
set -g status off
set -g remain-on-exit on
set -g remain-on-exit-format ""
set -g default-terminal $term
set -g escape-time 0
set -g history-limit 1000
EOF
    # CMD runs under a shell that writes its exit status to a file: tmux does not
    # always learn how a pane's process ended (it was seen to leave it unreaped).
    mkdir -p "$TMUX_DIR/home"
    env -u TMUX -u SECVIEW_JOURNAL LANG="${TMUX_TEST_LANG:-C.UTF-8}" LC_ALL= \
        HOME="$TMUX_DIR/home" XDG_STATE_HOME="$TMUX_DIR/home/.local/state" \
        tmux -L "$TMUX_SOCK" -f "$TMUX_DIR/tmux.conf" \
        new-session -d -s "$name" -x "$cols" -y "$rows" \
        sh -c '"$@"; echo $? >"$0.tmp" && mv "$0.tmp" "$0"' "$TMUX_DIR/exit-status" "$@" ||
        { echo "tmux_start: could not start tmux" >&2; exit 1; }
}

tmux_stop() {
    if [ -n "$TMUX_SOCK" ]; then
        tmux_cmd kill-server >/dev/null 2>&1
    fi
    if [ -n "$TMUX_DIR" ]; then
        rm -rf "$TMUX_DIR"
        TMUX_DIR=""
    fi
}

tmux_keys() { tmux_cmd send-keys "$@"; }
tmux_type() { tmux_cmd send-keys -l "$1"; }

tmux_screen() { tmux_cmd capture-pane -p; }
tmux_capture_attrs() { tmux_cmd capture-pane -p -e; }
tmux_row() { tmux_cmd capture-pane -p -S "$(($1 - 1))" -E "$(($1 - 1))"; }

tmux_pane_pid() { tmux_cmd display-message -p '#{pane_pid}'; }
tmux_resize() { tmux_cmd resize-window -x "$1" -y "$2"; }

# The waits below look every TMUX_POLL seconds, TMUX_POLLS_PER_SECOND times a
# second, up to the seconds they are given.
TMUX_POLL=0.02
TMUX_POLLS_PER_SECOND=50

# $1 text, $2 seconds, $3 1 to wait for the text, 0 for its absence.
tmux_poll_screen() {
    local text=$1 tries=$(($2 * TMUX_POLLS_PER_SECOND)) want=$3 found
    while [ "$tries" -gt 0 ]; do
        if tmux_screen | grep -qF -- "$text"; then found=1; else found=0; fi
        [ "$found" = "$want" ] && return 0
        sleep "$TMUX_POLL"
        tries=$((tries - 1))
    done
    return 1
}

tmux_wait_for() {
    tmux_poll_screen "$1" "${2:-5}" 1 && return 0
    echo "tmux_wait_for: \"$1\" did not appear; the screen:" >&2
    tmux_screen >&2
    return 1
}

tmux_wait_gone() {
    tmux_poll_screen "$1" "${2:-5}" 0 && return 0
    echo "tmux_wait_gone: \"$1\" is still there; the screen:" >&2
    tmux_screen >&2
    return 1
}

tmux_wait_row() {
    local tries=$((${3:-5} * TMUX_POLLS_PER_SECOND))
    while [ "$tries" -gt 0 ]; do
        [ "$(tmux_row "$1")" = "$2" ] && return 0
        sleep "$TMUX_POLL"
        tries=$((tries - 1))
    done
    echo "tmux_wait_row: row $1 is \"$(tmux_row "$1")\", not \"$2\"; the screen:" >&2
    tmux_screen >&2
    return 1
}

TMUX_RUNS=0
tmux_shell_run() {
    TMUX_RUNS=$((TMUX_RUNS + 1))
    # Split by quotes, so that the command line itself does not hold the report.
    tmux_type "$1; echo \"EXIT\"\"$TMUX_RUNS:\$?\""
    tmux_keys Enter
}

tmux_shell_status() {
    local marker="EXIT$TMUX_RUNS:"
    tmux_poll_screen "$marker" "${1:-5}" 1 || {
        echo "tmux_shell_status: the command did not end; the screen:" >&2
        tmux_screen >&2
        return 1
    }
    # The report may follow a prompt on its line: a command typed before the
    # shell printed its prompt is echoed above it.
    tmux_screen | sed -n "s/.*$marker\([0-9]*\).*/\1/p" | tail -1
}

tmux_wait_exit() {
    local tries=$((${1:-5} * TMUX_POLLS_PER_SECOND))
    while [ "$tries" -gt 0 ]; do
        if [ -f "$TMUX_DIR/exit-status" ]; then
            cat "$TMUX_DIR/exit-status"
            return 0
        fi
        sleep "$TMUX_POLL"
        tries=$((tries - 1))
    done
    echo "tmux_wait_exit: the command is still running" >&2
    return 1
}

tmux_fail() {
    echo "FAIL: $*" >&2
    echo "--- screen ---" >&2
    tmux_screen >&2
    exit 1
}
