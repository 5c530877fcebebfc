#!/usr/bin/env bash
# A scan that finds nothing: "No Records found  " at row 14, column 28 over the
# progress text, the letter prompt, and nothing printed.
: "${SECVIEW_SOURCE:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
source "$SECVIEW_SOURCE/tests/tmux/lib.sh" || exit 1
source "$SECVIEW_SOURCE/tests/tmux/viewer_lib.sh" || exit 1

tmux_workdir scan-none

# Four sectors, each starting with a zero length byte.
head -c 1024 /dev/zero | tr '\0' 'A' >text.dat
for s in 0 1 2 3; do printf '\000' | dd of=text.dat bs=1 seek=$((s * 256)) conv=notrunc 2>/dev/null; done

tmux_start scannone 80 25 env SECVIEW_PRINTER="$work/printer.out" "$SECVIEW_BUILD/secview" text.dat
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen"

tmux_keys F4
tmux_wait_for "Enter first sector to scan:" || tmux_fail "no scan dialog"
tmux_keys Enter Enter Enter Enter
tmux_wait_for "Position the Paper" || tmux_fail "no paper prompt"
tmux_type "p"
tmux_wait_for "No Records found" || tmux_fail "no message"
expect_at 14 28 "No Records found  "
tmux_wait_for "PRESS ANY LETTER TO CONTINUE" || tmux_fail "no letter prompt"
tmux_type "x"
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "the browser did not come back"
tmux_wait_gone "No Records found" || tmux_fail "the message stayed"
[ ! -s printer.out ] || tmux_fail "something was printed: $(od -c printer.out | head -3)"
echo PASS
