#!/usr/bin/env bash
# A write-back on a block device can be undone: F3 on a loop device, then
# secview --journal-list DEVICE shows it and secview --undo DEVICE puts the
# device's bytes back. The device attached to another image in between is
# another disk: nothing of the first one's is undone into it. Nothing confirms
# that a block device holds the same disk, so u names the file the write-back
# was journaled for and asks. Skipped (77) where no loop device can be made.
source "$SECVIEW_SOURCE/tests/tmux/lib.sh"
source "$SECVIEW_SOURCE/tests/tmux/viewer_lib.sh"

tmux_workdir loop
device=""
test_cleanup() {
    if [ -n "$device" ]; then losetup -d "$device" 2>/dev/null; fi
}
head -c 65536 "$SECVIEW_BUILD/demo.dat" >"$work/disk.img" && truncate -s 65536 "$work/disk.img" || exit 1
cp "$work/disk.img" "$work/original.img"
if ! device=$(losetup -f --show "$work/disk.img" 2>"$work/losetup.err"); then
    device=""
    echo "SKIP: no loop device can be made here: $(cat "$work/losetup.err")"
    exit 77
fi
mkdir home
export HOME="$work/home" XDG_STATE_HOME="$work/home/state"
journal="$XDG_STATE_HOME/secview/journal"

tmux_start loop 80 25 env XDG_STATE_HOME="$XDG_STATE_HOME" "$SECVIEW_BUILD/secview" "$device"
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen on $device"
tmux_type "0003"
expect_row_soon 3 "000300"
tmux_keys F2
tmux_wait_for "F3 SAVE changes" || tmux_fail "no editor menu"
tmux_type "C1C2C3"
tmux_keys F3
tmux_wait_for "SECTOR UPDATED" || tmux_fail "no write-back on the device"
tmux_type "x"
tmux_keys Escape
expect_exit 0
[ "$(od -An -tx1 -N3 -j 768 "$device" | tr -d ' ')" = "c1c2c3" ] ||
    tmux_fail "the device does not hold the bytes written"

list=$("$SECVIEW_BUILD/secview" --journal-list "$device") || tmux_fail "--journal-list failed"
[ "$(wc -l <<<"$list")" = 1 ] || tmux_fail "--journal-list $device: '$list'"
grep -q "write  sector 0003  $device  3 bytes: 300:" <<<"$list" || tmux_fail "the entry: '$list'"

# The device attached to a copy of its image: another disk, with nothing to undo.
tmux_stop
losetup -d "$device" || tmux_fail "cannot detach $device"
cp disk.img other.img
if ! losetup "$device" other.img 2>losetup.err; then
    echo "SKIP: $device could not be attached again: $(cat losetup.err)"
    device=""
    exit 77
fi
"$SECVIEW_BUILD/secview" --undo "$device" >undo.out 2>undo.err
status=$?
[ "$status" = 1 ] || tmux_fail "--undo of another image: exit status $status ($(cat undo.out undo.err))"
grep -qF "nothing more to undo" undo.err || tmux_fail "--undo of another image said: $(cat undo.err)"
losetup -d "$device" || tmux_fail "cannot detach $device"
cmp -s other.img disk.img || tmux_fail "--undo wrote the first image's old bytes into another one"
if ! losetup "$device" disk.img 2>losetup.err; then
    echo "SKIP: $device could not be attached again: $(cat losetup.err)"
    device=""
    exit 77
fi

# u on the device with its own image again: the box names the device and asks.
tmux_start loop-u 80 25 env XDG_STATE_HOME="$XDG_STATE_HOME" "$SECVIEW_BUILD/secview" "$device"
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen on $device"
tmux_type "u"
tmux_wait_for "Undo this write? (Y/N)" || tmux_fail "no question"
expect_at 21 3 "The write-back was journaled for:"
expect_at 22 3 "$device"
expect_at 23 3 "Nothing confirms that it is the file shown here."
tmux_type "n"
tmux_wait_gone "journaled for" || tmux_fail "the box stayed after the answer"
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "the menu is not back"
tmux_keys Escape
expect_exit 0
[ "$(od -An -tx1 -N3 -j 768 "$device" | tr -d ' ')" = "c1c2c3" ] || tmux_fail "u then n wrote"

"$SECVIEW_BUILD/secview" --undo "$device" >undo.out || tmux_fail "--undo failed: $(cat undo.out)"
cmp -s "$device" original.img || tmux_fail "--undo did not restore the device's bytes"
losetup -d "$device" && device=""
cmp -s disk.img original.img || tmux_fail "the image behind the device is not restored"
[ -f "$journal" ] || tmux_fail "no journal at $journal"
echo "PASS: undo on a loop device"
