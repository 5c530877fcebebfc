#!/usr/bin/env bash
# Printing through a real spooler: a private cupsd with one queue whose backend
# (a script of this test's own) appends each job's bytes to a capture file. The
# real program prints sectors 1 to 3 of the demo file with
# SECVIEW_PRINTER='|lp -d SECVIEWTEST -o raw'; the captured job must be exactly
# the listing. Where CUPS cannot be installed or started, the test is skipped.
set -u

skip() {
    echo "SKIP: $*"
    exit 0
}

: "${SECVIEW_BUILD:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build}"
: "${SECVIEW_SOURCE:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
command -v tmux >/dev/null 2>&1 || skip "tmux is not installed"
PATH=$PATH:/usr/sbin:/sbin

missing() {
    local tool
    for tool in cupsd lp lpadmin lpstat cupsenable cupsaccept; do
        command -v "$tool" >/dev/null 2>&1 || return 0
    done
    return 1
}
if missing; then
    [ "$(id -u)" = 0 ] || skip "CUPS is not installed (apt-get install cups cups-client cups-bsd)"
    command -v apt-get >/dev/null 2>&1 || skip "CUPS is not installed and there is no apt-get"
    echo "installing CUPS"
    export DEBIAN_FRONTEND=noninteractive
    apt-get install -y -q cups cups-client cups-bsd >/dev/null 2>&1 ||
        { apt-get update -q >/dev/null 2>&1 &&
            apt-get install -y -q cups cups-client cups-bsd >/dev/null 2>&1; } ||
        skip "CUPS could not be installed"
    missing && skip "CUPS was installed but its programs are missing"
fi
[ "$(id -u)" = 0 ] || skip "a CUPS backend can be installed only by root"
backend_dir=/usr/lib/cups/backend
[ -d "$backend_dir" ] || skip "no CUPS backend directory at $backend_dir"

work=$(mktemp -d "${TMPDIR:-/tmp}/secview-cups.XXXXXX") || skip "no temporary directory"
[ -n "$work" ] && [ -d "$work" ] || skip "no temporary directory"
chmod 755 "$work"
backend="$backend_dir/secviewcapture"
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

# The backend: with no arguments it names its device; with a job it appends the
# job's bytes (from the file in $6, or from standard input) to the capture file.
cat >"$backend" <<'BACKEND'
#!/bin/sh
if [ $# -eq 0 ]; then
    echo 'direct secviewcapture "Unknown" "secview test capture"'
    exit 0
fi
out=${DEVICE_URI#secviewcapture:}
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
    skip "cupsd could not be started"
fi

capture="$work/capture.prn"
# A queue with no model passes jobs on unchanged; older CUPS wants "-m raw".
if ! lpadmin -p SECVIEWTEST -E -v "secviewcapture:$capture" >"$work/log/lpadmin.out" 2>&1 &&
    ! lpadmin -p SECVIEWTEST -E -v "secviewcapture:$capture" -m raw >>"$work/log/lpadmin.out" 2>&1; then
    tail -5 "$work/log/lpadmin.out" "$work/log/error_log" 2>/dev/null
    skip "the test queue could not be added"
fi
queue_added=1
cupsenable SECVIEWTEST && cupsaccept SECVIEWTEST || skip "the test queue could not be enabled"

cp "$SECVIEW_BUILD/demo.dat" "$work/demo.dat" || exit 1
cd "$work" || exit 1
tmux_start cups 80 25 env CUPS_SERVER="$CUPS_SERVER" SECVIEW_PRINTER='|lp -d SECVIEWTEST -o raw' \
    "$SECVIEW_BUILD/secview" demo.dat
trap cleanup EXIT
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
trap cleanup EXIT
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
