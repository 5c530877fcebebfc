#!/bin/bash
# usage: bench/idle_cpu.sh BUILD_DIR
#
# secview itself in an 80 x 25 pseudo-terminal, through the bare harness of
# the key figures (bench/drivers/terminal_pty, see bench/interactive.sh):
#  - waiting at its main screen for a key: the CPU time of all its threads
#    over 5 s (goal: under 1 % of one core), the median of BENCH_RUNS (3);
#  - a print run (F7, F5 for the whole file, a key at "Position the Paper")
#    into a file (SECVIEW_PRINTER): under strace -f -c, the system calls each
#    printed line costs besides its write and the reads of the viewed file,
#    that is the look for a key between lines (goal: one, and it never waits).
#    The difference of two file sizes leaves out the start and the end.
set -u
build=$(cd "${1:?usage: bench/idle_cpu.sh BUILD_DIR}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/table.sh"
pty="$build/bench/terminal_pty"
secview="$build/secview"
for exe in "$pty" "$secview"; do
    [ -x "$exe" ] || { echo "idle_cpu: $exe is not built" >&2; exit 1; }
done

# The program takes DOS file names: 8.3 for each part of the path.
work=$(mktemp -d /tmp/svidleXXX)
trap 'rm -rf "$work"' EXIT
# random FILE SECTORS: a file of random bytes.
random() { LC_ALL=C awk -v n=$(($2 * 256)) 'BEGIN { srand(15); for (i = 0; i < n; i++) printf "%c", int(rand() * 256) }' >"$1"; }

random "$work/wait.bin" 4096
for ((i = 0; i < ${BENCH_RUNS:-3}; i++)); do
    "$pty" wait -- "$secview" "$work/wait.bin" |
        awk '$1 == "wait_cpu_ms" { c = $2 } $1 == "wait_ms" { w = $2 } END { printf "%.3f\n", 100 * c / w }'
done >"$work/pct"
pct=$(median <"$work/pct")
echo "idle_cpu: secview waiting for a key: $pct % of one core over 5 s (runs: $(tr '\n' ' ' <"$work/pct"))"
table_row "secview waiting for a key: CPU, % of one core" "$pct" "-" "< 1" "$(awk -v p="$pct" 'BEGIN { print (p != "nan" && p < 1) ? "yes" : "no" }')"

# print_calls SECTORS: "LINES CALLS" of a print run of a file of SECTORS
# sectors, CALLS being the system calls but the writes and the file's reads.
print_calls() {
    local file="$work/p$1.bin" counts="$work/counts$1" out="$work/out$1.prn"
    random "$file" "$1"
    rm -f "$out"
    "$pty" paste --quiet 2000 --key '\e[18~\e[15~ ' --count 1 --env "SECVIEW_PRINTER=$out" \
        -- strace -f -c -o "$counts" "$secview" "$file" >/dev/null
    [ -s "$counts" ] || { echo "idle_cpu: strace counted nothing" >&2; echo "0 0"; return; }
    awk -v lines="$(wc -l <"$out")" '
        $NF == "total" { t = $4 }
        $NF == "write" || $NF == "read" || $NF == "lseek" || $NF == "pread64" { rest += $4 }
        END { print lines, t - rest }' "$counts"
}
if command -v strace >/dev/null; then
    read -r lines0 calls0 < <(print_calls 32)
    read -r lines1 calls1 < <(print_calls 160)
    per_line=$(awk -v a="$calls0" -v b="$calls1" -v la="$lines0" -v lb="$lines1" 'BEGIN { if (lb > la) printf "%.2f", (b - a) / (lb - la); else print "nan" }')
    echo "idle_cpu: secview print run: system calls per line besides its write and the file's reads: $per_line ($lines0 and $lines1 lines)"
    table_row "print run: system calls per line (the key look)" "$per_line" "-" "<= 1" "$(awk -v p="$per_line" 'BEGIN { print (p != "nan" && p <= 1) ? "yes" : "no" }')"
else
    echo "idle_cpu: strace is missing: no system call count (make deps installs it)"
fi
table_end
