#!/usr/bin/env bash
# The floors of src/: every #include of every source file points down, to a
# room its own room may include, and only platform/ and dos/ include POSIX,
# termios or ncurses headers. Each offending include is printed as file:line.
# No two files include each other in a loop either: a file and its header are
# one unit, and a unit that includes another's header calls it, so a loop of
# such includes is a loop of calls. The checkers are also run on a small
# planted tree, to show that they find a back-up arrow, a system header out of
# place, a folder missing from the table and a loop.
set -u
: "${SECVIEW_SOURCE:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"

# Room -> the rooms of ours it may include besides itself. A room is a folder,
# or a folder inside one that has a line of its own (platform/terminal): a file
# belongs to the deepest room that holds it. A feature may include another
# feature only where it is listed here: scan/ prints its report through print/'s
# print_line, and edit/ shows inspect/'s window. find/ is a feature like the
# others. journal/ is a room below the features: edit/ (F3) and app/ (undo, redo)
# both use it, and scan/ asks it whether a report's name is the journal.
# platform/terminal and platform/printer stand on platform/; the
# terminal's fatal-signal handler ends a running print spooler's processes, so
# platform/terminal may include platform/printer, and not the other way round.
declare -A MAY_INCLUDE=(
    [platform]=""
    [platform/printer]="platform"
    [platform/terminal]="platform/printer platform"
    [dos]="platform"
    [screen]="platform dos"
    [model]="screen dos platform"
    [journal]="dos platform"
    [records]="dos platform"
    [edit]="inspect journal model screen dos platform"
    [print]="model screen dos platform/printer platform"
    [scan]="print journal records model screen dos platform"
    [keyed]="model screen dos platform"
    [find]="model screen dos platform"
    [compare]="records model screen dos platform"
    [help]="model screen dos platform"
    [inspect]="model screen dos platform"
    [records_window]="records model screen dos platform"
    [app]="edit print scan keyed find compare help inspect records_window journal records model screen dos platform/printer platform"
    [main.cpp]="app platform/terminal platform"
)
# Headers generated into the build tree, and the one file that includes each.
declare -A GENERATED=([main_screen_keys.h]="help/keys_help.cpp")
# Only these folders may include system headers of POSIX, termios or ncurses.
SYSTEM_FOLDERS=" platform dos "
INCLUDE_LINE='^[[:space:]]*#[[:space:]]*include[[:space:]]*(["<])([^">]+)[">]'
SYSTEM_HEADER='^(unistd\.h|fcntl\.h|sys/.*|curses\.h|ncurses.*|ncursesw/.*|term\.h|termios\.h|poll\.h|pthread\.h|signal\.h|dirent\.h|langinfo\.h|iconv\.h|sched\.h|spawn\.h|semaphore\.h|dlfcn\.h|pwd\.h|grp\.h|arpa/.*|netinet/.*|linux/.*|strings\.h|time\.h)$'

