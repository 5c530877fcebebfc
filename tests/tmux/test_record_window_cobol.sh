#!/usr/bin/env bash
# The record window on records that a GnuCOBOL program wrote through a
# copybook of its own (its DISPLAY data in ASCII, read in ASCII mode, F9): the
# values as COBOL moved them (packed, zoned with a trailing overpunch, binary,
# an 88 name), a value typed into the packed field, F3 (xxd shows the bytes
# that COBOL itself writes for that value), u, at 80 x 25 and 80 x 24.
source "$SECVIEW_SOURCE/tests/tmux/lib.sh"
source "$SECVIEW_SOURCE/tests/tmux/viewer_lib.sh"
source "$SECVIEW_SOURCE/tests/tmux/record_window_lib.sh"

if ! command -v cobc >/dev/null 2>&1; then
    echo "SKIP: cobc (GnuCOBOL, Debian's gnucobol3) is not installed"
    exit 77
fi

tmux_workdir record-window-cobol

cat >rec.cpy <<'COBOL'
       01 SALE-REC.
           05 SALE-NAME     PIC X(6).
           05 SALE-AMOUNT   PIC S9(5)V99 COMP-3.
           05 SALE-COUNT    PIC S9(4).
           05 SALE-BIN      PIC S9(4) COMP.
           05 SALE-KIND     PIC X.
              88 SALE-RUSH  VALUE "R".
COBOL
# Writes the records of the values given on its command line, NAME AMOUNT
# COUNT BIN KIND, five a record.
cat >writer.cob <<'COBOL'
       IDENTIFICATION DIVISION.
       PROGRAM-ID. WRITER.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT OUT-FILE ASSIGN TO OUT-NAME
               ORGANIZATION IS SEQUENTIAL.
       DATA DIVISION.
       FILE SECTION.
       FD OUT-FILE.
       COPY "rec.cpy".
       WORKING-STORAGE SECTION.
       01 OUT-NAME PIC X(40).
       01 ARG      PIC X(40).
       PROCEDURE DIVISION.
           ACCEPT OUT-NAME FROM ARGUMENT-VALUE
           OPEN OUTPUT OUT-FILE
           PERFORM UNTIL 1 = 0
               ACCEPT ARG FROM ARGUMENT-VALUE
                   ON EXCEPTION EXIT PERFORM
               END-ACCEPT
               IF ARG = SPACES EXIT PERFORM END-IF
               MOVE ARG TO SALE-NAME
               ACCEPT ARG FROM ARGUMENT-VALUE
               COMPUTE SALE-AMOUNT = FUNCTION NUMVAL(ARG)
               ACCEPT ARG FROM ARGUMENT-VALUE
               COMPUTE SALE-COUNT = FUNCTION NUMVAL(ARG)
               ACCEPT ARG FROM ARGUMENT-VALUE
               COMPUTE SALE-BIN = FUNCTION NUMVAL(ARG)
               ACCEPT ARG FROM ARGUMENT-VALUE
               MOVE ARG TO SALE-KIND
               WRITE SALE-REC
           END-PERFORM
           CLOSE OUT-FILE
           STOP RUN.
COBOL
cobc -x -I . -o writer writer.cob 2>cobc.txt || tmux_fail "cobc: $(cat cobc.txt)"
./writer sales.dat ALPHA 123.45 -12 7 R BETA -0.5 34 -2 N || tmux_fail "the COBOL writer failed"
[ "$(stat -c %s sales.dat)" = 34 ] || tmux_fail "COBOL wrote $(stat -c %s sales.dat) bytes, not two records of 17"
# The file COBOL writes when BETA's amount is 99.99: what the window must write.
./writer want.dat ALPHA 123.45 -12 7 R BETA 99.99 34 -2 N || tmux_fail "the COBOL writer failed"
cp sales.dat original.dat

for rows in 25 24; do
    cp original.dat sales.dat
    tmux_start "record-window-cobol-$rows" 80 "$rows" "$SECVIEW_BUILD/secview" --layout rec.cpy sales.dat
    tmux_wait_for "F4 Rcd Prnt" || tmux_fail "$rows rows: no main screen"
    tmux_keys F9
    tmux_wait_for "MODE: ASCII" || tmux_fail "$rows rows: F9 did not switch to ASCII"

    tmux_type "l"
    tmux_wait_for "Record 1 SALE-REC at 0 (0h), 17 bytes" || tmux_fail "$rows rows: no record window"
    tmux_wait_for "SALE-NAME: ALPHA" || tmux_fail "$rows rows: no text value"
    tmux_wait_for "S9(5)V99 C3  0012345C   123.45" || tmux_fail "$rows rows: no packed value"
    tmux_wait_for "S9(4)        30303172   -12" || tmux_fail "$rows rows: no zoned value with its overpunch"
    tmux_wait_for "S9(4) C      0007       7" || tmux_fail "$rows rows: no binary value"
    tmux_wait_for "X            52         R SALE-RUSH" || tmux_fail "$rows rows: no 88 name"

    tmux_keys PgDn
    tmux_wait_for "Record 2 SALE-REC at 17 (11h), 17 bytes" || tmux_fail "$rows rows: PgDn did not reach record 2"
    tmux_wait_for "S9(5)V99 C3  0000050D   -0.50" || tmux_fail "$rows rows: no negative packed value"
    tmux_wait_for "S9(4) C      FFFE       -2" || tmux_fail "$rows rows: no negative binary value"
    tmux_keys Down
    tmux_wait_for "SALE-AMOUNT: -0.50" || tmux_fail "$rows rows: SALE-AMOUNT not selected"
    tmux_keys Enter
    tmux_wait_for "Value: -0.50" || tmux_fail "$rows rows: no value field"
    tmux_keys C-k
    tmux_type "99.99"
    tmux_keys Enter
    tmux_wait_for "F3 SAVE changes" || tmux_fail "$rows rows: no editor after the value"
    tmux_keys F3
    tmux_wait_for "SECTOR UPDATED" || tmux_fail "$rows rows: F3 did not write"
    tmux_type "x"
    [ "$(xxd -s 23 -l 4 -p sales.dat)" = "0009999c" ] ||
        tmux_fail "$rows rows: the packed bytes are $(xxd -s 23 -l 4 -p sales.dat)"
    cmp -s sales.dat want.dat || tmux_fail "$rows rows: the file is not what COBOL writes for 99.99"

    undo_and_end "$rows rows" sales.dat original.dat
done

echo "PASS: the record window on GnuCOBOL's records at 80 x 25 and 80 x 24"
