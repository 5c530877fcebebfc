#!/usr/bin/env bash
# secview --compare OTHER FILE without a terminal: the runs of differing bytes,
# checked against a model that groups `cmp -l`'s bytes into runs, on seeded
# random pairs (small, over the edges of the reads and of the threads' shares,
# 1% of the bytes changed, different sizes); the exit statuses; a bad block
# in either file (the read-fault shim): the runs before it, the error, exit 2;
# holes of both passed over in a 40 GiB sparse pair; the jrecord pair named by
# record and field.
set -u

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$HERE/batch_lib.sh" compare
: "${SECVIEW_SOURCE:=$(cd "$HERE/../.." && pwd)}"
command -v python3 >/dev/null || { echo "SKIP: no python3 for the model"; exit 77; }
command -v cmp >/dev/null || { echo "SKIP: no cmp for the model"; exit 77; }
SHIM="$SECVIEW_BUILD/tests/libfail_read_shim.so"
[ -f "$SHIM" ] || { echo "FAIL: $SHIM is not built"; exit 1; }

# width FILE OTHER: the report's offset digits, those of the longer file's
# last sector and two more.
width() {
    python3 -c 'import os,sys; n=max(os.path.getsize(sys.argv[1]),os.path.getsize(sys.argv[2])); s=max(n-1,0)//256; print(max(4,len("%X"%s))+2)' "$1" "$2"
}

# model FILE OTHER [FAULT_AT]: the expected report, in want.txt.
model() {
    cmp -l "$1" "$2" 2>/dev/null | python3 "$HERE/compare_model.py" "$1" "$2" "$(width "$1" "$2")" ${3:+"$3"} >want.txt
}

# --- seeded random pairs against the model -----------------------------------
while read -r what seed size other_size kind want_rc; do
    python3 "$HERE/compare_pairs.py" "$seed" "$size" "$other_size" "$kind" a.bin b.bin
    model a.bin b.bin
    run_batch --compare b.bin a.bin
    expect_rc "$want_rc" "$what"
    cmp -s out.txt want.txt || fail "$what: the report is not the model's: $(diff out.txt want.txt | head -5)"
    [ ! -s err.txt ] || fail "$what: stderr: $(cat err.txt)"
    run_batch --compare b.bin --quiet a.bin
    expect_rc "$want_rc" "$what, --quiet"
    [ ! -s out.txt ] || fail "$what, --quiet: wrote $(head -c 200 out.txt)"
done <<'EOF_TABLE'
small_pair_with_runs 1 1000 1000 runs 1
equal_files 2 70000 70000 same 0
runs_over_reads_and_shares 3 20000000 20000000 runs 1
one_percent_of_the_bytes 4 3000000 3000000 scatter 1
OTHER_longer 5 600000 600512 runs 1
FILE_longer_by_one_byte 6 600001 600000 same 1
empty_against_a_file 7 0 300 same 1
EOF_TABLE
# The report names OTHER as given, and --compare-report writes it to a terminal
# too (here a file).
python3 "$HERE/compare_pairs.py" 5 600 1112 same a.bin b.bin
run_batch --compare-report --compare b.bin a.bin
[ "$(cat out.txt)" = "b.bin is 512 bytes longer" ] || fail "size line: $(cat out.txt)"

# --- trouble: exit 2 ----------------------------------------------------------
run_batch --compare missing.bin a.bin
expect_rc 2 "OTHER missing"
grep -q "cannot open missing.bin" err.txt || fail "OTHER missing: $(cat err.txt)"
run_batch --compare a.bin
expect_rc 2 "no FILE"
run_batch --compare a.bin --layout missing.cbl a.bin
expect_rc 2 "a layout that cannot be read"

# --- a bad block in FILE or in OTHER ------------------------------------------
python3 "$HERE/compare_pairs.py" 8 20000000 20000000 runs a.bin b.bin
for side in FILE OTHER; do
    [ "$side" = FILE ] && bad=a.bin || bad=b.bin
    for at in 9000000 262144 1000; do
        model a.bin b.bin "$at"
        SHIM_FAIL_FILE=$bad SHIM_FAIL_AT=$at SHIM_FAIL_ERRNO=5 LD_PRELOAD=$SHIM \
            run_batch --compare b.bin a.bin
        expect_rc 2 "bad block in $side at $at"
        cmp -s out.txt want.txt ||
            fail "bad block in $side at $at: the runs before it: $(diff out.txt want.txt | head -5)"
        want=$(printf 'secview: error reading %s at offset %06X: Input/output error' "$bad" "$at")
        [ "$(cat err.txt)" = "$want" ] || fail "bad block in $side at $at: stderr [$(cat err.txt)]"
    done
done

# --- a 40 GiB sparse pair: the holes of both are passed over -------------------
truncate -s 40G big_a.bin big_b.bin
if python3 -c 'import os,sys; fd=os.open(sys.argv[1],os.O_RDONLY); os.lseek(fd,0,os.SEEK_DATA)' big_a.bin 2>/dev/null; then
    echo "note: this file system shows no holes; the sparse pair is not compared"
else
    for at in 4096 21474836480 42949672950; do
        printf 'AB' | dd of=big_a.bin bs=1 seek="$at" conv=notrunc 2>/dev/null
        printf 'AC' | dd of=big_b.bin bs=1 seek="$at" conv=notrunc 2>/dev/null
    done
    printf 'Z' | dd of=big_b.bin bs=1 seek=30000000000 conv=notrunc 2>/dev/null
    run_batch --compare big_b.bin big_a.bin
    expect_rc 1 "sparse pair"
    want=$'000001001 1 42 43\n500000001 1 42 43\n6FC23AC00 1 00 5A\n9FFFFFFF7 1 42 43'
    [ "$(cat out.txt)" = "$want" ] || fail "sparse pair: [$(cat out.txt)]"
fi
rm -f big_a.bin big_b.bin

# --- the jrecord pair, by record and field -------------------------------------
DATA="$SECVIEW_SOURCE/../shared/testdata/records/jrecord"
if [ ! -d "$DATA" ]; then
    echo "SKIP (part): $DATA is absent (the shared record files are not in this checkout)"
else
    run_batch --layout "$DATA/DTAR020.cbl" --compare "$DATA/DTAR020_small_error.bin" \
        "$DATA/DTAR020_small.bin"
    expect_rc 1 "jrecord pair"
    want="000096 1 0C 00 record 6 DTAR020-DEPT-NO
0000A1 1 1C 10 record 6 DTAR020-SALE-PRICE
0000CD 11 000000001C00000006999C 4040404040404040404040 record 8 DTAR020-QTY-SOLD,DTAR020-SALE-PRICE
000107 1 1C 10 record 10 DTAR020-QTY-SOLD
00010D 1 9C 90 record 10 DTAR020-SALE-PRICE"
    [ "$(cat out.txt)" = "$want" ] || fail "jrecord pair: [$(cat out.txt)]"
    # Its runs hold the 15 bytes cmp finds.
    total=$(awk '{ n += $2 } END { print n }' out.txt)
    cmp_bytes=$(cmp -l "$DATA/DTAR020_small.bin" "$DATA/DTAR020_small_error.bin" | wc -l)
    [ "$total" = 15 ] && [ "$cmp_bytes" = 15 ] || fail "jrecord pair: $total bytes, cmp $cmp_bytes"
fi

[ "$failures" = 0 ] || exit 1
echo "PASS"
