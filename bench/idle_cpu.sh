#!/bin/bash
# usage: bench/idle_cpu.sh BUILD_DIR
#
# CPU time of the terminal back-end while the program waits for a key: runs
# key_driver (which asks "is a key waiting?" in a loop, as the program's field
# input does) in a detached 80 x 25 tmux window, lets it wait 5 s and reports the
# CPU time it used as a percentage of one core (goal: under 1 %). Also reports
# how fast a print-run-like loop (write a line, ask for a key) runs meanwhile,
# which must not be slowed down by the sleeping.
set -u
build=${1:?usage: bench/idle_cpu.sh BUILD_DIR}
build=$(cd "$build" && pwd)
SECVIEW_SOURCE=$(cd "$(dirname "$0")/.." && pwd)
SECVIEW_BUILD=$build
source "$SECVIEW_SOURCE/tests/tmux/lib.sh"

driver="$build/tests/key_driver"
[ -x "$driver" ] || { echo "idle_cpu: $driver is not built"; exit 1; }

# CPU time of a process in nanoseconds.
cpu_ns() {
    local fields
    if read -r fields _ </proc/"$1"/schedstat 2>/dev/null; then
        echo "$fields"
        return
    fi
    read -r -a fields </proc/"$1"/stat
    echo $(((fields[13] + fields[14]) * 1000000000 / $(getconf CLK_TCK)))
}

rounds=200000
tmux_start idlecpu 80 25 "$driver" --print-loop "$rounds"
tmux_wait_for "PRINT LOOP:" 30 >/dev/null || { echo "idle_cpu: key_driver did not start"; exit 1; }
pid=$(tmux_row 1 | sed -n 's/.*key_driver pid \([0-9]*\):.*/\1/p')
[ -n "$pid" ] || { echo "idle_cpu: no pid on key_driver's screen"; exit 1; }
sleep 1
cpu0=$(cpu_ns "$pid")
wall0=$(date +%s%N)
sleep 5
cpu1=$(cpu_ns "$pid")
wall1=$(date +%s%N)
loop=$(tmux_row 2 | sed -n 's/PRINT LOOP: //p')
tmux_keys C-q
tmux_wait_exit >/dev/null

awk -v c=$((cpu1 - cpu0)) -v w=$((wall1 - wall0)) -v loop="$loop" 'BEGIN {
    printf "idle_cpu: %.3f %% of one core over %.1f s of waiting for a key (%.1f ms CPU)\n",
           100 * c / w, w / 1e9, c / 1e6
    printf "idle_cpu: print-like loop while the keyboard is polled: %s\n", loop
}'
