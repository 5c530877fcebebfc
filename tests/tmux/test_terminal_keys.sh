#!/bin/bash
# Keys typed on a real terminal reach the program as the PC gave them: a byte,
# or 0 and the scan code of an extended key. key_driver shows each key it reads
# on row 3 as "KEY #n: codes".
source "$SECVIEW_SOURCE/tests/tmux/lib.sh"

tmux_start keys 80 25 "$SECVIEW_BUILD/tests/key_driver"
tmux_wait_for "key_driver pid" || tmux_fail "key_driver did not start"

n=0
# expect CODES HOW ARGS...: sends the key (HOW: key names, literal text, or hex
# bytes) and waits for it as key number n.
expect() {
    local want=$1 how=$2
    shift 2
    n=$((n + 1))
    case $how in
    key) tmux_keys "$@" ;;
    text) tmux_type "$1" ;;
    hex) tmux_keys -H "$@" ;;
    esac
    tmux_wait_row 3 "KEY #$n: $want" 3 >/dev/null 2>&1 ||
        tmux_fail "$how $* gave \"$(tmux_row 3)\", wanted \"KEY #$n: $want\""
}

for f in 1 2 3 4 5 6 7 8 9 10; do expect "0 $((58 + f))" key "F$f"; done
expect "0 107" key M-F4                   # Alt-F4 as tmux sends it (CSI 1;3S)
expect "0 107" hex 1b 5b 31 3b 33 53      # the same sequence typed raw
expect "0 107" hex 1b 1b 4f 53            # Meta as an Esc before F4's own sequence
expect "0 62" hex 1b 5b 5b 44             # F4 of the Linux console
expect "0 15" key BTab
expect "0 71" key Home
expect "0 72" key Up
expect "0 73" key PPage
expect "0 75" key Left
expect "0 77" key Right
expect "0 79" key End
expect "0 80" key Down
expect "0 81" key NPage
expect "0 82" key IC
expect "0 83" key DC
expect "0 141" key C-Up
expect "8" key BSpace
expect "13" key Enter
expect "9" key Tab
expect "27" key Escape
expect "130" text "é"
expect "156" text "£"
expect "97" text "a"
expect "26" key C-z                       # a key, not a suspend
expect "19" key C-s                       # no flow control: the next key still comes
expect "113" text "q"
# A character without a CP437 byte comes as FFh (with itself, for the fields
# that take any character); in the bytes the program reads, it is one key.
expect "255" text "€"
expect "65" text "A"

tmux_keys C-q
status=$(tmux_wait_exit) || tmux_fail "key_driver did not end on Ctrl-Q"
[ "$status" = 0 ] || tmux_fail "key_driver ended with $status"
echo "PASS: $n keys"
