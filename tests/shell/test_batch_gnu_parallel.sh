#!/usr/bin/env bash
# The guide's GNU parallel example over the eight files of the batch tests of
# many files: the same reports as the runs one by one, and each run's exit
# status in the job log.
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/batch_lib.sh" gnu-parallel
command -v parallel >/dev/null || { echo "FAIL: GNU parallel is missing (make deps installs it)"; exit 1; }
source "$here/batch_files.sh"
export HOME="$WORK/home" XDG_STATE_HOME="$WORK/state"
mkdir -p "$HOME" "$XDG_STATE_HOME"

one_by_one one
check_one_by_one

mkdir data
for i in "${!sizes[@]}"; do cp "f$i.dat" "data/f$i.bin"; done
PATH="$(dirname "$SECVIEW"):$PATH" parallel -j 4 --joblog scan.log \
    'secview {} {}.rep </dev/null' ::: data/*.bin 2>parallel.err
rc=$?
# parallel's status: how many runs failed, the one-sector file's.
[ "$rc" = 1 ] || fail "parallel ended with $rc, expected 1 ($(cat parallel.err))"

check_job_log scan.log "${!sizes[@]}"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "PASS"
