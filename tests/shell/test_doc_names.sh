#!/usr/bin/env bash
# The names that docs/architecture.md and docs/quirks.md write in backticks are
# the code's: each routine, global, type or constant is a word somewhere in
# src/ (or, for the test rig that the docs describe, in tests/), each file or
# folder exists (under src/, or under the project for tests/, docs/, bench/ and
# tools/). A name that is missing is printed as
# doc:line: `name` with what was looked for. Spans with a blank, an operator or
# a leading "-" (commands, calls with arguments, options) are not names and are
# left alone. The checker is also run on a planted doc, to show that it names a
# wrong routine, a wrong member and a wrong file. Each comment in src/ that
# points to an entry of docs/quirks.md names one that is there, and each entry
# has such a comment. The user documents' links and pictures lead to files and
# headings that are there, and the options they name are the program's.
set -u
: "${SECVIEW_SOURCE:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
DOCS=(docs/architecture.md docs/quirks.md)

IDENTIFIER='^[A-Za-z_][A-Za-z0-9_]*$'
PATH_LIKE='^[A-Za-z0-9_./-]+$'

# Every word of the source files under src/ and tests/ of the project $1, read
# once into CODE_WORDS: a word as grep -w sees it, a longest run of letters,
# digits and underscores. The planted tree below shares the project's src/ and
# tests/, so one reading serves both.
declare -A CODE_WORDS=()
read_code_words() {
    local word
    while IFS= read -r word; do CODE_WORDS[$word]=1; done < <(
        grep -rhoE --include='*.cpp' --include='*.h' '[A-Za-z0-9_]+' "$1/src/" "$1/tests/" |
            sort -u)
}
read_code_words "$SECVIEW_SOURCE"

# True when the word is in a source file under src/ or tests/.
word_in_code() {
    [[ -n ${CODE_WORDS[$2]:-} ]]
}

