#!/usr/bin/env bash
# Batch scan against a durable copy of its own report: files of random
# records, every one listed (secview FILE REPORT </dev/null, headless). The
# scan puts its report on the disk before it takes its name (fdatasync), so
# its peer is a copy of the same report that does the same: the faster of
# `dd bs=1M conv=fdatasync` and `cat` followed by `sync FILE`, on the same
# file system. The goals are ratios to that durable copy. Beside it stand, as
# information with no goal, `cat` copying the report without a sync (in the
# kernel, with copy_file_range) and bench/drivers/synced_copy, which stores
# the report's bytes the way the scan does (space reserved ahead, write-back
# started as it goes, fdatasync at the end) with nothing to format. Each case
# runs on all cores, on `taskset -c 0,1` and on `taskset -c 0`; the 1-minute
# load average before and after each case stands beside its figures.
#
# Before every run of any side its output is removed and `sync` called; the
# input and cat's source are read just before each run, so that no
# side starts from a cold page cache; each output is removed as soon as its run
# ends. Rounds alternate (scan, cat, dd+sync, cat+sync, synced copy, then the
# other way round); each time is the median of its rounds; the voluntary
# context switches are the median of the scan's runs and the peak memory the
# largest (/usr/bin/time -v, which counts every thread). Adds its rows to the
# bench table (bench/table.sh), which it prints when it runs on its own:
#   bench/scan_vs_cat.sh BUILD_DIR
# SCAN_BENCH_BEFORE=PATH_TO_SECVIEW adds another build's program to each round
# (as "before"), measured beside this one under the same load; its rows have
# no goal. SCAN_BENCH_RUNS (default 7) sets the rounds at 256 MiB, SCAN_BENCH_LARGE_RUNS
# (default 5) those at 2 GiB; SCAN_BENCH_LARGE=0 leaves the 2 GiB cases out;
# SCAN_BENCH_CORES (default "all 0,1 0") and SCAN_BENCH_LENGTHS (default
# "1 15 254") choose the core sets and record lengths; SCAN_BENCH_DD=1 adds a
# plain `dd bs=1M` copy (no sync) as information.
# The files go to TMPDIR (default /tmp), which needs about 18 times the input
# free; they are removed at the end.
set -u
source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/table.sh"
build=$(cd "${1:-build}" 2>/dev/null && pwd) || { echo "scan_vs_cat: no build dir ${1:-build}" >&2; exit 1; }
secview="$build/secview"
[ -x "$secview" ] || { echo "scan_vs_cat: $secview is not built" >&2; exit 1; }
floor="$build/bench/synced_copy"
[ -x "$floor" ] || { echo "scan_vs_cat: $floor is not built" >&2; exit 1; }
for tool in /usr/bin/time taskset dd df nproc; do
    command -v "$tool" >/dev/null || { echo "scan_vs_cat: $tool is missing" >&2; exit 1; }
done
runs=${SCAN_BENCH_RUNS:-7}
large_runs=${SCAN_BENCH_LARGE_RUNS:-5}
large=${SCAN_BENCH_LARGE:-1}
cores=$(nproc)
before=${SCAN_BENCH_BEFORE:-}
[ -z "$before" ] || [ -x "$before" ] || { echo "scan_vs_cat: $before is not a program" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/secview-bench.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

# free_mib: the space left where the bench files live.
free_mib() { df -Pm . | awk 'NR == 2 { print $4 }'; }

# make_records MIB LENGTH: records.dat, MIB MiB of sectors each holding as many
# records of LENGTH data bytes as fit (1: 128 records, 15: 16, 254: one), then
# zeros. The data bytes are random (seeded, a block of 4 MiB repeated), never
# 0, so that every record is walked and, with FFFFFFFF, listed.
make_records() {
    local mib=$1 len=$2
    LC_ALL=C awk -v len="$len" 'BEGIN {
        srand(len); per = int(256 / (len + 1))
        for (s = 0; s < 16384; s++) {
            for (r = 0; r < per; r++) {
                printf "%c", len
                for (k = 0; k < len; k++) printf "%c", 1 + int(rand() * 255)
            }
            for (p = per * (len + 1); p < 256; p++) printf "%c", 0
        }
    }' >block.dat
    [ "$(stat -c %s block.dat)" = $((4 << 20)) ] || { echo "scan_vs_cat: bad block" >&2; return 1; }
    for ((i = 0; i < mib / 4; i++)); do cat block.dat; done >records.dat
    rm -f block.dat
    sync
}

