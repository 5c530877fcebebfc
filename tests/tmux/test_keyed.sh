#!/usr/bin/env bash
# The keyed lookup in the real program: F8 on the demo file with the key of one
# of its records shows that record's home sector with the record in the dump;
# the next F8 offers the key typed before; Esc in the key field shows sector 0;
# a home sector beyond the end of a file gives "Sector out of range".
source "$SECVIEW_SOURCE/tests/tmux/lib.sh"
source "$SECVIEW_SOURCE/tests/tmux/viewer_lib.sh"

tmux_workdir keyed demo.dat

# A record from the key list in the demo's ASCII sectors: "KEY  NAME".
line=$(tr -d '\r' <demo.dat | grep -aoE '^[0-9A-F]{8}  [A-Z][A-Z ,]+' | sed -n 3p)
key=${line:0:8}
name=${line:10}
[ ${#key} = 8 ] && [ -n "$name" ] || { echo "FAIL: no key list in the demo file"; exit 1; }
# Its home sector: the two 16-bit words of the key XORed, modulo the bucket count, + 1.
buckets=$(od -An -tu2 -j12 -N2 demo.dat | tr -d ' ')
home=$((((0x${key:0:4} ^ 0x${key:4:4}) % buckets) + 1))
offset=$(printf '%06X' $((home * 256)))

tmux_start keyed 80 25 "$SECVIEW_BUILD/secview" demo.dat
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen"

tmux_keys F8
tmux_wait_for "ENTER THE ENTIRE KEY IN HEX" || tmux_fail "no key prompt"
expect_at 22 11 "ENTER THE ENTIRE KEY IN HEX         :  00000000"
expect_cursor 22 50
tmux_type "$key"
expect_row_soon 3 "$offset"
tmux_wait_gone "ENTER THE ENTIRE KEY" || tmux_fail "the pop-up stayed"
tmux_wait_for "F8 Hash" || tmux_fail "the menu did not come back"

# The record's text, in EBCDIC, read in the character column (16 per line).
chars=""
for row in $(seq 3 18); do
    r=$(tmux_row "$row")
    r="$r$(printf '%80s' '')"
    chars+=${r:52:16}
done
case "$chars" in
    *"$name"*) ;;
    *) tmux_fail "sector $offset does not show the record '$name' (key $key)" ;;
esac

# The second F8 offers the key typed the first time; Esc gives sector 0.
tmux_keys F8
tmux_wait_for "ENTER THE ENTIRE KEY IN HEX" || tmux_fail "no key prompt the second time"
expect_at 22 50 "$key"
tmux_keys Escape
expect_row_soon 3 "000000"
tmux_wait_gone "ENTER THE ENTIRE KEY" || tmux_fail "Esc left the pop-up"
tmux_keys Escape
expect_exit 0
tmux_stop

# A keyed file of two sectors with 100 buckets: key FF hashes to sector 56.
{
    printf 'KEYD\x00\x04\x00\x00\x00\x00\x01\x00\x64\x00\x00\x00'
    head -c 496 /dev/zero
} >small.dat
tmux_start keyed-small 80 25 "$SECVIEW_BUILD/secview" small.dat
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen for the small file"
tmux_keys F8
tmux_wait_for "ENTER THE ENTIRE KEY IN HEX" || tmux_fail "no key prompt for the small file"
tmux_type "FF"
tmux_wait_for "PRESS ANY LETTER TO CONTINUE" || tmux_fail "no letter prompt"
expect_at 19 54 "Sector out of range"
tmux_type "x"
expect_row_soon 3 "000100"
tmux_keys Escape
expect_exit 0
echo "PASS"
