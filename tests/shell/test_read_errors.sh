#!/usr/bin/env bash
# Reads that fail or end early, through an LD_PRELOAD shim that makes the
# viewed file's reads fail at a chosen offset (a bad block, EIO) or end there
# (a file cut short while it is read): --find prints the matches before it,
# one line on stderr with the offset and the error, and exits 2; a batch scan
# lists the sectors before it, names the sector and the error on stderr, and
# exits 1, also when the file is cut within its short last sector. A file
# without a size is refused by --find with exit 2, or searched as its bytes
# when it can be read all the same (/proc).
set -u

source "$(dirname "${BASH_SOURCE[0]}")/batch_lib.sh" read-errors

SHIM="$SECVIEW_BUILD/tests/libfail_read_shim.so"
[ -f "$SHIM" ] || { echo "FAIL: $SHIM is not built"; exit 1; }

# run FAULT_AT ERRNO ARGS...: secview without a terminal, the fault (none when
# FAULT_AT is -) in the last argument that is a file here; rc, out.txt, err.txt.
run() {
    local at=$1 err=$2
    shift 2
    if [ "$at" = - ]; then
        timeout 60 "$SECVIEW" "$@" </dev/null >out.txt 2>err.txt
    else
        SHIM_FAIL_FILE=$VIEWED SHIM_FAIL_AT=$at SHIM_FAIL_ERRNO=$err LD_PRELOAD=$SHIM \
            timeout 60 "$SECVIEW" "$@" </dev/null >out.txt 2>err.txt
    fi
    rc=$?
}

check() {  # what expected_rc expected_stdout expected_stderr
    [ "$rc" = "$2" ] || fail "$1: exit status $rc, expected $2 (stderr: $(cat err.txt))"
    [ "$(cat out.txt)" = "$3" ] || fail "$1: stdout [$(cat out.txt)], expected [$3]"
    [ "$(cat err.txt)" = "$4" ] || fail "$1: stderr [$(cat err.txt)], expected [$4]"
}

# --- --find: HELLO at 64h and 1E8480h of a 3 MB file --------------------------
head -c 3000000 /dev/zero >find.bin
printf 'HELLO' | dd of=find.bin bs=1 seek=100 conv=notrunc 2>/dev/null
printf 'HELLO' | dd of=find.bin bs=1 seek=2000000 conv=notrunc 2>/dev/null
VIEWED=find.bin
hello='48 45 4C 4C 4F'
while IFS='|' read -r what at err want_rc out msg; do
    run "$at" "$err" --find "$hello" find.bin
    check "--find, $what" "$want_rc" "$(printf "$out")" "$msg"
done <<'EOF_TABLE'
whole file|-|0|0|000064\n1E8480|
bad block between the matches|1000000|5|2|000064|secview: error reading find.bin at offset 0F4240: Input/output error
bad block before both|50|5|2||secview: error reading find.bin at offset 000032: Input/output error
bad block in the first match|102|5|2||secview: error reading find.bin at offset 000066: Input/output error
file cut short between them|1000000|0|2|000064|secview: error reading find.bin at offset 0F4240: the file ended there
EOF_TABLE

run - 0 --find 00 /dev/zero
check "--find on /dev/zero" 2 "" "secview: /dev/zero has no size (a device, pipe or socket): cannot search it"
mkfifo pipe.fifo
run - 0 --find "$hello" pipe.fifo
check "--find on a FIFO" 2 "" "secview: pipe.fifo has no size (a device, pipe or socket): cannot search it"
rm -f pipe.fifo
# /proc/version has no size, but it can be read: its first bytes are "Linux".
run - 0 --find '4C 69 6E 75 78' /proc/version
check "--find on /proc/version" 0 "000000" ""

# --- batch scan: 3000 sectors of one record C1 C2 C3 each ---------------------
{ printf '\003\301\302\303'; head -c 252 /dev/zero; } >scan.dat
for _ in 1 2 3 4 5 6 7 8 9 10 11 12; do cat scan.dat scan.dat >twice.dat && mv twice.dat scan.dat; done
truncate -s $((3000 * 256)) scan.dat
VIEWED=scan.dat
run - 0 scan.dat whole.rep
check "batch, whole file" 0 "" ""
[ "$(wc -l <whole.rep)" = 2999 ] || fail "batch, whole file: $(wc -l <whole.rep) lines, expected 2999"
while IFS='|' read -r what at err msg; do
    rm -f cut.rep
    run "$at" "$err" scan.dat cut.rep
    check "batch, $what" 1 "" "$msg"
    # What was listed is the whole report's start: the sectors before the fault.
    cmp -s cut.rep <(head -c "$(stat -c %s cut.rep)" whole.rep) ||
        fail "batch, $what: the report is not the start of the whole one"
    [ -s cut.rep ] || fail "batch, $what: nothing listed before the fault"
done <<'EOF_TABLE'
bad block in the first chunk|100000|5|secview: error reading scan.dat at sector 0186: Input/output error
bad block in a later chunk|500000|5|secview: error reading scan.dat at sector 07A1: Input/output error
another errno|500000|22|secview: error reading scan.dat at sector 07A1: Invalid argument
file cut short in a later chunk|500000|0|Error Reading File 0000 at sector 07A1 - the file ended early
file cut short at a sector's start|512000|0|Error Reading File 0000 at sector 07D0 - the file ended early
EOF_TABLE

# --- batch scan: the same and a short sector 0BB8, 100 bytes, record C1 C2 C3 -
{ cat scan.dat; printf '\003\301\302\303'; head -c 96 /dev/zero; } >tail.dat
{ cat whole.rep; printf 'C1C2C3\r\n'; } >tail-whole.rep
VIEWED=tail.dat
while IFS='|' read -r what at want_rc msg lines; do
    rm -f tail.rep
    run "$at" 0 tail.dat tail.rep
    check "batch, short last sector, $what" "$want_rc" "" "$msg"
    [ "$(wc -l <tail.rep)" = "$lines" ] ||
        fail "batch, short last sector, $what: $(wc -l <tail.rep) lines, expected $lines"
    cmp -s tail.rep <(head -c "$(stat -c %s tail.rep)" tail-whole.rep) ||
        fail "batch, short last sector, $what: the report is not the start of the whole one"
done <<'EOF_TABLE'
not cut|-|0||3000
cut after its record|768004|1|Error Reading File 0000 at sector 0BB8 - the file ended early|3000
cut by its last byte|768099|1|Error Reading File 0000 at sector 0BB8 - the file ended early|3000
cut at its start|768000|1|Error Reading File 0000 at sector 0BB8 - the file ended early|2999
EOF_TABLE

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "PASS"
