#!/usr/bin/env bash
# A listing printed in ASCII mode holds the PC characters A0h-FEh: into a file
# or through a |command they go out as UTF-8 in a UTF-8 locale, the glyphs the
# screen shows; SECVIEW_PRINTER_CHARSET=cp437 (or a locale without UTF-8)
# gives the bytes themselves, and =utf-8 UTF-8 again. Form feeds and line
# feeds are as before. With a code page in EBCDIC mode its letters that the PC
# set lacks print as themselves, and a UTF-8 name in the heading once.
source "$SECVIEW_SOURCE/tests/tmux/lib.sh"
source "$SECVIEW_SOURCE/tests/tmux/viewer_lib.sh"

tmux_workdir utf8

# One sector of the bytes 00h to FFh.
for b in $(seq 0 255); do printf "\\$(printf '%03o' "$b")"; done >bytes.dat
[ "$(wc -c <bytes.dat)" = 256 ] || { echo "FAIL: bytes.dat"; exit 1; }
"$SECVIEW_BUILD/tests/print_expected_listing" bytes.dat bytes.dat 0 0 A >raw.expected
LC_ALL=C grep -q $'\xA0' raw.expected || { echo "FAIL: no PC characters in the listing"; exit 1; }
iconv -f IBM437 -t UTF-8 raw.expected >utf8.expected || { echo "FAIL: iconv"; exit 1; }

# Prints sector 0 of $viewed (with $options) with the environment given, in
# ASCII mode unless $mode is EBCDIC; the listing goes where SECVIEW_PRINTER says.
viewed=bytes.dat options=() mode=ASCII
print_sector() {
    tmux_start utf8 80 25 env "$@" "$SECVIEW_BUILD/secview" "${options[@]}" "$viewed"
    tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen"
    if [ "$mode" = ASCII ]; then
        tmux_keys F9
        tmux_wait_for "MODE: ASCII" || tmux_fail "F9 did not switch to ASCII"
    fi
    tmux_keys F7
    tmux_wait_for "Enter first sector to print:" || tmux_fail "no print dialog"
    tmux_keys F6
    tmux_wait_for "Position the Paper" || tmux_fail "no paper prompt"
    tmux_type x
    tmux_wait_gone "Position the Paper" || tmux_fail "the paper prompt stayed"
    tmux_wait_gone "Print in Progress" || tmux_fail "the print did not end"
    tmux_keys Escape
    expect_exit 0
    tmux_stop
}

# Waits (up to 5 s) for file $1 to hold the bytes of file $2.
expect_file() {
    local tries=50
    while [ $tries -gt 0 ]; do
        cmp -s "$1" "$2" && return 0
        sleep 0.1
        tries=$((tries - 1))
    done
    cmp "$1" "$2"
    tmux_fail "$1 is not $2"
}

print_sector SECVIEW_PRINTER="$work/file.prn"
expect_file file.prn utf8.expected
iconv -f UTF-8 -t UTF-32 file.prn >/dev/null || tmux_fail "the listing is no valid UTF-8"
# The character column of the line of A0h-AFh and of F0h-FEh, as on the screen.
grep -qF '*áíóúñÑªº¿⌐¬½¼¡«»*' file.prn || tmux_fail "no glyphs for A0h-AFh"
grep -qF '*≡±≥≤⌠⌡÷≈°∙·√ⁿ²■ *' file.prn || tmux_fail "no glyphs for F0h-FEh, FFh a blank"
grep -qF "0000A0  A0A1 A2A3 A4A5 A6A7 A8A9 AAAB ACAD AEAF" file.prn || tmux_fail "the hex digits"

print_sector SECVIEW_PRINTER="|cat >$work/pipe.prn"
expect_file pipe.prn utf8.expected

print_sector SECVIEW_PRINTER="$work/raw.prn" SECVIEW_PRINTER_CHARSET=cp437
expect_file raw.prn raw.expected

print_sector SECVIEW_PRINTER="$work/c.prn" LC_ALL=C
expect_file c.prn raw.expected

print_sector SECVIEW_PRINTER="$work/forced.prn" LC_ALL=C SECVIEW_PRINTER_CHARSET=utf-8
expect_file forced.prn utf8.expected

# IBM1142: A C1h, Ø 7Ch, € 5Ah, a blank 40h, B C2h, æ C0h.
if printf 'A' | iconv -f IBM1142 -t UTF-8 >/dev/null 2>&1; then
    { printf '\xC1\x7C\x5A\x40\xC2\xC0'; head -c 250 /dev/zero; } >größe.bin
    viewed=größe.bin options=(--codepage IBM1142) mode=EBCDIC
    print_sector SECVIEW_PRINTER="$work/page.prn" LC_ALL=C.UTF-8
    grep -qF '*AØ€ Bæ          *' page.prn || tmux_fail "no Ø and € in the listing: $(sed -n 5p page.prn)"
    grep -qF 'FILE: größe.bin ' page.prn || tmux_fail "the name: $(head -c 60 page.prn | od -c)"
    iconv -f UTF-8 -t UTF-32 page.prn >/dev/null || tmux_fail "the listing is no valid UTF-8"
    print_sector SECVIEW_PRINTER="$work/page-raw.prn" LC_ALL=C.UTF-8 SECVIEW_PRINTER_CHARSET=cp437
    LC_ALL=C grep -qF "*A   B$(printf '\x91')          *" page-raw.prn || tmux_fail "the bytes with cp437"
else
    echo "no IBM1142 in this system's iconv: its listing not tried"
fi
echo "PASS"
