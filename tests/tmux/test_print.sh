#!/usr/bin/env bash
# Printing from the real program: F7 with F6 or a typed range into a file
# destination gives exactly the listing's bytes, appended run after run; a
# printer that is out of paper (/dev/full) brings up the fault dialog, and Esc
# voids the listing and returns to the browser.
source "$SECVIEW_SOURCE/tests/tmux/lib.sh"
source "$SECVIEW_SOURCE/tests/tmux/viewer_lib.sh"

tmux_workdir print demo.dat
expected_listing() { "$SECVIEW_BUILD/tests/print_expected_listing" demo.dat demo.dat "$@"; }

# Waits (up to 5 s) until the printer file holds exactly the bytes of $1.
wait_for_bytes() {
    local tries=50
    while [ $tries -gt 0 ]; do
        cmp -s "$1" "$work/out.prn" && return 0
        sleep 0.1
        tries=$((tries - 1))
    done
    cmp "$1" "$work/out.prn"
    tmux_fail "the printer file differs from the expected listing"
}


# A file destination: the current sector with F6.
tmux_start print 80 25 env SECVIEW_PRINTER="$work/out.prn" "$SECVIEW_BUILD/secview" demo.dat
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen"
tmux_keys Down Down
expect_row_soon 3 "000200"
tmux_keys F7
tmux_wait_for "Enter first sector to print:" || tmux_fail "no print dialog"
expect_at 13 23 "Enter first sector to print: 0002"
expect_at 15 23 "F5 Print Entire File"
expect_at 16 23 "F6 Print Current Sector"
tmux_keys F6
tmux_wait_for "Position the Paper" || tmux_fail "no paper prompt"
expect_at 16 23 "Press a key to continue"
tmux_type x
tmux_wait_gone "Position the Paper" || tmux_fail "the paper prompt stayed"
expected_listing 2 2 >"$work/expected"
wait_for_bytes "$work/expected"
tmux_wait_gone "Print in Progress" || tmux_fail "the browser did not come back"
expect_row_soon 3 "000200"

# A typed range, appended to the same file: sectors 1 to 4, a form feed before
# the fourth.
tmux_keys F7
tmux_wait_for "Enter first sector to print:" || tmux_fail "no print dialog"
tmux_type 0001
tmux_wait_for "Enter last sector to print :" || tmux_fail "no second prompt"
tmux_type 0004
tmux_wait_for "Position the Paper" || tmux_fail "no paper prompt"
tmux_keys Enter
tmux_wait_gone "Position the Paper" || tmux_fail "the paper prompt stayed"
expected_listing 1 4 >>"$work/expected"
wait_for_bytes "$work/expected"
[ "$(tr -cd '\f' <"$work/out.prn" | wc -c)" = 1 ] || tmux_fail "not one form feed"
tmux_stop

# Out of paper: the dialog, a retry that meets the fault again, Esc to void.
tmux_start paper 80 25 env SECVIEW_PRINTER=/dev/full "$SECVIEW_BUILD/secview" demo.dat
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen"
tmux_keys F7
tmux_wait_for "Enter first sector to print:" || tmux_fail "no print dialog"
tmux_keys F6
tmux_wait_for "Position the Paper" || tmux_fail "no paper prompt"
tmux_type x
tmux_wait_for "PRINTER OUT OF PAPER" || tmux_fail "no fault dialog"
expect_at 22 15 "PRINTER OUT OF PAPER   "
expect_at 21 42 "Press Esc to Void the report or"
expect_at 22 42 "Correct the problem and"
expect_at 23 42 "Press any other key to retry"
tmux_type r
sleep 0.3
tmux_wait_for "PRINTER OUT OF PAPER" || tmux_fail "the retry did not bring the dialog back"
tmux_keys Escape
tmux_wait_gone "PRINTER OUT OF PAPER" || tmux_fail "Esc did not void"
tmux_wait_gone "Print in Progress" || tmux_fail "the browser did not come back"
expect_row_soon 1 "        00   02   04   06"
tmux_keys Down
expect_row_soon 3 "000100"
echo "PASS: printing from the browser"
