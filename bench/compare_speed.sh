#!/usr/bin/env bash
# Compare speed: two pairs of 1 GiB files in the page cache, one with 10
# differing runs of 1000 to 10000 bytes, one with about 1% of the bytes
# differing (3 in 256, each alone), and a 40 GiB sparse pair with four
# differences. Runs, alternating, on 1 core, 2 cores and all (taskset):
#   secview --compare B A >FILE    the report, to a file
#   cmp -l A B >FILE               the same bytes, one a line
#   cat A B >/dev/null             reading both files
# and prints the medians: the compare against cmp -l (goal at most 1.0) and
# against cat (goal at most 1.5); peak memory (goal under 16 MiB); the
# sparse pair's time (goal: seconds).
#   bench/compare_speed.sh BUILD_DIR [MIB]
set -u
source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/table.sh"
build=$(cd "${1:-build}" 2>/dev/null && pwd) || { echo "compare_speed: no build dir ${1:-build}" >&2; exit 1; }
mib=${2:-1024}
secview="$build/secview"
[ -x "$secview" ] || { echo "compare_speed: $secview is not built" >&2; exit 1; }
for tool in cmp cat taskset python3 /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "compare_speed: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d /tmp/secview-compare-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

size=$((mib * 1024 * 1024))
head -c "$size" /dev/urandom >a.bin
cp a.bin runs.bin
for i in 1 2 3 4 5 6 7 8 9 10; do
    head -c $((i * 1000)) /dev/urandom |
        dd of=runs.bin bs=1 seek=$((i * (size / 11))) conv=notrunc status=none
done
python3 - "$size" <<'PY'
import os, sys
# Each byte XORed with A5h where a random byte is below 3: about 1% changed.
table = bytes(0xA5 if v < 3 else 0 for v in range(256))
chunk = 64 << 20
with open("a.bin", "rb") as fa, open("scatter.bin", "wb") as fb:
    while True:
        a = fa.read(chunk)
        if not a:
            break
        m = os.urandom(len(a)).translate(table)
        x = int.from_bytes(a, "little") ^ int.from_bytes(m, "little")
        fb.write(x.to_bytes(len(a), "little"))
PY
sync
cat a.bin runs.bin scatter.bin >/dev/null

# The report agrees with cmp on the bytes that differ.
for b in runs scatter; do
    "$secview" --compare "$b.bin" a.bin >out.txt
    n=$(awk '$2 ~ /^[0-9]+$/ { s += $2 } END { print s }' out.txt)
    c=$(cmp -l a.bin "$b.bin" | wc -l)
    [ "$n" = "$c" ] || { echo "compare_speed: $b: the report has $n bytes, cmp $c" >&2; exit 1; }
    rm -f out.txt
done

runs=${COMPARE_BENCH_RUNS:-5}
now() { date +%s%N; }
timed() { # LABEL CMD...: appends the time in ns to LABEL.ns; output gone after
    local label=$1 t0 t1
    shift
    t0=$(now)
    "$@"
    t1=$(now)
    echo $((t1 - t0)) >>"$label.ns"
    rm -f out.txt
    sync
}
med() { sort -g "$1.ns" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
secs() { awk -v ns="$1" 'BEGIN { printf "%.3f", ns / 1e9 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
met() { awk -v r="$1" -v g="$2" 'BEGIN { print (r <= g) ? "yes" : "no" }'; }

all=$(nproc)
cores_of() { case $1 in 1) echo 0 ;; 2) echo 0,1 ;; *) echo "0-$((all - 1))" ;; esac; }
echo "files: $mib MiB pairs in the page cache; medians of $runs alternating rounds; load $(cut -d' ' -f1-3 /proc/loadavg)"
for b in runs scatter; do
    for n in 1 2 "$all"; do
        cpus=$(cores_of "$n")
        for ((i = 0; i < runs; i++)); do
            timed "cmp_${b}_$n" sh -c "taskset -c $cpus $secview --compare $b.bin a.bin >out.txt"
            timed "cmpl_${b}_$n" sh -c "taskset -c $cpus cmp -l a.bin $b.bin >out.txt"
            timed "cat_${b}_$n" sh -c "taskset -c $cpus cat a.bin $b.bin >/dev/null"
        done
        c=$(med "cmp_${b}_$n") l=$(med "cmpl_${b}_$n") k=$(med "cat_${b}_$n")
        rl=$(ratio "$c" "$l") rk=$(ratio "$c" "$k")
        printf '  %-8s %2s core(s) (%s): secview %s s, cmp -l %s s, cat %s s: %s x cmp -l, %s x cat\n' \
            "$b" "$n" "$cpus" "$(secs "$c")" "$(secs "$l")" "$(secs "$k")" "$rl" "$rk"
        table_row "compare $mib MiB, $b, $n core(s), median s" "$(secs "$c")" \
            "cmp -l $(secs "$l")" "<= 1 x cmp -l ($rl)" "$(met "$rl" 1)"
        table_row "compare $mib MiB, $b, $n core(s), against cat" "$(secs "$c")" \
            "cat A B $(secs "$k")" "<= 1.5 x cat ($rk)" "$(met "$rk" 1.5)"
    done
    peak=$(/usr/bin/time -f %M "$secview" --compare "$b.bin" a.bin 2>&1 >/dev/null | tail -1)
    echo "  $b: peak memory $peak KiB (all cores)"
    table_row "compare, $b, peak memory, KiB" "$peak" "-" "< 16384" "$([ "$peak" -lt 16384 ] && echo yes || echo no)"
done

# 40 GiB sparse pair with four differences: the holes of both are not read.
rm -f a.bin runs.bin scatter.bin
truncate -s 40G sa.bin sb.bin
for at in 4096 21474836480 42949672950; do
    printf 'AB' | dd of=sa.bin bs=1 seek="$at" conv=notrunc status=none
    printf 'AC' | dd of=sb.bin bs=1 seek="$at" conv=notrunc status=none
done
printf 'Z' | dd of=sb.bin bs=1 seek=30000000000 conv=notrunc status=none
for ((i = 0; i < runs; i++)); do timed sparse sh -c "$secview --compare sb.bin sa.bin >out.txt"; done
echo "  40 GiB sparse pair, 4 differences: $(secs "$(med sparse)") s"
table_row "compare, 40 GiB sparse pair, median s" "$(secs "$(med sparse)")" "-" "seconds (< 10)" \
    "$(met "$(secs "$(med sparse)")" 10)"
table_end
