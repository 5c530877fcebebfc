#!/usr/bin/env bash
# The pictures of the README and the guide, made from the real program.
#
#   tools/pictures.sh make [NAME...]    runs each picture's keys and writes
#                                       docs/pictures/NAME.png and NAME.txt
#   tools/pictures.sh check [NAME...]   runs them again and compares: the screen
#                                       must be NAME.txt, and NAME.txt the text
#                                       that NAME.png was drawn from
#
# docs/pictures/pictures.tsv lists the pictures, one a line of tab-separated
# fields: the name, the terminal's size (COLSxROWS), where the program runs,
# its arguments (split at blanks), and the steps, separated by " ; ":
#   wait TEXT    waits until TEXT is on the screen
#   gone TEXT    waits until TEXT is no longer on the screen
#   type TEXT    types TEXT as it stands
#   keys K...    sends keys by their tmux names (Enter, Tab, F2, PgDn, ...)
# "demo" runs it in a fresh folder with a copy of the demo file (demo.dat);
# "testdata:DIR" runs it in ../shared/testdata/DIR, on the real files there,
# which it only reads; without that folder the picture is skipped, with the
# reason. After the last step the screen must stand still for a moment.
#
# SECVIEW_BUILD is the build folder of the program (build/ by default). The
# runs have a home of their own, LANG=C.UTF-8 and TERM=tmux-256color, so a
# picture shows the same screen on every machine. Exit status: 0, 1 when a
# check found a difference (or a run failed), 77 when every picture was skipped.
set -u
source=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${SECVIEW_BUILD:-$source/build}
list=$source/docs/pictures/pictures.tsv
shared=$source/../shared/testdata
python=/usr/bin/python3
to_png=$source/tools/screen_png.py

mode=${1:-}
case $mode in
make | check) shift ;;
*)
    echo "usage: tools/pictures.sh make|check [NAME...]" >&2
    exit 2
    ;;
esac
for tool in tmux "$python"; do
    command -v "$tool" >/dev/null || { echo "pictures.sh: $tool is missing (make deps)" >&2; exit 1; }
done
[ -x "$build/secview" ] || { echo "pictures.sh: no program at $build/secview" >&2; exit 1; }
build=$(cd "$build" && pwd)  # the runs start in other folders

tmp=$(mktemp -d "${TMPDIR:-/tmp}/secview-pictures.XXXXXX") || exit 1
sock=secview-pictures-$$
cleanup() {
    tmux -L "$sock" kill-server >/dev/null 2>&1
    rm -rf "$tmp"
}
trap cleanup EXIT

screen() { tmux -L "$sock" capture-pane -p "$@"; }

# Waits up to 10 s until the text $1 is on the screen ($2 = 1) or gone (0).
wait_for() {
    local i found
    for i in $(seq 200); do
        if screen | grep -qF -- "$1"; then found=1; else found=0; fi
        [ "$found" = "$2" ] && return 0
        sleep 0.05
    done
    return 1
}

# Waits until two captures a quarter of a second apart are the same.
settle() {
    local before after i
    before=$(screen -e)
    for i in $(seq 40); do
        sleep 0.25
        after=$(screen -e)
        [ "$after" = "$before" ] && return 0
        before=$after
    done
    return 1
}

# Runs the picture of one line of the list; leaves its screen in
# $tmp/NAME.ans (with colours) and $tmp/NAME.txt. Returns 77 when skipped.
run_picture() {
    local name=$1 size=$2 where=$3 args=$4 steps=$5
    local cols=${size%x*} rows=${size#*x} dir step verb text
    case $where in
    demo)
        dir=$tmp/run-$name
        mkdir -p "$dir" && cp "$build/demo.dat" "$dir/demo.dat" || return 1
        ;;
    testdata:*)
        dir=$shared/${where#testdata:}
        if [ ! -d "$dir" ]; then
            echo "SKIP $name: no folder ${where#testdata:} in ../shared/testdata"
            return 77
        fi
        ;;
    *)
        echo "pictures.sh: $name: no place \"$where\"" >&2
        return 1
        ;;
    esac
    tmux -L "$sock" kill-server >/dev/null 2>&1
    mkdir -p "$tmp/home/$name"
    cat >"$tmp/tmux.conf" <<EOF
