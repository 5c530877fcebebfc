#!/usr/bin/env bash
# make install / cmake --install: the program, the manual page and the documents
# land under PREFIX (and under DESTDIR when it is set), with the usual modes
# whatever the umask, and the installed program and manual page work.
set -u
: "${SECVIEW_SOURCE:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
: "${SECVIEW_BUILD:=$SECVIEW_SOURCE/build}"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/secview-install.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
[ -x "$SECVIEW_BUILD/secview" ] || { echo "FAIL: no program at $SECVIEW_BUILD/secview"; exit 1; }
version=$("$SECVIEW_BUILD/secview" --version)

# The files an install must give, under ROOT (a prefix, with DESTDIR in front).
check_tree() {  # ROOT WHAT
    local root=$1 what=$2 doc=$1/share/doc/secview
    local -A mode=(
        [bin/secview]=755
        [share/man/man1/secview.1.gz]=644
        [share/doc/secview/copyright]=644
        [share/doc/secview/changelog.Debian.gz]=644
        [share/doc/secview/demo-file.txt]=644
        [share/doc/secview/guide.md]=644
    )
    [ -f "$SECVIEW_SOURCE/README.md" ] && mode[share/doc/secview/README.md]=644
    local f got
    for f in "${!mode[@]}"; do
        if [ ! -f "$root/$f" ]; then
            fail "$what: $f is not installed"
        else
            got=$(stat -c %a "$root/$f")
            [ "$got" = "${mode[$f]}" ] || fail "$what: $f has mode $got, not ${mode[$f]}"
        fi
    done
    for f in bin share share/man share/man/man1 share/doc share/doc/secview; do
        [ -d "$root/$f" ] || continue
        got=$(stat -c %a "$root/$f")
        [ "$got" = 755 ] || fail "$what: directory $f has mode $got, not 755"
    done
    [ -x "$root/bin/secview" ] || return
    got=$("$root/bin/secview" --version 2>&1) || fail "$what: the installed secview --version failed"
    [ "$got" = "$version" ] || fail "$what: installed secview --version says \"$got\", not \"$version\""
    if [ -f "$root/share/man/man1/secview.1.gz" ]; then
        zcat "$root/share/man/man1/secview.1.gz" | cmp -s - "$SECVIEW_SOURCE/docs/secview.1" ||
            fail "$what: the installed manual page is not docs/secview.1"
        if command -v man >/dev/null; then
            LC_ALL=C.UTF-8 MANWIDTH=80 MANPAGER=cat man -l "$root/share/man/man1/secview.1.gz" \
                2>&1 | grep -q '^SYNOPSIS' || fail "$what: man -l cannot show the installed page"
        fi
    fi
    [ ! -f "$doc/README.md" ] || cmp -s "$doc/README.md" "$SECVIEW_SOURCE/README.md" ||
        fail "$what: the installed README.md is not the source's"
    [ ! -f "$doc/guide.md" ] || cmp -s "$doc/guide.md" "$SECVIEW_SOURCE/docs/guide.md" ||
        fail "$what: the installed guide.md is not docs/guide.md"
    [ ! -f "$doc/changelog.Debian.gz" ] ||
        zcat "$doc/changelog.Debian.gz" | cmp -s - "$SECVIEW_SOURCE/docs/changelog.Debian" ||
        fail "$what: changelog.Debian.gz is not docs/changelog.Debian"
}

umask 077

# 1. cmake --install with a prefix.
cmake --install "$SECVIEW_BUILD" --prefix "$tmp/prefix" >"$tmp/log1" 2>&1 ||
    { fail "cmake --install --prefix failed:"; cat "$tmp/log1"; }
check_tree "$tmp/prefix" "cmake --install --prefix"

# 2. DESTDIR in front of an absolute prefix; nothing is written to the prefix
#    itself.
prefix=/opt/secview-install-test-$$
DESTDIR=$tmp/dest cmake --install "$SECVIEW_BUILD" --prefix "$prefix" >"$tmp/log2" 2>&1 ||
    { fail "DESTDIR=... cmake --install failed:"; cat "$tmp/log2"; }
check_tree "$tmp/dest$prefix" "DESTDIR cmake --install"
[ -e "$prefix" ] && fail "DESTDIR install wrote $prefix itself"
extra=$(cd "$tmp/dest" && find . -type f | grep -v "^\.$prefix/")
[ -z "$extra" ] || fail "DESTDIR install wrote outside the prefix: $extra"

# 3. make install with PREFIX and DESTDIR, as the README shows it, with DESTDIR
#    in the environment and as a make variable ("-o all": the build is there
#    already; this checks the install step).
if command -v make >/dev/null; then
    DESTDIR=$tmp/make-env make -s -C "$SECVIEW_SOURCE" -o all install BUILD="$SECVIEW_BUILD" \
        PREFIX=/usr >"$tmp/log3" 2>&1 || { fail "DESTDIR=... make install failed:"; cat "$tmp/log3"; }
    check_tree "$tmp/make-env/usr" "DESTDIR=... make install PREFIX=/usr"
    make -s -C "$SECVIEW_SOURCE" -o all install BUILD="$SECVIEW_BUILD" PREFIX=/usr \
        DESTDIR="$tmp/make-var" >"$tmp/log4" 2>&1 || { fail "make install DESTDIR=... failed:"; cat "$tmp/log4"; }
    check_tree "$tmp/make-var/usr" "make install PREFIX=/usr DESTDIR=..."
fi

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "install: prefix, DESTDIR and make install give the program, manual page and documents"
