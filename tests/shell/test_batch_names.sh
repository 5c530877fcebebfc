#!/usr/bin/env bash
# Batch mode takes both names whole: a long name, a name with blanks or with any
# bytes opens and creates exactly that file, never a file at a cut of it, and a
# file without a size is reported as an empty one.
set -u

source "$(dirname "${BASH_SOURCE[0]}")/batch_lib.sh" names

# Sector 0 (never scanned), then one sector holding one record; the report of
# such a file is the record's hex digits and CR LF.
records_file() {  # PATH RECORD-BYTES(printf escapes)
    {
        head -c 256 /dev/zero
        printf "$2"
        head -c $((256 - $(printf "$2" | wc -c))) /dev/zero
    } >"$1"
}

# A relative path of exactly N characters, in directories of 200-character
# names (a name may have at most 255); the directories are made.
long_path() {  # N
    local n=$1 path="" part
    part=$(printf 'd%.0s' $(seq 199))
    while [ $((${#path} + 200 + 50)) -lt "$n" ]; do path+="$part/"; done
    mkdir -p "$path"
    local rest=$((n - ${#path}))
    path+=$(printf 'f%.0s' $(seq "$rest"))
    printf '%s' "$path"
}

# The cut that a 37-character field would make of a name.
cut37() { printf '%s' "${1:0:37}"; }

# Every case: the viewed file, the report, the exit status, stderr, and the
# files that must be just as they were (names of a cut, set up with "untouched").
# Standard input is INPUT, /dev/null unless set.
run_case() {  # TITLE VIEWED REPORT RC STDERR [UNTOUCHED...]
    local title=$1 viewed=$2 report=$3 want_rc=$4 want_err=$5
    shift 5
    local f
    for f in "$@"; do printf 'untouched' >"$f"; done
    timeout 60 "$SECVIEW" "$viewed" "$report" <"${INPUT:-/dev/null}" >out.txt 2>err.txt
    local rc=$?
    [ "$rc" = "$want_rc" ] || fail "$title: exit status $rc, expected $want_rc"
    if [ -z "$want_err" ]; then
        [ ! -s err.txt ] || fail "$title: stderr was [$(cat err.txt)], expected nothing"
    else
        printf '%s\n' "$want_err" | cmp -s - err.txt ||
            fail "$title: stderr was [$(cat err.txt)], expected [$want_err]"
    fi
    for f in "$@"; do
        [ "$(cat "$f" 2>/dev/null)" = untouched ] || fail "$title: the cut name ${f:0:60} was used"
    done
}

records_file viewed.dat '\003\001\002\003'
printf '010203\r\n' >viewed.rep

# --- report names ----------------------------------------------------------------
mkdir reports
name=reports/monthly-report-december-2026.txt
run_case "report name over 37 characters" viewed.dat "$name" 0 "" "$(cut37 "$name")" \
    reports/monthly-report-
cmp -s viewed.rep "$name" || fail "report name over 37 characters: no report under the whole name"

run_case "report name with a blank" viewed.dat "my report.txt" 0 "" my
cmp -s viewed.rep "my report.txt" || fail "report name with a blank: no report under the whole name"

name=$(long_path 4000)r
run_case "report name of 4001 characters" viewed.dat "$name" 0 "" "$(cut37 "$name")"
cmp -s viewed.rep "$name" || fail "report name of 4001 characters: no report under the whole name"

name=$(printf 'r\001\t\n\377\033[2J.rep')
run_case "report name with control and high bytes" viewed.dat "$name" 0 "" r
cmp -s viewed.rep "$name" || fail "report name with control and high bytes: no report"

name=$(printf 'x%.0s' $(seq 5000))
run_case "report name longer than the system takes" viewed.dat "$name" 1 \
    "secview: cannot create ${name:0:4096}: File name too long" "$(cut37 "$name")"

# --- viewed file names -------------------------------------------------------------
# Each viewed file under a long or odd name holds other records than the file at
# its cut, so a report of the wrong file shows.
name=$(long_path 4000)
records_file "$name" '\002\252\273'
run_case "viewed name of 4000 characters" "$name" long.rep 0 "" "$(cut37 "$name")"
[ "$(cat long.rep)" = $'AABB\r' ] || fail "viewed name of 4000 characters: report [$(cat long.rep)]"

records_file "my data.dat" '\002\314\335'
run_case "viewed name with a blank" "my data.dat" blank.rep 0 "" my
[ "$(cat blank.rep)" = $'CCDD\r' ] || fail "viewed name with a blank: report [$(cat blank.rep)]"

name=$(printf 'v\001\t\n\377.dat')
records_file "$name" '\002\356\377'
run_case "viewed name with control and high bytes" "$name" odd.rep 0 "" v
[ "$(cat odd.rep)" = $'EEFF\r' ] || fail "viewed name with control and high bytes: report"

name=$(printf 'd%.0s' $(seq 5000))
run_case "viewed name longer than the system takes" "$name" none.rep 1 \
    "secview: cannot open ${name:0:4096}: File name too long" "$(cut37 "$name")"
[ ! -e none.rep ] || fail "viewed name longer than the system takes: a report was made"

# --- files without a size: shown as empty files ------------------------------------
mkfifo fifo
run_case "a FIFO" fifo fifo.rep 1 "Open Error=0000: File Length is 0 bytes"
[ ! -e fifo.rep ] || fail "a FIFO: a report was made"
: >empty.dat
run_case "an empty file" empty.dat empty.rep 1 "Open Error=0000: File Length is 0 bytes"
INPUT=<(printf 'pipe') run_case "a pipe on stdin" /dev/stdin pipe.rep 1 \
    "Open Error=0000: File Length is 0 bytes"
# A socket, bound by perl (Debian's essential perl-base has Socket).
perl -MSocket -e 'socket(S, PF_UNIX, SOCK_STREAM, 0) && bind(S, pack_sockaddr_un("sock")) or die "$!\n"' ||
    fail "a socket could not be made"
run_case "a socket" sock sock.rep 1 "Open Error=0000: File Length is 0 bytes"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "PASS"
