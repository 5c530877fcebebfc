#!/usr/bin/env bash
# Runs every benchmark program and script in bench/ against the build given, then
# prints the figures the scripts measured in one table (bench/table.sh).
set -u
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
BENCH_TABLE=$(mktemp /tmp/secview-bench-table.XXXXXX)
export BENCH_TABLE
trap 'rm -f "$BENCH_TABLE"' EXIT
source "$here/table.sh"
status=0
for exe in "$build"/bench/bench_*; do
    [ -x "$exe" ] || continue
    echo "== $(basename "$exe")"
    "$exe" --benchmark_counters_tabular=true || status=1
done
for script in "$here"/*.sh; do
    case $(basename "$script") in run_all.sh | table.sh) continue ;; esac
    echo "== $(basename "$script")"
    bash "$script" "$build" || status=1
done
echo
echo "== the figures beside their peers and goals (from alternating runs)"
table_print
exit $status
