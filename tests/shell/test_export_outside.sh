#!/usr/bin/env bash
# --export of record files that another program wrote and decoded, read where
# they stand in the shared test data: every value as the other reader gave it.
set -u

: "${SECVIEW_SOURCE:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
DATA="$SECVIEW_SOURCE/../shared/testdata/records"
if [ ! -d "$DATA" ]; then
    echo "SKIP: $DATA is absent (the shared record files are not in this checkout)"
    exit 77
fi
command -v python3 >/dev/null || { echo "SKIP: no python3 to compare the values"; exit 77; }
source "$(dirname "${BASH_SOURCE[0]}")/batch_lib.sh" export-outside

# cobrix test3: JSON lines (its expected file has the first records), compared as values (numbers as exact decimals).
"$SECVIEW" --layout "$DATA/cobrix/test3_copybook.cob" --codepage IBM037 --export jsonl \
    "$DATA/cobrix/test3_data__TRAN2.AUG31.DATA.dat" >test3.jsonl 2>err.txt
rc=$?
[ "$rc" = 0 ] || fail "test3: exit status $rc ($(cat err.txt))"
python3 - "$DATA/cobrix/test3_expected__test3.txt" test3.jsonl <<'PY' || fail "test3: values differ"
import json, sys
from decimal import Decimal
def load(path):
    with open(path, encoding="utf-8") as f:
        return [json.loads(l, parse_float=Decimal, parse_int=Decimal) for l in f if l.strip()]
expected, got = load(sys.argv[1]), load(sys.argv[2])
# The expected file holds the first records of the file's 1000.
if len(got) != 1000 or len(expected) < 50:
    sys.exit(f"{len(got)} records, expected 1000; {len(expected)} expected ones")
for n, (e, g) in enumerate(zip(expected, got), 1):
    if e != g:
        sys.exit(f"record {n}: {g} != {e}")
PY

# cobrix test1: REDEFINES and OCCURS DEPENDING ON. The expected file writes
# every definition of a REDEFINES; the export writes the first only, so the
# redefining fields are dropped from the expected records before comparing.
"$SECVIEW" --layout "$DATA/cobrix/test1_copybook.cob" --codepage IBM037 --export jsonl \
    "$DATA/cobrix/test1_data__example.bin" >test1.jsonl 2>err.txt
rc=$?
[ "$rc" = 0 ] || fail "test1: exit status $rc ($(cat err.txt))"
python3 - "$DATA/cobrix/test1_expected__test1.txt" test1.jsonl <<'PY' || fail "test1: values differ"
import json, sys
from decimal import Decimal
def load(path):
    with open(path, encoding="utf-8") as f:
        return [json.loads(l, parse_float=Decimal, parse_int=Decimal) for l in f if l.strip()]
def drop(v):
    if isinstance(v, dict):
        return {k: drop(x) for k, x in v.items() if k not in ("COMPANY_ID_STR", "ACCOUNT_TYPE_X")}
    if isinstance(v, list):
        return [drop(x) for x in v]
    return v
expected, got = [drop(r) for r in load(sys.argv[1])], load(sys.argv[2])
if len(expected) != len(got):
    sys.exit(f"{len(got)} records, expected {len(expected)}")
for n, (e, g) in enumerate(zip(expected, got), 1):
    if e != g:
        sys.exit(f"record {n}: {g} != {e}")
if not any(len(r["METADATA"]["ACCOUNT"]["ACCOUNT_DETAIL"]) != 1 for r in got):
    print("note: every record of test1 has one account")
PY

# cobrix test6: every numeric kind, its COMP-1 and COMP-2 IEEE big-endian.
# The expected file reads the edited pictures (EX_NUM_*, and S9(3).99 and the
# like, NUM_STR_EDEC*) as numbers; the export gives them as their text, so
# those are left out of the comparison.
"$SECVIEW" --layout "$DATA/cobrix/test6_copybook.cob" --layout-float ieee --codepage IBM037 \
    --export jsonl "$DATA/cobrix/test6_data__INTEGR.TYPES.NOV28.DATA.dat" >test6.jsonl 2>err.txt
