#!/usr/bin/env bash
# --codepage NAME, -C NAME and SECVIEW_CODEPAGE on the command line: the list of
# the names that work here, one clear line and exit status 2 for a name that
# does not, and batch mode with the option giving the same report.
set -u

source "$(dirname "${BASH_SOURCE[0]}")/batch_lib.sh" codepage

# 1. The list: every name is one iconv knows as an EBCDIC page (40h a blank),
# and the pages asked for most are there.
"$SECVIEW" --codepage list >list.txt 2>err.txt
rc=$?
[ "$rc" = 0 ] || fail "--codepage list: exit status $rc"
[ ! -s err.txt ] || fail "--codepage list wrote to stderr: $(cat err.txt)"
for name in IBM037 IBM1047 IBM500 IBM273; do
    grep -qx "$name" list.txt || fail "--codepage list lacks $name"
done
while read -r name; do
    [ "$(printf '\100\301' | iconv -f "$name" -t UTF-8 2>/dev/null)" = " A" ] ||
        fail "listed $name is no EBCDIC page for iconv"
done <list.txt

# 2. Names that do not work: one line on stderr, exit status 2, nothing else.
check_refused "--codepage IBM9999" "$SECVIEW" --codepage IBM9999 f r
grep -qF 'no EBCDIC code page "IBM9999"' err.txt || fail "the message names the code page: $(cat err.txt)"
check_refused "-C UTF-8" "$SECVIEW" -C UTF-8 f r
check_refused "--codepage=" "$SECVIEW" --codepage= f r
check_refused "-C without a name" "$SECVIEW" -C
check_refused "SECVIEW_CODEPAGE=IBM9999" SECVIEW_CODEPAGE=IBM9999 "$SECVIEW" f r
check_refused "SECVIEW_CODEPAGE=list" SECVIEW_CODEPAGE=list "$SECVIEW" f r

# 3. Batch mode takes the option in each spelling and lists the same report.
{
    printf '\0%.0s' $(seq 256)
    printf '\003\301\302\303'
    printf '\0%.0s' $(seq 252)
} >data.dat
"$SECVIEW" data.dat plain.rpt </dev/null >/dev/null 2>&1 || fail "batch mode without the option"
[ "$(cat plain.rpt)" = "$(printf 'C1C2C3\r')" ] || fail "the plain report: $(od -c plain.rpt)"
for args in "--codepage IBM1047" "-C IBM037" "--codepage=IBM273"; do
    # shellcheck disable=SC2086
    "$SECVIEW" $args data.dat cp.rpt </dev/null >/dev/null 2>err.txt
    rc=$?
    [ "$rc" = 0 ] || fail "batch mode with $args: exit status $rc ($(cat err.txt))"
    cmp -s plain.rpt cp.rpt || fail "batch mode with $args: another report"
done
SECVIEW_CODEPAGE=IBM500 "$SECVIEW" data.dat env.rpt </dev/null >/dev/null 2>&1 ||
    fail "batch mode with SECVIEW_CODEPAGE"
cmp -s plain.rpt env.rpt || fail "batch mode with SECVIEW_CODEPAGE: another report"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "code page option: PASS"