# timed NAME CORES CMD...: removes NAME's output (out.NAME), syncs, then runs
# CMD (stdin /dev/null) on CORES (all, or a taskset list); appends its wall
# time (seconds) to NAME.times, its peak memory (KiB) to NAME.kib and its
# voluntary context switches to NAME.vcs; rc is its exit status.
timed() {
    local name=$1 on=$2 start end
    shift 2
    rm -f "out.$name"
    sync
    start=$EPOCHREALTIME
    pinned "$on" /usr/bin/time -v -o time.txt "$@" </dev/null
    rc=$?
    end=$EPOCHREALTIME
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", b - a }' >>"$name.times"
    awk -F': ' '/Maximum resident set size/ { print $2 }' time.txt >>"$name.kib"
    awk -F': ' '/Voluntary context switches/ { print $2 }' time.txt >>"$name.vcs"
}
# pinned CORES CMD...: CMD on CORES (all, or a taskset list).
pinned() {
    local on=$1
    shift
    if [ "$on" = all ]; then "$@"; else taskset -c "$on" "$@"; fi
}

# run_side NAME CORES: one timed run of a side of the comparison, right after
# the input and cat's source are read; its output is removed after it, so that
# the outputs of a round never crowd the input out of the page cache.
run_side() {
    cat records.dat source.txt >/dev/null
    case $1 in
        scan) timed scan "$2" "$secview" records.dat out.scan ;;
        before) timed before "$2" "$before" records.dat out.before ;;
        cat) timed cat "$2" sh -c 'cat source.txt >out.cat' ;;
        dd) timed dd "$2" dd if=source.txt of=out.dd bs=1M status=none ;;
        ddsync) timed ddsync "$2" dd if=source.txt of=out.ddsync bs=1M conv=fdatasync status=none ;;
        catsync) timed catsync "$2" sh -c 'cat source.txt >out.catsync && sync out.catsync' ;;
        floor) timed floor "$2" "$floor" source.txt out.floor ;;
    esac
    rm -f "out.$1"
}

largest() { sort -g "$1" | tail -n 1; }
least_of() { awk -v a="$1" -v b="$2" 'BEGIN { print (a < b) ? a : b }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
# verdict VALUE OP GOAL: yes or no.
verdict() { awk -v r="$1" -v g="$3" -v op="$2" 'BEGIN { ok = op == "<=" ? r <= g : r < g; print ok ? "yes" : "no" }'; }
# load_now: the 1-minute load average.
load_now() { cut -d ' ' -f 1 /proc/loadavg; }

status=0
# check FIGURE SECVIEW PEER VALUE OP GOAL [SHOWN]: a row with a goal; SHOWN
# (default VALUE) is how the value reads in it.
check() {
    local met
    met=$(verdict "$4" "$5" "$6")
    table_row "$1" "$2" "$3" "$5 $6 (${7:-$4})" "$met"
    [ "$met" = yes ] || status=1
}

# cores_label ON: how a core set reads in the table.
cores_label() {
    case $1 in all) echo "all $cores cores" ;; 0,1) echo "2 cores (taskset -c 0,1)" ;; 0) echo "1 core (taskset -c 0)" ;; *) echo "cores $1" ;; esac
}
# durable_goal ON: the ratio to the durable copy the scan is to stay within.
durable_goal() {
    case $1 in all) echo 0.8 ;; 0,1) echo 0.9 ;; *) echo 1.0 ;; esac
}

