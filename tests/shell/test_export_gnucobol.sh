#!/usr/bin/env bash
# secview --export against GnuCOBOL: binary fields that a COBOL program wrote
# big-endian (as on the mainframe, GnuCOBOL's default) and little-endian
# (-fbinary-byteorder=native on a PC) give the same values, the latter with
# --layout-binary little or SECVIEW_LAYOUT_BINARY=little (GnuCOBOL writes
# COMP-5 in the machine's order whatever the option, so that column is
# checked in the little-endian file only); and a COBOL program
# that reads DTAR020.bin through its copybook and writes CSV writes what
# secview --export csv writes, byte for byte; and so for test6-like records
# (the fields of the shared test6 records that GnuCOBOL reads, with the
# COBOL program that the export benchmark makes for them).
set -u

if ! command -v cobc >/dev/null 2>&1; then
    echo "SKIP: cobc (GnuCOBOL, Debian's gnucobol3) is not installed"
    exit 77
fi
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/batch_lib.sh" export-gnucobol

cat >bin.cpy <<'COPY'
       01  BIN-REC.
           05  B-HALF        PIC S9(4) COMP.
           05  B-WORD        PIC 9(9) BINARY.
           05  B-DOUBLE      PIC S9(18) COMP-4.
           05  B-CENTS       PIC S9(7)V99 COMP.
           05  B-NATIVE      PIC 9(5) COMP-5.
COPY
# Record I (1 to 40): I * 7 - 140, I * 99999, -(I * 12345678901), I * 1234 -
# 30000 hundredths, I * 1000 + 535.
cat >writer.cob <<'COBOL'
       IDENTIFICATION DIVISION.
       PROGRAM-ID. WRITER.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT OUT-FILE ASSIGN TO "bin.dat"
               ORGANIZATION IS SEQUENTIAL.
       DATA DIVISION.
       FILE SECTION.
       FD OUT-FILE.
       COPY "bin.cpy".
       WORKING-STORAGE SECTION.
       01 I PIC 9(4).
       PROCEDURE DIVISION.
           OPEN OUTPUT OUT-FILE
           PERFORM VARYING I FROM 1 BY 1 UNTIL I > 40
               COMPUTE B-HALF = I * 7 - 140
               COMPUTE B-WORD = I * 99999
               COMPUTE B-DOUBLE = 0 - I * 12345678901
               COMPUTE B-CENTS = (I * 1234 - 30000) / 100
               COMPUTE B-NATIVE = I * 1000 + 535
               WRITE BIN-REC
           END-PERFORM
           CLOSE OUT-FILE
           STOP RUN.
COBOL
{
    echo "B_HALF,B_WORD,B_DOUBLE,B_CENTS,B_NATIVE"
    for i in $(seq 1 40); do
        c=$((i * 1234 - 30000))
        s=""; [ $c -lt 0 ] && { s=-; c=$((-c)); }
        printf '%d,%d,%d,%s%d.%02d,%d\n' $((i * 7 - 140)) $((i * 99999)) $((-i * 12345678901)) \
            "$s" $((c / 100)) $((c % 100)) $((i * 1000 + 535))
    done
} >want.csv

for order in big-endian native; do
    mkdir -p "$order"
    (cd "$order" && cp ../bin.cpy . && cobc -x -fbinary-size=2-4-8 -fbinary-byteorder=$order \
        -o writer ../writer.cob 2>cobc.txt && ./writer) ||
        { fail "$order: the COBOL writer failed: $(cat "$order/cobc.txt")"; continue; }
done
[ "$(wc -c <big-endian/bin.dat)" = 880 ] || fail "the writer's file is not 40 records of 22 bytes"
cmp -s big-endian/bin.dat native/bin.dat && fail "both writers wrote the same bytes: no little-endian file"

# check COLUMNS WHAT COMMAND...: the run, its status, and the columns of its
# CSV against want.csv.
check() {
    local columns=$1 what=$2
    shift 2
    env "$@" </dev/null >out.csv 2>err.txt
    rc=$?
    [ "$rc" = 0 ] || fail "$what: exit status $rc ($(cat err.txt))"
    cmp -s <(cut -d, -f"$columns" want.csv) <(cut -d, -f"$columns" out.csv) ||
        fail "$what: $(diff want.csv out.csv | head -5)"
}
check 1-4 "big-endian" "$SECVIEW" --layout bin.cpy --export csv big-endian/bin.dat
check 1-4 "big-endian, --layout-binary big" "$SECVIEW" --layout bin.cpy --layout-binary big \
    --export csv big-endian/bin.dat
