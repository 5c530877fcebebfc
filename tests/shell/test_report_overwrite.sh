#!/usr/bin/env bash
# Batch mode never destroys a second name by surprise, and a report is whole or
# absent:
# - a regular REPORT is replaced only when it is missing, empty, or holds only
#   report lines (upper-case hex digits, each line ended by CR LF, in its first
#   64 KiB); anything else is kept with one line on stderr and exit status 2,
#   unless --force (or -f, anywhere) is given; the viewed file is refused even
#   then;
# - the report is written beside REPORT and renamed over it: no temporary file
#   is left, eight runs at once into one name leave one whole report, and a
#   folder removed during the run is an error, never exit 0;
# - --help, --version and --codepage list into /dev/full exit 2 with a message;
# - make run passes FILE and BUILD with blanks as one argument each.
set -u
src=${SECVIEW_SOURCE:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
source "$(dirname "${BASH_SOURCE[0]}")/batch_lib.sh" report-overwrite

# Records: one 3-byte record (C1 C2 C3) in sector 1; its report is one line.
make_records() {
    {
        head -c 256 /dev/zero
        printf "\\003$1"
        head -c 252 /dev/zero
    } >"$2"
}
make_records '\301\302\303' disk1.img
printf 'C1C2C3\r\n' >expected.rep
head -c 4096 /dev/urandom >random.bin
{ printf '\353\074\220MSDOS5.0'; head -c 500 /dev/zero; } >disk2.img
cp disk2.img disk2.orig

# --- what a REPORT may hold -----------------------------------------------------
# what | the REPORT's bytes (printf format; - for no file) | options | status | replaced
while IFS='|' read -r what bytes options status replaced; do
    rm -f r.rep
    [ "$bytes" = - ] || printf "$bytes" >r.rep
    cp r.rep before.rep 2>/dev/null || rm -f before.rep
    # shellcheck disable=SC2086
    "$SECVIEW" $options </dev/null >out.txt 2>err.txt
    rc=$?
    [ "$rc" = "$status" ] || fail "$what: exit status $rc, expected $status ($(cat err.txt))"
    if [ "$replaced" = yes ]; then
        cmp -s expected.rep r.rep || fail "$what: not replaced by the report"
    else
        cmp -s before.rep r.rep || fail "$what: the file was changed"
        printf 'secview: r.rep holds no report and is kept; --force overwrites it\n' |
            cmp -s - err.txt || fail "$what: stderr [$(cat err.txt)]"
    fi
done <<'TABLE'
no file|-|disk1.img r.rep|0|yes
an empty file||disk1.img r.rep|0|yes
an earlier report|C1C2\r\n00FF\r\n|disk1.img r.rep|0|yes
an empty line among report lines|C1\r\n\r\nC2\r\n|disk1.img r.rep|0|yes
a disk image|\353\074\220MSDOS5.0|disk1.img r.rep|2|no
lower-case hex|c1c2c3\r\n|disk1.img r.rep|2|no
lines ended by LF alone|C1C2C3\n|disk1.img r.rep|2|no
a last line without CR LF|C1C2C3\r\nC1|disk1.img r.rep|2|no
a lone CR|C1\rC2\r\n|disk1.img r.rep|2|no
text|hello, world\r\n|disk1.img r.rep|2|no
a disk image, --force|\353\074\220MSDOS5.0|--force disk1.img r.rep|0|yes
a disk image, -f after the names|\353\074\220MSDOS5.0|disk1.img r.rep -f|0|yes
TABLE

# Only the first 64 KiB are looked at.
{
    for _ in $(seq 8192); do printf 'C1C2C3\r\n'; done
    head -c 100 random.bin
} >r.rep
"$SECVIEW" disk1.img r.rep </dev/null >/dev/null 2>err.txt
[ $? = 0 ] && cmp -s expected.rep r.rep || fail "64 KiB of report lines, then data: not replaced"

# The glob: secview *.img in a folder of two disk images keeps the second.
mkdir glob && cp disk1.img disk2.img glob/ && cd glob || exit 1
"$SECVIEW" ./*.img </dev/null >/dev/null 2>err.txt
rc=$?
[ "$rc" = 2 ] || fail "secview *.img: exit status $rc, expected 2"
cmp -s disk2.img ../disk2.orig || fail "secview *.img: disk2.img was changed"
printf 'secview: ./disk2.img holds no report and is kept; --force overwrites it\n' |
    cmp -s - err.txt || fail "secview *.img: stderr [$(cat err.txt)]"
cd .. || exit 1

# --force never makes the viewed file its own report.
cp disk1.img view.dat
cp view.dat view.orig
"$SECVIEW" --force view.dat view.dat </dev/null >/dev/null 2>err.txt
rc=$?
[ "$rc" = 1 ] || fail "--force onto the viewed file: exit status $rc, expected 1"
grep -q 'Error Creating File - 0005' err.txt || fail "--force onto the viewed file: [$(cat err.txt)]"
cmp -s view.dat view.orig || fail "--force onto the viewed file: it was changed"

# A REPORT replaced by --force is replaced whole, through the same rename: a
# second name of the old file keeps what it held.
cp disk1.img forced.rep
ln forced.rep forced.link
"$SECVIEW" --force view.dat forced.rep </dev/null >/dev/null 2>err.txt ||
    fail "--force onto a file that is no report: $(cat err.txt)"
cmp -s forced.link disk1.img || fail "--force wrote into the old file instead of replacing it"
cmp -s forced.rep forced.link && fail "--force left the old content under REPORT"
ls .forced.rep.* >/dev/null 2>&1 && fail "--force left its temporary file beside REPORT"

# A name with control bytes reaches stderr as '?'.
printf 'data' >$'e\033]2;x\a.rep'
"$SECVIEW" disk1.img $'e\033]2;x\a.rep' </dev/null >/dev/null 2>err.txt
printf 'secview: e?]2;x?.rep holds no report and is kept; --force overwrites it\n' |
    cmp -s - err.txt || fail "a name with control bytes: stderr [$(cat -v err.txt)]"
# In a UTF-8 locale its letters stay, invalid bytes are '?'.
if locale -a 2>/dev/null | grep -qix 'C.utf-\?8'; then
    printf 'data' >$'caf\xc3\xa9\xff.rep'
    LC_ALL=C.UTF-8 "$SECVIEW" disk1.img $'caf\xc3\xa9\xff.rep' </dev/null >/dev/null 2>err.txt
    printf 'secview: caf\xc3\xa9?.rep holds no report and is kept; --force overwrites it\n' |
        cmp -s - err.txt || fail "a UTF-8 name: stderr [$(cat -v err.txt)]"
fi

# --- whole or absent ------------------------------------------------------------
# A replaced report keeps the file's permission bits; nothing is left beside it.
mkdir out
printf 'C1\r\n' >out/r.rep
chmod 640 out/r.rep
"$SECVIEW" disk1.img out/r.rep </dev/null >/dev/null 2>err.txt || fail "into out/: $(cat err.txt)"
cmp -s expected.rep out/r.rep || fail "into out/: not the report"
[ "$(stat -c %a out/r.rep)" = 640 ] || fail "into out/: mode $(stat -c %a out/r.rep), expected 640"
[ "$(ls -A out)" = r.rep ] || fail "into out/: left beside the report: $(ls -A out)"
# A symbolic link stays a link; the file it leads to takes the report.
ln -s out/r.rep link.rep
"$SECVIEW" disk1.img link.rep </dev/null >/dev/null 2>&1
[ -L link.rep ] && cmp -s expected.rep out/r.rep || fail "a link as REPORT was replaced"

# Eight runs at once into one name: the report is one run's, whole.
for k in 1 2 3 4 5 6 7 8; do
    make_records "\\30$k\\30$k\\30$k" "in$k.dat"
    "$SECVIEW" "in$k.dat" "alone$k.rep" </dev/null >/dev/null 2>&1
    # Each run's report is large enough to take many writes.
    for _ in $(seq 12); do cat "in$k.dat" "in$k.dat" >twice && mv twice "in$k.dat"; done
    "$SECVIEW" "in$k.dat" "alone$k.rep" </dev/null >/dev/null 2>&1
done
pids=()
for k in 1 2 3 4 5 6 7 8; do
    "$SECVIEW" "in$k.dat" shared.rep </dev/null >/dev/null 2>"err$k.txt" &
    pids+=($!)
done
for k in 1 2 3 4 5 6 7 8; do
    wait "${pids[$((k - 1))]}" || fail "concurrent run $k: exit status $? ($(cat "err$k.txt"))"
done
whole=no
for k in 1 2 3 4 5 6 7 8; do cmp -s "alone$k.rep" shared.rep && whole=yes; done
[ "$whole" = yes ] || fail "eight runs into one name: the report is no run's whole report"
ls -A | grep -q '\.part$' && fail "eight runs into one name: a temporary file is left"

# The report's folder removed during the run (at the sync before the rename).
: "${SECVIEW_SHIMS:=$SECVIEW_BUILD/tests/shims}"
if [ -f "$SECVIEW_SHIMS/libshim_remove_dir_at_sync.so" ]; then
    mkdir gone
    LD_PRELOAD="$SECVIEW_SHIMS/libshim_remove_dir_at_sync.so" SECVIEW_SHIM_REMOVE_DIR=gone \
        "$SECVIEW" disk1.img gone/r.rep </dev/null >/dev/null 2>err.txt
    rc=$?
    [ ! -d gone ] || fail "the shim did not remove the folder"
    [ "$rc" = 1 ] || fail "folder removed during the run: exit status $rc, expected 1"
    [ "$(cat err.txt)" = "secview: cannot create gone/r.rep: No such file or directory" ] ||
        fail "folder removed: stderr [$(cat err.txt)]"
else
    fail "no shim $SECVIEW_SHIMS/libshim_remove_dir_at_sync.so"
fi

# --- standard output that cannot be written -------------------------------------
if [ -w /dev/full ]; then
    for args in --help --version "--codepage list" "view.dat --help"; do
        # shellcheck disable=SC2086
        "$SECVIEW" $args >/dev/full 2>err.txt
        rc=$?
        [ "$rc" = 2 ] || fail "$args >/dev/full: exit status $rc, expected 2"
        grep -q '^secview: write error: No space left on device$' err.txt ||
            fail "$args >/dev/full: stderr [$(cat err.txt)]"
    done
fi

# --- make run with names that hold blanks -----------------------------------------
mkdir "stub build"
printf '#!/bin/sh\nprintf "[%%s]" "$@" >"%s/args.txt"\n' "$WORK" >"stub build/secview"
chmod +x "stub build/secview"
for name in "my data.bin" "it's \$HOME.bin" 'a"b.bin'; do
    rm -f args.txt
    make -s -C "$src" -o all run BUILD="$WORK/stub build" FILE="$name" >/dev/null 2>err.txt ||
        fail "make run FILE=$name: $(cat err.txt)"
    [ "$(cat args.txt 2>/dev/null)" = "[$name]" ] ||
        fail "make run FILE=$name: the program got $(cat args.txt 2>/dev/null)"
done

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "PASS"
