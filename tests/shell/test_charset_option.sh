#!/usr/bin/env bash
# --charset NAME and SECVIEW_CHARSET on the command line: one clear line and
# exit status 2 for a name that does not work, and --find --text --ascii coding
# its word in the set chosen, the option winning over the variable.
set -u

source "$(dirname "${BASH_SOURCE[0]}")/batch_lib.sh" charset

# 1. Names that do not work: one line on stderr naming the set, exit status 2.
check_refused "--charset NO-SUCH-SET" "$SECVIEW" --charset NO-SUCH-SET f r
grep -qF 'no character set "NO-SUCH-SET" here' err.txt || fail "the message names the set: $(cat err.txt)"
check_refused "--charset UTF-16" "$SECVIEW" --charset UTF-16 f r
grep -qF '"UTF-16" takes more than one byte' err.txt || fail "UTF-16: $(cat err.txt)"
check_refused "--charset=" "$SECVIEW" --charset= f r
check_refused "--charset without a name" "$SECVIEW" --charset
check_refused "SECVIEW_CHARSET=NO-SUCH-SET" SECVIEW_CHARSET=NO-SUCH-SET "$SECVIEW" f r

# 2. One word, three codings in the file: the set chosen finds its own.
printf 'Gr\201\341e Gr\303\274\303\237e Gr\374\337e\n' >words.dat
find_word() {
    env LC_ALL=C.UTF-8 "$@" --find 'Grüße' --text --ascii words.dat 2>err.txt
}
[ "$(find_word "$SECVIEW")" = 000000 ] || fail "CP437 by default: $(cat err.txt)"
[ "$(find_word "$SECVIEW" --charset UTF-8)" = 000006 ] || fail "--charset UTF-8: $(cat err.txt)"
[ "$(find_word SECVIEW_CHARSET=ISO-8859-1 "$SECVIEW")" = 00000E ] ||
    fail "SECVIEW_CHARSET=ISO-8859-1: $(cat err.txt)"
[ "$(find_word SECVIEW_CHARSET=ISO-8859-1 "$SECVIEW" --charset UTF-8)" = 000006 ] ||
    fail "the option wins over SECVIEW_CHARSET"
[ "$(find_word SECVIEW_CHARSET= "$SECVIEW")" = 000000 ] || fail "an empty SECVIEW_CHARSET is unset"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "charset option: PASS"
