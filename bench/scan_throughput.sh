#!/usr/bin/env bash
# Batch scan throughput: a 256 MiB file whose every record matches, scanned
# headless (secview FILE REPORT </dev/null), against `xxd -p FILE` and a `cat`
# copy of a file as large as the report. Prints the times, both ratios and the
# scan's peak memory, also on a 5 GiB sparse file.
#   bench/scan_throughput.sh BUILD_DIR [MIB [RECORD_LENGTH]]
# Each sector is filled with records of RECORD_LENGTH data bytes (default 15:
# 16 records a sector; 1 gives 128 records, 254 one record a sector).
# Goals: the scan at least 4 times as fast as xxd -p, at most 1.5 times the
# time of the cat copy, peak memory under 16 MiB whatever the file's size.
set -u
build=$(cd "${1:-build}" 2>/dev/null && pwd) || { echo "scan_throughput: no build dir ${1:-build}" >&2; exit 1; }
mib=${2:-256}
reclen=${3:-15}
case $reclen in '' | *[!0-9]*) reclen=0 ;; esac
[ "$reclen" -ge 1 ] && [ "$reclen" -le 254 ] || { echo "scan_throughput: RECORD_LENGTH is 1 to 254" >&2; exit 1; }
secview="$build/secview"
[ -x "$secview" ] || { echo "scan_throughput: $secview is not built" >&2; exit 1; }
for tool in xxd /usr/bin/time truncate; do
    command -v "$tool" >/dev/null || { echo "scan_throughput: $tool is missing" >&2; exit 1; }
done

work=$(mktemp -d /tmp/secview-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

# One sector: as many records of $reclen data bytes as fit in it, then zeros;
# the data bytes vary so the report is not one repeated line. Doubled up to
# the size asked.
per_sector=$((256 / (reclen + 1)))
{
    for ((r = 0; r < per_sector; r++)); do
        printf "\\$(printf %03o "$reclen")"
        for ((k = 0; k < reclen; k++)); do printf "\\$(printf %03o $(((r * 16 + k * 7 + 1) % 256)))"; done
    done
    head -c $((256 - per_sector * (reclen + 1))) /dev/zero
} >sector.bin
[ "$(stat -c %s sector.bin)" = 256 ] || { echo "scan_throughput: bad sector" >&2; exit 1; }
cp sector.bin records.dat
while [ "$(stat -c %s records.dat)" -lt $((mib * 1024 * 1024)) ]; do
    cat records.dat records.dat >twice.dat && mv twice.dat records.dat
done
truncate -s $((mib * 1024 * 1024)) records.dat
rm -f sector.bin
sync                        # the file's pages written back before timing
cat records.dat >/dev/null  # and in the page cache for every contender

runs=${SCAN_BENCH_RUNS:-3}
# timed LABEL CMD...: runs CMD (stdin /dev/null) $runs times, each after the
# cleanup in $before; sets secs to the best time, kib to the largest peak and
# rc to the last exit status.
before=:
timed() {
    local label=$1 i s k
    shift
    secs="" kib=0
    for ((i = 0; i < runs; i++)); do
        eval "$before"
        /usr/bin/time -f '%e %M' -o time.txt "$@" </dev/null
        rc=$?
        # The last line: time puts a line about a failed command before it.
        read -r s k < <(tail -n 1 time.txt)
        if [ -z "$secs" ] || awk -v a="$s" -v b="$secs" 'BEGIN { exit !(a < b) }'; then secs=$s; fi
        [ "$k" -gt "$kib" ] && kib=$k
    done
    printf '%-28s %7.2f s  %8d KiB peak  (exit %d, best of %d)\n' "$label" "$secs" "$kib" "$rc" "$runs"
}

echo "record file: $mib MiB, $per_sector records of $reclen bytes a sector, every record matches"
before='rm -f report.txt'
timed "secview FILE REPORT" "$secview" records.dat report.txt
[ "$rc" = 0 ] || { echo "scan_throughput: the scan failed" >&2; exit 1; }
scan_secs=$secs scan_kib=$kib
report_bytes=$(stat -c %s report.txt)
echo "report: $report_bytes bytes"

before=:
timed "xxd -p FILE > /dev/null" sh -c 'xxd -p records.dat >/dev/null'
xxd_secs=$secs

rm -f records.dat
before='rm -f copy.txt'
timed "cat REPORT > COPY" sh -c 'cat report.txt >copy.txt'
cat_secs=$secs
rm -f copy.txt report.txt

# Memory on a large file: a sparse file of zeros has no records. One run: its
# time is mostly the kernel making zero pages.
runs=1 before='rm -f sparse.rep'
truncate -s 5G sparse.dat
timed "secview 5 GiB sparse file" "$secview" sparse.dat sparse.rep 2>/dev/null
sparse_kib=$kib
rm -f sparse.dat sparse.rep
awk -v s="$scan_secs" -v x="$xxd_secs" -v c="$cat_secs" -v m="$scan_kib" -v p="$sparse_kib" 'BEGIN {
    if (s <= 0) s = 0.01
    if (c <= 0) c = 0.01
    printf "xxd -p time / scan time:  %5.2f  (goal >= 4)\n", x / s
    printf "scan time / cat time:     %5.2f  (goal <= 1.5)\n", s / c
    printf "peak memory: %.1f MiB on %s, %.1f MiB on 5 GiB sparse  (goal < 16 MiB)\n",
        m / 1024, "the record file", p / 1024
}'
