#!/usr/bin/env bash
# One file's export split into uneven parts by --first-record and --count,
# run side by side by GNU parallel, and put together in order: byte for byte
# the export of the whole file, its CSV heading once, and the lists of bad
# fields (--errors) likewise. Fixed records and V records both.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/batch_lib.sh" export-split
command -v parallel >/dev/null || { echo "FAIL: GNU parallel is missing (make deps installs it)"; exit 1; }
command -v python3 >/dev/null || { echo "FAIL: python3 is missing (make deps installs it)"; exit 1; }

cat >rec.cpy <<'CPY'
       01  REC.
           05  NAME        PIC X(6).
           05  AMOUNT      PIC S9(5)V99 COMP-3.
           05  QTY         PIC S9(3).
CPY
# 5000 records of 13 bytes from seeded bytes: EBCDIC letters, a packed
# amount (every 37th with a bad sign), a zoned count.
python3 - <<'PY'
import random
rng = random.Random(13)
fixed = bytearray()
v = bytearray()
for i in range(5000):
    r = bytes(0xC1 + rng.randrange(9) for _ in range(6))
    digits = [rng.randrange(10) for _ in range(7)]
    sign = 0x7 if i % 37 == 0 else rng.choice([0xC, 0xD])
    r += bytes([digits[0] << 4 | digits[1], digits[2] << 4 | digits[3],
                digits[4] << 4 | digits[5], digits[6] << 4 | sign])
    r += bytes([0xF0 + rng.randrange(10), 0xF0 + rng.randrange(10), 0xC0 + rng.randrange(10)])
    fixed += r
    v += (len(r) + 4).to_bytes(2, "big") + b"\0\0" + r
open("rec.bin", "wb").write(fixed)
open("rec.v", "wb").write(v)
PY

# Part boundaries (first records from 1), uneven, the last part to the end.
printf '%s\n' "1 1" "2 999" "1001 1" "1002 2500" "3502 1498" "5000 1" "5001 100" >parts.txt

for kind in "csv F rec.bin" "jsonl V rec.v"; do
    set -- $kind
    format=$1 records=$2 file=$3
    "$SECVIEW" --layout rec.cpy --records "$records" --export "$format" --errors whole.err \
        "$file" >whole.out 2>err.txt
    [ $? = 1 ] || fail "$format: the whole run's exit status is not 1 ($(cat err.txt))"
    rm -f part.*
    parallel -j 4 --colsep ' ' \
        "'$SECVIEW' --layout rec.cpy --records $records --export $format --first-record {1} \
         --count {2} --errors part.{#}.err -o part.{#}.out $file 2>part.{#}.msg; \
         case \$? in 0|1) ;; *) exit 9 ;; esac" <parts.txt ||
        fail "$format: a part failed: $(cat part.*.msg)"
    : >joined.out
    : >joined.err
    for i in $(seq 1 "$(wc -l <parts.txt)"); do
        cat "part.$i.out" >>joined.out
        cat "part.$i.err" >>joined.err
    done
    cmp whole.out joined.out || fail "$format: the parts put together are not the whole export"
    cmp whole.err joined.err || fail "$format: the parts' --errors put together are not the whole one's"
    [ "$format" = csv ] && [ "$(grep -c '^NAME,' joined.out)" != 1 ] &&
        fail "csv: the heading is not once in the parts"
    [ "$(wc -l <whole.err)" = 136 ] || fail "$format: $(wc -l <whole.err) bad fields, expected 136"
done

# Without --export the range has nothing to choose from: refused.
for option in --first-record --count; do
    check_refused "$option without --export" "$SECVIEW" "$option" 2 rec.bin rec.rep
    [ -e rec.rep ] && fail "$option without --export: a report was written"
done

[ "$failures" = 0 ] && echo PASS
exit $((failures > 0))
