#!/usr/bin/env bash
# Batch scan with a record format against the scan without one, on the same
# file: MIB MiB (default 256) of 80-byte records of seeded random bytes, in
# the page cache. Rounds alternate (plain, F:80, V, then the other way round);
# each time is the median of its rounds. The V case scans a file of the same
# records, each after its 4-byte descriptor. The plain scan walks the
# sectors' length bytes, so its report differs; the bytes each writes are
# given beside its time. Runs on all cores and on `taskset -c 0`.
#   bench/records_scan.sh BUILD_DIR [MIB]
# RECORDS_BENCH_RUNS (default 5) sets the rounds.
set -u
source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/table.sh"
build=$(cd "${1:-build}" 2>/dev/null && pwd) || { echo "records_scan: no build dir ${1:-build}" >&2; exit 1; }
mib=${2:-256}
runs=${RECORDS_BENCH_RUNS:-5}
secview="$build/secview"
[ -x "$secview" ] || { echo "records_scan: $secview is not built" >&2; exit 1; }
command -v taskset >/dev/null || { echo "records_scan: taskset is missing" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/secview-records-bench.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

records=$((mib * 1024 * 1024 / 80))
python3 - "$records" <<'PY'
import random, sys
n = int(sys.argv[1])
rng = random.Random(80)
block = bytes(rng.randrange(256) for _ in range(80 * 4096))
with open("fixed.dat", "wb") as f, open("v.dat", "wb") as v:
    rdw = (84).to_bytes(2, "big") + b"\0\0"
    vblock = b"".join(rdw + block[i:i + 80] for i in range(0, len(block), 80))
    for k in range(n // 4096):
        f.write(block)
        v.write(vblock)
PY

# run NAME CORES ARGS...: one timed run; its time goes to NAME.CORES.times and
# its report's size to NAME.bytes.
run() {
    local name=$1 on=$2 start end
    shift 2
    rm -f out.rep
    cat fixed.dat v.dat >/dev/null
    start=$EPOCHREALTIME
    if [ "$on" = all ]; then "$secview" "$@" out.rep </dev/null; else taskset -c "$on" "$secview" "$@" out.rep </dev/null; fi
    end=$EPOCHREALTIME
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", b - a }' >>"$name.$on.times"
    stat -c %s out.rep >"$name.bytes"
    rm -f out.rep
}

for on in all 0; do
    load_before=$(cut -d ' ' -f 1 /proc/loadavg)
    for ((r = 0; r < runs; r++)); do
        if ((r % 2 == 0)); then
            run plain "$on" fixed.dat; run fixed "$on" --records F:80 fixed.dat; run v "$on" --records V v.dat
        else
            run v "$on" --records V v.dat; run fixed "$on" --records F:80 fixed.dat; run plain "$on" fixed.dat
        fi
    done
    plain=$(median <"plain.$on.times")
    for name in fixed v; do
        t=$(median <"$name.$on.times")
        label="batch scan --records $([ $name = fixed ] && echo F:80 || echo V), $mib MiB, cores $on"
        table_row "$label" "${t} s ($(($(cat $name.bytes) >> 20)) MiB out)" \
            "plain scan ${plain} s ($(($(cat plain.bytes) >> 20)) MiB out)" "-" "-"
    done
    table_row "batch scan --records, $mib MiB, cores $on, load average (1 min) before / after" \
        "$load_before / $(cut -d ' ' -f 1 /proc/loadavg)" - - -
done
table_end
