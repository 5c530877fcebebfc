#!/usr/bin/env bash
# The manual page: groff and man render it without a warning, at 80 columns it
# fits the terminal, whatis can read its NAME line, and it documents every key
# of the key tables and the settings, files, formats and exit statuses.
set -u
: "${SECVIEW_SOURCE:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
page=$SECVIEW_SOURCE/docs/secview.1

tmp=$(mktemp -d "${TMPDIR:-/tmp}/secview-man.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
for tool in groff man lexgrog; do
    command -v "$tool" >/dev/null ||
        { echo "FAIL: $tool is not installed (make deps installs groff-base and man-db)"; exit 1; }
done
export LC_ALL=C.UTF-8 MANWIDTH=80 MANPAGER=cat PAGER=cat

# 1. No warning from groff (all warnings on) nor from man's own check.
groff -man -ww -z "$page" >"$tmp/groff.out" 2>&1 || fail "groff -man -ww -z failed"
[ -s "$tmp/groff.out" ] && fail "groff warns:" && cat "$tmp/groff.out"
man --warnings -E UTF-8 -l -Tutf8 -Z "$page" >/dev/null 2>"$tmp/man.err" ||
    fail "man --warnings failed"
[ -s "$tmp/man.err" ] && fail "man --warnings reports:" && cat "$tmp/man.err"

# 2. It renders, and at 80 columns no line is wider than the terminal.
man -l "$page" >"$tmp/page.txt" 2>"$tmp/render.err" || fail "man -l failed: $(cat "$tmp/render.err")"
[ -s "$tmp/render.err" ] && fail "man -l printed: $(cat "$tmp/render.err")"
width=$(wc -L <"$tmp/page.txt")
[ "$width" -le 80 ] || fail "a line of the rendered page is $width columns wide"
# The flat text, to look for phrases that the renderer may have wrapped.
tr -s ' \n' '  ' <"$tmp/page.txt" | sed 's/‐ //g' >"$tmp/flat.txt"
has() { grep -qF -- "$1" "$tmp/flat.txt" || fail "the page does not say: $1"; }

# 3. whatis can take its NAME line.
lexgrog "$page" >"$tmp/whatis" 2>&1 || fail "lexgrog cannot parse the NAME section"
grep -q 'secview - ' "$tmp/whatis" || fail "whatis entry: $(cat "$tmp/whatis")"

# 4. The title carries the project's version.
version=$(sed -n 's/^project(secview VERSION \([0-9.]*\).*/\1/p' "$SECVIEW_SOURCE/CMakeLists.txt")
grep -q "^\.TH SECVIEW 1 .*\"secview $version\"" "$page" ||
    fail "the .TH line does not name secview $version"

# 5. The sections a user looks for, in this order.
sections='NAME SYNOPSIS DESCRIPTION KEYS BATCH_MODE EXIT_STATUS JOURNAL ENVIRONMENT FILES
REPORT_FILE KEYED_FILES DIAGNOSTICS LIMITS EXAMPLES SEE_ALSO'
expected=$(for s in $sections; do echo "${s//_/ }"; done)
actual=$(grep -E '^[A-Z][A-Z ]+$' "$tmp/page.txt")
[ "$expected" = "$actual" ] || fail "sections are: $(tr '\n' ' ' <<<"$actual")"

# 6. Every table of docs/keys/ is a subsection, with every one of its keys as an
#    entry (a line that starts with the key, indented like the others).
for table in "$SECVIEW_SOURCE"/docs/keys/*.tsv; do
    title=$(sed -n 's/^# //p' "$table")
    grep -qxF "   $title" "$tmp/page.txt" || fail "no subsection \"$title\""
    while IFS=$'\t' read -r key _; do
        [ -z "$key" ] || [ "${key#\#}" != "$key" ] && continue
        awk -v k="$key" 'substr($0, 1, 7) == "       " && index(substr($0, 8), k) == 1 {
                c = substr($0, 8 + length(k), 1); if (c == " " || c == "") found = 1 }
            END { exit !found }' "$tmp/page.txt" ||
            fail "$(basename "$table"): no entry for the key \"$key\""
    done <"$table"
done

# 7. What the page must tell besides the keys.
has 'secview file report'
has 'secview --help | -h | --version'
for phrase in 'SECVIEW_PRINTER' '|command' '/dev/usb/lp0' "'|lp -d queue -o raw'" \
    'secview.prn' 'VORKELIN' 'Any other path: a file, appended to' \
    'd[L-3] = 55h' 'd[2] = 55h or 56h' 'd[2] = 1Ah' 'CR LF' \
    'bit 0400h' 'the key length L' 'the bucket count M' 'F mod |M| + 1' \
    'Esc at the file prompt' 'standard error' '37 characters' '19 bytes' \
    '80 columns by 24 lines' 'fits in 16 bits' 'over 4 GiB'; do
    has "$phrase"
done
for status in 0 1 2 129 255; do
    grep -qE "^       $status +[A-Z]" "$tmp/page.txt" || fail "EXIT STATUS has no entry $status"
done

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "manual page: renders without warnings, $(wc -l <"$tmp/page.txt") lines at 80 columns"
