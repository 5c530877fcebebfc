#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, or says how.
# With --check it only reports (exit 1) when something is missing.
set -u
pkgs=(cmake ninja-build g++ clang libncurses-dev libgtest-dev libgmock-dev
      libbenchmark-dev tmux pkg-config libclang-rt-14-dev groff-base man-db dpkg-dev lintian
      xxd time)
missing=()
for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "${1:-}" = "--check" ]; then
    echo "missing packages: ${missing[*]}"
    exit 1
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "secview needs these Debian packages: ${missing[*]}"
    echo "run: sudo apt-get update && sudo apt-get install -y ${missing[*]}"
    exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update && apt-get install -y --no-install-recommends "${missing[@]}"