# bench_case MIB LENGTH RUNS ON: one record file on one core set; adds its rows
# and leaves the medians in median.scan.MIB.LENGTH.ON (scan and durable copy
# seconds).
bench_case() {
    local mib=$1 len=$2 n=$3 on=$4 label i scan cat ddsync catsync durable least kib vcs chunks b
    local load_before load_after
    label="$mib MiB"
    [ "$mib" -ge 1024 ] && label="$((mib / 1024)) GiB"
    label="scan $label, $len-byte records, $(cores_label "$on")"
    rm -f scan.* cat.* dd.* ddsync.* catsync.* floor.* before.*
    load_before=$(load_now)
    # The report on these cores is the one on all of them, byte for byte.
    pinned "$on" "$secview" records.dat out.check </dev/null && cmp -s out.check source.txt || {
        echo "scan_vs_cat: the report on $on differs" >&2
        status=1
    }
    rm -f out.check
    local sides=(scan cat ddsync catsync floor)
    [ "${SCAN_BENCH_DD:-0}" = 0 ] || sides+=(dd)
    [ -z "$before" ] || sides=(scan before "${sides[@]:1}")
    for ((i = 0; i < n; i++)); do
        # Odd rounds run the sides in the opposite order, so that none gains
        # from its place in the round (the disk's state after the one before).
        local order=("${sides[@]}") k
        if [ $((i % 2)) = 1 ]; then
            order=()
            for ((k = ${#sides[@]} - 1; k >= 0; k--)); do order+=("${sides[k]}"); done
        fi
        for side in "${order[@]}"; do
            run_side "$side" "$on"
            [ "$side" != scan ] || [ "$rc" = 0 ] ||
                { echo "scan_vs_cat: the scan failed ($rc)" >&2; status=1; return; }
        done
    done
    load_after=$(load_now)
    scan=$(median <scan.times) cat=$(median <cat.times)
    ddsync=$(median <ddsync.times) catsync=$(median <catsync.times) least=$(median <floor.times)
    durable=$(least_of "$ddsync" "$catsync")
    kib=$(largest scan.kib) vcs=$(median <scan.vcs)
    chunks=$(((mib * 4096 + 1023) / 1024))
    echo "$scan $durable" >"median.scan.$mib.$len.$on"
    check "$label, vs the durable copy of its report" "$scan s" \
        "dd+sync $ddsync s, cat+sync $catsync s" "$(ratio "$scan" "$durable")" "<=" \
        "$(durable_goal "$on")"
    table_row "$label, load average (1 min) before / after" "$load_before / $load_after" - - -
    table_row "$label, vs cat of its report (no sync)" "$scan s" "cat $cat s" \
        "($(ratio "$scan" "$cat"))" -
    [ "${SCAN_BENCH_DD:-0}" = 0 ] ||
        table_row "$label, vs dd bs=1M of its report (no sync)" "$scan s" "dd $(median <dd.times) s" \
            "($(ratio "$scan" "$(median <dd.times)"))" -
    table_row "$label, vs the synced copy of its report" "$scan s" "synced copy $least s" \
        "($(ratio "$scan" "$least"))" -
    check "$label, voluntary context switches per chunk" "$vcs in $chunks chunks" - \
        "$(ratio "$vcs" "$chunks")" "<=" 2
    check "$label, peak memory" "$(awk -v k="$kib" 'BEGIN { printf "%.1f MiB", k / 1024 }')" - \
        "$kib" "<" 16384 "$kib KiB"
    [ -n "$before" ] || return 0
    b=$(median <before.times)
    echo "$b" >"median.before.$mib.$len.$on"
    table_row "$label, before: vs the durable copy" "$b s" "durable $durable s" \
        "($(ratio "$b" "$durable"))" -
    table_row "$label, before: voluntary context switches per chunk" \
        "$(median <before.vcs) in $chunks chunks" - "($(ratio "$(median <before.vcs)" "$chunks"))" -
    table_row "$label, before: peak memory" \
        "$(awk -v k="$(largest before.kib)" 'BEGIN { printf "%.1f MiB", k / 1024 }')" - - -
}

# two_vs_one MIB LENGTH: 2 cores are never slower than 1 for the same scan.
two_vs_one() {
    local two=median.scan.$1.$2.0,1 one=median.scan.$1.$2.0 s2 s1 d label
    [ -f "$two" ] && [ -f "$one" ] || return 0
    read -r s2 d <"$two"
    read -r s1 d <"$one"
    label="$1 MiB"
    [ "$1" -ge 1024 ] && label="$(($1 / 1024)) GiB"
    check "scan $label, $2-byte records, 2 cores vs 1 core" "$s2 s" "1 core $s1 s" \
        "$(ratio "$s2" "$s1")" "<=" 1.0
}

sizes=(256)
[ "$large" = 0 ] || sizes+=(2048)
for len in ${SCAN_BENCH_LENGTHS:-1 15 254}; do
    for mib in "${sizes[@]}"; do
        need=$((mib * 18 + 64))
        if [ "$(free_mib)" -lt "$need" ]; then
            table_row "scan $mib MiB, $len-byte records" skipped - "needs $need MiB free, $(free_mib) MiB here" no
            status=1
            continue
        fi
        make_records "$mib" "$len" || { status=1; continue; }
        # cat's source: the report, as the scan on all cores writes it.
        "$secview" records.dat source.txt </dev/null || { status=1; continue; }
        n=$runs
        [ "$mib" -ge 1024 ] && n=$large_runs
        for on in ${SCAN_BENCH_CORES:-all 0,1 0}; do bench_case "$mib" "$len" "$n" "$on"; done
        two_vs_one "$mib" "$len"
        rm -f records.dat source.txt
    done
    [ "$large" = 0 ] && continue
    # Linear: the scan's growth from 256 MiB to 2 GiB against the durable
    # copy's on the same cores.
    for on in ${SCAN_BENCH_CORES:-all 0,1 0}; do
        [ -f "median.scan.256.$len.$on" ] && [ -f "median.scan.2048.$len.$on" ] || continue
        read -r s1 c1 <"median.scan.256.$len.$on"
        read -r s8 c8 <"median.scan.2048.$len.$on"
        grow=$(ratio "$s8" "$s1") cgrow=$(ratio "$c8" "$c1")
        check "scan $len-byte records, $(cores_label "$on"), growth 256 MiB -> 2 GiB vs the durable copy's" \
            "${grow}x" "durable copy ${cgrow}x" "$(ratio "$grow" "$cgrow")" "<=" 1.1
        [ -f "median.before.256.$len.$on" ] && [ -f "median.before.2048.$len.$on" ] || continue
        grow=$(ratio "$(cat "median.before.2048.$len.$on")" "$(cat "median.before.256.$len.$on")")
        table_row "scan $len-byte records, $(cores_label "$on"), before: growth vs the durable copy's" \
            "${grow}x" "durable copy ${cgrow}x" "($(ratio "$grow" "$cgrow"))" -
    done
done
table_end
exit $status
