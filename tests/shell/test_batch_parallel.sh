#!/usr/bin/env bash
# Many files, one batch run each: eight files scanned four at a time with
# `xargs -P 4` give the reports that the same files give scanned one by one.
# The files range from a few sectors to several MiB, so that both the
# one-thread and the threaded listing run side by side.
set -u

source "$(dirname "${BASH_SOURCE[0]}")/batch_lib.sh" parallel
command -v xargs >/dev/null || { echo "FAIL: xargs is missing"; exit 1; }

# A sector of records of lengths 1 to 40 with data from seed; the masks' bytes
# 55h, 56h and 1Ah come up among them.
sector() {
    local seed=$1 p=0 len k
    while :; do
        len=$(((seed * 7 + p * 13) % 40 + 1))
        [ $((p + len + 1)) -le 256 ] || break
        printf "\\$(printf %03o "$len")"
        for ((k = 0; k < len; k++)); do
            printf "\\$(printf %03o $(((seed * 31 + p * 5 + k * 17) % 255 + 1)))"
        done
        p=$((p + len + 1))
    done
    head -c $((256 - p)) /dev/zero
}

# file N SECTORS TAIL: fN.dat, SECTORS sectors from a few seeds, doubled up,
# and TAIL bytes of a short last sector.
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

# One by one.
for i in "${!sizes[@]}"; do
    "$SECVIEW" "f$i.dat" "f$i.one" </dev/null 2>"f$i.err"
    echo "$?" >"f$i.rc"
done

# Four at a time.
printf '%s\n' f*.dat | xargs -P 4 -I{} sh -c '"$0" "$1" "${1%.dat}.par" </dev/null 2>/dev/null' \
    "$SECVIEW" {}
rc=$?
# 123: a run ended with a status from 1 to 125, the one-sector file's.
[ "$rc" = 123 ] || fail "xargs ended with $rc, expected 123"

for i in "${!sizes[@]}"; do
    [ -f "f$i.par" ] || { fail "f$i.dat: no report from the parallel run"; continue; }
    cmp -s "f$i.one" "f$i.par" || fail "f$i.dat: the report of the parallel run differs"
done
for i in "${!sizes[@]}"; do
    [ "$(cat "f$i.rc")" = "${statuses[$i]}" ] ||
        fail "f$i.dat: status $(cat "f$i.rc"), expected ${statuses[$i]} ($(cat "f$i.err"))"
    [ "${statuses[$i]}" != 0 ] || [ -s "f$i.one" ] || fail "f$i.dat: empty report"
done

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "PASS"
