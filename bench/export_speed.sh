#!/usr/bin/env bash
# secview --export csv of MIB MiB (default 1024) of DTAR020-like records (the
# shared DTAR020.bin repeated) and of test6-like records (the fields of the
# shared test6 records that GnuCOBOL reads, made by export_fixtures.py),
# against two peers on the same file:
#   (a) a GnuCOBOL program (cobc -O2) that reads the file through the same
#       copybook and writes the same CSV, on 1 core (taskset -c CORE);
#       goal: secview at most 0.5 times its time;
#   (b) iconv -f IBM037 -t UTF-8 of the file, on all cores; goal: secview at
#       most 2 times its time.
# Every output goes to a file, and is compared: secview's CSV on 1 core, on 2
# cores and on all cores, and the COBOL program's, must be the same bytes.
# Peak RSS of every secview run is taken by /usr/bin/time; goal: under 32 MiB.
# Inputs are read once before each run (in the page cache); each output is
# removed and synced away after its run. Rounds alternate which side goes
# first; each time is the median of its rounds.
#   bench/export_speed.sh BUILD_DIR [MIB]
# EXPORT_BENCH_RUNS (default 3) sets the rounds, EXPORT_BENCH_CORES (default
# "0 0,1") the one core and the two cores.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/table.sh"
build=$(cd "${1:-build}" 2>/dev/null && pwd) || { echo "export_speed: no build dir ${1:-build}" >&2; exit 1; }
mib=${2:-${EXPORT_BENCH_MIB:-1024}}
runs=${EXPORT_BENCH_RUNS:-3}
read -r one two <<<"${EXPORT_BENCH_CORES:-0 0,1}"
secview="$build/secview"
data="$here/../../shared/testdata/records"
[ -x "$secview" ] || { echo "export_speed: $secview is not built" >&2; exit 1; }
for tool in cobc iconv taskset python3 /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "export_speed: $tool is missing (make deps)" >&2; exit 1; }
done
if [ ! -f "$data/jrecord/DTAR020.bin" ]; then
    echo "export_speed: skipped, no $data (the shared record files are absent)"
    exit 0
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/secview-export-bench.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

# The inputs, their copybooks and the COBOL programs.
python3 "$here/export_fixtures.py" dtar "$data" "$mib" dtar.bin || exit 1
"$secview" --layout "$data/cobrix/test6_copybook.cob" --layout-table >test6.table || exit 1
python3 "$here/export_fixtures.py" test6 "$data" "$mib" test6.table test6.bin t6like.cpy t6like.cob ||
    exit 1
cobc -x -O2 -I "$data/jrecord" -o dtar.cobol "$here/../tests/shell/cobol/dtar020_csv.cob" || exit 1
cobc -x -O2 -fbinary-size=2-4-8 -o test6.cobol t6like.cob || exit 1
dtar_layout="$data/jrecord/DTAR020.cbl"
test6_layout=t6like.cpy

median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
met() { awk -v r="$1" -v g="$2" 'BEGIN { print (r <= g) ? "yes" : "no" }'; }

# run NAME KIND CORES COMMAND...: one timed run of COMMAND (the COBOL
# programs write to the file named on their command line: /dev/stdout), its
# output's digest compared with the first run's of KIND (iconv's is no CSV),
# its time added to NAME.CORES.times and secview's peak RSS to rss.kb.
run() {
    local name=$1 kind=$2 on=$3 start end
    shift 3
    rm -f out.tmp
    sync
    cat "$kind.bin" >/dev/null
    start=$EPOCHREALTIME
    if [ "$on" = all ]; then
        /usr/bin/time -f %M -o rss.one "$@" >out.tmp 2>err.tmp
    else
        /usr/bin/time -f %M -o rss.one taskset -c "$on" "$@" >out.tmp 2>err.tmp
    fi
    end=$EPOCHREALTIME
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", b - a }' >>"$name.$on.times"
    case $name in secview.*) cat rss.one >>rss.kb ;; esac
    # The CSVs are compared by their digest, the first run's kept.
    if [ "$name" != "iconv.$kind" ]; then
        [ -f "$kind.sum" ] || sha1sum <out.tmp >"$kind.sum"
        sha1sum <out.tmp | cmp -s - "$kind.sum" || echo "$name on $on" >>"$kind.differs"
    fi
    rm -f out.tmp
    sync
}

for kind in dtar test6; do
    layout_var=${kind}_layout
    layout=${!layout_var}
    for ((r = 0; r < runs; r++)); do
        if ((r % 2 == 0)); then
            run "secview.$kind" "$kind" "$one" "$secview" --layout "$layout" --export csv "$kind.bin"
            run "cobol.$kind" "$kind" "$one" "./$kind.cobol" "$kind.bin" /dev/stdout
            run "secview.$kind" "$kind" all "$secview" --layout "$layout" --export csv "$kind.bin"
            run "iconv.$kind" "$kind" all iconv -f IBM037 -t UTF-8 "$kind.bin"
        else
            run "iconv.$kind" "$kind" all iconv -f IBM037 -t UTF-8 "$kind.bin"
            run "secview.$kind" "$kind" all "$secview" --layout "$layout" --export csv "$kind.bin"
            run "cobol.$kind" "$kind" "$one" "./$kind.cobol" "$kind.bin" /dev/stdout
            run "secview.$kind" "$kind" "$one" "$secview" --layout "$layout" --export csv "$kind.bin"
        fi
    done
    run "secview.$kind" "$kind" "$two" "$secview" --layout "$layout" --export csv "$kind.bin"

    label="export csv, $mib MiB of $([ $kind = dtar ] && echo DTAR020-like || echo test6-like) records"
    s1=$(median "secview.$kind.$one.times")
    c1=$(median "cobol.$kind.$one.times")
    sa=$(median "secview.$kind.all.times")
    ia=$(median "iconv.$kind.all.times")
    r1=$(ratio "$s1" "$c1")
    ra=$(ratio "$sa" "$ia")
    table_row "$label, 1 core ($one)" "$s1 s" "GnuCOBOL cobc -O2 $c1 s (x$r1)" "<= 0.5x" "$(met "$r1" 0.5)"
    table_row "$label, all $(nproc) cores" "$sa s" "iconv -f IBM037 $ia s (x$ra)" "<= 2x" "$(met "$ra" 2)"
    if [ -s "$kind.differs" ]; then
        table_row "$label, same CSV on $one, $two, all cores and from GnuCOBOL" "differs: $(tr '\n' ' ' <"$kind.differs")" "-" "same" "no"
    else
        table_row "$label, same CSV on $one, $two, all cores and from GnuCOBOL" "same" "-" "same" "yes"
    fi
done
peak=$(sort -n rss.kb | tail -1)
table_row "export csv, peak RSS of any run ($mib MiB)" "$((peak / 1024)) MiB" "-" "< 32 MiB" \
    "$([ "$peak" -lt $((32 * 1024)) ] && echo yes || echo no)"
echo "export_speed: $runs rounds, 1 core: $one, 2 cores: $two, all: $(nproc); load $(cut -d' ' -f1-3 /proc/loadavg)"
table_end
