#!/usr/bin/env bash
# Printing to a spooler that keeps the program waiting, in the real program:
# a spooler that reads nothing and one that never ends both bring up the
# time-out dialog after the port's time-out (SECVIEW_PRINTER_TIMEOUT, short
# here); Esc voids, the main menu comes back and no child process is left,
# running or unreaped. A spooler that fails with the listing gives the I/O
# error. Esc while the program waits for a spooler ends the wait at once,
# whatever the time-out.
source "$SECVIEW_SOURCE/tests/tmux/lib.sh"
source "$SECVIEW_SOURCE/tests/tmux/viewer_lib.sh"

tmux_workdir waits demo.dat
test_cleanup() {
    # Spoolers run in process groups of their own, so a program that died in a
    # failed check leaves them behind: their command lines name $work.
    local pid
    for pid in $(pgrep -f -- "$work"); do
        kill -KILL -- "-$pid" 2>/dev/null
        kill -KILL "$pid" 2>/dev/null
    done
}
expected_listing() { "$SECVIEW_BUILD/tests/print_expected_listing" demo.dat demo.dat "$@"; }

# The program's pid: the one child of the shell that runs it in the pane.
program_pid() { ps -o pid= --ppid "$(tmux_pane_pid)" | tr -d ' ' | head -1; }
# The program's own child processes, one "pid stat command" per line.
children() { ps -o pid=,stat=,args= --ppid "$1"; }

# Waits (up to 5 s) until the program has no child process at all.
expect_no_children() {
    local tries=50
    while [ $tries -gt 0 ]; do
        [ -z "$(children "$1")" ] && return 0
        sleep 0.1
        tries=$((tries - 1))
    done
    echo "children of $1:" >&2
    children "$1" >&2
    tmux_fail "the spooler was left behind (a Z in the stat column is a zombie)"
}

# Waits (up to 5 s) until file $1 has $2 lines.
wait_for_lines() {
    local tries=50
    while [ $tries -gt 0 ]; do
        [ "$(wc -l <"$1")" = "$2" ] && return 0
        sleep 0.1
        tries=$((tries - 1))
    done
    tmux_fail "$1 has $(wc -l <"$1") lines, wanted $2"
}

# Waits (up to 10 s) until the printer file holds exactly the bytes of $1.
wait_for_bytes() {
    local tries=100
    while [ $tries -gt 0 ]; do
        cmp -s "$1" "$work/out.prn" && return 0
        sleep 0.1
        tries=$((tries - 1))
    done
    cmp "$1" "$work/out.prn"
    tmux_fail "the spooler's output differs from what was expected"
}

print_current_sector() {
    tmux_keys F7
    tmux_wait_for "Enter first sector to print:" || tmux_fail "no print dialog"
    tmux_keys F6
    tmux_wait_for "Position the Paper" || tmux_fail "no paper prompt"
    tmux_type x
}

: >"$work/starts"

# A spooler that never reads: the time-out dialog, a retry that starts the
# spooler afresh and meets the same fault, Esc to void.
tmux_start never 80 25 env SECVIEW_PRINTER_TIMEOUT=0.5 \
    SECVIEW_PRINTER="|echo started >> $work/starts; sleep 1000" \
    "$SECVIEW_BUILD/secview" demo.dat
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen"
pid=$(program_pid)
[ -n "$pid" ] || tmux_fail "no program pid"
print_current_sector
tmux_wait_for "PRINTER TIME OUT" 10 || tmux_fail "no time-out dialog for a spooler that never reads"
expect_at 22 15 "PRINTER TIME OUT       "
expect_at 21 42 "Press Esc to Void the report or"
expect_at 23 42 "Press any other key to retry"
wait_for_lines "$work/starts" 1
expect_no_children "$pid"
tmux_type r
wait_for_lines "$work/starts" 2
tmux_wait_for "PRINTER TIME OUT" 10 || tmux_fail "the retry did not bring the dialog back"
tmux_keys Escape
tmux_wait_gone "PRINTER TIME OUT" || tmux_fail "Esc did not void"
tmux_wait_gone "Print in Progress" || tmux_fail "the browser did not come back"
# The dialog covered the menu: it is drawn again at once.
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "the menu was not drawn again"
expect_at 21 3 "Enter Sector Number or"
expect_no_children "$pid"
tmux_keys Down
expect_row_soon 3 "000100"
tmux_stop

