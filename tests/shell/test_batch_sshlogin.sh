#!/usr/bin/env bash
# The guide's `parallel --sshlogin` example, for real, against localhost: an
# sshd of the test's own (a free port on 127.0.0.1, its own host key, a key of
# its own as the only authorized one, all in the scratch folder; the ssh side
# with its own HOME) copies three of the files of the batch tests of many
# files (a one-thread listing, a threaded one, a run that fails) to a folder
# of the "remote" side, scans each there, copies the report back and removes
# the copies. The reports are those of the runs one by one
# and the job log has each run's status. Then one file split into parts by
# sectors, as the guide splits it across machines: the parts joined are the
# whole run's report. Skips (77) where no sshd can be
# started: not root, or no sshd.
set -u

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/batch_lib.sh" sshlogin
skip() {
    echo "SKIP: $*"
    exit 77
}
sshd=$(command -v sshd || echo /usr/sbin/sshd)
[ "$(id -u)" = 0 ] || skip "an sshd of the test's own needs root"
[ -x "$sshd" ] || skip "no sshd (make deps installs openssh-server)"
for tool in ssh ssh-keygen parallel rsync; do
    command -v "$tool" >/dev/null || fail "$tool is missing (make deps installs it)"
done
[ "$failures" = 0 ] || exit 1
source "$here/batch_files.sh"

one_by_one one
check_one_by_one

# sshd wants its privilege separation folder; made here, it goes again at the end.
made_run_dir=0
if [ ! -d /run/sshd ]; then
    mkdir -m 0755 /run/sshd && made_run_dir=1
fi
sshd_pid=
stop() {
    [ ! -S "$WORK/keys/master" ] || ssh -F "$WORK/keys/ssh_config" -O exit localhost 2>/dev/null
    [ -z "$sshd_pid" ] || { kill "$sshd_pid" 2>/dev/null && wait "$sshd_pid" 2>/dev/null; }
    [ "$made_run_dir" = 0 ] || rmdir /run/sshd 2>/dev/null
    rm -rf "$WORK"
}
trap stop EXIT

keys="$WORK/keys"
mkdir -m 700 "$keys"
ssh-keygen -q -t ed25519 -N '' -f "$keys/host" || fail "ssh-keygen for the host key failed"
ssh-keygen -q -t ed25519 -N '' -f "$keys/user" || fail "ssh-keygen for the user's key failed"
cp "$keys/user.pub" "$keys/authorized_keys"
export HOME="$WORK/home" XDG_STATE_HOME="$WORK/state"
mkdir -p "$HOME" "$XDG_STATE_HOME" "$WORK/remote"

# A free port: the first from a start of this process's own that sshd can bind.
port=
for ((try = 0; try < 20; try++)); do
    p=$((20000 + ($$ * 7 + try * 613) % 40000))
    cat >"$keys/sshd_config" <<CONF
ListenAddress 127.0.0.1:$p
HostKey $keys/host
AuthorizedKeysFile $keys/authorized_keys
PidFile $keys/sshd.pid
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
SetEnv PATH=$(dirname "$SECVIEW"):/usr/local/bin:/usr/bin:/bin XDG_STATE_HOME=$XDG_STATE_HOME
CONF
    "$sshd" -D -e -f "$keys/sshd_config" 2>>"$keys/sshd.log" &
    sshd_pid=$!
    # Listening, or gone because the port is taken: polled, never a fixed wait.
    for ((i = 0; i < 200; i++)); do
        kill -0 "$sshd_pid" 2>/dev/null || break
        grep -q "Server listening" "$keys/sshd.log" && break
        sleep 0.02
    done
    if kill -0 "$sshd_pid" 2>/dev/null && grep -q "Server listening on 127.0.0.1 port $p" "$keys/sshd.log"; then
        port=$p
        break
    fi
    wait "$sshd_pid" 2>/dev/null
    sshd_pid=
done
[ -n "$port" ] || skip "sshd could not be started: $(tail -n 3 "$keys/sshd.log")"

# ssh takes its ~/.ssh from the password database, not HOME: its settings go
# to parallel as the ssh command to use. One connection carries every session
# (a master, ended at the end).
cat >"$keys/ssh_config" <<CONF
Host localhost
    HostName 127.0.0.1
    Port $port
    IdentityFile $keys/user
    IdentitiesOnly yes
    BatchMode yes
    StrictHostKeyChecking yes
    UserKnownHostsFile $keys/known_hosts
    ControlMaster auto
    ControlPath $keys/master
    ControlPersist yes
CONF
echo "[127.0.0.1]:$port $(cut -d' ' -f1,2 "$keys/host.pub")" >"$keys/known_hosts"
export PARALLEL_SSH="ssh -F $keys/ssh_config"
$PARALLEL_SSH localhost true </dev/null 2>ssh.err || fail "ssh to the test's sshd failed: $(cat ssh.err)"

# Each session there starts root's shell with its start-up files, some tenths
# of a second: three files, each a job, all at once.
remote=(2 6 7)
mkdir data
for i in "${remote[@]}"; do cp "f$i.dat" "data/f$i.bin"; done
# The guide's example with this machine's sshd as the other machine; --workdir
# keeps the copies on the other side in the scratch folder.
parallel --sshlogin 4/localhost --workdir "$WORK/remote" --joblog scan.log \
    --transferfile {} --return {}.rep --cleanup \
    'secview {} {}.rep </dev/null' ::: data/*.bin </dev/null 2>parallel.err
rc=$?
[ "$rc" = 1 ] || fail "parallel ended with $rc, expected 1 ($(cat parallel.err))"

check_job_log scan.log "${remote[@]}"
left=$(find "$WORK/remote" -type f 2>/dev/null | wc -l)
[ "$left" = 0 ] || fail "--cleanup left $left files on the other side"
grep -q "Accepted publickey" "$keys/sshd.log" || fail "no login at the test's sshd"

# One file split into parts across "machines": the guide's example, with this
# machine's sshd as the other one, which sees the file at the same path.
mkdir split
(cd split && source "$here/split_files.sh") || fail "the split test files were not made"
"$SECVIEW" split/packed.dat split/whole.rep </dev/null || fail "the whole run of the split file: $?"
if guide_example 'f=/shared/image.bin n=8' >/dev/null; then
    sed -e "s|^f=/shared/image.bin |f=$WORK/split/packed.dat |" \
        -e 's|--sshlogin 4/host1,4/host2,: |--sshlogin 4/localhost |' example.txt >split-example.sh
    grep -q -- '--sshlogin 4/localhost ' split-example.sh || fail "the guide's example has no --sshlogin"
    bash split-example.sh </dev/null 2>split.err || fail "the guide's --sshlogin split: $? ($(cat split.err))"
    cmp -s split/packed.dat.rep split/whole.rep ||
        fail "the parts scanned through ssh, joined, are not the whole report"
    [ "$(awk 'NR > 1 && $7 == 0 && $2 == "localhost"' scan.log | wc -l)" = 8 ] ||
        fail "the job log has not 8 good runs at localhost: $(cat scan.log)"
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "PASS"
