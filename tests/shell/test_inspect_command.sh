#!/usr/bin/env bash
# secview --inspect OFFSET FILE: the values as "name: value" lines and as one
# JSON object, the code page's text, and exit status 2 with one line on stderr
# for an offset past the end, a bad offset or a file that is not there.
set -u

source "$(dirname "${BASH_SOURCE[0]}")/batch_lib.sh" inspect

# Sector 0 holds text; sector 1 from byte 0 a packed +12345, then at 103h the
# zoned -42, at 106h IBM 1.0 and at 10Ah the EBCDIC letters of ABC.
{
    head -c 256 /dev/zero | tr '\0' 'x'
    printf '\x12\x34\x5C\xF0\xF4\xD2\x41\x10\x00\x00\xC1\xC2\xC3\x4A'
} >data.bin

value() { sed -n "s/^$1: //p" out.txt; }

"$SECVIEW" --inspect 100 data.bin >out.txt 2>err.txt
rc=$?
[ "$rc" = 0 ] || fail "--inspect 100: exit status $rc: $(cat err.txt)"
[ ! -s err.txt ] || fail "--inspect wrote to stderr: $(cat err.txt)"
[ "$(value offset)" = 256 ] || fail "offset: $(value offset)"
[ "$(value sector)" = 0001 ] || fail "sector: $(value sector)"
[ "$(value sector_byte)" = 0 ] || fail "sector_byte: $(value sector_byte)"
[ "$(value packed)" = +12345 ] || fail "packed: $(value packed)"
[ "$(value packed_length)" = 3 ] || fail "packed_length: $(value packed_length)"
[ "$(value uint16_be)" = 4660 ] || fail "uint16_be: $(value uint16_be)"
[ "$(value uint16_le)" = 13330 ] || fail "uint16_le: $(value uint16_le)"
[ "$(grep -c ': ' out.txt)" = "$(wc -l <out.txt)" ] || fail "a line without a name: $(cat out.txt)"

"$SECVIEW" --inspect 0x103 data.bin >out.txt 2>&1 || fail "--inspect 0x103 failed"
[ "$(value zoned)" = -042 ] || [ "$(value zoned)" = -42 ] || fail "zoned: $(value zoned)"
"$SECVIEW" --inspect 106 data.bin >out.txt 2>&1 || fail "--inspect 106 failed"
[ "$(value ibm_hfp32)" = 1 ] || fail "ibm_hfp32: $(value ibm_hfp32)"

# The text through the code page: 4A is a cent sign in IBM037, an [ in IBM500.
"$SECVIEW" --inspect 10a data.bin >out.txt 2>&1 || fail "--inspect 10a failed"
[ "$(value text)" = "ABC " ] || fail "text without a code page: $(value text)"
[ "$(value int32_be)" = -1044200630 ] || fail "int32_be: $(value int32_be)"
[ "$(value binary64_le)" = "past end of file" ] || fail "binary64_le: $(value binary64_le)"
"$SECVIEW" --codepage IBM037 --inspect 10A data.bin >out.txt 2>&1 || fail "IBM037 failed"
[ "$(value text)" = "ABC¢" ] || fail "text in IBM037: $(value text)"
"$SECVIEW" --inspect 10A data.bin -C IBM500 >out.txt 2>&1 || fail "IBM500 failed"
[ "$(value text)" = "ABC[" ] || fail "text in IBM500: $(value text)"
# A code page's letter that the PC set lacks (7C is Ø in IBM1142) is itself,
# in the lines and in JSON; a quote (7F) is escaped there.
printf '\xC1\x7C\xC2\x7F' >danish.bin
"$SECVIEW" --codepage IBM1142 --inspect 0 danish.bin >out.txt 2>&1 || fail "IBM1142 failed"
[ "$(value text)" = 'AØB"' ] || fail "text in IBM1142: $(value text)"
"$SECVIEW" --codepage IBM1142 --inspect 0 --json danish.bin >out.json 2>&1 || fail "IBM1142 --json"
python3 - out.json <<'PY' || fail "IBM1142 --json: $(cat out.json)"
import json, sys
v = json.load(open(sys.argv[1], encoding="utf-8"))
assert v["text"] == 'A\u00d8B"', v["text"]
PY

# One JSON object with every value, numbers as numbers.
"$SECVIEW" --inspect 100 --json data.bin >out.json 2>err.txt || fail "--json failed"
python3 - out.json <<'PY' || fail "--json: $(cat out.json)"
import json, sys
v = json.load(open(sys.argv[1]))
assert v["packed"] == "+12345" and v["packed_length"] == 3, v
assert v["offset"] == 256 and v["offset_hex"] == "000100", v
assert v["uint32_be"] == 0x12345CF0 and v["int8"] == 0x12, v
assert v["binary64_le"] == 2.296147150813546e-230, v
assert len(v) == 35, len(v)
PY

# Errors: a message on stderr (and the usage line where the arguments are
# wrong), exit status 2, nothing on stdout.
check_refused() {
    local what=$1
    shift
    "$SECVIEW" "$@" </dev/null >out.txt 2>err.txt
    rc=$?
    [ "$rc" = 2 ] || fail "$what: exit status $rc, expected 2"
    head -n 1 err.txt | grep -q '^secview: ' || fail "$what: no message: $(cat err.txt)"
    [ ! -s out.txt ] || fail "$what: wrote to stdout"
}
check_refused "offset past the end" --inspect 10E data.bin
grep -qF "past the end" err.txt || fail "the message says past the end: $(cat err.txt)"
check_refused "offset not hex" --inspect 12G data.bin
check_refused "offset too big" --inspect 8000000000000000 data.bin
check_refused "no offset" data.bin --inspect
check_refused "no file" --inspect 0
check_refused "missing file" --inspect 0 missing.bin
check_refused "two files" --inspect 0 data.bin data.bin
check_refused "a device without a size" --inspect 0 /dev/zero
grep -qF "/dev/zero has no size" err.txt || fail "/dev/zero: $(cat err.txt)"

# A file without a size that can be read (/proc) is read whole, as the screen
# and --find read it.
"$SECVIEW" --inspect 0 /proc/self/status >out.txt 2>err.txt || fail "/proc: $(cat err.txt)"
[ "$(value ascii | head -c 5)" = "Name:" ] || fail "/proc/self/status: $(value ascii)"
# --json alone is refused, never opened as a file with data.bin as a report.
check_refused "--json without --inspect" --json data.bin
grep -qF -- "--json goes with --inspect" err.txt || fail "--json alone: $(cat err.txt)"
cmp -s data.bin <({
    head -c 256 /dev/zero | tr '\0' 'x'
    printf '\x12\x34\x5C\xF0\xF4\xD2\x41\x10\x00\x00\xC1\xC2\xC3\x4A'
}) || fail "data.bin changed"

[ "$failures" = 0 ] || exit 1
echo "PASS: inspect command"
