#!/usr/bin/env bash
# Find speed: a 1 GiB file of random bytes that holds an 8-byte pattern only
# near its end, in the page cache. Runs, in rounds, several times each:
#   secview --find HEX FILE               a fixed pattern
#   LC_ALL=C grep -obUaP BYTES FILE       the same bytes
#   rg -boUa '(?-u)BYTES' FILE            the same bytes, with ripgrep
#   secview --find 'HH HH ?? ...' FILE    the pattern with two bytes as ??
#   LC_ALL=C grep -obUaP '(?s)..' FILE    the same with . for those bytes
#   rg -boUa '(?s-u)..' FILE              the same with ripgrep
# and prints the median times: the fixed pattern against grep's fixed form, the
# ?? pattern against grep's dotted form of it, ripgrep's beside them (no goal).
# Every output goes to a file (GNU grep with its output on /dev/null stops at
# the first match, as with -q). The file is read again before each pair of
# secview and a peer, and every other round the peer goes first, so that
# neither side gains from the page cache or its place in the round.
# Then times the interactive find in a pseudo-terminal, from Enter in the
# dialog to "Found at" on the screen, against secview --find, the same way.
#   bench/find_speed.sh BUILD_DIR [MIB]
# Goals: the fixed pattern at most grep's time, the ?? pattern at most 1.5
# times grep's dotted form, the interactive find within 10 % of --find; peak
# memory of --find under 16 MiB.
set -u
source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/table.sh"
build=$(cd "${1:-build}" 2>/dev/null && pwd) || { echo "find_speed: no build dir ${1:-build}" >&2; exit 1; }
mib=${2:-1024}
secview="$build/secview"
driver="$build/bench/find_pty_time"
for exe in "$secview" "$driver"; do
    [ -x "$exe" ] || { echo "find_speed: $exe is not built" >&2; exit 1; }
done
for tool in grep rg /usr/bin/time od; do
    command -v "$tool" >/dev/null || { echo "find_speed: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d /tmp/secview-find-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

size=$((mib * 1024 * 1024))
head -c "$size" /dev/urandom >random.dat
# The pattern: 8 bytes with no newline (grep works line by line), placed at an
# odd offset 4 KiB before the end.
while :; do
    pattern=$(head -c 8 /dev/urandom | od -An -tx1 | tr -d ' \n' | tr a-f A-F)
    case $pattern in *0A*) continue ;; esac
    break
done
at=$((size - 4096 - 3))
printf "$(sed 's/../\\x&/g' <<<"$pattern")" | dd of=random.dat bs=1 seek="$at" conv=notrunc status=none
hex=$(sed 's/../& /g; s/ $//' <<<"$pattern")           # AB CD EF ...
wild=$(sed 's/^\(.. .. \).. ..\(.*\)/\1?? ??\2/' <<<"$hex")  # bytes 3 and 4 any
grep_fixed=$(sed 's/../\\x&/g' <<<"$pattern")
grep_wild="(?s)$(sed 's/^\(........\)......../\1../' <<<"$grep_fixed")"
rg_fixed="(?-u)$grep_fixed"
rg_wild="(?s-u)${grep_wild#(?s)}"
expected=$(printf '%06X' "$at")

found=$("$secview" --find "$hex" random.dat)
[ "$found" = "$expected" ] || { echo "find_speed: --find gave '$found', wanted $expected" >&2; exit 1; }
count=$(LC_ALL=C grep -obUaP "$grep_fixed" random.dat | wc -l)
[ "$count" = 1 ] || { echo "find_speed: grep found the pattern $count times" >&2; exit 1; }
for re in "$rg_fixed" "$rg_wild"; do
    found=$(rg --no-config -boUa "$re" random.dat | cut -d: -f1)
    [ "$found" = "$at" ] || { echo "find_speed: rg $re gave '$found', wanted $at" >&2; exit 1; }
done
sync
cat random.dat >/dev/null

runs=${FIND_BENCH_RUNS:-5}
load_before=$(cut -d ' ' -f 1 /proc/loadavg)
now() { date +%s%N; }
# Each LABEL's times (ns), one a line, in LABEL.ns; med LABEL is their median.
timed() { # LABEL CMD...
    local label=$1 t0 t1
    shift
    rm -f "out.$label.txt"
    sync
    t0=$(now)
    "$@" >"out.$label.txt"
    t1=$(now)
    echo $((t1 - t0)) >>"$label.ns"
}
med() { median <"$1.ns"; }
# pair ROUND SECVIEW_LABEL PEER_LABEL -- SECVIEW_CMD... -- PEER_CMD...: the
# file read, then both, the peer first in odd rounds.
pair() {
    local round=$1 mine=$2 peer=$3 a=() b=()
    shift 4
    while [ "$1" != -- ]; do a+=("$1"); shift; done
    shift
    b=("$@")
    cat random.dat >/dev/null
    if ((round % 2 == 0)); then
        timed "$mine" "${a[@]}"
        timed "$peer" "${b[@]}"
    else
        timed "$peer" "${b[@]}"
        timed "$mine" "${a[@]}"
    fi
}
for ((i = 0; i < runs; i++)); do
    pair "$i" find_fixed grep_fixed -- "$secview" --find "$hex" random.dat -- \
        env LC_ALL=C grep -obUaP "$grep_fixed" random.dat
    pair "$i" find_fixed_rg rg_fixed -- "$secview" --find "$hex" random.dat -- \
        rg --no-config -boUa "$rg_fixed" random.dat
    pair "$i" find_wild grep_wild -- "$secview" --find "$wild" random.dat -- \
        env LC_ALL=C grep -obUaP "$grep_wild" random.dat
    [ "$(cut -d: -f1 out.grep_wild.txt)" = "$at" ] ||
        { echo "find_speed: grep with dots gave $(cat out.grep_wild.txt)" >&2; exit 1; }
    pair "$i" find_wild_rg rg_wild -- "$secview" --find "$wild" random.dat -- \
        rg --no-config -boUa "$rg_wild" random.dat
