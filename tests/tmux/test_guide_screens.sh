#!/usr/bin/env bash
# The sample screens of docs/guide.md are what `make run` shows: each code block
# after a line "<!-- screen: make run -->" (or "<!-- screen: make run, then
# typed KEYS -->") must be the real program's screen on build/demo.dat, opened
# by that name from the folder above it as make run does, after KEYS.
source "$SECVIEW_SOURCE/tests/tmux/lib.sh"

guide=$SECVIEW_SOURCE/docs/guide.md
tmux_workdir guide
mkdir build && cp "$SECVIEW_BUILD/demo.dat" build/demo.dat || exit 1

# The code block after the marker on line $1, trailing blanks trimmed.
block_after() {
    awk -v from="$1" 'NR > from && /^```/ { if (on) exit; on = 1; next } on { print }' "$guide" |
        sed 's/ *$//'
}

markers=$(grep -n '^<!-- screen: make run\(, then typed [^ ]*\)\? -->$' "$guide")
[ -n "$markers" ] || tmux_fail "docs/guide.md has no <!-- screen: make run --> block"
n=0
while IFS=: read -r line marker; do
    n=$((n + 1))
    typed=$(sed -n 's/^<!-- screen: make run, then typed \([^ ]*\) -->$/\1/p' <<<"$marker")
    block_after "$line" >"expected.$n"
    [ "$(wc -l <"expected.$n")" = 25 ] || tmux_fail "docs/guide.md line $line: the block is not 25 rows"
    tmux_start "guide$n" 80 25 "$SECVIEW_BUILD/secview" build/demo.dat
    tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen"
    [ -n "$typed" ] && tmux_type "$typed"
    # Up to 5 s for the screen to settle on the sample.
    for _ in $(seq 50); do
        tmux_screen | sed 's/ *$//' >"actual.$n"
        cmp -s "expected.$n" "actual.$n" && break
        sleep 0.1
    done
    diff -u "expected.$n" "actual.$n" >"diff.$n" ||
        tmux_fail "docs/guide.md line $line (\"$marker\") differs from the screen:$(printf '\n%s' "$(cat "diff.$n")")"
    tmux_stop
done <<<"$markers"
echo "PASS: the $n sample screens of docs/guide.md are the screens make run shows"
