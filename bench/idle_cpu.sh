#!/bin/bash
# usage: bench/idle_cpu.sh BUILD_DIR
#
# The terminal back-end while a program waits for a key and while it works:
# key_driver (which waits for keys as the program does) runs in a detached
# 80 x 25 tmux window. Measured: its CPU time over 5 s of waiting (goal: under
# 1 % of one core), how fast a print-run-like loop (write a line, look for a
# key) runs, and, under strace, the system calls each look costs besides the
# line's write (goal: one, and it never waits).
set -u
build=${1:?usage: bench/idle_cpu.sh BUILD_DIR}
build=$(cd "$build" && pwd)
SECVIEW_SOURCE=$(cd "$(dirname "$0")/.." && pwd)
SECVIEW_BUILD=$build
source "$SECVIEW_SOURCE/tests/tmux/lib.sh"
source "$SECVIEW_SOURCE/bench/table.sh"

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
tmux_stop

read -r pct loop_us < <(awk -v c=$((cpu1 - cpu0)) -v w=$((wall1 - wall0)) -v loop="$loop" -v n=$rounds 'BEGIN {
    split(loop, f, " ")  # "200000 rounds in 123.4 ms"
    printf "%.3f %.3f\n", 100 * c / w, f[4] * 1000 / n
}')
echo "idle_cpu: $pct % of one core over 5 s of waiting for a key; print-like loop: $loop"
table_row "key_driver waiting: CPU, % of one core" "$pct" "-" "< 1" "$(awk -v p="$pct" 'BEGIN { print p < 1 ? "yes" : "no" }')"
table_row "print-like loop: us per line and look" "$loop_us" "-" "-" "-"

# strace_rest ROUNDS: the system calls of key_driver with ROUNDS print-loop
# rounds, leaving out the lines' writes.
strace_rest() {
    local counts rest
    counts=$(mktemp /tmp/secview-bench-strace.XXXXXX)
    tmux_start idlestrace 80 25 strace -f -c -o "$counts" "$driver" --print-loop "$1"
    tmux_wait_for "PRINT LOOP:" 60 >/dev/null || { echo "idle_cpu: key_driver did not start under strace" >&2; exit 1; }
    tmux_keys C-q
    tmux_wait_exit 10 >/dev/null
    tmux_stop
    rest=$(awk '$NF == "write" { w = $4 } $NF == "total" { t = $4 } END { print t - w }' "$counts")
    rm -f "$counts"
    echo "$rest"
}
if command -v strace >/dev/null; then
    # The difference of two runs leaves out the start and the end.
    rounds=20000
    base=$(strace_rest 0)
    full=$(strace_rest $rounds)
    per_look=$(awk -v a="$base" -v b="$full" -v n=$rounds 'BEGIN { printf "%.2f", (b - a) / n }')
    echo "idle_cpu: system calls per look for a key between lines: $per_look"
    table_row "print loop: system calls per key look" "$per_look" "-" "<= 1" "$(awk -v p="$per_look" 'BEGIN { print p <= 1 ? "yes" : "no" }')"
else
    echo "idle_cpu: strace is missing: no system call count (make deps installs it)"
fi
table_end
