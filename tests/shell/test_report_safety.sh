#!/usr/bin/env bash
# Batch reports that must never harm the viewed file or hang: a report name that
# is the viewed file (itself, a link, another path) or the journal creates
# nothing and exits 1; a report to a pipe, /dev/stdout or a FIFO is only
# written, so it ends when its reader goes and a reader gets exactly the bytes
# of a report file; a run ended by SIGTERM, SIGHUP or SIGINT leaves no part
# file and the old report as it was.
# `timeout` only turns a hang into a failure; nothing here is timed.
set -u

source "$(dirname "${BASH_SOURCE[0]}")/batch_lib.sh" report-safety

# --- the fixture: 2,048 sectors of one 254-byte record each ------------------
# Its report (about 1 MB) is far larger than a pipe holds.
{
    printf '\376'
    head -c 255 /dev/zero | tr '\0' 'A'
} >view.dat
for _ in $(seq 11); do cat view.dat view.dat >twice.dat && mv twice.dat view.dat; done
cp view.dat original.dat
mkdir sub

timeout 60 "$SECVIEW" view.dat real.rep </dev/null >/dev/null 2>err.txt
rc=$?
[ "$rc" = 0 ] && [ -s real.rep ] || fail "the plain report: status $rc ($(cat err.txt))"

# --- a report name that is the viewed file ------------------------------------
ln -s view.dat sym.rep
ln view.dat hard.rep
ln -s sym.rep sym2.rep
viewed_line='Error Creating File - 0005: the report would overwrite the viewed file'
while IFS='|' read -r what report; do
    timeout 60 "$SECVIEW" view.dat "$report" </dev/null >out.txt 2>err.txt
    rc=$?
    [ "$rc" = 1 ] || fail "$what: exit status $rc, expected 1"
    printf '%s\n' "$viewed_line" | cmp -s - err.txt ||
        fail "$what: stderr was [$(cat err.txt)], expected [$viewed_line]"
    [ ! -s out.txt ] || fail "$what: wrote to stdout"
    cmp -s view.dat original.dat || fail "$what: the viewed file was changed"
    cp original.dat view.dat
done <<'EOF'
the file itself|view.dat
the file by another path|sub/../view.dat
a symbolic link to it|sym.rep
a link to a link to it|sym2.rep
a hard link to it|hard.rep
EOF
[ -L sym.rep ] && [ "$(stat -c %h view.dat)" = 2 ] || fail "a link was replaced"

# --- a report name that is the journal ------------------------------------------
# Refused as the viewed file is, --force or not: the undo history would go. An
# empty journal (a report could replace it) and one with a header.
: >empty.journal
printf 'SECVIEW JOURNAL\n\001\0\0\0\100\0\0\0\0\024\0\0' >header.journal
head -c 36 /dev/zero >>header.journal
ln -s header.journal journal.lnk
journal_line='Error Creating File - 0005: the report would overwrite the journal'
while IFS='|' read -r what journal options report; do
    cp "$journal" journal.before
    # shellcheck disable=SC2086
    timeout 60 "$SECVIEW" --journal "$journal" $options view.dat "$report" </dev/null \
        >out.txt 2>err.txt
    rc=$?
    [ "$rc" = 1 ] || fail "$what: exit status $rc, expected 1"
    printf '%s\n' "$journal_line" | cmp -s - err.txt ||
        fail "$what: stderr was [$(cat err.txt)], expected [$journal_line]"
    cmp -s "$journal" journal.before || fail "$what: the journal was changed"
done <<'EOF'
the empty journal|empty.journal||empty.journal
the empty journal, forced|empty.journal|-f|empty.journal
the journal with a header, forced|header.journal|--force|header.journal
a symbolic link to the journal, forced|header.journal|-f|journal.lnk
the journal named by a link, forced|journal.lnk|-f|header.journal
EOF
[ -L journal.lnk ] || fail "the link to the journal was replaced"
[ "$(stat -c %s header.journal)" = 64 ] || fail "the journal's header was changed"

# --- a pipe: the run ends when its reader goes --------------------------------
# The write after head has gone fails (EPIPE): always the same line, in words,
# and status 1, however much of a write the pipe took before (a short read of
# head -c 10 stops inside the first write, of 100000 after some).
for cut in 10 100 100000; do
    timeout 60 "$SECVIEW" view.dat /dev/stdout </dev/null 2>err.txt | head -c $cut >head.txt
    rc=${PIPESTATUS[0]}
    [ "$rc" = 1 ] || fail "/dev/stdout | head -c $cut: exit status $rc, expected 1 (124 is a hang)"
    printf "Error on write 001F: broken pipe, the report's reader has quit\n" | cmp -s - err.txt ||
        fail "/dev/stdout | head -c $cut: stderr was [$(cat err.txt)]"
    head -c $cut real.rep | cmp -s - head.txt || fail "/dev/stdout | head -c $cut: not the report's bytes"
