#!/usr/bin/env bash
# Batch mode with a record format: secview --records FORMAT FILE REPORT lists
# each record of the format from the start of the file (after
# --records-start), one line of its bytes in hex each; a broken chain keeps
# the records before it and ends with 1; a wrong format is refused with 2.
set -u

source "$(dirname "${BASH_SOURCE[0]}")/batch_lib.sh" records

# The report file's lines of fixed records of length $2 of file $1, made by xxd.
fixed_lines() { xxd -p -u -c "$2" "$1" | sed 's/$/\r/'; }

# --- 80-byte fixed records: 200 EBCDIC card images ---------------------------
for i in $(seq 1 200); do printf 'CARD %05d %-69s' "$i" "NAME $i"; done |
    iconv -f ASCII -t IBM037 >cards.dat
[ "$(stat -c %s cards.dat)" = 16000 ] || fail "the card file is not 16000 bytes"

run_batch cards.dat plain.rep
expect_rc 0 "without a format"
run_batch --records F:80 cards.dat cards.rep
expect_rc 0 "--records F:80"
[ ! -s err.txt ] || fail "--records F:80: stderr: $(cat err.txt)"
fixed_lines cards.dat 80 | cmp -s - cards.rep || fail "--records F:80: the report is not the 200 records"
[ "$(wc -l <cards.rep)" = 200 ] || fail "--records F:80: $(wc -l <cards.rep) lines"
cmp -s plain.rep cards.rep && fail "the sector records' report is the same as the format's"

# A header before the records, skipped; the option's forms.
{ printf 'HDR!'; cat cards.dat; } >header.dat
for start in 4 0x4 0X04; do
    run_batch --records=F:80 --records-start "$start" header.dat header.rep
    expect_rc 0 "--records-start $start"
    cmp -s cards.rep header.rep || fail "--records-start $start: not the cards' report"
done

# A tail shorter than a record: the whole records are listed, the tail is named.
{ cat cards.dat; printf 'abc'; } >tail.dat
run_batch --records F:80 tail.dat tail.rep
expect_rc 1 "a short last record"
cmp -s cards.rep tail.rep || fail "a short last record: the records before it are not listed"
grep -q 'Bad record at 003E80 - past the end of the file' err.txt ||
    fail "a short last record: stderr [$(cat err.txt)]"

# --- V and VB records, written here by printf ---------------------------------
# rdw N: a descriptor of length N (big-endian, counting itself).
rdw() { printf "\\x$(printf %02x $(($1 >> 8)))\\x$(printf %02x $(($1 & 255)))\\x00\\x00"; }
{
    rdw 9; printf 'HELLO'
    rdw 6; printf 'AB'
    rdw 4
    rdw 300; head -c 296 /dev/zero | tr '\0' 'Z'
} >v.dat
zs=$(head -c 296 /dev/zero | tr '\0' 'Z' | xxd -p -u -c 296)
printf '48454C4C4F\r\n4142\r\n\r\n%s\r\n' "$zs" >v.want
run_batch --records V v.dat v.rep
expect_rc 0 "--records V"
cmp -s v.want v.rep || fail "--records V: $(head -c 100 v.rep)"
{ rdw $((4 + 15)); rdw 9; printf 'HELLO'; rdw 6; printf 'AB'; rdw $((4 + 4 + 296)); rdw 300; head -c 296 /dev/zero | tr '\0' 'Z'; } >vb.dat
printf '48454C4C4F\r\n4142\r\n%s\r\n' "$zs" >vb.want
run_batch --records VB vb.dat vb.rep
expect_rc 0 "--records VB"
cmp -s vb.want vb.rep || fail "--records VB: $(head -c 100 vb.rep)"

# A broken descriptor: the records before it stay, the offset is named.
{ rdw 9; printf 'HELLO'; printf '\x00\x02\x00\x00xy'; } >broken.dat
run_batch --records V broken.dat broken.rep
expect_rc 1 "a broken chain"
printf '48454C4C4F\r\n' | cmp -s - broken.rep || fail "a broken chain: the report is [$(cat broken.rep)]"
grep -q 'broken.dat: Bad record at 000009 - length below 4; the records before it are listed' err.txt ||
    fail "a broken chain: stderr [$(cat err.txt)]"

# Plain F takes the length of the layout's record.
printf '       01  CARD.\n           05  COLS    PIC X(80).\n' >card.cpy
run_batch --layout card.cpy --records F cards.dat layout.rep
expect_rc 0 "--layout with --records F"
cmp -s cards.rep layout.rep || fail "--records F with an 80-byte layout is not the report of F:80"

# --- refused ------------------------------------------------------------------
check_refused "plain F without a layout" "$SECVIEW" --records F cards.dat x.rep
grep -q 'F:LENGTH, or a --layout' err.txt || fail "plain F: [$(cat err.txt)]"
check_refused "F:0" "$SECVIEW" --records F:0 cards.dat x.rep
grep -q '1 to 65535' err.txt || fail "F:0: [$(cat err.txt)]"
check_refused "V:be" "$SECVIEW" --records V:be cards.dat x.rep
check_refused "U" "$SECVIEW" --records U cards.dat x.rep
check_refused "a start alone" "$SECVIEW" --records-start 4 cards.dat x.rep
check_refused "a start of letters" "$SECVIEW" --records F:80 --records-start 4k cards.dat x.rep
check_refused "no format" "$SECVIEW" cards.dat x.rep --records
[ ! -e x.rep ] || fail "a refused command line wrote a report"

[ "$failures" = 0 ] || exit 1
echo "PASS"
