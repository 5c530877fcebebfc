#!/usr/bin/env bash
# The terminal goes away under a program that ignores SIGHUP (nohup, or
# trap '' HUP): it ends at once with exit status 129, instead of reading end of
# file from the terminal for ever.
source "$SECVIEW_SOURCE/tests/tmux/lib.sh"

tmux_workdir lost
viewer=""
# A program that did not end is ended here, by its own pid.
test_cleanup() {
    if [ -n "$viewer" ] && kill -0 "$viewer" 2>/dev/null; then kill -KILL "$viewer"; fi
}
head -c 4096 /dev/zero >f.dat

# bash ignores SIGHUP, and so does the program it starts; bash outlives the
# terminal and writes down how the program ended.
tmux_start lost 80 25 bash -c 'trap "" HUP; echo $$ >shell.pid; "$1" f.dat; echo $? >status' \
    bash "$SECVIEW_BUILD/secview"
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen"
viewer=$(pgrep -P "$(cat shell.pid)" -x secview)
[ -n "$viewer" ] || tmux_fail "no secview process"

# The terminal closes: tmux ends and its side of the terminal with it.
tmux_stop
tries=50
while [ "$tries" -gt 0 ] && { [ ! -s status ] || kill -0 "$viewer" 2>/dev/null; }; do
    sleep 0.1
    tries=$((tries - 1))
done
if kill -0 "$viewer" 2>/dev/null; then
    echo "FAIL: secview $viewer still runs 5 seconds after its terminal went away"
    exit 1
fi
status=$(cat status 2>/dev/null)
[ "$status" = 129 ] || { echo "FAIL: exit status '$status', wanted 129"; exit 1; }
echo PASS
