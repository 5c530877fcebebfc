#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the benchmarks
# use, after saying which; the only place where anything is installed. As
# another user than root it prints the command to run instead.
# With --check it installs nothing: one line naming what is missing, exit 1.
set -u
pkgs=(
    # build
    cmake ninja-build g++ pkg-config libncurses-dev
    # unit and scenario tests, benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev
    # the decoders' unit test checks them against Python's struct module
    python3
    # GnuCOBOL: the field codecs are checked against records it writes, the
    # record layouts' field sizes against its listing
    gnucobol3
    # sanitizer and fuzz build, with symbolized reports
    clang libclang-rt-14-dev llvm
    # the format and lint checks of the gate (.clang-format, .clang-tidy)
    clang-format clang-tidy
    # terminal tests (procps: ps and pgrep look for the program's children)
    tmux procps
    # manual page, install and package tests
    groff-base man-db dpkg-dev lintian
    # printing through a spooler
    cups cups-client cups-bsd
    # batch scans over many files and machines (README examples and their tests;
    # parallel copies files to other machines with rsync)
    parallel openssh-server openssh-client rsync
    # one file's parts as a Slurm array job (a single-node Slurm of the test's own)
    slurm-wlm munge
    # benchmarks and the programs they are measured against
    xxd time strace hexedit ripgrep
    # the pictures of the README and the guide: a terminal capture drawn as PNG
    python3-pil fonts-dejavu-core
)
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
    echo "run: sudo apt-get update && sudo apt-get install -y --no-install-recommends ${missing[*]}"
    exit 1
fi
echo "make deps: installing ${#missing[@]} Debian packages (and what they depend on):"
echo "  ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q && apt-get install -y -q --no-install-recommends "${missing[@]}" || {
    echo "make deps: apt-get could not install them" >&2
    exit 1
}
