#!/usr/bin/env bash
# A new user's first steps on a bare Debian 12, done for real in a throw-away
# root: debootstrap --variant=minbase bookworm, proc, sys, /dev and a devpts of
# its own mounted, git and make installed by hand, the project cloned, then
#   make run                 in a terminal (tmux of this machine, 80 x 25): the
#                            main screen of the demo must appear; Esc ends it
#   make test </dev/null     in that clone
#   bash .ci/run </dev/null  in a fresh clone, as CI runs it
# the last two twice in a row, then a look that the tests left the root as they
# found it. Prints each step's time and a PASS/FAIL summary; the logs stay in
# a folder it names. Unmounts and removes the root on every way out.
#
#   sudo tools/fresh-debian-check.sh [REPO]
# REPO: the git repository (a path) to clone, default the checkout this script
# is in; its HEAD is what is tested. Needs root, debootstrap, git, tmux and the
# Debian archive (DEBIAN_MIRROR, default http://deb.debian.org/debian).
# Not part of `make test`: it takes a good half hour and changes nothing of
# this machine but a folder under ${TMPDIR:-/var/tmp}.
set -u

repo=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
mirror=${DEBIAN_MIRROR:-http://deb.debian.org/debian}

[ "$(id -u)" = 0 ] || { echo "fresh-debian-check: run it as root" >&2; exit 2; }
for tool in debootstrap git tmux chroot mount umount unshare; do
    command -v "$tool" >/dev/null ||
        { echo "fresh-debian-check: $tool is missing (apt-get install debootstrap git tmux)" >&2; exit 2; }
done
# What is tested: the commit at HEAD when the script starts, on its branch.
commit=${FRESH_CHECK_COMMIT:-$(git -C "$repo" rev-parse --verify -q HEAD)} ||
    { echo "fresh-debian-check: $repo is not a git repository with a commit" >&2; exit 2; }
branch=$(git -C "$repo" symbolic-ref --short -q HEAD) || branch=main

# The mounts are made in a mount namespace of this script's own, so that they
# can never reach the rest of the machine and vanish with it whatever happens.
if [ -z "${FRESH_CHECK_NAMESPACE:-}" ]; then
    FRESH_CHECK_NAMESPACE=1 FRESH_CHECK_COMMIT=$commit exec unshare --mount --propagation private -- \
        bash "${BASH_SOURCE[0]}" "$repo"
fi

base=${TMPDIR:-/var/tmp}
root=$(mktemp -d "$base/secview-fresh-root.XXXXXX") || exit 2
logs=$(mktemp -d "$base/secview-fresh-logs.XXXXXX") || exit 2
tmux_sock=secview-fresh-$$
path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin

# Everything under the root that is mounted, deepest first.
mounts_under_root() {
    awk -v r="$root" '$5 == r || index($5, r "/") == 1 { print $5 }' /proc/self/mountinfo | sort -r
}
cleanup() {
    tmux -L "$tmux_sock" kill-server >/dev/null 2>&1
    # Processes left running inside the root (a daemon an install started).
    local p
    for p in /proc/[0-9]*; do
        [ "$(readlink "$p/root" 2>/dev/null)" = "$root" ] && kill -9 "${p#/proc/}" 2>/dev/null
    done
    local m
    for _ in 1 2 3; do
        for m in $(mounts_under_root); do umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null; done
        [ -z "$(mounts_under_root)" ] && break
        sleep 1
    done
    if [ -n "$(mounts_under_root)" ]; then
        echo "fresh-debian-check: still mounted, $root is left in place:" $(mounts_under_root) >&2
    else
        rm -rf --one-file-system "$root"
    fi
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

results=()
failed=0
# step NAME LOG CMD...: runs CMD with its output in LOG, prints its time and
# verdict; on failure the end of the log.
step() {
    local name=$1 log=$logs/$2 start rc secs
    shift 2
    start=$(date +%s)
    "$@" >"$log" 2>&1
    rc=$?
    secs=$(($(date +%s) - start))
    if [ "$rc" = 0 ]; then
        results+=("$(printf 'PASS  %6d s  %s' "$secs" "$name")")
    else
        results+=("$(printf 'FAIL  %6d s  %s (exit %d, log %s)' "$secs" "$name" "$rc" "$log")")
        failed=$((failed + 1))
    fi
    echo "${results[-1]}"
    [ "$rc" = 0 ] || tail -n 40 "$log" | sed 's/^/    | /'
    return "$rc"
}
started=$(date +%s)
summary() {
    echo
    echo "fresh-debian-check of $(git -C "$repo" log -1 --format='%h %s' "$commit")"
    printf '%s\n' "${results[@]}"
    echo "logs: $logs; $(($(date +%s) - started)) s in all"
    if [ "$failed" = 0 ]; then echo "fresh-debian-check: PASS"; else echo "fresh-debian-check: FAIL ($failed step(s))"; fi
}
abort() {
    summary
    exit 1
}

# A command in the root as its root user, with a login's plain environment.
in_root() {
    chroot "$root" /usr/bin/env -i HOME=/root USER=root LOGNAME=root PATH="$path" \
        LANG=C.UTF-8 TERM="${TERM:-dumb}" /bin/bash -c "$1"
}

mount_all() {
    mount -t proc proc "$root/proc" &&
        mount -t sysfs sysfs "$root/sys" &&
        mount --bind /dev "$root/dev" &&
        mount --make-private "$root/dev" &&
        mount -t devpts -o newinstance,ptmxmode=0666,mode=0620,gid=5 devpts "$root/dev/pts" &&
        mount --bind "$root/dev/pts/ptmx" "$root/dev/ptmx"
}
# Services that packages start on install do not start in the root: there is
# no init to stop them again.
no_services() {
    printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d" && chmod 755 "$root/usr/sbin/policy-rc.d"
}
# The project as a bare repository inside the root, the "URL" to clone.
publish_repo() {
    git clone -q --bare --no-local "$repo" "$root/srv/secview.git" &&
        git -C "$root/srv/secview.git" update-ref "refs/heads/$branch" "$commit" &&
        git -C "$root/srv/secview.git" symbolic-ref HEAD "refs/heads/$branch"
}

echo "fresh-debian-check: root $root, logs $logs"
step "debootstrap --variant=minbase bookworm" debootstrap.log \
    debootstrap --variant=minbase bookworm "$root" "$mirror" || abort
step "mount proc, sys, /dev and a new devpts" mount.log mount_all || abort
no_services
cp /etc/resolv.conf "$root/etc/resolv.conf"
step "apt-get update && apt-get install -y git make" git-make.log \
    in_root 'export DEBIAN_FRONTEND=noninteractive; apt-get update && apt-get install -y git make' || abort
step "the project published in the root as /srv/secview.git" publish.log publish_repo || abort
step "git clone /srv/secview.git secview" clone.log in_root 'cd /root && git clone /srv/secview.git secview' ||
    abort

# make run in a terminal of 80 x 25: packages, build, then the main screen.
make_run() {
    local term=tmux-256color screen
    infocmp "$term" >/dev/null 2>&1 || term=screen
    printf 'set -g remain-on-exit on\nset -g default-terminal %s\nset -g status off\n' "$term" \
        >"$logs/tmux.conf"
    cat >"$root/root/make-run.sh" <<'EOF'
cd /root/secview && make run
echo $? >/root/make-run.status
EOF
    # The pane's own TERM is handed into the root.
    tmux -L "$tmux_sock" -f "$logs/tmux.conf" new-session -d -s run -x 80 -y 25 \
        "chroot '$root' /usr/bin/env -i HOME=/root PATH='$path' LANG=C.UTF-8 TERM=\"\$TERM\" \
         /bin/bash /root/make-run.sh" || return 1
    # Polls every 2 s, 40 minutes at most, until the main screen shows.
    local tries=1200
    while [ "$tries" -gt 0 ]; do
        screen=$(tmux -L "$tmux_sock" capture-pane -p -t run 2>/dev/null)
        grep -qF "F4 Rcd Prnt" <<<"$screen" && break
        [ -e "$root/root/make-run.status" ] && break
        sleep 2
        tries=$((tries - 1))
    done
    sleep 1
    screen=$(tmux -L "$tmux_sock" capture-pane -p -t run)
    printf '%s\n' "$screen"
    grep -qF "F4 Rcd Prnt" <<<"$screen" || { echo "no main screen"; return 1; }
    grep -qF "FILE: build/demo.dat" <<<"$screen" || { echo "no FILE: build/demo.dat on it"; return 1; }
    tmux -L "$tmux_sock" send-keys -t run Escape
    for _ in $(seq 50); do
        [ -e "$root/root/make-run.status" ] && break
        sleep 0.2
    done
    tmux -L "$tmux_sock" kill-server
    local status
    status=$(cat "$root/root/make-run.status" 2>/dev/null)
    [ "$status" = 0 ] || { echo "make run ended with ${status:-no status}"; return 1; }
}
step "make run (shows the main screen, Esc ends it)" make-run.log make_run || abort
echo "    the screen make run showed:"
sed -n '/^        00   02/,$p' "$logs/make-run.log" | sed 's/^/    | /'

for round in 1 2; do
    step "make test </dev/null (round $round)" "make-test-$round.log" \
        in_root 'cd /root/secview && make test </dev/null'
    step "bash .ci/run </dev/null in a fresh clone (round $round)" "ci-run-$round.log" \
        in_root "rm -rf /root/ci && git clone -q /srv/secview.git /root/ci && cd /root/ci && bash .ci/run </dev/null"
done

# What the tests must not leave behind in the root.
left_as_found() {
    local ok=0
    in_root 'dpkg-query -W -f="\${Status}" secview 2>/dev/null' | grep -q ' installed$' &&
        { echo "a secview package is installed"; ok=1; }
    ls "$root"/usr/lib/cups/backend/secviewcapture* 2>/dev/null && { echo "a test backend is left"; ok=1; }
    [ -e "$root/usr/bin/secview" ] && { echo "/usr/bin/secview is left"; ok=1; }
    # The package test's dpkg -i / dpkg -r: once in each CI run, never in make test.
    local installs removes
    installs=$(grep -c ' install secview:' "$root/var/log/dpkg.log")
    removes=$(grep -c ' remove secview:' "$root/var/log/dpkg.log")
    echo "dpkg.log: secview installed $installs times, removed $removes times"
    [ "$installs" = 2 ] && [ "$removes" = 2 ] ||
        { echo "wanted 2 and 2: one round trip in each of the two CI runs"; ok=1; }
    local p name
    for p in /proc/[0-9]*; do
        [ "$(readlink "$p/root" 2>/dev/null)" = "$root" ] || continue
        name=$(tr '\0' ' ' <"$p/cmdline" 2>/dev/null)
        echo "still running in the root: ${p#/proc/} $name"
        ok=1
    done
    return $ok
}
step "the tests left no package, backend or process behind" left.log left_as_found
sed 's/^/    | /' "$logs/left.log"

summary
[ "$failed" = 0 ]
