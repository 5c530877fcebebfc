#!/usr/bin/env bash
# Batch mode without a terminal: secview FILE REPORT </dev/null lists every
# record of sectors 1 to the last into REPORT, reports its messages on stderr
# and ends with 0 when the scan ran to its end, 1 after an error message.
set -u

source "$(dirname "${BASH_SOURCE[0]}")/batch_lib.sh" batch

expect_err() {
    if [ -z "$1" ]; then
        [ ! -s err.txt ] || fail "$2: stderr was [$(cat err.txt)], expected nothing"
    else
        printf '%s\n' "$1" | cmp -s - err.txt ||
            fail "$2: stderr was [$(cat err.txt)], expected [$1]"
    fi
}
expect_no_stdout() { [ ! -s out.txt ] || fail "$1: wrote to stdout: $(head -c 200 out.txt)"; }

# A sector of 256 bytes: the given bytes (printf escapes), then zeros.
sector() {
    printf "$1" >part.bin
    local n
    n=$(stat -c %s part.bin)
    cat part.bin
    head -c $((256 - n)) /dev/zero
}

# --- the fixture: sector 0 (skipped), records and masks, a short last sector --
{
    sector '\001\252'                       # sector 0: never scanned
    # Sector 1: a plain record; d[2] = 1Ah (d[7] to d[11] masked); d[L-3] = 55h
    # (the last five masked); d[2] = 56h (d[6] and d[7] masked).
    sector '\005\001\002\003\004\005\015\020\040\032\003\004\005\006\007\010\011\012\013\014\005\011\011\125\010\010\010\001\002\126\004\005\006\007\010'
    # Sector 2: a record of 253 bytes and a length byte at 254 whose data runs
    # past the sector: the bytes after 255 read as zeros, not as sector 3.
    printf '\375'
    head -c 253 /dev/zero | tr '\0' '\021'
    printf '\003\167'
    printf '\002\301\302\000\011\011'      # sector 3: 6 bytes
} >records.dat

ones=$(printf '11%.0s' $(seq 253))
printf '%s\r\n' 0102030405 10201A03040506FFFFFFFFFF0C FFFFFFFFFF 010256040506FFFF \
    "$ones" 770000 C1C2 >expected.rep

run_batch records.dat report.txt
expect_rc 0 "records"
expect_err "" "records"
expect_no_stdout "records"
cmp -s expected.rep report.txt || fail "records: report differs: $(od -c report.txt | head -5)"

# A report that existed is emptied first; a name with blanks is used whole.
printf 'C1C2\r\n' >"old.rep and more"  # an earlier report: replaced
printf 'old report text' >old.rep
run_batch records.dat "old.rep and more"
expect_rc 0 "existing report"
cmp -s expected.rep "old.rep and more" || fail "existing report: not replaced by the new report"
[ "$(cat old.rep)" = "old report text" ] || fail "existing report: the name was cut at its blank"

# --- the demo file: every line is the hex of a record and CR LF ---------------
if [ -f "$SECVIEW_BUILD/demo.dat" ]; then
    run_batch "$SECVIEW_BUILD/demo.dat" demo.rep
    expect_rc 0 "demo"
    expect_err "" "demo"
    [ -s demo.rep ] || fail "demo: empty report"
    if LC_ALL=C grep -qvaE $'^([0-9A-F]{2})+\r$' demo.rep; then
        fail "demo: a line that is not hex digits and CR LF"
    fi
fi

# --- no record: the message, status 0, an empty report ------------------------
head -c 1024 /dev/zero >zeros.dat
printf '00\r\n' >none.rep
run_batch zeros.dat none.rep
expect_rc 0 "no records"
expect_err "No Records found" "no records"
[ -f none.rep ] && [ ! -s none.rep ] || fail "no records: report not empty"

# --- a file of 256 bytes or less has nothing at sector 1 ----------------------
for size in 1 256; do
    head -c "$size" records.dat >small.dat
    run_batch small.dat small.rep
    expect_rc 1 "file of $size bytes"
    expect_err "Error Reading File 0000" "file of $size bytes"
    [ -f small.rep ] && [ ! -s small.rep ] || fail "file of $size bytes: report not empty"
done

# --- a report file that cannot be created ------------------------------------
run_batch records.dat no-such-dir/report.txt
expect_rc 1 "report not created"
expect_err "secview: cannot create no-such-dir/report.txt: No such file or directory" \
    "report not created"

# --- a full disk: the write comes back short -----------------------------------
if [ -w /dev/full ]; then
    run_batch records.dat /dev/full
    expect_rc 1 "full disk"
    expect_err "secview: cannot write /dev/full: No space left on device" "full disk"
fi

# --- a file that cannot be opened: its message and status 1 -------------------
run_batch no-such-file.dat any.rep
expect_rc 1 "file not opened"
expect_err "secview: cannot open no-such-file.dat: No such file or directory" "file not opened"
[ ! -e any.rep ] || fail "file not opened: a report file was made"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "PASS"
