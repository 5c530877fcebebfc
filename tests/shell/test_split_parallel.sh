#!/usr/bin/env bash
# One file split into uneven parts, run side by side with GNU parallel and
# joined in order: the batch scan (--first, --last) of records packed into
# sectors and of V records that run across the parts' edges, and the search
# (--from, --to) with matches across them, each the whole run to the byte.
# Then the guide's examples as they stand, and the refused ranges.
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/batch_lib.sh" split-parallel
command -v parallel >/dev/null || { echo "FAIL: GNU parallel is missing (make deps installs it)"; exit 1; }
source "$here/split_files.sh"
read -r -a cuts <cuts.txt

run_batch packed.dat whole.rep
expect_rc 0 "the whole packed file"
run_batch --records V v.dat v.rep
expect_rc 0 "the whole V file"
"$SECVIEW" --find 'C1 C2 C3' packed.dat >whole.found </dev/null || fail "the whole search: $?"
[ "$(wc -l <whole.found)" -ge "$((2 * ${#cuts[@]}))" ] || fail "the planted matches are not all found"

# parts FIRST LAST: "i first last" for each part, the cuts between FIRST and LAST.
parts() {
    local from=$1 i=0 c
    for c in "${cuts[@]}"; do
        echo "$i $from $((c - 1))"
        from=$c i=$((i + 1))
    done
    echo "$i $from $2"
}
last=$((($(stat -c %s packed.dat) - 1) / 256))
vlast=$((($(stat -c %s v.dat) - 1) / 256))
n=$((${#cuts[@]} + 1))
joined() { for ((i = 0; i < n; i++)); do cat "$1.$i.rep"; done; }

# The packed file's parts with their sectors in hex (0x), as the dialog shows them.
parts 1 "$last" | awk '{ printf "%d 0x%X 0x%x\n", $1, $2, $3 }' |
    parallel -j "$n" --colsep ' ' --joblog packed.log \
    "$SECVIEW" --first {2} --last {3} packed.dat packed.{1}.rep '</dev/null' 2>parallel.err ||
    fail "the packed parts: parallel ended with $? ($(cat parallel.err))"
joined packed | cmp -s - whole.rep || fail "the packed parts joined are not the whole report"
[ -s packed.2.rep ] || fail "the one-sector part listed nothing"

parts 0 "$vlast" | parallel -j "$n" --colsep ' ' \
    "$SECVIEW" --records V --first {2} --last {3} v.dat v.{1}.rep '</dev/null' 2>parallel.err ||
    fail "the V parts: parallel ended with $? ($(cat parallel.err))"
joined v | cmp -s - v.rep || fail "the V parts joined are not the whole report"
# The record across each cut is listed in the part where it starts, as the
# last line there, and in no other part.
python3 - v.dat "$n" "${cuts[@]}" <<'PY' || fail "a V record across a cut is not where it starts"
import sys
data = open(sys.argv[1], "rb").read()
n = int(sys.argv[2])
cuts = [int(c) for c in sys.argv[3:]]
parts = [open("v.%d.rep" % i, "rb").read().split(b"\r\n") for i in range(n)]
pos = 0
for cut in cuts:
    while True:
        length = int.from_bytes(data[pos:pos + 2], "big")
        if pos < cut * 256 < pos + length:
            break
        pos += length
    line = data[pos + 4:pos + length].hex().upper().encode()
    home = sum(1 for c in cuts if c * 256 <= pos)
    if parts[home][-2] != line:
        sys.exit("the record across sector %d is not the last of part %d" % (cut, home))
    if any(line in p for i, p in enumerate(parts) if i != home):
        sys.exit("the record across sector %d is in another part too" % cut)
PY

# The search by offsets: cuts inside the planted matches, and at the file's end.
size=$(stat -c %s packed.dat)
offsets=(0)
for c in "${cuts[@]}"; do offsets+=($((c * 256 - 1))); done
offsets+=("$size")
for ((i = 0; i + 1 < ${#offsets[@]}; i++)); do echo "${offsets[i]} $((offsets[i + 1]))"; done |
    parallel -k --colsep ' ' "$SECVIEW" --find "'C1 C2 C3'" --from {1} --to {2} packed.dat \
        '</dev/null' >parts.found 2>parallel.err
cmp -s parts.found whole.found || fail "the search's parts joined are not the whole search"
"$SECVIEW" --find 'C1 C2 C3' --from "$(printf '0x%x' $((cuts[0] * 256 - 2)))" --to $((cuts[0] * 256 - 1)) packed.dat \
    >one.found </dev/null
[ "$(cat one.found)" = "$(printf '%06X' $((cuts[0] * 256 - 2)))" ] ||
    fail "a match across --to is not found whole in its part: $(cat one.found)"

# The guide's examples as they stand, on this file.
if guide_example 'f=image.bin n=8' >/dev/null; then
    sed 's/^f=image.bin /f=packed.dat /' example.txt >scan-example.sh
    PATH="$(dirname "$SECVIEW"):$PATH" bash scan-example.sh 2>example.err ||
        fail "the guide's parallel example: $? ($(cat example.err))"
    cmp -s packed.dat.rep whole.rep || fail "the guide's parallel example is not the whole report"
    [ "$(awk 'NR > 1 && $7 == 0' scan.log | wc -l)" = 8 ] || fail "the job log has not 8 good runs"
fi
if guide_example 'f=image.bin n=8 size=' >/dev/null; then
    sed 's/image.bin/packed.dat/g' example.txt >find-example.sh
    PATH="$(dirname "$SECVIEW"):$PATH" bash find-example.sh 2>example.err
    cmp -s packed.dat.found whole.found || fail "the guide's search example is not the whole search"
fi

# Ranges refused before anything is written, and a first sector past the end.
check_refused "--last before --first" "$SECVIEW" --first 9 --last 8 packed.dat bad.rep
check_refused "--last before the first sector" "$SECVIEW" --last 0 packed.dat bad.rep
check_refused "--first not a number" "$SECVIEW" --first 12x packed.dat bad.rep
check_refused "--first without REPORT" "$SECVIEW" --first 3 packed.dat
check_refused "--from without --find" "$SECVIEW" --from 3 packed.dat bad.rep
check_refused "--to before --from" "$SECVIEW" --find C1 --from 9 --to 8 packed.dat
check_refused "--first with --find" "$SECVIEW" --find C1 --first 8 packed.dat
[ ! -e bad.rep ] || fail "a refused range wrote its report"
run_batch --first $((last + 1)) packed.dat past.rep
expect_rc 1 "--first past the last sector"
grep -q "Error Reading File 0000" err.txt || fail "--first past the end: $(cat err.txt)"
run_batch --records V --first $((vlast + 1)) v.dat vpast.rep
expect_rc 0 "--first past the last sector with --records"
[ -e vpast.rep ] && [ ! -s vpast.rep ] || fail "--first past the end with --records listed something"
run_batch --first "$last" --last $((last + 100)) packed.dat end.rep
expect_rc 0 "--last past the last sector"
tail -c "$(stat -c %s end.rep)" whole.rep | cmp -s - end.rep || fail "--last past the end is not the last sector"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "PASS"
