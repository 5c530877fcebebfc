#!/usr/bin/env bash
# The command line without a terminal, parsed as getopt_long does: every
# argument that starts with '-' is an option wherever it stands (so none is
# ever taken for a REPORT), "--" ends them (also before an option's argument:
# --find -- -1 FILE searches for -1), an unknown option gives the usage
# line and exit status 2, --find takes its pattern with other options before
# or after it, --text and --ascii without --find are refused, and more than
# FILE and REPORT is refused with a usage line; no report is created by a
# refused command line. Arguments reach stderr without control bytes; a file
# that cannot be opened is named with the system's words.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/batch_lib.sh" cmdline

head -c 4096 /dev/zero >f.dat
printf '\301' | dd of=f.dat bs=1 seek=$((0x345)) conv=notrunc status=none
printf -- '-1' | dd of=f.dat bs=1 seek=$((0x100)) conv=notrunc status=none

usage_plain="usage: secview [--force] [--codepage NAME] [--first SECTOR] [--last SECTOR] [FILE [REPORT]]"
needs_tty="secview: needs a terminal (stdin and stdout); batch mode (secview FILE REPORT) runs without one"
usage_find="usage: secview --find PATTERN [--text [--ascii]] [--codepage NAME]\\n               [--from OFFSET] [--to OFFSET] FILE"
esc=$'\033' bel=$'\a'
# What --help and --version print where they stand alone: the same wherever
# they stand.
"$SECVIEW" --help >help.txt
"$SECVIEW" --version >version.txt
# arguments | exit status | stdout | stderr (\n between lines)
while IFS='|' read -r args status out err; do
    # shellcheck disable=SC2086  # the arguments are split as on a command line
    "$SECVIEW" $args </dev/null >out.txt 2>err.txt
    rc=$?
    [ "$rc" = "$status" ] || fail "secview $args: exit status $rc, expected $status"
    case $out in
        @help) cmp -s out.txt help.txt || fail "secview $args: stdout is not the help" ;;
        @version) cmp -s out.txt version.txt || fail "secview $args: stdout is not the version" ;;
        *) [ "$(cat out.txt)" = "$out" ] || fail "secview $args: stdout [$(cat out.txt)], expected [$out]" ;;
    esac
    [ "$(cat err.txt)" = "$(printf '%b' "$err")" ] ||
        fail "secview $args: stderr [$(cat err.txt)], expected [$(printf '%b' "$err")]"
    for made in --find --text --ascii C1 r x --codepage=IBM273 --help --version --force -f --bogus; do
        [ -e "$made" ] && fail "secview $args: made a file $made"
        rm -f -- "$made"
    done
done <<TABLE
--find C1 f.dat|0|000345|
f.dat --find C1|0|000345|
f.dat --find C2|1||
f.dat --find|2||secview: --find needs a pattern\n$usage_find
f.dat --text|2||secview: --text goes with --find PATTERN only
--ascii f.dat|2||$needs_tty
f.dat r x|2||secview: x: more than FILE and REPORT\n$usage_plain
f.dat --codepage=IBM273|2||$needs_tty
f.dat --help|0|@help|
f.dat r -h|0|@help|
f.dat --version|0|@version|
f.dat --bogus|2||secview: unknown option: --bogus\n$usage_plain
-x f.dat r|2||secview: unknown option: -x\n$usage_plain
f.dat r --force=yes|2||secview: --force takes no argument\n$usage_plain
--find --text --ascii hello f.dat|1||
--text --ascii --find hello f.dat|1||
f.dat --find --text|2||secview: --find needs a pattern\n$usage_find
-- --find|2||secview: needs a terminal (stdin and stdout); batch mode (secview FILE REPORT) runs without one
f.dat r -- x|2||secview: x: more than FILE and REPORT\n$usage_plain
--find C1 h${esc}]2;x${bel}.dat|2||secview: cannot open h?]2;x?.dat: No such file or directory
--find -- -1 f.dat|2||secview: Improper hex pattern: -1
--find --text --ascii -- -1 f.dat|0|000100|
--find --text --ascii -- --help f.dat|1||
--journal-list missing.dat|2||secview: cannot open missing.dat: No such file or directory
--undo missing.dat|2||secview: cannot open missing.dat: No such file or directory
--undo f.dat/x|2||secview: cannot open f.dat/x: Not a directory
missing.dat r|1||secview: cannot open missing.dat: No such file or directory
--find ${esc}[2J f.dat|2||secview: Improper hex pattern: ?[2J
f.dat r x${esc}c|2||secview: x?c: more than FILE and REPORT\n$usage_plain
-C ${esc}[31m f.dat r|2||secview: no EBCDIC code page "?[31m" here (secview --codepage list shows the names)
TABLE

# Two plain arguments still run the batch scan.
"$SECVIEW" f.dat r.rpt </dev/null >/dev/null 2>&1
[ $? = 0 ] && [ -f r.rpt ] || fail "secview f.dat r.rpt did not run the batch scan"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "PASS"
