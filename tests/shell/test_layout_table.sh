#!/usr/bin/env bash
# secview --layout COPYBOOK --layout-table [FILE] against record files and
# layouts that others wrote (../shared/testdata/records, read in place): every
# field of test6 starts, ends and is as long as that project's own layout file
# says, the other copybooks give the records their data files hold, and a FILE
# with bytes left over says how many. Also the command line's errors: one line
# on stderr naming the copybook, line and column, and exit status 2.
set -u

source "$(dirname "${BASH_SOURCE[0]}")/batch_lib.sh" layout
: "${SECVIEW_SOURCE:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
records=$SECVIEW_SOURCE/../shared/testdata/records
if [ ! -d "$records" ]; then
    echo "SKIP: no record files at $records (a fresh clone has none)"
    exit 77
fi
cobrix=$records/cobrix jrecord=$records/jrecord

# test6: name, start, end and length of every field (names with '_' for '-'
# as the expected file writes them).
"$SECVIEW" --layout "$cobrix/test6_copybook.cob" --layout-table >table.txt 2>err.txt ||
    fail "test6: exit status $?: $(cat err.txt)"
awk 'NR > 1 { gsub("-", "_", $2); print $2, $3, $4, $5 }' table.txt >ours.txt
awk 'NR > 2 && NF >= 6 { print $2, $(NF - 2), $(NF - 1), $NF }' \
    "$cobrix/test6_expected__test6_layout.txt" >expected.txt
[ "$(wc -l <expected.txt)" -gt 190 ] || fail "test6: expected layout not read"
diff expected.txt ours.txt >diff.txt || fail "test6 layout differs: $(head -20 diff.txt)"

# Each copybook against the size of its data: whole records, nothing left.
check_count() {
    local copybook=$1 data=$2 expected=$3
    "$SECVIEW" --layout "$copybook" --layout-table "$data" >table.txt 2>err.txt ||
        fail "$copybook: exit status $?: $(cat err.txt)"
    [ "$(tail -n 1 table.txt)" = "$expected" ] ||
        fail "$copybook: last line '$(tail -n 1 table.txt)', expected '$expected'"
}
check_count "$jrecord/DTAR020.cbl" "$jrecord/DTAR020.bin" "10233 bytes = 379 records of 27 bytes"
check_count "$jrecord/DTAR020.cbl" "$jrecord/DTAR020_small.bin" "540 bytes = 20 records of 27 bytes"
check_count "$cobrix/test3_copybook.cob" "$cobrix/test3_data__TRAN2.AUG31.DATA.dat" \
    "45000 bytes = 1000 records of 45 bytes"
check_count "$cobrix/test6_copybook.cob" "$cobrix/test6_data__INTEGR.TYPES.NOV28.DATA.dat" \
    "149300 bytes = 100 records of 1493 bytes"
check_count "$cobrix/test1_copybook.cob" "$cobrix/test1_data__example.bin" \
    "22020 bytes = 10 records of 2202 bytes"

# test1: REDEFINES and OCCURS ... DEPENDING ON marked, offsets of the first
# occurrence.
"$SECVIEW" --layout "$cobrix/test1_copybook.cob" --layout-table >table.txt 2>&1
grep -Eq '^ +10  COMPANY-ID-STR +13 +15 +3  X\(3\) REDEFINES COMPANY-ID-NUM$' table.txt ||
    fail "test1: COMPANY-ID-STR: $(grep COMPANY-ID-STR table.txt)"
grep -Eq '^ +12  ACCOUNT-DETAIL +43 +69 +27  group OCCURS 0 TO 80 DEPENDING ON NUMBER-OF-ACCTS$' \
    table.txt || fail "test1: ACCOUNT-DETAIL: $(grep ACCOUNT-DETAIL table.txt)"
grep -Eq '^ +10  ACCOUNT +43 +2202 +2160  group$' table.txt ||
    fail "test1: ACCOUNT: $(grep ' ACCOUNT ' table.txt)"

# Bytes left over, and SECVIEW_LAYOUT in place of --layout.
head -c 100 "$jrecord/DTAR020.bin" >short.bin
SECVIEW_LAYOUT="$jrecord/DTAR020.cbl" "$SECVIEW" --layout-table short.bin >table.txt 2>err.txt ||
    fail "SECVIEW_LAYOUT: exit status $?: $(cat err.txt)"
[ "$(tail -n 1 table.txt)" = "100 bytes = 3 records of 27 bytes and 19 bytes left over" ] ||
    fail "left over: $(tail -n 1 table.txt)"

# --layout-record picks a record type of several.
cat >two.cpy <<'COPY'
       01  HEADER-REC.
           05  REC-TYPE      PIC X.
           05  RUN-DATE      PIC 9(8).
       01  DETAIL-REC.
           05  REC-TYPE      PIC X.
           05  AMOUNT        PIC S9(7)V99 COMP-3.
COPY
"$SECVIEW" --layout two.cpy --layout-record detail-rec --layout-table >table.txt 2>&1 ||
    fail "--layout-record: $(cat table.txt)"
grep -Eq '^01  DETAIL-REC +1 +6 +6  group$' table.txt || fail "--layout-record: $(cat table.txt)"
"$SECVIEW" --layout two.cpy --layout-table >table.txt 2>&1
grep -Eq '^01  HEADER-REC +1 +9 +9  group$' table.txt || fail "first record: $(cat table.txt)"

# Errors: one line on stderr with the copybook, line and column; exit 2.
printf '       01  R.\n           05  A  PIC X(3).\n           05  B  PIC Q.\n' >bad.cpy
check_refused "bad picture" "$SECVIEW" --layout bad.cpy --layout-table
grep -q 'bad.cpy:3:23: expected picture symbols' err.txt || fail "bad picture: $(cat err.txt)"
check_refused "missing copybook" "$SECVIEW" --layout missing.cpy --layout-table
grep -q 'missing.cpy: cannot open it' err.txt || fail "missing: $(cat err.txt)"
env -u SECVIEW_LAYOUT "$SECVIEW" --layout-table >out.txt 2>err.txt
rc=$?
[ "$rc" = 2 ] || fail "no layout: exit status $rc"
grep -q 'needs --layout COPYBOOK' err.txt || fail "no layout: $(cat err.txt)"
check_refused "unknown record" "$SECVIEW" --layout two.cpy --layout-record NONE --layout-table
grep -q 'no record NONE; its records: HEADER-REC DETAIL-REC' err.txt || fail "record: $(cat err.txt)"
printf '       01  R.\n           05  A  PIC X.\n       COPY OTHER.\n' >copy.cpy
check_refused "COPY" "$SECVIEW" --layout copy.cpy --layout-table
grep -q 'copy.cpy:3:8: COPY is not read' err.txt || fail "COPY: $(cat err.txt)"
# The browser and batch mode refuse a copybook they cannot read, too.
check_refused "batch with a bad layout" "$SECVIEW" --layout bad.cpy short.bin report.txt
[ ! -e report.txt ] || fail "batch with a bad layout wrote a report"

[ "$failures" = 0 ] || exit 1
echo "PASS: layout table"
