#!/usr/bin/env bash
# Batch scans of fixed record files that another program wrote, read where
# they stand in the shared test data: every record one line of its bytes.
set -u

: "${SECVIEW_SOURCE:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
DATA="$SECVIEW_SOURCE/../shared/testdata/records"
if [ ! -d "$DATA" ]; then
    echo "SKIP: $DATA is absent (the shared record files are not in this checkout)"
    exit 77
fi
source "$(dirname "${BASH_SOURCE[0]}")/batch_lib.sh" records-outside

# FILE LENGTH RECORDS: the batch report of --records F:LENGTH is xxd's lines of
# LENGTH bytes, RECORDS of them.
check_fixed() {
    local file="$DATA/$1" length=$2 records=$3
    [ -r "$file" ] || { fail "$file is missing from the shared data"; return; }
    timeout 60 "$SECVIEW" --records "F:$length" "$file" out.rep </dev/null 2>err.txt
    local rc=$?
    [ "$rc" = 0 ] || fail "$1: exit status $rc ($(cat err.txt))"
    xxd -p -u -c "$length" "$file" | sed 's/$/\r/' | cmp -s - out.rep ||
        fail "$1: the report is not its records"
    [ "$(wc -l <out.rep)" = "$records" ] || fail "$1: $(wc -l <out.rep) lines, expected $records"
}

check_fixed cobrix/test3_data__TRAN2.AUG31.DATA.dat 45 1000
check_fixed jrecord/DTAR020.bin 27 379
check_fixed jrecord/DTAR020_small.bin 27 20

[ "$failures" = 0 ] || exit 1
echo "PASS"
