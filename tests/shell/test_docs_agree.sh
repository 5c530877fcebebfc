#!/usr/bin/env bash
# The key tables in docs/keys/ are the one source of the keys: the manual page,
# the guide's key section and the help window of the main screen are generated
# from them and must not drift. --help stays short and names only options
# that exist, and the manual page names every option. Also checks that the
# generator refuses a broken table instead of writing half a page.
set -u
: "${SECVIEW_SOURCE:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
: "${SECVIEW_BUILD:=$SECVIEW_SOURCE/build}"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/secview-docs.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
gen() { sh "$SECVIEW_SOURCE/docs/gen_docs.sh" "$@"; }
regenerate="run: cmake --build $SECVIEW_BUILD --target docs"

# 1. The checked-in manual page and guide section are what the tables give.
for pair in man:secview.1 markdown:keys.md; do
    format=${pair%%:*} file=${pair#*:}
    if ! gen "$format" "$tmp/$file"; then
        fail "gen_docs.sh $format failed"
    elif ! diff -u "$SECVIEW_SOURCE/docs/$file" "$tmp/$file" >"$tmp/$file.diff"; then
        fail "docs/$file is not what the key tables give ($regenerate):"
        head -40 "$tmp/$file.diff"
    fi
done

# 2. docs/guide.md holds docs/keys.md exactly, between its key markers.
readme=$SECVIEW_SOURCE/docs/guide.md
if [ ! -f "$readme" ]; then
    fail "docs/guide.md is missing"
elif [ "$(grep -c '^<!-- keys:begin -->$' "$readme")" != 1 ] ||
    [ "$(grep -c '^<!-- keys:end -->$' "$readme")" != 1 ]; then
    fail "docs/guide.md needs one line <!-- keys:begin --> and one line <!-- keys:end -->" \
        "around the text of docs/keys.md"
else
    # The lines between the markers, without the blank lines next to them.
    awk '/^<!-- keys:end -->$/ { on = 0 } on { print } /^<!-- keys:begin -->$/ { on = 1 }' \
        "$readme" | sed -e '/./,$!d' | tac | sed -e '/./,$!d' | tac >"$tmp/readme-keys.md"
    if ! diff -u "$SECVIEW_SOURCE/docs/keys.md" "$tmp/readme-keys.md" >"$tmp/readme.diff"; then
        fail "the key section of docs/guide.md differs from docs/keys.md (paste docs/keys.md" \
            "between the markers):"
        head -40 "$tmp/readme.diff"
    fi
fi

# 3. --help is short: the forms and the options a user reaches for, and where
#    the rest is. Each option it names is one the program takes, and every
#    option the program takes is in the manual page.
page_text=$tmp/page.txt
LC_ALL=C.UTF-8 MANWIDTH=200 MANPAGER=cat man -l "$SECVIEW_SOURCE/docs/secview.1" >"$page_text" 2>/dev/null ||
    fail "man -l docs/secview.1 failed"
options=$(sed -n 's/^    {"\([a-z][a-z-]*\)", .*/\1/p' "$SECVIEW_SOURCE/src/app/command_line.cpp")
[ "$(wc -l <<<"$options")" -ge 20 ] || fail "the option table of src/app/command_line.cpp was not read"
for option in $options; do
    grep -qF -- "--$option" "$page_text" || fail "the manual page does not name --$option"
done
if [ ! -x "$SECVIEW_BUILD/secview" ]; then
    fail "no program at $SECVIEW_BUILD/secview"
else
    "$SECVIEW_BUILD/secview" --help >"$tmp/help.out" 2>&1 || fail "secview --help failed"
    lines=$(wc -l <"$tmp/help.out") width=$(wc -L <"$tmp/help.out")
    [ "$lines" -le 40 ] || fail "secview --help has $lines lines, more than 40"
    [ "$width" -le 80 ] || fail "a line of secview --help is $width columns wide"
    grep -qF 'man secview' "$tmp/help.out" || fail "secview --help does not point to man secview"
    grep -qF 'docs/guide.md' "$tmp/help.out" || fail "secview --help does not point to the guide"
    for named in $(grep -oE -- '--[a-z][a-z-]*' "$tmp/help.out" | sort -u); do
        grep -qxF -- "${named#--}" <<<"$options" || fail "secview --help names $named, no option"
    done
fi

# 4. A broken table stops the generator with a message, and the output file it
#    was asked for is neither written nor left half written.
mkdir -p "$tmp/tree/docs"
cp -r "$SECVIEW_SOURCE/docs/keys" "$SECVIEW_SOURCE/docs/gen_docs.sh" \
    "$SECVIEW_SOURCE/docs/secview.1.in" "$tmp/tree/docs/"
cp "$SECVIEW_SOURCE/CMakeLists.txt" "$tmp/tree/"
broken() {  # NAME FILE-TEXT EXPECTED-MESSAGE
    rm -f "$tmp/tree/out"
    rm -rf "$tmp/tree/docs/keys" && cp -r "$SECVIEW_SOURCE/docs/keys" "$tmp/tree/docs/"
    printf '%b' "$2" >"$tmp/tree/docs/keys/$1"
    if sh "$tmp/tree/docs/gen_docs.sh" man "$tmp/tree/out" 2>"$tmp/tree/err"; then
        fail "gen_docs.sh accepted the key table $1: $(printf '%b' "$2" | head -3)"
    elif ! grep -q "$3" "$tmp/tree/err"; then
        fail "gen_docs.sh on $1 said \"$(cat "$tmp/tree/err")\", expected \"$3\""
    elif [ -e "$tmp/tree/out" ] || ls "$tmp/tree"/out.tmp.* >/dev/null 2>&1; then
        fail "gen_docs.sh left an output file after refusing $1"
    fi
}
broken 15-extra.tsv '# Extra\nF11 without a tab\n' 'not "key<TAB>what it does"'
broken 15-extra.tsv '# Extra\nF11\tone\ttwo\tand three tabs\n' 'not "key<TAB>what it does"'
broken 10-browser.tsv '# Main screen\nF11\tno text for the help window\n' 'no text for the help window'
broken 15-extra.tsv 'F11\tno title line\n' 'no "# Title" line'
broken 15-extra.tsv '# Extra\nF11\tgood, but no @KEYS extra@ line in the page\n' \
    'the key table extra is not used'

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "docs agree: manual page, docs/keys.md, docs/guide.md, --help and the options"
