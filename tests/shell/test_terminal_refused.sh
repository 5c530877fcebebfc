#!/usr/bin/env bash
# A terminal the program cannot use (TERM unset, empty, unknown, or one without
# cursor addressing) ends it with status 2 and one line on stderr that names the
# TERM and the reason. Runs on a pseudo-terminal made by script(1).
set -u

: "${SECVIEW_BUILD:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build}"
SECVIEW="$SECVIEW_BUILD/secview"
[ -x "$SECVIEW" ] || { echo "FAIL: $SECVIEW is not built"; exit 1; }
if ! command -v script >/dev/null 2>&1; then
    echo "SKIP: script(1) is not installed"
    exit 0
fi

WORK=$(mktemp -d "${TMPDIR:-/tmp}/secview-term.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
head -c 600 /dev/zero >f.dat

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# TERM setting (as env(1) takes it) | the line expected on stderr
while IFS='|' read -r setting expected; do
    rm -f err.txt rc.txt
    timeout 20 script -qec "env $setting '$SECVIEW' f.dat 2>err.txt; echo \$? >rc.txt" \
        /dev/null </dev/null >/dev/null 2>&1
    rc=$(cat rc.txt 2>/dev/null)
    [ "$rc" = 2 ] || fail "$setting: exit status [$rc], expected 2"
    printf '%s\n' "$expected" | cmp -s - err.txt ||
        fail "$setting: stderr was [$(cat err.txt 2>/dev/null)], expected [$expected]"
done <<'TABLE'
-u TERM|secview: cannot use this terminal: TERM is not set
TERM=|secview: cannot use this terminal: TERM is empty
TERM=no-such-terminal-type|secview: cannot use this terminal: TERM=no-such-terminal-type is not in the terminal database (terminfo)
TERM=dumb|secview: cannot use this terminal: TERM=dumb cannot move the cursor, which the full screen needs
TABLE

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "PASS"
