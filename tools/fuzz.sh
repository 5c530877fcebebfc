#!/usr/bin/env bash
# Fuzzes every libFuzzer target for FUZZ_SECONDS seconds each, with a fresh random
# seed, starting from the checked-in corpus. Outside the test gate: a run finds
# what it finds. Failing inputs are saved under BUILD/fuzz/failed/NAME/; copy one
# into tests/fuzz/corpus/NAME/ so that `make test` replays it from then on.
#
#   tools/fuzz.sh BUILD [SECONDS]
set -u
build=${1:?usage: tools/fuzz.sh BUILD [SECONDS]}
seconds=${2:-300}
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
status=0
shopt -s nullglob
targets=("$build"/tests/fuzz_*)
[ ${#targets[@]} -gt 0 ] || { echo "fuzz: no fuzz targets in $build/tests"; exit 2; }
for target in "${targets[@]}"; do
    [ -x "$target" ] || continue
    name=${target##*/fuzz_}
    corpus="$source_dir/tests/fuzz/corpus/$name"
    work="$build/fuzz/work/$name"
    failed="$build/fuzz/failed/$name"
    mkdir -p "$work" "$failed"
    # New inputs go to a scratch folder; the checked-in corpus is only read.
    echo "fuzz: $name for $seconds s (corpus $corpus)"
    "$target" "$work" "$corpus" -max_total_time="$seconds" -rss_limit_mb=1024 \
        -artifact_prefix="$failed/" -print_final_stats=1 >"$build/fuzz/$name.log" 2>&1
    rc=$?
    tail -n 3 "$build/fuzz/$name.log" | sed 's/^/    /'
    found=("$failed"/*)
    if [ "$rc" -ne 0 ] || [ ${#found[@]} -gt 0 ]; then
        status=1
        echo "fuzz: $name FAILED (exit $rc); log $build/fuzz/$name.log"
        for f in "${found[@]}"; do
            echo "    failing input: $f"
            echo "    keep it:  cp '$f' tests/fuzz/corpus/$name/"
        done
    fi
done
exit "$status"
