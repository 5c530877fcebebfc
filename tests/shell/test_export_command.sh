#!/usr/bin/env bash
# secview --export: the lines of a small copybook's records in CSV and JSON
# (groups, OCCURS, OCCURS DEPENDING ON, REDEFINES, FILLER), the bad fields,
# -o and --errors, and the exit statuses.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/batch_lib.sh" export-command
command -v python3 >/dev/null || { echo "SKIP: no python3 to read the lines"; exit 77; }

cat >rec.cpy <<'CPY'
       01  REC.
           05  ID          PIC X(4).
           05  AMOUNT      PIC S9(3)V99 COMP-3.
           05  ALT REDEFINES AMOUNT PIC X(3).
           05  FILLER      PIC X(1).
           05  N           PIC 9.
           05  ITEM OCCURS 0 TO 3 TIMES DEPENDING ON N.
               10  CODE    PIC X(2).
               10  QTY     PIC 9(2).
           05  PAIR        PIC 9 OCCURS 2.
CPY
# Two records of 23 bytes (EBCDIC): an ID with a comma and a quote, N = 2 and N = 0 with a bad packed sign.
printf 'C16B7FC2 01900C 40 F2 C1C1F0F1 C2C2F0F2 4040F0F0 F1F2
        C5C64040 019000 40 F0 404040404040404040404040 F3F4' | xxd -r -p >rec.bin
[ "$(wc -c <rec.bin)" = 46 ] || fail "the test's file is not two records"

"$SECVIEW" --layout rec.cpy --export jsonl rec.bin >out.jsonl 2>err.txt
rc=$?
[ "$rc" = 1 ] || fail "jsonl: exit status $rc, expected 1 for the bad field"
grep -q "^secview: 1 field of rec.bin did not fit its picture$" err.txt ||
    fail "jsonl: stderr is $(cat err.txt)"
python3 - out.jsonl <<'PY' || fail "jsonl: the lines are not the records"
import json, sys
lines = [json.loads(l) for l in open(sys.argv[1])]
want = [
    {"ID": "A,\"B", "AMOUNT": 19.0, "N": 2,
     "ITEM": [{"CODE": "AA", "QTY": 1}, {"CODE": "BB", "QTY": 2}], "PAIR": [1, 2]},
    {"ID": "EF", "AMOUNT": None, "N": 0, "ITEM": [], "PAIR": [3, 4],
     "errors": {"AMOUNT": "sign nibble 0 is no sign"}},
]
if lines != want:
    sys.exit(f"{lines} != {want}")
PY
grep -q '"AMOUNT":19.00,' out.jsonl || fail "jsonl: 19.00 lost its digits: $(head -1 out.jsonl)"

# CSV: a heading of the flattened names, the missing occurrences empty.
"$SECVIEW" --layout rec.cpy --export csv --keep-blanks rec.bin >out.csv 2>err.txt
[ $? = 1 ] || fail "csv: exit status not 1"
cat >want.csv <<'CSV'
ID,AMOUNT,N,ITEM_1_CODE,ITEM_1_QTY,ITEM_2_CODE,ITEM_2_QTY,ITEM_3_CODE,ITEM_3_QTY,PAIR_1,PAIR_2
"A,""B",19.00,2,AA,1,BB,2,,,1,2
EF  ,,0,,,,,,,3,4
CSV
cmp -s want.csv out.csv || fail "csv: $(diff want.csv out.csv)"

# -o and --errors: written beside and renamed; one line a bad field.
"$SECVIEW" --layout rec.cpy --export csv -o made.csv --errors made.err rec.bin 2>err.txt
[ $? = 1 ] || fail "-o: exit status not 1"
cmp -s <(sed 's/^EF  ,/EF,/' want.csv) made.csv || fail "-o: made.csv is not the export"
printf '2\t27\tAMOUNT\t019000\tsign nibble 0 is no sign\n' | cmp -s - made.err ||
    fail "--errors: $(cat made.err)"
[ -z "$(ls -A | grep '\.part$')" ] || fail "-o left a part file"

# A clean file exits 0; the errors file is then empty.
head -c 23 rec.bin >clean.bin
"$SECVIEW" --layout rec.cpy --export jsonl --errors clean.err clean.bin >/dev/null 2>err.txt
[ $? = 0 ] || fail "clean: exit status not 0 ($(cat err.txt))"
[ -e clean.err ] && [ ! -s clean.err ] || fail "clean: the errors file is not empty"

# Layout, format and usage errors exit 2, leaving no output file.
printf '       01  BAD PIC.\n' >bad.cpy
cases=(
    "--layout bad.cpy --export csv -o x.csv rec.bin"
    "--layout rec.cpy --export xml -o x.csv rec.bin"
    "--layout rec.cpy --layout-float vax --export csv -o x.csv rec.bin"
    "--layout rec.cpy --records F:0 --export csv -o x.csv rec.bin"
    "--layout rec.cpy --records V --export csv -o x.csv rec.bin"
    "--layout rec.cpy --export csv -o x.csv missing.bin"
    "--export csv -o x.csv rec.bin"
)
for c in "${cases[@]}"; do
    # shellcheck disable=SC2086
    SECVIEW_LAYOUT= "$SECVIEW" $c >/dev/null 2>err.txt
    rc=$?
    [ "$rc" = 2 ] || fail "$c: exit status $rc, expected 2"
    [ -s err.txt ] || fail "$c: no message"
    [ ! -e x.csv ] || { fail "$c: left x.csv"; rm -f x.csv; }
done

# SIGTERM while both -o and --errors are written beside their names: neither
# part file is left, and the program ends by the signal. A sparse file of zero
# bytes gives a bad packed field in every record, so both files grow.
truncate -s 1T huge.bin
"$SECVIEW" --layout rec.cpy --export csv -o huge.csv --errors huge.bad huge.bin </dev/null \
    >/dev/null 2>err.txt &
pid=$!
for _ in $(seq 1200); do
    [ -e ".huge.csv.$pid-0.part" ] && [ -e ".huge.bad.$pid-0.part" ] && break
    sleep 0.05
done
[ -e ".huge.csv.$pid-0.part" ] && [ -e ".huge.bad.$pid-0.part" ] ||
    fail "a signal: no two part files while the export ran"
kill -s TERM "$pid"
wait "$pid" 2>/dev/null
rc=$?
[ "$rc" = 143 ] || fail "a signal: exit status $rc, expected 143"
left=$(find . -maxdepth 1 -name '*.part')
[ -z "$left" ] || fail "a signal: left $left behind"
[ ! -e huge.csv ] && [ ! -e huge.bad ] || fail "a signal: an output took its name"
rm -f huge.bin ./.*.part

# A code page maps 00h to U+0000: the text goes on past it, escaped in JSON,
# as it stands in CSV.
printf '       01  T.\n           05  TEXT  PIC X(7).\n' >nul.cpy
printf 'E38900948992 81' | xxd -r -p >nul.bin
"$SECVIEW" --codepage IBM037 --layout nul.cpy --export jsonl nul.bin >nul.jsonl 2>err.txt
printf '{"TEXT":"Ti\\u0000mika"}\n' | cmp -s - nul.jsonl || fail "NUL in JSON: $(cat nul.jsonl err.txt)"
"$SECVIEW" --codepage IBM037 --layout nul.cpy --export csv nul.bin >nul.csv 2>err.txt
printf 'TEXT\nTi\0mika\n' | cmp -s - nul.csv || fail "NUL in CSV: $(od -c nul.csv)"

[ "$failures" = 0 ] || exit 1
echo "PASS"
