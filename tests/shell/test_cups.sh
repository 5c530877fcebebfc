#!/usr/bin/env bash
# Printing through a real spooler: a private cupsd with one queue whose backend
# (a script of this test's own) appends each job's bytes to a capture file. The
# real program prints sectors 1 to 3 of the demo file with
# SECVIEW_PRINTER='|lp -d SECVIEWTEST -o raw'; the captured job must be exactly
# the listing. The backend goes into the machine's backend directory under a
# name of this run's own and is removed on every way out; the test's ctest
# lock keeps other users of that directory away. Missing CUPS programs fail
# the test (make deps installs them); it is skipped only when not run as root,
# who alone may add a backend.
set -u

fail() {
    echo "FAIL: $*"
    exit 1
}

: "${SECVIEW_BUILD:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build}"
: "${SECVIEW_SOURCE:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
PATH=$PATH:/usr/sbin:/sbin
for tool in cupsd lp lpadmin lpstat cupsenable cupsaccept; do
    command -v "$tool" >/dev/null 2>&1 ||
        fail "$tool is not installed (make deps installs cups, cups-client and cups-bsd)"
done
if [ "$(id -u)" != 0 ]; then
    echo "SKIP: a CUPS backend can be added only by root"
    exit 77
fi
backend_dir=/usr/lib/cups/backend
[ -d "$backend_dir" ] || fail "no CUPS backend directory at $backend_dir"

# Backends left by runs that were killed outright: their pid is in the name.
for old in "$backend_dir"/secviewcapture[0-9]*; do
    [ -f "$old" ] || continue
    kill -0 "${old##*/secviewcapture}" 2>/dev/null || rm -f "$old"
done

work=$(mktemp -d "${TMPDIR:-/tmp}/secview-cups.XXXXXX") || fail "no temporary directory"
chmod 755 "$work"
scheme=secviewcapture$$
backend="$backend_dir/$scheme"
cupsd_pid=""
queue_added=""
export CUPS_SERVER="$work/cups.sock"

source "$SECVIEW_SOURCE/tests/tmux/lib.sh"