# Checks one span; puts what is missing into REASON and returns 1, or returns 0.
# (No subshell per span: the docs have hundreds.)
REASON=""
check_span() {
    local root=$1 span=$2 part rest parts
    span=${span%"()"}
    if [[ $span == */* || $span =~ \.(cpp|h|sh|md|txt|tsv)$ ]]; then
        [[ $span =~ $PATH_LIKE ]] || return 0
        case $span in
            src/* | tests/* | docs/* | bench/* | tools/*) [[ -e $root/$span ]] && return 0 ;;
            *) [[ -e $root/src/$span ]] && return 0 ;;
        esac
        # A bare file name: a file of that name in any folder of src/, or a
        # header generated into the build tree that the sources include.
        if [[ $span != */* ]]; then
            [[ -n $(find "$root/src/" -name "$span" -print -quit) ]] && return 0
            grep -rqF --include='*.cpp' --include='*.h' -e "$span" "$root/src" && return 0
        fi
        REASON="no file or folder $span under src/ (or the project)"
        return 1
    fi
    # A qualified name or a member: platform::reset_video, browser.last_key.
    rest=${span//::/.}
    [[ $rest =~ ^[A-Za-z_][A-Za-z0-9_.]*$ ]] || return 0
    local missing=""
    IFS=. read -r -a parts <<<"$rest"
    for part in "${parts[@]}"; do
        [[ $part =~ $IDENTIFIER ]] || return 0
        word_in_code "$root" "$part" || missing+=" $part"
    done
    [[ -z $missing ]] && return 0
    REASON="not in src/ (nor in tests/):$missing"
    return 1
}

# Checks every backtick span of the doc $2 against the tree $1, outside code
# blocks; prints doc:line: `span`: reason for each missing name and returns 1
# when there was one.
check_doc() {
    local root=$1 doc=$2 bad=0 num=0 line in_block=0 span
    if [[ ! -f $root/$doc ]]; then
        echo "$doc: missing"
        return 1
    fi
    while IFS= read -r line || [[ -n $line ]]; do
        num=$((num + 1))
        if [[ $line =~ ^[[:space:]]*\`\`\` ]]; then
            in_block=$((1 - in_block))
            continue
        fi
        ((in_block)) && continue
        while [[ $line =~ \`([^\`]+)\` ]]; do
            span=${BASH_REMATCH[1]}
            line=${line#*"\`$span\`"}
            if ! check_span "$root" "$span"; then
                echo "$doc:$num: \`$span\`: $REASON"
                bad=1
            fi
        done
    done <"$root/$doc"
    return $bad
}

check_docs() {
    local root=$1 bad=0 doc
    for doc in "${DOCS[@]}"; do check_doc "$root" "$doc" || bad=1; done
    return $bad
}

# The planted doc: the real tree with three wrong names written into a copy of
# docs/architecture.md. Each must be named, on the line it stands on.
planted=$(mktemp -d)
trap 'rm -rf "$planted"' EXIT
mkdir -p "$planted/docs"
ln -s "$SECVIEW_SOURCE/src" "$planted/src"
ln -s "$SECVIEW_SOURCE/tests" "$planted/tests"
cp "$SECVIEW_SOURCE/docs/architecture.md" "$planted/docs/architecture.md"
cp "$SECVIEW_SOURCE/docs/quirks.md" "$planted/docs/quirks.md" 2>/dev/null
cat >>"$planted/docs/architecture.md" <<'EOF'
Planted: `write_report_line_planted`, `browser.last_key_planted` and `app/planted_file.cpp`.
EOF
found=$(check_docs "$planted")
expected="docs/architecture.md:$(wc -l <"$planted/docs/architecture.md"):"
fail=0
for name in write_report_line_planted last_key_planted app/planted_file.cpp; do
    if ! grep -q "^$expected .*$name" <<<"$found"; then
        echo "FAIL: the checker did not name the planted $name; it printed:"
        echo "$found"
        fail=1
    fi
done

# The comments `Intended: see docs/quirks.md, "<entry>".` in src/ point to
# entries (### headings) that docs/quirks.md has, and every entry is pointed to.
check_quirk_comments() {
    local root=$1 bad=0 where entry
    local -A headings=() used=()
    while IFS= read -r entry; do headings[$entry]=1; done \
        < <(sed -n 's/^### //p' "$root/docs/quirks.md")
    while IFS= read -r where; do
        local rest=${where#*quirks.md, }
        while [[ $rest =~ \"([^\"]+)\" ]]; do
            entry=${BASH_REMATCH[1]}
            rest=${rest#*"\"$entry\""}
            used[$entry]=1
            if [[ -z ${headings[$entry]:-} ]]; then
                echo "${where%%: *}: no entry \"$entry\" in docs/quirks.md"
                bad=1
            fi
        done
    done < <(grep -rnH 'Intended: see docs/quirks.md, ' "$root/src/" | sed "s|^$root/||")
    for entry in "${!headings[@]}"; do
        if [[ -z ${used[$entry]:-} ]]; then
            echo "docs/quirks.md: no comment in src/ points to \"$entry\""
            bad=1
        fi
    done
    return $bad
}

if ! out=$(check_quirk_comments "$SECVIEW_SOURCE"); then
    echo "FAIL: the quirks' comments and entries disagree:"
    echo "$out"
    fail=1
fi

if ! out=$(check_docs "$SECVIEW_SOURCE"); then
    echo "FAIL: names written in backticks in the docs that src/ does not have:"
    echo "$out"
    fail=1
fi
# The user documents: links and pictures lead to files and headings that are
# there, and every option written in backticks is one of the program's. Also
# on a planted guide, to show that a missing file, a missing heading and an
# unknown option are each named, on their line, and a good link is not.
links=$SECVIEW_SOURCE/tests/shell/user_doc_links.py
if ! out=$(/usr/bin/python3 "$links" "$SECVIEW_SOURCE" README.md docs/guide.md \
    --links CONTRIBUTING.md docs/architecture.md docs/quirks.md docs/journal.md 2>&1); then
    echo "FAIL: links or options of the documents that lead nowhere:"
    echo "$out"
    fail=1
fi
cat >"$planted/docs/guide.md" <<'EOF'
# A heading

See [the lost page](lost.md), [nowhere](#no-such-heading) and `--no-such-option FILE`.
[Here](#a-heading), ![a picture](../src/app/command_line.cpp), `--vers` and `--find X`.
EOF
found=$(/usr/bin/python3 "$links" "$planted" docs/guide.md 2>&1)
expected='docs/guide.md:3: no file lost.md
docs/guide.md:3: no heading #no-such-heading in docs/guide.md
docs/guide.md:3: `--no-such-option FILE`: the program has no option --no-such-option'
if [ "$found" != "$expected" ]; then
    echo "FAIL: on the planted guide the link check printed:"
    echo "$found"
    echo "and not:"
    echo "$expected"
    fail=1
fi

exit $fail