check 1-5 "little-endian, --layout-binary little" "$SECVIEW" --layout bin.cpy --layout-binary little \
    --export csv native/bin.dat
check 1-5 "little-endian, SECVIEW_LAYOUT_BINARY=little" SECVIEW_LAYOUT_BINARY=little \
    "$SECVIEW" --layout bin.cpy --export csv native/bin.dat
check 1-4 "the option before the environment" SECVIEW_LAYOUT_BINARY=little \
    "$SECVIEW" --layout bin.cpy --layout-binary big --export csv big-endian/bin.dat
# Read the other way round, the values are others (or past their pictures).
"$SECVIEW" --layout bin.cpy --export csv native/bin.dat >wrong.csv 2>/dev/null
cmp -s want.csv wrong.csv && fail "a little-endian file read as big-endian gave the values"
for wrong in "--layout-binary=middle" "SECVIEW_LAYOUT_BINARY=pdp"; do
    case $wrong in
        --*) "$SECVIEW" "$wrong" --layout bin.cpy --export csv native/bin.dat ;;
        *) env "$wrong" "$SECVIEW" --layout bin.cpy --export csv native/bin.dat ;;
    esac </dev/null >out.csv 2>err.txt
    rc=$?
    [ "$rc" = 2 ] || fail "$wrong: exit status $rc, expected 2"
    [ -s out.csv ] && fail "$wrong: wrote lines"
    grep -q "takes big or little" err.txt || fail "$wrong: $(cat err.txt)"
done

# DTAR020 through a COBOL program of its own.
DATA="$here/../../../shared/testdata/records"
if [ -f "$DATA/jrecord/DTAR020.bin" ]; then
    cobc -x -O2 -I "$DATA/jrecord" -o dtar020_csv "$here/cobol/dtar020_csv.cob" 2>cobc.txt ||
        fail "dtar020_csv.cob: $(cat cobc.txt)"
    ./dtar020_csv "$DATA/jrecord/DTAR020.bin" cobol.csv || fail "the COBOL program failed"
    "$SECVIEW" --layout "$DATA/jrecord/DTAR020.cbl" --export csv "$DATA/jrecord/DTAR020.bin" \
        >secview.csv 2>err.txt || fail "DTAR020: exit status $? ($(cat err.txt))"
    [ "$(wc -l <cobol.csv)" = 380 ] || fail "DTAR020: the COBOL program wrote $(wc -l <cobol.csv) lines"
    cmp -s cobol.csv secview.csv || fail "DTAR020: $(diff cobol.csv secview.csv | head -5)"
    command -v python3 >/dev/null || fail "python3 is missing (make deps installs it)"
    "$SECVIEW" --layout "$DATA/cobrix/test6_copybook.cob" --layout-table >test6.table &&
        python3 "$here/../../bench/export_fixtures.py" test6 "$DATA" 0 test6.table t6.bin t6like.cpy \
            t6like.cob || fail "test6-like: the fixtures could not be made"
    cobc -x -O2 -fbinary-size=2-4-8 -o t6like_csv t6like.cob 2>cobc.txt ||
        fail "t6like.cob: $(cat cobc.txt)"
    ./t6like_csv t6.bin cobol6.csv || fail "the test6-like COBOL program failed"
    "$SECVIEW" --layout t6like.cpy --export csv t6.bin >secview6.csv 2>err.txt ||
        fail "test6-like: exit status $? ($(cat err.txt))"
    [ "$(wc -l <cobol6.csv)" = 101 ] || fail "test6-like: the COBOL program wrote $(wc -l <cobol6.csv) lines"
    cmp -s cobol6.csv secview6.csv || fail "test6-like: $(cmp cobol6.csv secview6.csv)"
else
    echo "DTAR020 and test6 skipped: no $DATA (the shared record files are absent)"
fi

[ "$failures" = 0 ] && echo PASS
exit $((failures > 0))
