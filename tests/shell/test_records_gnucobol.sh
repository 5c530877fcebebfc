#!/usr/bin/env bash
# Variable-length records that GnuCOBOL writes (a sequential file with
# RECORD VARYING): its default descriptor is a 2-byte big-endian length of the
# data alone and two zero bytes (--records V:excl); with COB_VARSEQ_FORMAT=2 a
# little-endian 4-byte length (V:le:excl). The batch report gives the records
# that the COBOL program wrote.
set -u

if ! command -v cobc >/dev/null 2>&1; then
    echo "SKIP: cobc (GnuCOBOL, Debian's gnucobol3) is not installed"
    exit 77
fi
source "$(dirname "${BASH_SOURCE[0]}")/batch_lib.sh" records-gnucobol

# Record I (1 to 120) holds I as four digits, then I mod 50 X's.
cat >writer.cob <<'COBOL'
       IDENTIFICATION DIVISION.
       PROGRAM-ID. WRITER.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT OUT-FILE ASSIGN TO "var.dat"
               ORGANIZATION IS SEQUENTIAL.
       DATA DIVISION.
       FILE SECTION.
       FD OUT-FILE
           RECORD IS VARYING IN SIZE FROM 1 TO 60 CHARACTERS
           DEPENDING ON REC-LEN.
       01 OUT-REC PIC X(60).
       WORKING-STORAGE SECTION.
       01 REC-LEN PIC 9(4) COMP.
       01 I PIC 9(4).
       PROCEDURE DIVISION.
           OPEN OUTPUT OUT-FILE
           PERFORM VARYING I FROM 1 BY 1 UNTIL I > 120
               MOVE ALL "X" TO OUT-REC
               MOVE I TO OUT-REC(1:4)
               COMPUTE REC-LEN = 4 + FUNCTION MOD(I, 50)
               WRITE OUT-REC
           END-PERFORM
           CLOSE OUT-FILE
           STOP RUN.
COBOL
cobc -x -o writer writer.cob 2>cobc.txt || { fail "cobc: $(cat cobc.txt)"; exit 1; }

for i in $(seq 1 120); do
    printf '%04d' "$i"
    head -c $((i % 50)) /dev/zero | tr '\0' 'X'
    printf '\n'
done | while IFS= read -r line; do printf '%s' "$line" | xxd -p -u -c 256 | tr -d '\n'; printf '\r\n'; done >want.rep

for case in "0 V:excl" "2 V:le:excl"; do
    set -- $case
    rm -f var.dat
    COB_VARSEQ_FORMAT=$1 ./writer || { fail "the COBOL writer failed (format $1)"; continue; }
    timeout 60 "$SECVIEW" --records "$2" var.dat var.rep </dev/null 2>err.txt
    rc=$?
    [ "$rc" = 0 ] || fail "$2: exit status $rc ($(cat err.txt))"
    cmp -s want.rep var.rep || fail "$2: the report is not the records written (first line $(head -1 var.rep))"
    # Read as lengths that count the descriptor, the chain breaks.
    timeout 60 "$SECVIEW" --records V var.dat wrong.rep </dev/null 2>err.txt
    rc=$?
    [ "$rc" = 1 ] || fail "$2 read as V: exit status $rc"
    grep -q 'Bad record at 0' err.txt || fail "$2 read as V: stderr [$(cat err.txt)]"
done

[ "$failures" = 0 ] || exit 1
echo "PASS"