rc=$?
[ "$rc" = 0 ] || fail "test6: exit status $rc ($(cat err.txt))"
python3 - "$DATA/cobrix/test6_expected__test6.txt" test6.jsonl <<'PY' || fail "test6: values differ"
import json, sys
from decimal import Decimal
def load(path):
    with open(path, encoding="utf-8") as f:
        return [json.loads(l, parse_float=Decimal, parse_int=Decimal) for l in f if l.strip()]
edited = lambda k: k.startswith("EX_NUM_") or k.startswith("NUM_STR_EDEC")
expected, got = load(sys.argv[1]), load(sys.argv[2])
if len(expected) != len(got):
    sys.exit(f"{len(got)} records, expected {len(expected)}")
compared = 0
for n, (e, g) in enumerate(zip(expected, got), 1):
    for k, v in e.items():
        if edited(k):
            continue
        compared += 1
        if g.get(k, "missing") != v:
            sys.exit(f"record {n}: {k} is {g.get(k, 'missing')}, expected {v}")
if compared < 1000:
    sys.exit(f"only {compared} values compared")
PY

# jrecord DTAR020: CSV against its tab-separated expected file, column by
# column (the headings there drop the names' prefix).
"$SECVIEW" --layout "$DATA/jrecord/DTAR020.cbl" --codepage IBM037 --export csv \
    "$DATA/jrecord/DTAR020.bin" >dtar020.csv 2>err.txt
rc=$?
[ "$rc" = 0 ] || fail "DTAR020: exit status $rc ($(cat err.txt))"
python3 - "$DATA/jrecord/DTAR020.csv" dtar020.csv <<'PY' || fail "DTAR020: values differ"
import csv, sys
from decimal import Decimal
with open(sys.argv[1], newline="") as f:
    expected = list(csv.reader(f, delimiter="\t"))
with open(sys.argv[2], newline="") as f:
    got = list(csv.reader(f))
heads = [h.split("DTAR020_")[-1] for h in got[0]]
if heads != expected[0]:
    sys.exit(f"heading {heads} != {expected[0]}")
if len(got) != len(expected):
    sys.exit(f"{len(got) - 1} records, expected {len(expected) - 1}")
def same(a, b):
    try:
        return Decimal(a) == Decimal(b) and ("." in a) == ("." in b)
    except Exception:
        return a == b
for n, (e, g) in enumerate(zip(expected[1:], got[1:]), 1):
    if len(e) != len(g) or not all(same(x, y) for x, y in zip(g, e)):
        sys.exit(f"record {n}: {g} != {e}")
PY

# DTAR020_small_error against DTAR020_small: exactly the fields whose bytes
# differ are flagged.
"$SECVIEW" --layout "$DATA/jrecord/DTAR020.cbl" --export csv --errors small.err -o small.csv \
    "$DATA/jrecord/DTAR020_small_error.bin" 2>err.txt
rc=$?
[ "$rc" = 1 ] || fail "DTAR020_small_error: exit status $rc, expected 1"
grep -q "fields of .* did not fit" err.txt || fail "DTAR020_small_error: no count on stderr"
python3 - "$DATA/jrecord/DTAR020_small.bin" "$DATA/jrecord/DTAR020_small_error.bin" small.err <<'PY' ||
import sys
good, bad = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read()
fields = [(0, 8), (8, 2), (10, 4), (14, 2), (16, 5), (21, 6)]
differ = set()
for r in range(len(good) // 27):
    for off, n in fields:
        a = r * 27 + off
        if good[a:a + n] != bad[a:a + n]:
            differ.add((r + 1, a))
flagged = set()
for line in open(sys.argv[3]):
    rec, off, name, hexes, reason = line.rstrip("\n").split("\t")
    flagged.add((int(rec), int(off)))
    if bytes.fromhex(hexes) != bad[int(off):int(off) + len(hexes) // 2] or not reason:
        sys.exit(f"line {line!r}: wrong bytes or no reason")
if flagged != differ:
    sys.exit(f"flagged {sorted(flagged)} but the bytes differ at {sorted(differ)}")
PY
    fail "DTAR020_small_error: the flagged fields are not the changed ones"

[ "$failures" = 0 ] || exit 1
echo "PASS"
