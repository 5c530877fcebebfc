#!/usr/bin/env bash
# The record window in the real program at 80 x 25 and 80 x 24, on the shared
# DTAR020 records whose packed fields were spoiled on purpose: l opens the
# window, a bad field shows in red with its reason, a value typed into a packed
# field stands in the editor, F3 writes it (xxd shows the bytes), u undoes it,
# and Esc gives the screen back.
source "$SECVIEW_SOURCE/tests/tmux/lib.sh"
source "$SECVIEW_SOURCE/tests/tmux/viewer_lib.sh"
source "$SECVIEW_SOURCE/tests/tmux/record_window_lib.sh"

DATA="$SECVIEW_SOURCE/../shared/testdata/records/jrecord"
if [ ! -f "$DATA/DTAR020_small_error.bin" ] || [ ! -f "$DATA/DTAR020.cbl" ]; then
    echo "SKIP: no ../shared/testdata/records/jrecord (the shared test data is not beside this clone)"
    exit 77
fi

tmux_workdir record-window-shared

# The escape sequences of the row that holds TEXT (capture-pane -e).
row_with() { tmux_capture_attrs | grep -F -- "$1" | head -1; }
red_on_row() { row_with "$1" | grep -q $'\e\\[31m\\|\e\\[31;'; }
hex_at() { xxd -s "$1" -l "$2" -p e.bin; }

for rows in 25 24; do
    cp "$DATA/DTAR020_small_error.bin" e.bin
    cp e.bin original.bin
    tmux_start "record-window-$rows" 80 "$rows" "$SECVIEW_BUILD/secview" --layout "$DATA/DTAR020.cbl" e.bin
    tmux_wait_for "F4 Rcd Prnt" || tmux_fail "$rows rows: no main screen"
    before=$(tmux_capture_attrs)

    # 1. The window on record 1, at the bottom: its first line is in sight.
    tmux_type "l"
    tmux_wait_for "Record 1 at 0 (0h), 27 bytes" || tmux_fail "$rows rows: no record window"
    tmux_wait_for "05 DTAR020-KEYCODE-NO      0     8 X(08)" || tmux_fail "$rows rows: no field line"
    tmux_wait_for "DTAR020-KEYCODE-NO: 69684558" || tmux_fail "$rows rows: no value of the selected field"
    tmux_wait_for "S9(9)V99 C3  00000001>  19.00" || tmux_fail "$rows rows: no decimal value"

    # 2. Record 6: DEPT-NO and SALE-PRICE have sign nibbles that are no signs.
    tmux_keys PgDn PgDn PgDn PgDn PgDn
    tmux_wait_for "Record 6 at 135 (87h), 27 bytes" || tmux_fail "$rows rows: PgDn did not reach record 6"
    red_on_row "DTAR020-SALE-PRICE       21" || tmux_fail "$rows rows: the bad SALE-PRICE is not red: $(row_with SALE-PRICE | cat -v)"
    tmux_keys Down Down Down
    tmux_wait_for "DTAR020-DEPT-NO: sign nibble 0 is no sign" || tmux_fail "$rows rows: no reason for the bad DEPT-NO"
    red_on_row "DTAR020-DEPT-NO: sign nibble 0 is no sign" || tmux_fail "$rows rows: the reason is not red"

    # 3. Esc: the screen as it was.
    tmux_keys Escape
    tmux_wait_gone "Record 6 at 135" || tmux_fail "$rows rows: Esc did not close the window"
    [ "$(tmux_capture_attrs)" = "$before" ] || tmux_fail "$rows rows: the screen is not as it was"

    # 4. Record 1's SALE-PRICE found by name, -19.99 typed: the editor holds
    # the packed bytes, F3 writes them.
    tmux_type "l"
    tmux_wait_for "Record 1 at 0 (0h), 27 bytes" || tmux_fail "$rows rows: no window again"
    tmux_type "/"
    tmux_wait_for "Find field:" || tmux_fail "$rows rows: no find field"
    tmux_type "sale-p"
    tmux_keys Enter
    tmux_wait_for "DTAR020-SALE-PRICE: 19.00" || tmux_fail "$rows rows: / did not find SALE-PRICE"
    tmux_keys Enter
    tmux_wait_for "Value: 19.00" || tmux_fail "$rows rows: no value field"
    tmux_keys C-k
    tmux_type "19.999"
    tmux_keys Enter
    tmux_wait_for "19.999 has 3 decimals, the field has 2" || tmux_fail "$rows rows: 19.999 not refused"
    tmux_keys Enter
    tmux_wait_for "Value: 19.00" || tmux_fail "$rows rows: no value field again"
    tmux_keys C-k
    tmux_cmd send-keys -l -- "-19.99"  # tmux_type would take -1 for a flag
    tmux_keys Enter
    tmux_wait_for "F3 SAVE changes" || tmux_fail "$rows rows: no editor after the value"
    tmux_wait_for "0000 0199 9DF6" || tmux_fail "$rows rows: the editor does not show the packed bytes"
    [ "$(hex_at 21 6)" = "00000001900c" ] || tmux_fail "$rows rows: written before F3: $(hex_at 21 6)"
    tmux_keys F3
    tmux_wait_for "SECTOR UPDATED" || tmux_fail "$rows rows: F3 did not write"
    tmux_type "x"
    [ "$(hex_at 21 6)" = "00000001999d" ] || tmux_fail "$rows rows: the bytes after F3 are $(hex_at 21 6)"
    cmp -s <(head -c 21 e.bin) <(head -c 21 original.bin) || tmux_fail "$rows rows: bytes before the field changed"
    cmp -s <(tail -c +28 e.bin) <(tail -c +28 original.bin) || tmux_fail "$rows rows: bytes after the field changed"

    # 5. u undoes it.
    undo_and_end "$rows rows" e.bin original.bin
done

echo "PASS: the record window on DTAR020_small_error.bin at 80 x 25 and 80 x 24"
