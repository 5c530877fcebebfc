#!/usr/bin/env bash
# Runs every benchmark program and script in bench/ against the build given.
set -u
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
status=0
for exe in "$build"/bench/bench_*; do
    [ -x "$exe" ] || continue
    echo "== $(basename "$exe")"
    "$exe" --benchmark_counters_tabular=true || status=1
done
for script in "$here"/*.sh; do
    [ "$(basename "$script")" = run_all.sh ] && continue
    echo "== $(basename "$script")"
    bash "$script" "$build" || status=1
done
exit $status
