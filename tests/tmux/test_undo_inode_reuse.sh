#!/usr/bin/env bash
# A file is known by more than its inode: F3 on a.dat, a.dat deleted, its bytes
# copied to b.dat in the same folder. Where the file system gives b.dat the
# inode a.dat had (ext4 mostly does), secview --undo b.dat and u in b.dat find
# nothing to undo, and b.dat keeps its bytes; a.dat's write-back is listed
# under a.dat's name only. Where the inode is not reused, the checks still hold
# but prove less: the reused inode itself is made in
# scenario.Journal.AFileAtTheInodeOfADeletedOneGetsNoneOfItsWriteBacks.
source "$SECVIEW_SOURCE/tests/tmux/lib.sh"
source "$SECVIEW_SOURCE/tests/tmux/viewer_lib.sh"

tmux_workdir reuse a.dat
mkdir home
export HOME="$work/home" XDG_STATE_HOME="$work/home/state"

# F3 on a.dat: 41 42 over the first two bytes of sector 29h.
edit_sector_29() {
    tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen"
    tmux_type "0029"
    expect_row_soon 3 "002900"
    tmux_keys F2
    tmux_wait_for "F3 SAVE changes" || tmux_fail "no editor menu"
    tmux_type "4142"
    tmux_keys F3
    tmux_wait_for "SECTOR UPDATED" || tmux_fail "no write-back"
    tmux_type "x"
    tmux_keys Escape
    expect_exit 0
}
tmux_start reuse 80 25 env XDG_STATE_HOME="$XDG_STATE_HOME" "$SECVIEW_BUILD/secview" a.dat
edit_sector_29
tmux_stop

# a.dat's bytes kept aside, a.dat deleted, and the bytes copied to b.dat.
mkdir keep
cp a.dat keep/a.bytes
inode=$(stat -c %i a.dat)
full_a=$(realpath a.dat)
rm a.dat
cp keep/a.bytes b.dat
if [ "$(stat -c %i b.dat)" = "$inode" ]; then
    echo "b.dat has a.dat's inode $inode"
else
    echo "NOTE: b.dat did not get a.dat's inode here; the reuse itself is made in the scenario test"
fi

out=$("$SECVIEW_BUILD/secview" --undo b.dat 2>err.txt)
status=$?
[ "$status" = 1 ] || tmux_fail "--undo b.dat: exit status $status, wanted 1 ($out $(cat err.txt))"
grep -qF "secview: b.dat: nothing more to undo" err.txt || tmux_fail "--undo b.dat said: $(cat err.txt)"
cmp -s b.dat keep/a.bytes || tmux_fail "--undo b.dat wrote a.dat's old bytes into b.dat"
[ -z "$("$SECVIEW_BUILD/secview" --journal-list b.dat)" ] || tmux_fail "b.dat lists a.dat's write-back"
"$SECVIEW_BUILD/secview" --journal-list | grep -qF "write  sector 0029  $full_a  2 bytes" ||
    tmux_fail "the journal does not list a.dat's write-back under its name"

# u in b.dat: nothing to undo either.
tmux_start reuse-u 80 25 env XDG_STATE_HOME="$XDG_STATE_HOME" "$SECVIEW_BUILD/secview" b.dat
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen on b.dat"
tmux_type "u"
tmux_wait_for "Nothing to undo" || tmux_fail "u in b.dat did not say Nothing to undo"
tmux_type "x"
tmux_keys Escape
expect_exit 0
cmp -s b.dat keep/a.bytes || tmux_fail "u wrote into b.dat"
echo "PASS: a file at a reused inode is not undone"
