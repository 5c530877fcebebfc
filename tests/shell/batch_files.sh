# The eight files of the batch tests of many files, f0.dat to f7.dat in the
# working directory (sourced after batch_lib.sh): from a few sectors to several
# MiB, so that both the one-thread and the threaded listing run; sizes, tails
# and statuses are arrays by file number, statuses the exit status of its run.

# A sector of records of lengths 1 to 40 with data from seed; the masks' bytes
# 55h, 56h and 1Ah come up among them.
sector() {
    local seed=$1 p=0 len k oct
    while :; do
        len=$(((seed * 7 + p * 13) % 40 + 1))
        [ $((p + len + 1)) -le 256 ] || break
        printf -v oct %03o "$len"
        printf "\\$oct"
        for ((k = 0; k < len; k++)); do
            printf -v oct %03o $(((seed * 31 + p * 5 + k * 17) % 255 + 1))
            printf "\\$oct"
        done
        p=$((p + len + 1))
    done
    head -c $((256 - p)) /dev/zero
}

# make_file N SECTORS TAIL: fN.dat, SECTORS sectors from a few seeds, doubled
# up, and TAIL bytes of a short last sector.
make_file() {
    local n=$1 sectors=$2 tail=$3
    { sector "$n"; sector $((n + 1)); sector $((n * 3 + 2)); } >"seed$n.bin"
    cp "seed$n.bin" "f$n.dat"
    while [ "$(stat -c %s "f$n.dat")" -lt $((sectors * 256)) ]; do
        cat "f$n.dat" "seed$n.bin" "f$n.dat" >"x$n.bin" && mv "x$n.bin" "f$n.dat"
    done
    truncate -s $((sectors * 256)) "f$n.dat"
    head -c "$tail" "seed$n.bin" >>"f$n.dat"
    rm -f "seed$n.bin"
}

# The last file is one sector: it has no sector 1, and its run fails.
sizes=(3 40 1025 4096 16400 20480 24577 1)
tails=(0 17 255 0 100 0 1 0)
statuses=(0 0 0 0 0 0 0 1)
for i in "${!sizes[@]}"; do make_file "$i" "${sizes[$i]}" "${tails[$i]}"; done

# one_by_one EXT: each file's report by a run of its own, fN.EXT, its status in
# fN.rc and its messages in fN.err.
one_by_one() {
    local i
    for i in "${!sizes[@]}"; do
        "$SECVIEW" "f$i.dat" "f$i.$1" </dev/null 2>"f$i.err"
        echo "$?" >"f$i.rc"
    done
}

# check_one_by_one: each run had its file's status, and a report where it ran.
check_one_by_one() {
    local i
    for i in "${!sizes[@]}"; do
        [ "$(cat "f$i.rc")" = "${statuses[$i]}" ] ||
            fail "f$i.dat: status $(cat "f$i.rc"), expected ${statuses[$i]} ($(cat "f$i.err"))"
        [ "${statuses[$i]}" != 0 ] || [ -s "f$i.one" ] || fail "f$i.dat: empty report"
    done
}

# check_job_log LOG N...: GNU parallel ran `secview {} {}.rep </dev/null` over
# data/fN.bin for each N given: LOG, its job log, has each run's status, and
# each report that should be there is the one of the run one by one. The job
# log is a heading, then a tab-separated line per run; Exitval is the seventh
# field, the command the ninth.
check_job_log() {
    local log=$1 i got
    shift
    for i in "$@"; do
        got=$(awk -F '\t' -v cmd="secview data/f$i.bin data/f$i.bin.rep </dev/null" \
            'NR > 1 && $9 == cmd { print $7 }' "$log")
        [ "$got" = "${statuses[$i]}" ] ||
            fail "f$i: status '$got' in the job log, expected ${statuses[$i]}"
        [ "${statuses[$i]}" != 0 ] || cmp -s "f$i.one" "data/f$i.bin.rep" ||
            fail "f$i: the report of the parallel run differs"
    done
}
