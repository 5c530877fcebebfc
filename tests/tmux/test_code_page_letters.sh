#!/usr/bin/env bash
# Every letter of the code page in a UTF-8 terminal: "Ärger" typed in the find
# dialog (its Ä at 8Eh in the PC set) is found in IBM273 data; --find --text
# codes "Straße" through IBM273; Ø, which the PC set lacks, shows in the
# character column and the find mark with IBM1142 and IBM277 and goes in as 7Ch
# in the editor; a character IBM037 lacks is refused by name and kept in the
# field; a UTF-8 file name shows as its characters and opens when typed.
source "$SECVIEW_SOURCE/tests/tmux/lib.sh"
source "$SECVIEW_SOURCE/tests/tmux/viewer_lib.sh"

tmux_workdir letters

# rger at 10h (the wrong place that a dropped Ä found), Ärger at 120h.
head -c 1024 /dev/zero | tr '\0' '\100' >de.dat
printf 'rger' | iconv -t IBM273 | dd of=de.dat bs=1 seek=$((0x10)) conv=notrunc status=none
printf 'Ärger Straße' | iconv -t IBM273 | dd of=de.dat bs=1 seek=$((0x120)) conv=notrunc status=none

# The command line: the argument is decoded as UTF-8 and coded as a whole.
out=$(LANG=C.UTF-8 "$SECVIEW_BUILD/secview" --find 'Straße' --text -C IBM273 de.dat 2>&1)
[ "$?" = 0 ] || { echo "FAIL: --find Straße gave '$out'"; exit 1; }
[ "$out" = "000126" ] || { echo "FAIL: --find Straße printed '$out', wanted 000126"; exit 1; }
out=$(LANG=C.UTF-8 "$SECVIEW_BUILD/secview" --find '€' --text -C IBM037 de.dat 2>&1)
[ "$?" = 2 ] || { echo "FAIL: --find € in IBM037 did not exit 2"; exit 1; }
[ "$out" = "secview: No code for € in IBM037: €" ] || { echo "FAIL: --find € said '$out'"; exit 1; }

tmux_start letters 80 25 "$SECVIEW_BUILD/secview" --codepage IBM273 de.dat
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen"
tmux_type "/"
tmux_wait_for "Find hex bytes  :" || tmux_fail "no find dialog"
tmux_keys Tab
tmux_wait_for "Find text       :" || tmux_fail "Tab did not switch to text"
tmux_type "Ärger"
expect_at 13 30 "Ärger"
tmux_keys Enter
tmux_wait_for "Found at 000120" || tmux_fail "Ärger was not found at 120h"
expect_row_soon 3 "000100"
expect_at 5 52 "*Ärger Straße"
tmux_keys Escape
expect_exit 0
tmux_stop

# Ø (7Ch in IBM1142 and IBM277) and ø (6Ah) with IBM1142: shown, found, typed.
printf 'Øre øl ÆØÅ' | iconv -t IBM1142 >no.dat
for page in IBM1142 IBM277; do
    printf 'Øre øl ÆØÅ' | iconv -t "$page" >no.dat
    tmux_start "no-$page" 80 25 "$SECVIEW_BUILD/secview" --codepage "$page" no.dat
    tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen ($page)"
    expect_at 3 52 "*Øre øl ÆØÅ"
    tmux_type "/"
    tmux_wait_for "Find hex bytes  :" || tmux_fail "no find dialog ($page)"
    tmux_keys Tab
    tmux_type "øl"
    tmux_keys Enter
    tmux_wait_for "Found at 000004" || tmux_fail "øl was not found ($page)"
    expect_at 3 52 "*Øre øl ÆØÅ"
    # In the editor's character mode Ø goes in as 7Ch over the third byte; the
    # editor starts on the found byte 4.
    tmux_keys F2
    tmux_wait_for "F3 SAVE changes" || tmux_fail "no editor menu ($page)"
    tmux_keys F10
    tmux_keys Left Left
    tmux_type "Ø"
    expect_at 3 9 "7C99 7C"
    expect_at 3 52 "*ØrØ"
    tmux_keys F3
    tmux_wait_for "PRESS ANY LETTER TO CONTINUE" || tmux_fail "no letter prompt ($page)"
    tmux_type "x"
    tmux_wait_gone "PRESS ANY LETTER" || tmux_fail "the letter prompt stayed ($page)"
    [ "$(head -c 3 no.dat | od -An -tx1 | tr -d ' ')" = 7c997c ] ||
        tmux_fail "the bytes on disk ($page): $(head -c 3 no.dat | od -An -tx1)"
    tmux_keys Escape
    expect_exit 0
    tmux_stop
done

# IBM037 has no €: refused by name, and the field keeps it.
tmux_start us 80 25 "$SECVIEW_BUILD/secview" --codepage IBM037 de.dat
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen (IBM037)"
tmux_type "/"
tmux_wait_for "Find hex bytes  :" || tmux_fail "no find dialog (IBM037)"
tmux_keys Tab
tmux_type "a€b"
tmux_keys Enter
tmux_wait_for "No code for € in IBM037" || tmux_fail "no refusal that names €"
expect_at 13 30 "a€b"
tmux_keys Escape
tmux_wait_gone "Find text" || tmux_fail "Esc did not close the find dialog"
tmux_keys Escape
expect_exit 0
tmux_stop

# A UTF-8 file name: its characters on the status line; another one typed at
# the prompt (F1) opens exactly the bytes it spells.
head -c 512 /dev/zero >größe.bin
head -c 1024 /dev/zero >Øre-straße.dat
tmux_start names 80 25 "$SECVIEW_BUILD/secview" größe.bin
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen (größe.bin)"
expect_at 19 3 "FILE: größe.bin                              MODE: EBCDIC"
tmux_keys F1
tmux_wait_for "Enter the file to be displayed:" || tmux_fail "no file prompt"
tmux_keys C-k
tmux_type "Øre-straße.dat"
expect_at 10 43 "Øre-straße.dat "
tmux_keys Enter
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "the typed name did not open: $(tmux_row 12)"
expect_at 19 3 "FILE: Øre-straße.dat  MODE: EBCDIC"
tmux_keys End
expect_row_soon 3 "000300"
tmux_keys Escape
expect_exit 0
echo "PASS"