done
peak=$(/usr/bin/time -f %M "$secview" --find "$wild" random.dat 2>&1 >/dev/null)

secs() { awk -v ns="$1" 'BEGIN { printf "%.3f", ns / 1e9 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "file: $mib MiB of random bytes, pattern $hex at $expected; medians of $runs"
printf '  %-34s %8s s\n' "secview --find (fixed)" "$(secs "$(med find_fixed)")"
printf '  %-34s %8s s\n' "grep -obUaP (fixed)" "$(secs "$(med grep_fixed)")"
printf '  %-34s %8s s\n' "secview --find (?? ??)" "$(secs "$(med find_wild)")"
printf '  %-34s %8s s\n' "grep -obUaP (..)" "$(secs "$(med grep_wild)")"
printf '  %-34s %8s s (secview beside it %s s)\n' "rg -boUa (fixed)" "$(secs "$(med rg_fixed)")" \
    "$(secs "$(med find_fixed_rg)")"
printf '  %-34s %8s s (secview beside it %s s)\n' "rg -boUa (..)" "$(secs "$(med rg_wild)")" \
    "$(secs "$(med find_wild_rg)")"
echo "  fixed / grep fixed:   $(ratio "$(med find_fixed)" "$(med grep_fixed)")  (goal <= 1)"
echo "  ?? / grep with dots:  $(ratio "$(med find_wild)" "$(med grep_wild)")  (goal <= 1.5)"
echo "  peak memory of --find: $peak KiB  (goal < 16384)"

# The interactive find: from Enter to "Found at", alternating with --find on
# the same pattern (which also reads the last 4 KiB past the match).
interactive() {
    local t
    t=$("$driver" "$secview" random.dat "$hex") || { echo "find_speed: interactive run failed" >&2; exit 1; }
    awk -v s="$t" 'BEGIN { printf "%d\n", s * 1e9 }' >>interactive.ns
}
for ((i = 0; i < runs; i++)); do
    cat random.dat >/dev/null
    if ((i % 2 == 0)); then
        interactive
        timed find_fixed2 "$secview" --find "$hex" random.dat
    else
        timed find_fixed2 "$secview" --find "$hex" random.dat
        interactive
    fi
done
printf '  %-34s %8s s\n' "interactive find, Enter to match" "$(secs "$(med interactive)")"
printf '  %-34s %8s s\n' "secview --find (same runs)" "$(secs "$(med find_fixed2)")"
echo "  interactive / --find: $(ratio "$(med interactive)" "$(med find_fixed2)")  (goal <= 1.10)"

# The same figures as rows of the bench table.
met() { awk -v r="$1" -v g="$2" 'BEGIN { print (r <= g) ? "yes" : "no" }'; }
fixed_ratio=$(ratio "$(med find_fixed)" "$(med grep_fixed)")
wild_ratio=$(ratio "$(med find_wild)" "$(med grep_wild)")
pty_ratio=$(ratio "$(med interactive)" "$(med find_fixed2)")
table_row "find, fixed 8 bytes in $mib MiB, median s" "$(secs "$(med find_fixed)")" \
    "grep -obUaP $(secs "$(med grep_fixed)")" "<= 1 x grep ($fixed_ratio)" "$(met "$fixed_ratio" 1)"
table_row "find, with ?? ??, median s" "$(secs "$(med find_wild)")" \
    "grep -obUaP with .. $(secs "$(med grep_wild)")" "<= 1.5 x grep ($wild_ratio)" "$(met "$wild_ratio" 1.5)"
table_row "find, fixed 8 bytes, beside ripgrep, median s" "$(secs "$(med find_fixed_rg)")" \
    "rg -boUa $(secs "$(med rg_fixed)")" "($(ratio "$(med find_fixed_rg)" "$(med rg_fixed)"))" -
table_row "find, with ?? ??, beside ripgrep, median s" "$(secs "$(med find_wild_rg)")" \
    "rg -boUa with .. $(secs "$(med rg_wild)")" "($(ratio "$(med find_wild_rg)" "$(med rg_wild)"))" -
table_row "interactive find, Enter to match, median s" "$(secs "$(med interactive)")" \
    "--find $(secs "$(med find_fixed2)")" "<= 1.1 x ($pty_ratio)" "$(met "$pty_ratio" 1.1)"
table_row "find, on $(nproc) cores (taskset as started), load average (1 min) before / after" \
    "$load_before / $(cut -d ' ' -f 1 /proc/loadavg)" - - -
table_row "find, peak memory, KiB" "$peak" "-" "< 16384" "$([ "$peak" -lt 16384 ] && echo yes || echo no)"
table_end
