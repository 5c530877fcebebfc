#!/usr/bin/env bash
# A write-back on a block device can be undone: F3 on a loop device, then
# secview --journal-list DEVICE shows it and secview --undo DEVICE puts the
# device's bytes back. Skipped (77) where no loop device can be made.
source "$SECVIEW_SOURCE/tests/tmux/lib.sh"
source "$SECVIEW_SOURCE/tests/tmux/viewer_lib.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/secview-loop.XXXXXX")
device=""
cleanup() {
    tmux_stop
    [ -n "$device" ] && losetup -d "$device" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
head -c 65536 "$SECVIEW_BUILD/demo.dat" >"$work/disk.img" && truncate -s 65536 "$work/disk.img" || exit 1
cp "$work/disk.img" "$work/original.img"
if ! device=$(losetup -f --show "$work/disk.img" 2>"$work/losetup.err"); then
    device=""
    echo "SKIP: no loop device can be made here: $(cat "$work/losetup.err")"
    exit 77
fi
cd "$work" || exit 1
mkdir home
export HOME="$work/home" XDG_STATE_HOME="$work/home/state"
journal="$XDG_STATE_HOME/secview/journal"

tmux_start loop 80 25 env XDG_STATE_HOME="$XDG_STATE_HOME" "$SECVIEW_BUILD/secview" "$device"
trap cleanup EXIT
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

"$SECVIEW_BUILD/secview" --undo "$device" >undo.out || tmux_fail "--undo failed: $(cat undo.out)"
cmp -s "$device" original.img || tmux_fail "--undo did not restore the device's bytes"
losetup -d "$device" && device=""
cmp -s disk.img original.img || tmux_fail "the image behind the device is not restored"
[ -f "$journal" ] || tmux_fail "no journal at $journal"
echo "PASS: undo on a loop device"
