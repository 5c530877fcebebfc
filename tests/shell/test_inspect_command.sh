#!/usr/bin/env bash
# secview --inspect OFFSET FILE: the values as "name: value" lines and as one
# JSON object whose names keep one type each, the code page's text, and exit
# status 2 with one line on stderr for an offset past the end (in hex and in
# decimal), a bad offset or a file that cannot be opened (the system's words).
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
assert len(v) == 36 and v["zoned"] is None and v["unix_time64_be"] is None, v
assert v["errors"] == {"zoned": "not zoned", "zoned_length": "not zoned",
                       "unix_time64_be": "after year 9999", "unix_time64_le": "after year 9999"}, v
PY
# Each name keeps one type at every offset: a number, or a string for text,
# or null where no value can be formed, with the reason under "errors" by the
# same name (past the end, not packed, not zoned, not a number, a date out of
# range). 102h: 5C F0 F4 D2 41 ..., 10Ah: past the end for the wider values,
# 7FF8: a NaN as binary32 and binary64, FF..: before year 1.
printf '\x7F\xF8\x00\x00\x00\x00\x00\x00\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF' >nan.bin
for at in 'data.bin 100' 'data.bin 102' 'data.bin 10A' 'data.bin 10D' 'nan.bin 0' 'nan.bin 8'; do
    set -- $at
    "$SECVIEW" --inspect "$2" --json "$1" >"json.$1.$2" 2>err.txt || fail "--json $at: $(cat err.txt)"
done
python3 - json.* <<'PY' || fail "--json types"
import json, sys
text = {"offset_hex", "sector", "sector_byte_hex", "packed", "zoned", "text", "ascii",
        "unix_time32_be", "unix_time32_le", "unix_time64_be", "unix_time64_le"}
seen_null = set()
for name in sys.argv[1:]:
    v = json.load(open(name, encoding="utf-8"))
    errors = v.pop("errors")
    assert len(v) == 35, (name, len(v))
    for key, value in v.items():
        if value is None:
            assert isinstance(errors.get(key), str) and errors[key], (name, key, errors)
            seen_null.add(key)
            continue
        assert key not in errors, (name, key, errors)
        if key in text:
            assert isinstance(value, str), (name, key, value)
        else:
            assert isinstance(value, (int, float)) and not isinstance(value, bool), (name, key, value)
    assert set(errors) <= set(v), (name, errors)
# Every kind of missing value came up: numbers, text and dates.
for key in ("int64_be", "packed", "packed_length", "binary64_be", "unix_time64_le", "zoned"):
    assert key in seen_null, (key, seen_null)
PY

# "--" ends the options: the offset after it is taken as the offset.
"$SECVIEW" --inspect -- 100 data.bin >out.txt 2>err.txt || fail "--inspect -- 100: $(cat err.txt)"
[ "$(value packed)" = +12345 ] || fail "--inspect -- 100: packed $(value packed)"

# Errors: a message on stderr (and the usage line where the arguments are
# wrong), exit status 2, nothing on stdout. An offset compared with the size is
# in hex and in decimal; a file that cannot be opened is named with the
# system's words.
check_refused() {
    local what=$1 message=$2
    shift 2
    "$SECVIEW" "$@" </dev/null >out.txt 2>err.txt
    rc=$?
    [ "$rc" = 2 ] || fail "$what: exit status $rc, expected 2"
    head -n 1 err.txt | grep -q '^secview: ' || fail "$what: no message: $(cat err.txt)"
    [ -z "$message" ] || [ "$(head -n 1 err.txt)" = "secview: $message" ] ||
        fail "$what: [$(head -n 1 err.txt)], expected [secview: $message]"
    [ ! -s out.txt ] || fail "$what: wrote to stdout"
}
mkdir folder
while IFS='|' read -r what message args; do
    # shellcheck disable=SC2086  # the arguments are split as on a command line
    check_refused "$what" "$message" $args
done <<'EOF_TABLE'
offset past the end|offset 10Eh (270) is past the end of data.bin (270 bytes)|--inspect 10E data.bin
offset far past the end|offset 16274h (90740) is past the end of data.bin (270 bytes)|--inspect 0x16274 data.bin
offset not hex|not a byte offset in hex: 12G|--inspect 12G data.bin
offset too big||--inspect 8000000000000000 data.bin
no offset||data.bin --inspect
no file||--inspect 0
missing file|cannot open missing.bin: No such file or directory|--inspect 0 missing.bin
missing folder|cannot open no/such.bin: No such file or directory|--inspect 0 no/such.bin
a folder|cannot open folder: Is a directory|--inspect 0 folder
two files||--inspect 0 data.bin data.bin
a device without a size|/dev/zero has no size (a device, pipe or socket): cannot inspect it|--inspect 0 /dev/zero
EOF_TABLE

# A file without a size that can be read (/proc) is read whole, as the screen
# and --find read it.
"$SECVIEW" --inspect 0 /proc/self/status >out.txt 2>err.txt || fail "/proc: $(cat err.txt)"
[ "$(value ascii | head -c 5)" = "Name:" ] || fail "/proc/self/status: $(value ascii)"
# --json alone is refused, never opened as a file with data.bin as a report.
check_refused "--json without --inspect" "--json goes with --inspect OFFSET only" --json data.bin
cmp -s data.bin <({
    head -c 256 /dev/zero | tr '\0' 'x'
    printf '\x12\x34\x5C\xF0\xF4\xD2\x41\x10\x00\x00\xC1\xC2\xC3\x4A'
}) || fail "data.bin changed"

[ "$failures" = 0 ] || exit 1
echo "PASS: inspect command"