cleanup() {
    tmux_stop
    [ -n "$queue_added" ] && lpadmin -x SECVIEWTEST >/dev/null 2>&1
    if [ -n "$cupsd_pid" ]; then
        kill "$cupsd_pid" 2>/dev/null
        for _ in $(seq 50); do
            kill -0 "$cupsd_pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -9 "$cupsd_pid" 2>/dev/null
        wait "$cupsd_pid" 2>/dev/null
    fi
    rm -f "$backend"
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

# The backend: with no arguments it names its device; with a job it appends the
# job's bytes (from the file in $6, or from standard input) to the capture file.
cat >"$backend" <<'BACKEND'
#!/bin/sh
if [ $# -eq 0 ]; then
    echo "direct ${0##*/} \"Unknown\" \"secview test capture\""
    exit 0
fi
out=${DEVICE_URI#*:}
if [ -n "$6" ]; then cat "$6" >>"$out"; else cat >>"$out"; fi
BACKEND
chown root:root "$backend"
chmod 0700 "$backend" # run as root, so that it may write the capture file

mkdir -p "$work"/etc/ppd "$work"/spool/tmp "$work"/cache "$work"/state "$work"/log
cat >"$work/etc/cupsd.conf" <<CUPSD_CONF
LogLevel warn
Listen $work/cups.sock
Browsing Off
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CUPSD_CONF
cat >"$work/etc/cups-files.conf" <<CUPS_FILES_CONF
ServerRoot $work/etc
RequestRoot $work/spool
TempDir $work/spool/tmp
CacheDir $work/cache
StateDir $work/state
ErrorLog $work/log/error_log
AccessLog $work/log/access_log
PageLog $work/log/page_log
CUPS_FILES_CONF

cupsd -f -c "$work/etc/cupsd.conf" -s "$work/etc/cups-files.conf" >"$work/log/cupsd.out" 2>&1 &
cupsd_pid=$!
scheduler_up() { [ -S "$work/cups.sock" ] && LC_ALL=C lpstat -r 2>/dev/null | grep -q "is running"; }
for _ in $(seq 100); do
    scheduler_up && break
    kill -0 "$cupsd_pid" 2>/dev/null || break
    sleep 0.1
done
if ! scheduler_up; then
    tail -5 "$work/log/cupsd.out" "$work/log/error_log" 2>/dev/null
    fail "cupsd could not be started"
fi

capture="$work/capture.prn"
# A queue with no model passes jobs on unchanged; older CUPS wants "-m raw".
if ! lpadmin -p SECVIEWTEST -E -v "$scheme:$capture" >"$work/log/lpadmin.out" 2>&1 &&
    ! lpadmin -p SECVIEWTEST -E -v "$scheme:$capture" -m raw >>"$work/log/lpadmin.out" 2>&1; then
    tail -5 "$work/log/lpadmin.out" "$work/log/error_log" 2>/dev/null
    fail "the test queue could not be added"
fi
queue_added=1
cupsenable SECVIEWTEST && cupsaccept SECVIEWTEST || fail "the test queue could not be enabled"

cp "$SECVIEW_BUILD/demo.dat" "$work/demo.dat" || exit 1
cd "$work" || exit 1
tmux_start cups 80 25 env CUPS_SERVER="$CUPS_SERVER" SECVIEW_PRINTER='|lp -d SECVIEWTEST -o raw' \
    "$SECVIEW_BUILD/secview" demo.dat
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen"
tmux_keys F7
tmux_wait_for "Enter first sector to print:" || tmux_fail "no print dialog"
tmux_type 0001
tmux_wait_for "Enter last sector to print :" || tmux_fail "no second prompt"
tmux_type 0003
tmux_wait_for "Position the Paper" || tmux_fail "no paper prompt"
tmux_type x
tmux_wait_gone "Position the Paper" || tmux_fail "the paper prompt stayed"
tmux_wait_gone "Print in Progress" 10 || tmux_fail "the browser did not come back"

"$SECVIEW_BUILD/tests/print_expected_listing" demo.dat demo.dat 1 3 >"$work/expected"
# Bounded wait (20 s) until the job has gone through the backend and completed.
for _ in $(seq 200); do
    [ -s "$capture" ] && [ -z "$(lpstat -o SECVIEWTEST 2>/dev/null)" ] && break
    sleep 0.1
done
if ! cmp "$work/expected" "$capture"; then
    echo "--- jobs:"
    lpstat -W all -o SECVIEWTEST
    echo "--- error log:"
    tail -20 "$work/log/error_log" 2>/dev/null
    tmux_fail "the spooled job differs from the listing"
fi
completed=$(lpstat -W completed -o SECVIEWTEST 2>/dev/null | wc -l)
[ "$completed" = 1 ] || tmux_fail "wanted one completed job, lpstat shows $completed"
tmux_stop

# A queue that does not exist: lp refuses the job, the program shows an I/O
# error, and Esc voids it.
tmux_start nosuch 80 25 env CUPS_SERVER="$CUPS_SERVER" SECVIEW_PRINTER='|lp -d SECVIEWNOSUCH' \
    "$SECVIEW_BUILD/secview" demo.dat
tmux_wait_for "F4 Rcd Prnt" || tmux_fail "no main screen"
tmux_keys F7
tmux_wait_for "Enter first sector to print:" || tmux_fail "no print dialog"
tmux_keys F6
tmux_wait_for "Position the Paper" || tmux_fail "no paper prompt"
tmux_type x
tmux_wait_for "PRINTER I/O ERROR" 10 || tmux_fail "no fault dialog for a queue that does not exist"
tmux_keys Escape
tmux_wait_gone "PRINTER I/O ERROR" || tmux_fail "Esc did not void"
tmux_wait_gone "Print in Progress" || tmux_fail "the browser did not come back"
cmp -s "$work/expected" "$capture" || tmux_fail "the refused job reached the backend"
echo "PASS: a print run through lp reaches the CUPS backend byte for byte, as one job;"
echo "      a queue that does not exist shows PRINTER I/O ERROR"
