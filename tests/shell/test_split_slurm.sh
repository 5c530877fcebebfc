#!/usr/bin/env bash
# One file split into parts by sectors as a Slurm array job, the guide's
# example as it stands, on a single-node Slurm of the test's own: munged,
# slurmctld and slurmd on 127.0.0.1 with free ports, their key, config, spool,
# state and logs in the scratch folder, stopped by their pids at the end. The
# parts joined are the whole run's report. Skips (77), with the reason, where
# the daemons cannot start here: not root, or a daemon that does not come up.
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/batch_lib.sh" split-slurm
skip() {
    echo "SKIP: $*"
    exit 77
}
for tool in munged mungekey slurmctld slurmd sbatch scontrol sinfo; do
    command -v "$tool" >/dev/null || PATH="$PATH:/usr/sbin" command -v "$tool" >/dev/null ||
        fail "$tool is missing (make deps installs slurm-wlm and munge)"
done
[ "$failures" = 0 ] || exit 1
export PATH="$PATH:/usr/sbin"
[ "$(id -u)" = 0 ] || skip "slurmd of the test's own needs root"

pids=()
stop() {
    local p
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
    for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
    rm -rf "$WORK" "$TEST_HOME"
}
trap stop EXIT
# started NAME PID LOG TEXT: polls (never a fixed wait) until LOG holds TEXT,
# for at most 30 s; skips with the log's end when the daemon is gone.
started() {
    local i
    for ((i = 0; i < 1500; i++)); do
        grep -q "$4" "$3" 2>/dev/null && return 0
        kill -0 "$2" 2>/dev/null || skip "$1 could not start here: $(tail -n 3 "$3" 2>/dev/null)"
        sleep 0.02
    done
    skip "$1 did not come up in 30 s: $(tail -n 3 "$3" 2>/dev/null)"
}

s="$WORK/slurm"
mkdir -m 700 "$s" "$s/munge"
mkdir -p "$s/state" "$s/spool"
mungekey --create --keyfile="$s/munge/munge.key" 2>"$s/mungekey.err" ||
    skip "no munge key: $(cat "$s/mungekey.err")"
chmod 400 "$s/munge/munge.key"
munged -F -f --key-file="$s/munge/munge.key" --socket="$s/munge/socket" \
    --pid-file="$s/munge/munged.pid" --log-file="$s/munge/munged.log" \
    --seed-file="$s/munge/seed" 2>>"$s/munge/munged.log" &
pids+=($!)
started munged "$!" "$s/munge/munged.log" "Starting"
for ((i = 0; i < 1500; i++)); do [ -S "$s/munge/socket" ] && break; sleep 0.02; done
[ -S "$s/munge/socket" ] || skip "munged made no socket: $(tail -n 3 "$s/munge/munged.log")"

# Free ports: two from a start of this process's own that nothing listens on.
port_free() { ! (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
base=
for ((try = 0; try < 20; try++)); do
    p=$((20000 + ($$ * 11 + try * 617) % 40000))
    if port_free "$p" && port_free $((p + 1)); then base=$p && break; fi
done
[ -n "$base" ] || skip "no two free ports"
cat >"$s/slurm.conf" <<CONF
ClusterName=secviewsplit
SlurmctldHost=localhost(127.0.0.1)
SlurmctldPort=$base
SlurmdPort=$((base + 1))
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$s/munge/socket
StateSaveLocation=$s/state
SlurmdSpoolDir=$s/spool
SlurmctldPidFile=$s/slurmctld.pid
SlurmdPidFile=$s/slurmd.pid
SlurmctldLogFile=$s/slurmctld.log
SlurmdLogFile=$s/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
# The node takes all eight tasks at once, whatever processors it has: each
# part is small, and the machine's cores are shared with the rest of the gate.
SlurmdParameters=config_overrides
ReturnToService=2
MpiDefault=none
NodeName=localhost NodeAddr=127.0.0.1 CPUs=8 State=UNKNOWN
PartitionName=split Nodes=localhost Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF="$s/slurm.conf"
slurmctld -D -i -f "$SLURM_CONF" 2>>"$s/slurmctld.log" &
pids+=($!)
started slurmctld "$!" "$s/slurmctld.log" "Running as primary controller"
slurmd -D -N localhost -f "$SLURM_CONF" 2>>"$s/slurmd.log" &
pids+=($!)
started slurmd "$!" "$s/slurmd.log" "slurmd started"
for ((i = 0; i < 1500; i++)); do
    sinfo -h -N -o %t 2>/dev/null | grep -q idle && break
    sleep 0.02
done
sinfo -h -N -o %t 2>/dev/null | grep -q idle ||
    skip "the node is not ready: $(sinfo -h -N -o '%t %E' 2>&1 | head -n 1)"

# The file, and the whole run's report to compare with.
mkdir shared
(cd shared && source "$here/split_files.sh") || fail "the split test files were not made"
"$SECVIEW" shared/packed.dat shared/whole.rep </dev/null || fail "the whole run: $?"

# The guide's array job as it stands: its script, its submission and the join,
# on this file; the tasks find secview on the PATH they are submitted with.
guide_example '#!/bin/sh' >/dev/null && cp example.txt scan-part.sh
grep -q SLURM_ARRAY_TASK_ID scan-part.sh || fail "the guide's scan-part.sh is not the array job's"
if guide_example 'sbatch --array=0-7' >/dev/null; then
    sed "s|/shared/image.bin|$WORK/shared/packed.dat|g" example.txt >submit.sh
    PATH="$(dirname "$SECVIEW"):$PATH" timeout 300 bash submit.sh </dev/null >submit.out 2>&1 ||
        fail "the guide's array job: $? ($(cat submit.out) $(tail -n 5 "$s/slurmctld.log"))"
    cmp -s shared/packed.dat.rep shared/whole.rep ||
        fail "the array job's parts joined are not the whole report"
    n=$(grep -c "^\[.*_job_complete: JobId=[0-9]*_[0-7]([0-9]*) WEXITSTATUS 0" "$s/slurmctld.log")
    [ "$n" = 8 ] || fail "slurmctld did not see 8 array tasks end well ($n)"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "PASS"