# A spooler that reads the whole listing and then does not end: the job's end
# waits the time-out, then the dialog; Esc ends the spooler.
tmux_start noend 80 25 env SECVIEW_PRINTER_TIMEOUT=0.5 \
    SECVIEW_PRINTER="|cat > $work/out.prn; sleep 1000" \
    "$SECVIEW_BUILD/secview" demo.dat
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen"
pid=$(program_pid)
[ -n "$pid" ] || tmux_fail "no program pid"
print_current_sector
tmux_wait_for "PRINTER TIME OUT" 10 || tmux_fail "no time-out dialog for a spooler that does not end"
expected_listing 0 0 >"$work/expected"
wait_for_bytes "$work/expected"
[ -n "$(children "$pid")" ] || tmux_fail "the spooler should still be running behind the dialog"
tmux_keys Escape
tmux_wait_gone "PRINTER TIME OUT" || tmux_fail "Esc did not let the user go on"
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "the menu was not drawn again"
expect_no_children "$pid"
tmux_keys Down
expect_row_soon 3 "000100"
tmux_stop

# A spooler that reads the whole listing and then fails (a full disk behind
# gzip): the I/O error at the end of the job; any key lets the user go on, and
# the spooler is gone.
rm -f "$work/out.prn"
tmux_start fails 80 25 env SECVIEW_PRINTER="|cat > $work/out.prn; exit 3" \
    "$SECVIEW_BUILD/secview" demo.dat
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen"
pid=$(program_pid)
[ -n "$pid" ] || tmux_fail "no program pid"
print_current_sector
tmux_wait_for "PRINTER I/O ERROR" 10 || tmux_fail "no I/O error for a spooler that failed"
expect_at 22 15 "PRINTER I/O ERROR      "
expected_listing 0 0 >"$work/expected"
wait_for_bytes "$work/expected"
expect_no_children "$pid"
tmux_type r
tmux_wait_gone "PRINTER I/O ERROR" || tmux_fail "a key did not let the user go on"
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "the menu was not drawn again"
tmux_keys Down
expect_row_soon 3 "000100"
tmux_stop

# Waits (up to 5 s) until process $1 is gone: no such process, or a zombie that
# is not ours (an orphan its new parent has not reaped yet).
expect_gone() {
    local tries=50
    while [ $tries -gt 0 ]; do
        case "$(ps -o stat= -p "$1")" in "" | Z*) return 0 ;; esac
        sleep 0.1
        tries=$((tries - 1))
    done
    ps -o pid=,ppid=,pgid=,stat=,args= -p "$1" >&2
    tmux_fail "$2"
}

# A spooler that never reads, with a time-out of a day: Esc while the program
# waits for it ends the wait at once, as the fault dialog's Esc does. Nothing is
# printed, no dialog comes, the spooler and what it started in the background
# are gone, and the browser answers keys again.
rm -f "$work/bg"
tmux_start esc 80 25 env SECVIEW_PRINTER_TIMEOUT=86400 \
    SECVIEW_PRINTER="|sleep 1098 & echo \$! > $work/bg; sleep 1098" \
    "$SECVIEW_BUILD/secview" demo.dat
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen"
pid=$(program_pid)
[ -n "$pid" ] || tmux_fail "no program pid"
print_current_sector
tmux_wait_for "Print in Progress" || tmux_fail "the screen was not up to date while printing"
tries=50
while [ ! -s "$work/bg" ] && [ $tries -gt 0 ]; do
    sleep 0.1
    tries=$((tries - 1))
done
[ -s "$work/bg" ] || tmux_fail "the spooler did not start"
tmux_keys Escape
tmux_wait_gone "Print in Progress" 5 || tmux_fail "Esc did not end the wait for the spooler"
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "the browser did not come back"
tmux_screen | grep -q "PRINTER" && tmux_fail "Esc in a wait brought up the fault dialog"
expect_no_children "$pid"
expect_gone "$(cat "$work/bg")" "the spooler's background process outlived the voided job"
tmux_keys Down
expect_row_soon 3 "000100"
echo "PASS: printer waits are bounded, visible and can be left with Esc"
