#!/usr/bin/env bash
# Batch scan against its peers: files in which every record matches, scanned
# headless (secview FILE REPORT </dev/null), beside `cat` copying a file as
# large as the report (the report itself) and `xxd -p FILE >/dev/null`. Runs
# alternate (scan, cat, xxd, scan, ...); each time is the median of its runs,
# each peak memory the largest (/usr/bin/time -v). Adds one row per figure to
# the bench table (bench/table.sh), which it prints when it runs on its own:
#   bench/scan_vs_cat.sh BUILD_DIR
# SCAN_BENCH_RUNS (default 5) sets the runs of the 256 MiB cases, the 2 GiB
# case runs 3 times; SCAN_BENCH_LARGE=0 leaves the 2 GiB case out.
set -u
source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/table.sh"
build=$(cd "${1:-build}" 2>/dev/null && pwd) || { echo "scan_vs_cat: no build dir ${1:-build}" >&2; exit 1; }
secview="$build/secview"
[ -x "$secview" ] || { echo "scan_vs_cat: $secview is not built" >&2; exit 1; }
for tool in xxd /usr/bin/time truncate df; do
    command -v "$tool" >/dev/null || { echo "scan_vs_cat: $tool is missing" >&2; exit 1; }
done
runs=${SCAN_BENCH_RUNS:-5}
large=${SCAN_BENCH_LARGE:-1}

work=$(mktemp -d "${TMPDIR:-/tmp}/secview-bench.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

# free_mib: the space left where the bench files live.
free_mib() { df -Pm . | awk 'NR == 2 { print $4 }'; }

# make_records MIB LENGTH: records.dat, MIB MiB of sectors each holding as many
# records of LENGTH data bytes as fit (1: 128 records, 15: 16, 254: one), then
# zeros. The data bytes vary so that the report is not one repeated line; no
# byte is 0, so every record is walked and, with FFFFFFFF, listed.
make_records() {
    local mib=$1 len=$2 per r k
    per=$((256 / (len + 1)))
    {
        for ((r = 0; r < per; r++)); do
            printf "\\$(printf %03o "$len")"
            for ((k = 0; k < len; k++)); do printf "\\$(printf %03o $(((r * 16 + k * 7 + 1) % 256)))"; done
        done
        head -c $((256 - per * (len + 1))) /dev/zero
    } >sector.bin
    [ "$(stat -c %s sector.bin)" = 256 ] || { echo "scan_vs_cat: bad sector" >&2; return 1; }
    mv sector.bin records.dat
    while [ "$(stat -c %s records.dat)" -lt $((mib * 1024 * 1024)) ]; do
        cat records.dat records.dat >twice.dat && mv twice.dat records.dat
    done
    truncate -s $((mib * 1024 * 1024)) records.dat
    sync                        # written back before timing
    cat records.dat >/dev/null  # and in the page cache for every contender
}

# timed NAME CMD...: one run of CMD (stdin /dev/null); appends its wall time
# (seconds) to NAME.times and its peak memory (KiB) to NAME.kib; rc is its
# exit status.
timed() {
    local name=$1 start end
    shift
    start=$EPOCHREALTIME
    /usr/bin/time -v -o time.txt "$@" </dev/null
    rc=$?
    end=$EPOCHREALTIME
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", b - a }' >>"$name.times"
    awk -F': ' '/Maximum resident set size/ { print $2 }' time.txt >>"$name.kib"
}
median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
largest() { sort -g "$1" | tail -n 1; }

# row FIGURE SECVIEW PEER RATIO GOAL VERDICT: one row of the bench table.
row() {
    local goal=$5 met=-
    [ -n "$4" ] && goal="${goal:+$goal }($4)"
    case $6 in ok*) met=yes ;; MISSED*) met=no ;; "") ;; *) goal="$goal; $6" ;; esac
    table_row "$1" "$2" "${3:--}" "${goal:--}" "$met"
}
# verdict RATIO OP GOAL: ok or MISSED.
verdict() { awk -v r="$1" -v g="$3" -v op="$2" 'BEGIN { ok = op == "<=" ? r <= g : r < g; print ok ? "ok" : "MISSED" }'; }

status=0
# case MIB LENGTH RUNS CAT_GOAL: measures one record file and prints its rows.
bench_case() {
    local mib=$1 len=$2 n=$3 goal=$4 label i scan cat xxd kib ratio xratio size need
    label="$mib MiB, $len-byte records"
    [ "$mib" -ge 1024 ] && label="$((mib / 1024)) GiB, $len-byte records"
    # The input, the report and its copy: about five times the input.
    need=$((mib * 5 + 64))
    if [ "$(free_mib)" -lt "$need" ]; then
        row "scan $label" "skipped" "" "" "" "needs $need MiB free, $(free_mib) MiB here"
        return
    fi
    make_records "$mib" "$len" || { status=1; return; }
    rm -f scan.* cat.* xxd.*
    for ((i = 0; i < n; i++)); do
        rm -f report.txt
        timed scan "$secview" records.dat report.txt
        [ "$rc" = 0 ] || { echo "scan_vs_cat: the scan failed ($rc)" >&2; status=1; return; }
        rm -f copy.txt
        timed cat sh -c 'cat report.txt >copy.txt'
        timed xxd sh -c 'xxd -p records.dat >/dev/null'
    done
    size=$(stat -c %s report.txt)
    rm -f copy.txt report.txt records.dat
    scan=$(median scan.times) cat=$(median cat.times) xxd=$(median xxd.times) kib=$(largest scan.kib)
    ratio=$(awk -v s="$scan" -v c="$cat" 'BEGIN { printf "%.2f", s / c }')
    xratio=$(awk -v s="$scan" -v x="$xxd" 'BEGIN { printf "%.2f", s / x }')
    row "scan $label, vs cat of its report" "$scan s" "cat $cat s" "$ratio" "<= $goal" \
        "$(verdict "$ratio" "<=" "$goal") ($((size / 1048576)) MiB report)"
    row "scan $label, vs xxd -p" "$scan s" "xxd -p $xxd s" "$xratio" "" ""
    row "scan $label, peak memory" "$(awk -v k="$kib" 'BEGIN { printf "%.1f MiB", k / 1024 }')" "" "" \
        "< 16 MiB" "$(verdict "$kib" "<" 16384)"
    [ "$(verdict "$ratio" "<=" "$goal")" = ok ] && [ "$kib" -lt 16384 ] || status=1
}

for len in 1 15 254; do bench_case 256 "$len" "$runs" 0.8; done
[ "$large" = 0 ] || bench_case 2048 15 3 1.0
table_end
exit $status
