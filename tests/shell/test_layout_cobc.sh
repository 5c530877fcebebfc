#!/usr/bin/env bash
# Field sizes of secview's copybook reader against GnuCOBOL's: small
# copybooks of every picture and usage are compiled into a program by cobc,
# whose listing (-t LISTING -ftsymbols) gives each field's size, and
# --layout-table must give the same length (times its OCCURS count). Binary
# fields take 2, 4 or 8 bytes there as on the mainframe (-fbinary-size=2-4-8).
set -u

source "$(dirname "${BASH_SOURCE[0]}")/batch_lib.sh" layout-cobc
if ! command -v cobc >/dev/null; then
    echo "SKIP: no cobc (GnuCOBOL, Debian package gnucobol3; make deps installs it)"
    exit 77
fi

cat >numbers.cpy <<'COPY'
       01  NUMBER-REC.
           05  Z-1           PIC 9.
           05  Z-2           PIC S9(5)V99.
           05  Z-3           PIC S9(4) SIGN LEADING SEPARATE.
           05  Z-4           PIC S9(3)V9 SIGN IS TRAILING
                                 SEPARATE CHARACTER.
           05  Z-5           PIC S9(6) SIGN LEADING.
           05  Z-6           PIC 9(5)PPP.
           05  Z-7           PIC VPP99.
           05  B-1           PIC S9(4) COMP.
           05  B-2           PIC 9(5) BINARY.
           05  B-3           PIC S9(9) COMP-4.
           05  B-4           PIC 9(10) COMPUTATIONAL.
           05  B-5           PIC S9(18) USAGE IS BINARY.
           05  B-6           PIC 9(3) COMP-5.
           05  B-7           PIC S9(7)V99 COMP-5.
           05  P-1           PIC 9 COMP-3.
           05  P-2           PIC S9(4) COMP-3.
           05  P-3           PIC S9(9)V99 PACKED-DECIMAL.
           05  P-4           PIC 9(18) USAGE COMP-3.
           05  F-1           COMP-1.
           05  F-2           USAGE IS COMP-2.
COPY
cat >texts.cpy <<'COPY'
       01  TEXTS.
           05  T-1           PIC X.
           05  T-2           PIC X(12) VALUE SPACES.
           05  T-3           PIC A(4) JUSTIFIED RIGHT.
           05  T-4           PIC XXBXX.
           05  E-1           PIC ZZ,ZZ9.99-.
           05  E-2           PIC +9(5).
           05  E-3           PIC $$$9.99CR.
           05  E-4           PIC 99/99/99.
           05  E-5           PIC ***9.99DB.
           05  E-6           PIC 9(4) BLANK WHEN ZERO.
           05  FILLER        PIC X(3).
COPY
cat >groups.cpy <<'COPY'
       01  GROUPS.
           05  G-1.
               10  G-1-A     PIC X(3).
               10  G-1-B     PIC S9(5) COMP-3.
                   88  G-1-B-ZERO  VALUE 0.
                   88  G-1-B-LOW   VALUES 1 THRU 9, 11.
           05  G-2 REDEFINES G-1.
               10  G-2-A     PIC X(6).
           05  G-3           OCCURS 4 TIMES.
               10  G-3-A     PIC 9(2).
               10  G-3-B     PIC X(5).
               10  G-3-C     OCCURS 2.
                   15  G-3-C-1 PIC S9(3) COMP.
           05  G-4           PIC X(2).
               88  G-4-YES   VALUE 'Y ' 'YE'.
           05  G-5           PIC 9(3) COMP-3.
           05  G-6           OCCURS 1 TO 7 DEPENDING ON G-5.
               10  G-6-A     PIC X(4).
COPY
cat >usage.cpy <<'COPY'
       01  USAGE-GROUP.
           05  U-G           COMP-3.
               10  U-1       PIC S9(7).
               10  U-2       PIC 9(2).
           05  U-H           USAGE BINARY.
               10  U-3       PIC S9(4).
               10  U-4       PIC S9(12).
COPY

# One program for each copybook; the listing's symbol table gives SIZE, LVL
# and NAME of each field.
sizes_of() {
    local copybook=$1
    {
        printf '       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n'
        printf '       DATA DIVISION.\n       WORKING-STORAGE SECTION.\n'
        cat "$copybook"
        printf '       PROCEDURE DIVISION.\n           STOP RUN.\n'
    } >prog.cob
    cobc -x -fbinary-size=2-4-8 -t prog.lst -ftsymbols -o prog prog.cob >cobc.txt 2>&1 ||
        { fail "cobc refused $copybook: $(cat cobc.txt)" >&2; return; }
    awk '$1 ~ /^[0-9]+$/ && $3 ~ /^[0-9][0-9]$/ && $3 != 88 { sub(/,$/, "", $4); print $4, $1 + 0 }' prog.lst
}

for copybook in numbers.cpy texts.cpy groups.cpy usage.cpy; do
    sizes_of "$copybook" >cobc-sizes.txt
    [ -s cobc-sizes.txt ] || { fail "$copybook: no sizes in the listing"; continue; }
    "$SECVIEW" --layout "$copybook" --layout-table >table.txt 2>err.txt ||
        { fail "$copybook: exit status $?: $(cat err.txt)"; continue; }
    # Our length, times the count of an OCCURS.
    awk 'NR > 1 {
        n = 1
        if (match($0, / OCCURS ([0-9]+ TO )?[0-9]+/)) {
            s = substr($0, RSTART + 8, RLENGTH - 8); sub(/.* TO /, "", s); n = s + 0
        }
        print $2, $5 * n
    }' table.txt >ours.txt
    diff cobc-sizes.txt ours.txt >diff.txt ||
        fail "$copybook: sizes differ from cobc's (< cobc, > secview): $(cat diff.txt)"
done

[ "$failures" = 0 ] || exit 1
echo "PASS: layout sizes as cobc gives them"
