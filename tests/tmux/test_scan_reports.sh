#!/usr/bin/env bash
# Scans in the real program: F4 prints the report (SECVIEW_PRINTER names a file
# standing in for the printer) with its header and the records' real bytes;
# Alt-F4 then writes VORKELIN in the working directory with the masked bytes.
: "${SECVIEW_SOURCE:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
source "$SECVIEW_SOURCE/tests/tmux/lib.sh" || exit 1
source "$SECVIEW_SOURCE/tests/tmux/viewer_lib.sh" || exit 1

tmux_workdir scan

# A sector of 256 bytes: the given bytes (printf escapes), then zeros.
sector() {
    printf "$1" >part.bin
    cat part.bin
    head -c $((256 - $(stat -c %s part.bin))) /dev/zero
}
# Sector 0 is not scanned from the default first sector 1. Sector 1: a plain
# record; d[2] = 1Ah; d[L-3] = 55h; d[2] = 56h. Sector 2: a record of 253
# bytes and one whose length byte is at 254. Sector 3: 6 bytes.
{
    sector '\001\252'
    sector '\005\001\002\003\004\005\015\020\040\032\003\004\005\006\007\010\011\012\013\014\005\011\011\125\010\010\010\001\002\126\004\005\006\007\010'
    printf '\375'
    head -c 253 /dev/zero | tr '\0' '\021'
    printf '\003\167'
    printf '\002\301\302\000\011\011'
} >records.dat
ones=$(printf '11%.0s' $(seq 253))

name=$(printf '%-37s' records.dat)
{
    printf 'FILE: %s  MODE: EBCDIC\r\n\r\n' "$name"
    printf 'START SECTOR: 0001  STOP SECTOR: 0003\r\n'
    printf 'SCAN ARGUMENT:  FFFFFFFF  ARGUMENT OFFSET: 00\r\n\r\n'
    printf 'OFFSET LEN  0 1 2 3 4 5 6 7 8 9 A B C D E F 0 1 2 3 4 5 6 7 8 9 A\r\n\r\n'
    printf '%s\r\n' "000101 05  0102030405" "000107 0D  10201A030405060708090A0B0C" \
        "000115 05  0909550808" "00011B 08  0102560405060708" "000201 FD  $ones" \
        "0002FF 03  770000" "000301 02  C1C2"
} >expected.prn
printf '%s\r\n' 0102030405 10201A03040506FFFFFFFFFF0C FFFFFFFFFF 010256040506FFFF \
    "$ones" 770000 C1C2 >expected.rep

# wait_file FILE EXPECTED: FILE has EXPECTED's bytes within 10 seconds.
wait_file() {
    local tries=100
    while [ $tries -gt 0 ]; do
        cmp -s "$2" "$1" 2>/dev/null && return 0
        sleep 0.1
        tries=$((tries - 1))
    done
    return 1
}

tmux_start scan 80 25 env SECVIEW_PRINTER="$work/printer.out" "$SECVIEW_BUILD/secview" records.dat
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen"

# F4 with the defaults: sectors 1 to 3, every record, offset 0.
tmux_keys F4
tmux_wait_for "Enter first sector to scan:" || tmux_fail "no scan dialog"
expect_at 13 51 "0001"
tmux_keys Enter
tmux_wait_for "Enter last sector to scan :" || tmux_fail "no last-sector field"
expect_at 14 51 "0003"
tmux_keys Enter
tmux_wait_for "FF in a byte means all data" || tmux_fail "no argument field"
expect_at 15 51 "FFFFFFFF"
tmux_keys Enter
tmux_wait_for "Enter offset in record    :" || tmux_fail "no offset field"
expect_at 16 51 "00"
tmux_keys Enter
tmux_wait_for "Position the Paper" || tmux_fail "no paper prompt"
expect_at 16 23 "Press a key to continue"
tmux_type "x"
# Keys typed before the scan starts are thrown away, so the next keys wait
# until the whole report is out and the browser has redrawn the window's place.
wait_file printer.out expected.prn || {
    diff <(od -c expected.prn) <(od -c printer.out) | head -20
    tmux_fail "the printed report differs"
}
tmux_wait_gone "Print in Progress" || tmux_fail "the progress text stayed"
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "the browser did not come back"

# Alt-F4 with the defaults: no paper wait, the report file in the working dir.
tmux_keys M-F4
tmux_wait_for "Enter first sector to scan:" || tmux_fail "no scan dialog for Alt-F4"
tmux_keys Enter Enter Enter Enter
wait_file VORKELIN expected.rep || {
    diff <(od -c expected.rep) <(od -c VORKELIN) | head -20
    tmux_fail "VORKELIN differs"
}
tmux_wait_gone "Print in Progress" || tmux_fail "the progress text stayed"
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "the browser did not come back after Alt-F4"

cmp -s expected.prn printer.out || tmux_fail "Alt-F4 printed"
echo PASS
