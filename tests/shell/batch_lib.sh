# The start every batch-mode shell test shares (sourced, with the scratch
# folder's name as its argument): SECVIEW, a scratch folder WORK that is the
# working directory and is removed on exit, and fail() to count a failed check.
: "${SECVIEW_BUILD:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build}"
SECVIEW="$SECVIEW_BUILD/secview"
[ -x "$SECVIEW" ] || { echo "FAIL: $SECVIEW is not built"; exit 1; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/secview-${1:-shell}.XXXXXX")
# A home of the test's own: whatever the program keeps (its journal) stays there.
TEST_HOME=$(mktemp -d "${TMPDIR:-/tmp}/secview-home.XXXXXX")
export HOME="$TEST_HOME" XDG_STATE_HOME="$TEST_HOME/.local/state"
unset SECVIEW_JOURNAL
trap 'rm -rf "$WORK" "$TEST_HOME"' EXIT
cd "$WORK" || exit 1

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# check_refused WHAT COMMAND...: COMMAND (run by env, so that it may start with
# variables) exits 2 with one line on stderr (in err.txt) and nothing on stdout.
check_refused() {
    local what=$1
    shift
    env "$@" </dev/null >out.txt 2>err.txt
    rc=$?
    [ "$rc" = 2 ] || fail "$what: exit status $rc, expected 2"
    [ "$(wc -l <err.txt)" = 1 ] || fail "$what: stderr is not one line: $(cat err.txt)"
    [ ! -s out.txt ] || fail "$what: wrote to stdout"
}

# run_batch ARGS...: runs secview without a terminal; sets rc, and leaves
# stdout and stderr in out.txt and err.txt.
run_batch() {
    timeout 60 "$SECVIEW" "$@" </dev/null >out.txt 2>err.txt
    rc=$?
}
# expect_rc STATUS WHAT: the last run_batch ended with STATUS.
expect_rc() { [ "$rc" = "$1" ] || fail "$2: exit status $rc, expected $1 (stderr: $(cat err.txt))"; }

# guide_example START: the guide's example (an indented code block) whose
# first line begins with START, without its indent; fails the test when the
# guide has none.
guide_example() {
    local guide
    guide="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/docs/guide.md"
    awk -v start="    $1" '
        !on && index($0, start) == 1 { on = 1 }
        on && !/^    / { exit }
        on { print substr($0, 5) }' "$guide" >example.txt
    [ -s example.txt ] || { fail "the guide has no example that starts with: $1"; return 1; }
    cat example.txt
}