set -g status off
set -g remain-on-exit on
set -g remain-on-exit-format ""
set -g default-terminal tmux-256color
set -g escape-time 0
EOF
    local -a argv
    read -r -a argv <<<"$args"
    (cd "$dir" && env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$tmp/home/$name" \
        XDG_STATE_HOME="$tmp/home/$name/state" \
        tmux -L "$sock" -f "$tmp/tmux.conf" new-session -d -s pic -x "$cols" -y "$rows" \
        "$build/secview" "${argv[@]}") || return 1
    while [ -n "$steps" ]; do
        step=${steps%%" ; "*}
        if [ "$step" = "$steps" ]; then steps=""; else steps=${steps#*" ; "}; fi
        verb=${step%% *} text=${step#* }
        case $verb in
        wait) wait_for "$text" 1 || { echo "FAIL $name: \"$text\" did not show"; screen; return 1; } ;;
        gone) wait_for "$text" 0 || { echo "FAIL $name: \"$text\" stayed"; screen; return 1; } ;;
        type) tmux -L "$sock" send-keys -l -- "$text" ;;
        keys) read -r -a argv <<<"$text" && tmux -L "$sock" send-keys "${argv[@]}" ;;
        *)
            echo "pictures.sh: $name: no step \"$step\"" >&2
            return 1
            ;;
        esac
    done
    settle || { echo "FAIL $name: the screen does not stand still"; return 1; }
    screen -e >"$tmp/$name.ans"
    screen | sed 's/ *$//' >"$tmp/$name.txt"
    tmux -L "$sock" kill-server >/dev/null 2>&1
    return 0
}

failed=0 made=0 skipped=0
while IFS=$'\t' read -r name size where args steps; do
    [ -z "$name" ] || [ "${name#\#}" != "$name" ] && continue
    if [ $# -gt 0 ] && ! printf '%s\n' "$@" | grep -qxF -- "$name"; then continue; fi
    run_picture "$name" "$size" "$where" "$args" "$steps" </dev/null
    status=$?
    if [ $status = 77 ]; then
        skipped=$((skipped + 1))
        continue
    elif [ $status != 0 ]; then
        failed=$((failed + 1))
        continue
    fi
    made=$((made + 1))
    picture=$source/docs/pictures/$name
    if [ "$mode" = make ]; then
        cp "$tmp/$name.txt" "$picture.txt" &&
            "$python" "$to_png" "$tmp/$name.ans" "${size%x*}" "${size#*x}" "$picture.png" ||
            { failed=$((failed + 1)); continue; }
        echo "made docs/pictures/$name.png ($(stat -c %s "$picture.png") bytes)"
    elif [ ! -f "$picture.txt" ] || [ ! -f "$picture.png" ]; then
        echo "FAIL $name: docs/pictures/$name.txt or .png is missing (tools/pictures.sh make $name)"
        failed=$((failed + 1))
    elif ! diff -u "$picture.txt" "$tmp/$name.txt" >"$tmp/$name.diff"; then
        echo "FAIL $name: the program's screen is no longer docs/pictures/$name.txt" \
            "(make pictures makes it anew):"
        cat "$tmp/$name.diff"
        failed=$((failed + 1))
    elif ! "$python" "$to_png" --text "$picture.png" | cmp -s - "$picture.txt"; then
        echo "FAIL $name: docs/pictures/$name.png was not drawn from $name.txt (make pictures)"
        failed=$((failed + 1))
    else
        echo "ok $name: the picture is the program's screen"
    fi
done <"$list"

[ $failed -gt 0 ] && exit 1
[ $made = 0 ] && [ $skipped -gt 0 ] && exit 77
[ $made = 0 ] && { echo "pictures.sh: no picture of that name" >&2; exit 1; }
exit 0