# Sets ROOM to the room of the path $1 (relative to src/): the deepest folder
# of it that is in the table, else its first folder (or the file at the top).
room_of() {
    local dir=$1
    ROOM=${1%%/*}
    while [[ $dir == */* ]]; do
        dir=${dir%/*}
        if [ -n "${MAY_INCLUDE[$dir]+set}" ]; then
            ROOM=$dir
            return
        fi
    done
}

# Checks every .cpp and .h under the src directory $1; prints each offence as
# file:line: reason and returns 1 when there was one.
check_tree() {
    local src=$1 bad=0 file rel folder room label line num kind target top allowed
    while IFS= read -r file; do
        rel=${file#"$src"/}
        folder=${rel%%/*}
        room_of "$rel"
        room=$ROOM
        if [ -z "${MAY_INCLUDE[$room]+set}" ]; then
            echo "src/$rel:1: folder '$room' is not in the include-layer table"
            bad=1
            continue
        fi
        allowed=" ${MAY_INCLUDE[$room]} "
        label=$room
        [[ $rel == */* ]] && label=$room/
        while IFS= read -r line; do
            num=${line%%:*}
            line=${line#*:}
            [[ $line =~ $INCLUDE_LINE ]] || continue
            kind=${BASH_REMATCH[1]} target=${BASH_REMATCH[2]}
            if [ "$kind" = "<" ]; then
                if [[ $target =~ $SYSTEM_HEADER ]] && [[ $SYSTEM_FOLDERS != *" $folder "* ]]; then
                    echo "src/$rel:$num: <$target> belongs to platform/ and dos/ only"
                    bad=1
                fi
                continue
            fi
            if [[ $target != */* ]]; then
                [ "${GENERATED[$target]:-}" = "$rel" ] && continue
                echo "src/$rel:$num: \"$target\" names no folder"
                bad=1
                continue
            fi
            room_of "$target"
            top=$ROOM
            [ "$top" = "$room" ] && continue
            if [[ $allowed != *" $top "* ]]; then
                echo "src/$rel:$num: $label may not include $top/ (\"$target\")"
                bad=1
            fi
        done < <(grep -n 'include' "$file")
    done < <(find "$src" -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
    return $bad
}

# Prints each loop of includes between the units of the src directory $1 (a
# unit is a file's path without .cpp or .h), as "include loop: a -> b -> a"
# from its first unit in order of name, and returns 1 when there was one.
check_loops() {
    local src=$1 loops
    loops=$(grep -rnE "$INCLUDE_LINE" --include='*.cpp' --include='*.h' "$src" |
        sed -E 's|^'"$src"'/([^:]+)\.(cpp\|h):[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+/[^"]+)\.h".*$|\1 \3|;t;d' |
        awk '$1 != $2' | tsort 2>&1 >/dev/null |
        awk '/input contains a loop/ { if (n) print_loop(); n = 0; next }
             { sub(/^tsort: /, ""); unit[n++] = $0 }
             END { if (n) print_loop() }
             function print_loop(   i, first, line) {
                 first = 0
                 for (i = 1; i < n; i++) if (unit[i] < unit[first]) first = i
                 line = "include loop: " unit[first]
                 for (i = 1; i <= n; i++) line = line " -> " unit[(first + i) % n]
                 print line
             }')
    [ -z "$loops" ] && return 0
    echo "$loops"
    return 1
}

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# 1. The tree as it stands.
if ! out=$(check_tree "$SECVIEW_SOURCE/src"); then
    fail "include layers broken:"
    echo "$out"
fi

if ! out=$(check_loops "$SECVIEW_SOURCE/src"); then
    fail "files include each other:"
    echo "$out"
fi

# 2. A planted tree: each fault is found, at its line, and nothing else is.
tmp=$(mktemp -d "${TMPDIR:-/tmp}/secview-layers.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/src/model" "$tmp/src/screen" "$tmp/src/scan" "$tmp/src/app" "$tmp/src/extra" "$tmp/src/help" \
    "$tmp/src/platform/printer" "$tmp/src/platform/terminal"
printf '#include "model/sector.h"\n\n#include "app/startup.h"\n' >"$tmp/src/model/sector.cpp"
printf '// fine\n#include <cstdint>\n#include <unistd.h>\n' >"$tmp/src/screen/screen.cpp"
printf '#include "print/printer_output.h"\n#  include "edit/editor.h"\n' >"$tmp/src/scan/scan.cpp"
printf '#include "edit/editor.h"\n#include <sys/stat.h>\n#include "platform/video.h"\n' >"$tmp/src/app/app.cpp"
printf '#include "screen/screen.h"\n' >"$tmp/src/extra/extra.cpp"
printf '// main\n#include "app/startup.h"\n#include "model/sector.h"\n' >"$tmp/src/main.cpp"
printf '#include "main_screen_keys.h"\n#include "screen/screen.h"\n' >"$tmp/src/help/keys_help.cpp"
printf '#include "main_screen_keys.h"\n' >"$tmp/src/app/usage.cpp"
printf '#include "platform/video.h"\n#include "platform/terminal/terminal_keys.h"\n' \
    >"$tmp/src/platform/printer/port.cpp"
printf '#include "platform/printer/printer.h"\n#include "platform/terminal/terminal_keys.h"\n' \
    >"$tmp/src/platform/terminal/signals.cpp"
printf '#include "platform/printer/printer.h"\n' >"$tmp/src/platform/video.cpp"
expected='src/app/app.cpp:2: <sys/stat.h> belongs to platform/ and dos/ only
src/app/usage.cpp:1: "main_screen_keys.h" names no folder
src/extra/extra.cpp:1: folder '"'extra'"' is not in the include-layer table
src/main.cpp:3: main.cpp may not include model/ ("model/sector.h")
src/model/sector.cpp:3: model/ may not include app/ ("app/startup.h")
src/platform/printer/port.cpp:2: platform/printer/ may not include platform/terminal/ ("platform/terminal/terminal_keys.h")
src/platform/video.cpp:1: platform/ may not include platform/printer/ ("platform/printer/printer.h")
src/scan/scan.cpp:2: scan/ may not include edit/ ("edit/editor.h")
src/screen/screen.cpp:3: <unistd.h> belongs to platform/ and dos/ only'
if out=$(check_tree "$tmp/src"); then
    fail "the planted tree passed the check"
fi
if [ "$(printf '%s\n' "$out" | sort)" != "$expected" ]; then
    fail "the planted tree gave other findings than expected:"
    diff <(echo "$expected") <(printf '%s\n' "$out" | sort)
fi

# 3. Planted loops: two units that include each other's headers, and three in
# a ring; a file including its own header and a chain without a loop are no loop.
loops=$tmp/loops/src
mkdir -p "$loops/screen" "$loops/model"
printf '#include "screen/keys.h"\n#include "screen/prompt.h"\n' >"$loops/screen/keys.cpp"
printf '#include "screen/prompt.h"\n#include "screen/keys.h"\n' >"$loops/screen/prompt.cpp"
printf '#include "screen/keys.h"\n' >"$loops/screen/field.cpp"
printf '#include "model/b.h"\n' >"$loops/model/a.h"
printf '#include "model/c.h"\n' >"$loops/model/b.cpp"
printf '#include "model/a.h"\n' >"$loops/model/c.cpp"
expected='include loop: model/a -> model/b -> model/c -> model/a
include loop: screen/keys -> screen/prompt -> screen/keys'
if out=$(check_loops "$loops"); then
    fail "the planted loops passed the check"
fi
if [ "$(printf '%s\n' "$out" | sort)" != "$expected" ]; then
    fail "the planted loops gave other findings than expected:"
    diff <(echo "$expected") <(printf '%s\n' "$out" | sort)
fi

[ "$failures" -eq 0 ] && echo "PASS: include layers"
exit $((failures > 0))
