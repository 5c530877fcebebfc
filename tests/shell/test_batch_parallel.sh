#!/usr/bin/env bash
# Many files, one batch run each: eight files scanned four at a time with
# `xargs -P 4` give the reports that the same files give scanned one by one.
# The files range from a few sectors to several MiB, so that both the
# one-thread and the threaded listing run side by side. Each file's report is
# also the same bytes on one core and on two (taskset).
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/batch_lib.sh" parallel
command -v xargs >/dev/null || { echo "FAIL: xargs is missing"; exit 1; }
source "$here/batch_files.sh"

one_by_one one

# Four at a time.
printf '%s\n' f*.dat | xargs -P 4 -I{} sh -c '"$0" "$1" "${1%.dat}.par" </dev/null 2>/dev/null' \
    "$SECVIEW" {}
rc=$?
# 123: a run ended with a status from 1 to 125, the one-sector file's.
[ "$rc" = 123 ] || fail "xargs ended with $rc, expected 123"

for i in "${!sizes[@]}"; do
    [ -f "f$i.par" ] || { fail "f$i.dat: no report from the parallel run"; continue; }
    cmp -s "f$i.one" "f$i.par" || fail "f$i.dat: the report of the parallel run differs"
done
check_one_by_one

# On one core the writing thread formats alone, on two beside one formatting
# thread: the reports are the bytes of the runs on all cores.
if command -v taskset >/dev/null; then
    for cores in 0 0,1; do
        for i in "${!sizes[@]}"; do
            taskset -c "$cores" "$SECVIEW" "f$i.dat" "f$i.pin" </dev/null 2>/dev/null
            rc=$?
            [ "$rc" = "${statuses[$i]}" ] || fail "f$i.dat on cores $cores: status $rc"
            [ "${statuses[$i]}" != 0 ] || cmp -s "f$i.one" "f$i.pin" ||
                fail "f$i.dat: the report on cores $cores differs from the one on all cores"
        done
    done
else
    fail "taskset is missing (util-linux)"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "PASS"
