# Checks for the viewer's terminal tests (sourced after lib.sh).
# Rows and columns are 1-based; texts are compared as characters (UTF-8).
export LC_ALL=C.UTF-8

# The checks below wait up to 5 seconds for what they expect, looking as often
# as the waits of lib.sh: the program may still be drawing what the keys just
# sent asked for, more so on a busy machine.
VIEWER_TRIES=$((5 * TMUX_POLLS_PER_SECOND))

# expect_row N TEXT: row N is TEXT (trailing blanks ignored).
expect_row() {
    local tries=$VIEWER_TRIES got
    while :; do
        got=$(tmux_row "$1" | sed 's/ *$//')
        [ "$got" = "$2" ] && return 0
        tries=$((tries - 1))
        [ $tries -gt 0 ] || break
        sleep "$TMUX_POLL"
    done
    tmux_fail "row $1 is '$got', wanted '$2'"
}

# expect_row_soon N PREFIX: row N starts with PREFIX within 5 seconds.
expect_row_soon() {
    local tries=$VIEWER_TRIES got
    while [ $tries -gt 0 ]; do
        got=$(tmux_row "$1")
        [ "${got:0:${#2}}" = "$2" ] && return 0
        sleep "$TMUX_POLL"
        tries=$((tries - 1))
    done
    tmux_fail "row $1 is '$got', wanted it to start with '$2'"
}

# expect_at ROW COL TEXT: TEXT stands at (ROW, COL).
expect_at() {
    local tries=$VIEWER_TRIES row got
    while :; do
        row=$(tmux_row "$1")
        row="$row$(printf '%80s' '')"
        got=${row:$(($2 - 1)):${#3}}
        [ "$got" = "$3" ] && return 0
        tries=$((tries - 1))
        [ $tries -gt 0 ] || break
        sleep "$TMUX_POLL"
    done
    tmux_fail "($1, $2) is '$got', wanted '$3'"
}

# column_of ROW TEXT: the display column where TEXT first stands on ROW (a
# character two columns wide counts two, as wc -L counts), or 0.
column_of() {
    local row prefix
    row=$(tmux_row "$1")
    case "$row" in
    *"$2"*) prefix=${row%%"$2"*} ;;
    *) echo 0 && return ;;
    esac
    echo $(($(printf '%s' "$prefix" | wc -L) + 1))
}

# expect_column ROW TEXT COL: TEXT stands on ROW at display column COL.
expect_column() {
    local tries=$VIEWER_TRIES got
    while :; do
        got=$(column_of "$1" "$2")
        [ "$got" = "$3" ] && return 0
        tries=$((tries - 1))
        [ $tries -gt 0 ] || break
        sleep "$TMUX_POLL"
    done
    tmux_fail "'$2' on row $1 in column $got, wanted $3"
}

# expect_cursor ROW COL
expect_cursor() {
    local tries=$VIEWER_TRIES pos
    while :; do
        pos=$(tmux_cmd display-message -p '#{cursor_y},#{cursor_x}')
        [ "$pos" = "$(($1 - 1)),$(($2 - 1))" ] && return 0
        tries=$((tries - 1))
        [ $tries -gt 0 ] || break
        sleep "$TMUX_POLL"
    done
    tmux_fail "cursor at $pos (0-based), wanted ($1, $2)"
}

# expect_exit STATUS: the program ends within 5 seconds with STATUS.
expect_exit() {
    local status
    status=$(tmux_wait_exit 5) || tmux_fail "the program did not end"
    [ "$status" = "$1" ] || tmux_fail "exit status $status, wanted $1"
}