done

# A pipe read to its end gets the whole report.
timeout 60 "$SECVIEW" view.dat /dev/stdout </dev/null 2>err.txt | cat >piped.rep
rc=${PIPESTATUS[0]}
[ "$rc" = 0 ] || fail "/dev/stdout | cat: exit status $rc ($(cat err.txt))"
cmp -s real.rep piped.rep || fail "/dev/stdout | cat: not the bytes of a report file"

# --- /dev/stdout sent to a file -------------------------------------------------
timeout 60 "$SECVIEW" view.dat /dev/stdout </dev/null >stdout.rep 2>err.txt
rc=$?
[ "$rc" = 0 ] || fail "/dev/stdout > file: exit status $rc ($(cat err.txt))"
cmp -s real.rep stdout.rep || fail "/dev/stdout > file: not the bytes of a report file"

# --- a FIFO -------------------------------------------------------------------
mkfifo report.fifo
# With a reader: the reader has the FIFO open (without waiting for a writer)
# before the run starts, and reads until the program closes it.
timeout 60 perl -MFcntl -e '
    sysopen(my $f, $ARGV[0], O_RDONLY | O_NONBLOCK) or die "open: $!";
    open(my $ready, ">", $ARGV[1]) or die; close $ready;
    fcntl($f, F_SETFL, fcntl($f, F_GETFL, 0) & ~O_NONBLOCK) or die;
    my $in = ""; vec($in, fileno($f), 1) = 1;
    select($in, undef, undef, undef);
    binmode STDOUT;
    while (sysread($f, my $buf, 65536)) { print $buf }
' report.fifo reader.ready >fifo.rep &
reader=$!
for _ in $(seq 600); do [ -e reader.ready ] && break; sleep 0.05; done
[ -e reader.ready ] || fail "FIFO: the reader did not start"
timeout 60 "$SECVIEW" view.dat report.fifo </dev/null >/dev/null 2>err.txt
rc=$?
wait "$reader"
[ "$rc" = 0 ] || fail "FIFO with a reader: exit status $rc ($(cat err.txt))"
cmp -s real.rep fifo.rep || fail "FIFO with a reader: not the whole report"

# Without a reader: refused at once (drive not ready), never waited on.
timeout 60 "$SECVIEW" view.dat report.fifo </dev/null >/dev/null 2>err.txt
rc=$?
[ "$rc" = 1 ] || fail "FIFO without a reader: exit status $rc, expected 1 (124 is a hang)"
printf 'secview: cannot create report.fifo: No such device or address\n' | cmp -s - err.txt ||
    fail "FIFO without a reader: stderr was [$(cat err.txt)]"

cmp -s view.dat original.dat || fail "the viewed file was changed"

# --- a run ended by a signal ------------------------------------------------------
# SIGTERM, SIGHUP or SIGINT while the report is written beside its name: the
# part file goes, the old report stays byte for byte, and the program ends by
# the signal (status 128+N). The scan of a sparse TiB lasts far longer than the
# wait for its part file, and the signal goes once that file is there; the
# bounds only turn a hang into a failure. SIGINT is put back to its default,
# which a background job of a script starts without; the loop's stderr is the
# shell's note of each job the signal ended.
truncate -s 1T huge.dat
printf '0102\r\n00FF\r\n' >old.rep
cp old.rep old.copy
while read -r sig status; do
    env --default-signal=INT "$SECVIEW" huge.dat old.rep </dev/null >/dev/null 2>err.txt &
    pid=$!
    part=".old.rep.$pid-0.part"
    for _ in $(seq 1200); do
        [ -e "$part" ] && break
        sleep 0.05
    done
    [ -e "$part" ] || fail "$sig: no part file $part while the scan ran"
    kill -s "$sig" "$pid"
    for _ in $(seq 1200); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -0 "$pid" 2>/dev/null && { fail "$sig: the program goes on"; kill -s KILL "$pid"; }
    wait "$pid"
    rc=$?
    [ "$rc" = "$status" ] || fail "$sig: exit status $rc, expected $status"
    left=$(find . -maxdepth 1 -name '*.part')
    [ -z "$left" ] || fail "$sig: left $left behind"
    rm -f ./.*.part
    cmp -s old.rep old.copy || fail "$sig: the old report was changed"
done 2>/dev/null <<'EOF_TABLE'
TERM 143
HUP 129
INT 130
EOF_TABLE
rm -f huge.dat

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "PASS"
