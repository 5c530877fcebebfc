#!/usr/bin/env bash
# The screen's rows and columns are decided in one file, src/screen/screen_layout.h:
# anywhere else in src/, a place given to a drawing call (set_cursor,
# clear_window, draw_box, ...) or to a field (FieldSpec's at and message) is
# never a bare number, not even inside braces or a cast. Each offence is printed
# as file:line. The places of a call are the arguments that its declaration
# gives the type ScreenPos or ScreenBox (of any function, so that a new drawing
# call is checked too), and the rows of mark_rows_overdrawn and
# take_overdrawn_rows. The checker is also run on a planted copy of src/, to
# show that it finds what it should, at its line, and nothing else.
set -u
: "${SECVIEW_SOURCE:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"

# Prints each offence under the src directory $1 and returns 1 when there was one.
check_tree() {
    python3 - "$1" <<'PY'
import os, re, sys

src = sys.argv[1]
LAYOUT = "screen/screen_layout.h"
# The drawing calls whose places are rows, first to last.
ROW_PAIRS = {"mark_rows_overdrawn": {1, 2}, "take_overdrawn_rows": {1, 2}}
NUMBER = re.compile(r"^[-+]?\s*(0[xX][0-9a-fA-F]+|[0-9]+)[uUlL]*$")
CAST = re.compile(r"^static_cast<[^>]*>\((.*)\)$", re.S)
DECLARATION = re.compile(r"\b(\w+)\s*\(([^()]*\bScreen(?:Pos|Box)\b[^()]*)\)\s*(?:const\s*)?[;{]")
PARAMETER = re.compile(r"^[\w:<>]+(\s*[&*]\s*|\s+)\w+(\s*=.*)?$", re.S)
FIELD_PLACE = re.compile(r"\.(at|message)(\.(row|col))?\s*=\s*([^;]*);")


def strip_comments(text):
    # Comments become blanks on the same lines, so that line numbers stay.
    text = re.sub(r"/\*.*?\*/", lambda m: re.sub(r"[^\n]", " ", m.group(0)), text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def split_top(text):
    parts, depth, cur = [], 0, ""
    for ch in text:
        depth += (ch in "([{") - (ch in ")]}")
        if ch == "," and depth == 0:
            parts.append(cur)
            cur = ""
        else:
            cur += ch
    parts.append(cur)
    return parts


def bare_number(arg):
    # A number, a cast of one, or a brace list that holds one.
    arg = arg.strip()
    while CAST.match(arg):
        arg = CAST.match(arg).group(1).strip()
    if arg.startswith("{") and arg.endswith("}"):
        return any(bare_number(p) for p in split_top(arg[1:-1]))
    return bool(NUMBER.match(arg))


def arguments(text, start):
    depth, i = 1, start
    while i < len(text) and depth:
        depth += (text[i] == "(") - (text[i] == ")")
        i += 1
    return text[start:i - 1]


def places_declared(text):
    # Function -> its 1-based parameters of type ScreenPos or ScreenBox.
    found = {}
    for m in DECLARATION.finditer(text):
        params = [p.strip().removeprefix("const ") for p in split_top(m.group(2))]
        if not all(PARAMETER.match(p) for p in params):
            continue  # a call, not a declaration
        found.setdefault(m.group(1), set()).update(
            i + 1 for i, p in enumerate(params) if re.match(r"Screen(Pos|Box)\b", p))
    return found


sources = {}
for root, _, files in os.walk(src):
    for name in files:
        if name.endswith((".cpp", ".h")):
            path = os.path.join(root, name)
            sources[os.path.relpath(path, src)] = strip_comments(
                open(path, encoding="utf-8", errors="replace").read())
shared = dict(ROW_PAIRS)
for rel, text in sources.items():
    if rel.endswith(".h"):
        for f, params in places_declared(text).items():
            shared[f] = shared.get(f, set()) | params

bad = False
for rel, text in sorted(sources.items()):
    if rel == LAYOUT:
        continue
    places = dict(shared)
    places.update(places_declared(text))  # a file's own helpers
    found = []
    for m in re.finditer(r"\b(" + "|".join(places) + r")\s*\(", text):
        args = split_top(arguments(text, m.end()))
        if any(n <= len(args) and bare_number(args[n - 1]) for n in places[m.group(1)]):
            found.append((text.count("\n", 0, m.start()) + 1, m.group(1)))
    for m in FIELD_PLACE.finditer(text):
        if bare_number(m.group(4)):
            found.append((text.count("\n", 0, m.start()) + 1, "field " + m.group(1)))
    for line, what in sorted(found):
        print(f"src/{rel}:{line}: a bare number as the place of {what}")
        bad = True
sys.exit(1 if bad else 0)
PY
}

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# 1. The tree as it stands.
if ! out=$(check_tree "$SECVIEW_SOURCE/src"); then
    fail "bare numbers as places outside the layout:"
    echo "$out"
fi

# 2. A planted copy: each bare place is found at its line; the named places,
# the numbers that are no place, comments and the layout file itself are not.
tmp=$(mktemp -d "${TMPDIR:-/tmp}/secview-layout.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
cp -r "$SECVIEW_SOURCE/src" "$tmp/src"
cat >"$tmp/src/app/planted.cpp" <<'CODE'
#include "screen/frame.h"
void planted(FieldSpec& field, ScreenBox box) {
    set_cursor({12, 20});
    set_cursor(MAIN_SCREEN.message);
    clear_window({MAIN_SCREEN.menu.top,
                  1, 24, 80});
    scroll_window(box, 1);
    mark_rows_overdrawn(MAIN_SCREEN.menu.top, 24);
    // set_cursor({1, 1}) in a comment is no call
    restore_rect({static_cast<int16_t>(0), 0});
    set_cursor(below(EDITOR.next_row_key, 2));
    field.at = {10, 43};
    field.message.row = 19;
    field.at = FILE_PROMPT.name_field;
    show_error_message(MAIN_SCREEN.message, "text", RENDITION_BLINK);
    draw_box({box.top, box.left, static_cast<int16_t>(box.bottom + 1), box.right});
    draw_frame(3, {1, 1, 5, 5});
    draw_frame(3, box);
    put_here("x", {3, 4});
}
void put_here(const char* text, ScreenPos at) {
    set_cursor(at);
    put_string(text);
}
CODE
printf '#pragma once\n#include "screen/screen_layout.h"\n\nvoid draw_frame(int lines,\n                ScreenBox box);\n' \
    >"$tmp/src/screen/frame.h"
printf 'constexpr ScreenPos ELSEWHERE{3, 4};\ninline void f() { set_cursor({1, 1}); }\n' \
    >>"$tmp/src/screen/screen_layout.h"
expected='src/app/planted.cpp:3: a bare number as the place of set_cursor
src/app/planted.cpp:5: a bare number as the place of clear_window
src/app/planted.cpp:8: a bare number as the place of mark_rows_overdrawn
src/app/planted.cpp:10: a bare number as the place of restore_rect
src/app/planted.cpp:12: a bare number as the place of field at
src/app/planted.cpp:13: a bare number as the place of field message
src/app/planted.cpp:17: a bare number as the place of draw_frame
src/app/planted.cpp:19: a bare number as the place of put_here'
if out=$(check_tree "$tmp/src"); then
    fail "the planted copy passed the check"
fi
if [ "$out" != "$expected" ]; then
    fail "the planted copy gave other findings than expected:"
    diff <(echo "$expected") <(echo "$out")
fi

[ "$failures" -eq 0 ] && echo "PASS: screen layout"
exit $((failures > 0))
