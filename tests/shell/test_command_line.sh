#!/usr/bin/env bash
# The command line without a terminal: --find before or after FILE searches
# (and never runs a batch scan into a report named like an option), --text and
# --ascii without --find are refused, and more than FILE and REPORT is refused
# with a usage line; no report is created by a refused command line.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/batch_lib.sh" cmdline

head -c 4096 /dev/zero >f.dat
printf '\301' | dd of=f.dat bs=1 seek=$((0x345)) conv=notrunc status=none

usage_plain="usage: secview [--codepage NAME] [FILE [REPORT]]"
# arguments | exit status | stdout | stderr (\n between lines)
while IFS='|' read -r args status out err; do
    # shellcheck disable=SC2086  # the arguments are split as on a command line
    "$SECVIEW" $args </dev/null >out.txt 2>err.txt
    rc=$?
    [ "$rc" = "$status" ] || fail "secview $args: exit status $rc, expected $status"
    [ "$(cat out.txt)" = "$out" ] || fail "secview $args: stdout [$(cat out.txt)], expected [$out]"
    [ "$(cat err.txt)" = "$(printf '%b' "$err")" ] ||
        fail "secview $args: stderr [$(cat err.txt)], expected [$(printf '%b' "$err")]"
    for made in --find --text --ascii C1 r x; do
        [ -e "$made" ] && fail "secview $args: made a file $made"
        rm -f -- "$made"
    done
done <<TABLE
--find C1 f.dat|0|000345|
f.dat --find C1|0|000345|
f.dat --find C2|1||
f.dat --find|2||secview: --find needs a pattern\nusage: secview --find PATTERN [--text [--ascii]] [--codepage NAME] FILE
f.dat --text|2||secview: --text goes with --find PATTERN only
--ascii f.dat|2||secview: --ascii goes with --find PATTERN only
f.dat r x|2||secview: x: more than FILE and REPORT\n$usage_plain
f.dat r --codepage IBM037|2||secview: --codepage: more than FILE and REPORT\n$usage_plain
TABLE

# Two plain arguments still run the batch scan.
"$SECVIEW" f.dat r.rpt </dev/null >/dev/null 2>&1
[ $? = 0 ] && [ -f r.rpt ] || fail "secview f.dat r.rpt did not run the batch scan"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "PASS"
