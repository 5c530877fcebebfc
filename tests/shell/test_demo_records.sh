#!/usr/bin/env bash
# The demo's record file fits its copybook exactly, its records are the demo
# file's customers (the names and numbers that the demo file lists in its
# ASCII sectors), and its numbers decode as the generator wrote them.
set -u
: "${SECVIEW_SOURCE:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
: "${SECVIEW_BUILD:=$SECVIEW_SOURCE/build}"
secview=$SECVIEW_BUILD/secview
records=$SECVIEW_BUILD/demo-records.dat
copybook=$SECVIEW_SOURCE/docs/demo-records.cpy
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
[ -f "$records" ] || { echo "FAIL: no $records (the build makes it)"; exit 1; }

table=$("$secview" --layout "$copybook" --layout-table "$records") || fail "--layout-table failed"
grep -qx '2208 bytes = 48 records of 46 bytes' <<<"$table" ||
    fail "the record file does not fit its copybook: $(tail -1 <<<"$table")"

csv=$("$secview" --layout "$copybook" --codepage IBM037 --export csv "$records") ||
    fail "--export csv failed"
[ "$(head -1 <<<"$csv")" = "CUST_NO,CUST_NAME,BALANCE,CREDIT_LIMIT,OPENED,CUST_STATUS" ] ||
    fail "the heading is $(head -1 <<<"$csv")"
# Records 1, 4 and 7: a negative and a positive packed balance, a closed account.
for want in '1001,"ABERNATHY, CLARA",-3000.00,1000,19910101,A' \
    '1004,"DELACROIX, HENRI",5790.21,4000,19940406,C' \
    '1007,"GALLAGHER, NORA",-419.58,7000,19970711,A'; do
    grep -qxF -- "$want" <<<"$csv" || fail "no record $want"
done
# Every customer of the record file is a record of the demo file, "CUST nnnn
# NAME" in EBCDIC, as --find finds it.
n=0
while IFS= read -r line; do
    n=$((n + 1))
    number=${line%%,*} rest=${line#*,\"}
    name=${rest%%\"*}
    "$secview" --find "CUST $number $name" --text "$SECVIEW_BUILD/demo.dat" >/dev/null ||
        fail "customer $number $name is not in the demo file"
done < <(tail -n +2 <<<"$csv")
[ "$n" = 48 ] || fail "$n records exported, not 48"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "PASS: the demo's 48 records fit docs/demo-records.cpy and are the demo file's customers"
