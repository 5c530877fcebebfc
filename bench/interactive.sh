#!/usr/bin/env bash
# The program's keys and waits against hexedit, both in an 80 x 25 pty on the
# same 1 MiB file (terminal_pty measures), and the same at 160 x 50, where the
# program also draws its own line, the live panel and a following sector.
# Each figure is the median of alternating runs (BENCH_RUNS, default 5; the
# 5 s idle figure 3). A Down key of the program (one sector) is set beside
# hexedit's PgDn (one screen). CPU times count every thread of the process
# (terminal_pty sums them).
#   bench/interactive.sh BUILD_DIR
set -u
build=$(cd "${1:-build}" 2>/dev/null && pwd) || { echo "interactive: no build dir ${1:-build}" >&2; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
source "$here/table.sh"
pty="$build/bench/terminal_pty"
secview="$build/secview"
for exe in "$pty" "$secview"; do
    [ -x "$exe" ] || { echo "interactive: $exe is not built" >&2; exit 1; }
done
command -v hexedit >/dev/null || { echo "interactive: hexedit is missing (make deps installs it)" >&2; exit 1; }
have_strace=1
command -v strace >/dev/null || have_strace=0

# The program takes DOS file names: 8.3 for each part of the path.
work=$(mktemp -d /tmp/svkeyXXX)
trap 'rm -rf "$work"' EXIT
file="$work/random.bin"
LC_ALL=C awk 'BEGIN { srand(15); for (i = 0; i < 1048576; i++) printf "%c", int(rand() * 256) }' >"$file"

runs=${BENCH_RUNS:-5}
# measure FIGURE RUNS [pty options]: runs the figure RUNS times on each program,
# alternating; then pick NAME gives the medians of the value NAME as sv and hx.
measure() {
    local figure=$1 n=$2 i
    shift 2
    : >"$work/sv" && : >"$work/hx"
    for ((i = 0; i < n; i++)); do
        "$pty" "$figure" --size "$size" "$@" -- "$secview" "$file" >>"$work/sv"
        "$pty" "$figure" --size "$size" --key '\e[6~' --quit '\x18' -- hexedit "$file" >>"$work/hx"
    done
}
pick() {
    sv=$(awk -v k="$1" '$1 == k { print $2 }' "$work/sv" | median)
    hx=$(awk -v k="$1" '$1 == k { print $2 }' "$work/hx" | median)
}
# at_most A B: yes when A <= B.
at_most() { awk -v a="$1" -v b="$2" 'BEGIN { print (a != "nan" && a + 0 <= b + 0) ? "yes" : "no" }'; }
calc() { awk "BEGIN { printf \"%.${2:-2}f\", $1 }"; }

# The figures of one size (size), their rows named from prefix on.
key_figures() {
    measure keys "$runs"
    pick cpu_ms_per_key
    table_row "${prefix}CPU per key, ms$suffix" "$(calc "$sv" 3)" "hexedit $(calc "$hx" 3)" "<= 0.5" "$(at_most "$sv" 0.5)"
    pick bytes_per_key
    goal=$(calc "0.6 * $hx" 0)
    table_row "${prefix}bytes per key$suffix" "$(calc "$sv" 0)" "hexedit $(calc "$hx" 0)" "<= 0.6 x = $goal" "$(at_most "$sv" "$goal")"
}
startup_figure() {
    measure startup "$runs"
    pick startup_ms
    goal=$(calc "1.1 * $hx" 3)
    table_row "${prefix}start to first full screen, ms" "$(calc "$sv" 3)" "hexedit $(calc "$hx" 3)" "<= 1.1 x = $goal" "$(at_most "$sv" "$goal")"
}
idle_figure() {
    measure idle "${BENCH_IDLE_RUNS:-3}"
    pick idle_syscalls
    table_row "${prefix}system calls in 5 s of waiting (strace)" "$sv" "hexedit $hx" "<= 2" "$(at_most "$sv" 2)"
}

size=80x25 prefix="" suffix=" (Down; hexedit PgDn)"
key_figures

measure paste "$runs"
pick paste_settle_ms
table_row "2000 keys pasted: settled after, ms" "$(calc "$sv" 1)" "hexedit $(calc "$hx" 1)" "<= hexedit" "$(at_most "$sv" "$hx")"
pick paste_bytes
goal=$(calc "10 * $hx" 0)
table_row "2000 keys pasted: bytes" "$(calc "$sv" 0)" "hexedit $(calc "$hx" 0)" "<= 10 x = $goal" "$(at_most "$sv" "$goal")"

startup_figure

# Esc ends the program after the escape delay; hexedit has no such key.
esc_ms() {
    : >"$work/esc"
    for ((i = 0; i < runs; i++)); do
        "$pty" esc "$@" -- "$secview" "$file" | awk '$1 == "esc_exit_ms" { print $2 }' >>"$work/esc"
    done
    median <"$work/esc"
}
v=$(esc_ms)
table_row "Esc to the end of the process, ms" "$(calc "$v" 1)" "-" "<= 25 + 2" "$(at_most "$v" 27)"
v=$(esc_ms --env ESCDELAY=10)
table_row "the same with ESCDELAY=10, ms" "$(calc "$v" 1)" "-" "<= 10 + 2" "$(at_most "$v" 12)"

if [ $have_strace = 1 ]; then
    idle_figure
else
    echo "interactive: strace is missing: no idle figure (make deps installs it)" >&2
fi

# At 160 x 50, where the program also draws its own line, the panel and a
# following sector: the figures that the larger layout could change.
size=160x50 prefix="160 x 50: " suffix=""
key_figures
startup_figure
[ $have_strace = 1 ] && idle_figure
table_end
