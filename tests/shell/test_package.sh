#!/usr/bin/env bash
# The Debian package: built with CPack from the build directory (into a
# directory of its own, so that a concurrent `make package` is not disturbed),
# checked with dpkg-deb (control data, dependencies from the linked shared
# libraries, contents), unpacked with dpkg-deb -x into a temporary folder and
# run from there, checked with lintian (no error). Only under CI (CI set), as
# root, it is also installed with dpkg -i, run, and removed again with dpkg -r,
# leaving the machine as it was; ctest keeps other dpkg and apt users away
# meanwhile.
set -u
: "${SECVIEW_SOURCE:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
: "${SECVIEW_BUILD:=$SECVIEW_SOURCE/build}"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/secview-package.XXXXXX")
installed_here=0
lintian_pid=""
# dpkg ARG..., its output into LOG; waits (60 s at most) while a dpkg or apt
# run outside this test holds dpkg's lock.
dpkg_logged() {  # LOG ARG...
    local log=$1 tries=60
    shift
    while ! dpkg "$@" >"$log" 2>&1; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] && grep -q 'lock' "$log" || return 1
        sleep 1
    done
}
cleanup() {
    if [ -n "$lintian_pid" ]; then
        kill "$lintian_pid" 2>/dev/null
        wait "$lintian_pid" 2>/dev/null
    fi
    # Never leave the package installed by this test behind.
    if [ "$installed_here" = 1 ]; then
        dpkg_logged "$tmp/dpkg-purge.log" --purge secview
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
for tool in cpack dpkg-deb dpkg-shlibdeps lintian readelf ldd; do
    command -v "$tool" >/dev/null ||
        { echo "FAIL: $tool is not installed (make deps installs it)"; exit 1; }
done
[ -x "$SECVIEW_BUILD/secview" ] || { echo "FAIL: no program at $SECVIEW_BUILD/secview"; exit 1; }

version=$(sed -n 's/^project(secview VERSION \([0-9.]*\).*/\1/p' "$SECVIEW_SOURCE/CMakeLists.txt")
changelog_version=$(sed -n '1s/^secview (\([^)]*\)).*/\1/p' "$SECVIEW_SOURCE/docs/changelog.Debian")
arch=$(dpkg --print-architecture)

# 1. Build it.
# Under a tight umask, so that a directory mode left to the umask shows.
(umask 077 && cd "$SECVIEW_BUILD" && cpack -G DEB -B "$tmp/out") >"$tmp/cpack.log" 2>&1 ||
    { echo "FAIL: cpack failed:"; cat "$tmp/cpack.log"; exit 1; }
debs=("$tmp"/out/secview_*.deb)
if [ ${#debs[@]} != 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "FAIL: cpack made no single .deb:"
    cat "$tmp/cpack.log"
    exit 1
fi
deb=${debs[0]}
# lintian, the longest step, runs while the others do; its verdict is read last.
lintian --tag-display-limit 0 "$deb" >"$tmp/lintian.out" 2>"$tmp/lintian.err" &
lintian_pid=$!
[ "$(basename "$deb")" = "secview_${changelog_version}_${arch}.deb" ] ||
    fail "package file $(basename "$deb"), expected secview_${changelog_version}_${arch}.deb"

# 2. Control data.
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = secview ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$changelog_version" ] ||
    fail "Version: $(field Version), but docs/changelog.Debian says $changelog_version"
case $changelog_version in
"$version"-*) ;;
*) fail "docs/changelog.Debian is at $changelog_version, the project at $version" ;;
esac
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = utils ] || fail "Section: $(field Section)"
[ "$(field Priority)" = optional ] || fail "Priority: $(field Priority)"
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
[ "$(field Description | wc -l)" -ge 3 ] || fail "Description has no long description"
depends=$(field Depends)
# The package names in Depends, one a line.
depends_names=$(sed 's/[,|]/\n/g' <<<"$depends" | sed 's/(.*//; s/ //g; /^$/d')
depends_on() { grep -qxF "$1" <<<"$depends_names"; }
# Every shared library the program needs must come from a package named in
# Depends (what the binary links is what the package asks for), and none of
# them is a -dev package.
while read -r lib path; do
    pkg=""
    for p in "$path" "$(readlink -f "$path")" "${path#/usr}" "/usr$path"; do
        pkg=$(dpkg -S "$p" 2>/dev/null | head -1 | cut -d: -f1)
        [ -n "$pkg" ] && break
    done
    [ -n "$pkg" ] || { fail "no package holds $lib ($path)"; continue; }
    depends_on "$pkg" || fail "the program links $lib (package $pkg), but Depends is: $depends"
done < <(ldd "$SECVIEW_BUILD/secview" | awk '$2 == "=>" && $3 ~ /^\// { print $1, $3 }')
for pkg in libc6 libncursesw6 libtinfo6; do
    depends_on "$pkg" || fail "Depends does not name $pkg: $depends"
done
grep -q -- '-dev$' <<<"$depends_names" && fail "Depends names a -dev package: $depends"

# 3. Contents: exactly these paths, owned by root, with these modes.
dpkg-deb --contents "$deb" | awk '{ print $1, $2, $6 }' | sort -k3 >"$tmp/contents"
{
    for d in ./usr/ ./usr/bin/ ./usr/share/ ./usr/share/doc/ ./usr/share/doc/secview/ \
        ./usr/share/man/ ./usr/share/man/man1/; do
        echo "drwxr-xr-x root/root $d"
    done
    echo "-rwxr-xr-x root/root ./usr/bin/secview"
    echo "-rw-r--r-- root/root ./usr/share/man/man1/secview.1.gz"
    for doc in copyright changelog.Debian.gz demo-file.txt guide.md; do
        echo "-rw-r--r-- root/root ./usr/share/doc/secview/$doc"
    done
    [ -f "$SECVIEW_SOURCE/README.md" ] && echo "-rw-r--r-- root/root ./usr/share/doc/secview/README.md"
} | sort -k3 >"$tmp/contents.expected"
diff -u "$tmp/contents.expected" "$tmp/contents" >"$tmp/contents.diff" ||
    { fail "the package contents differ from what is expected:"; cat "$tmp/contents.diff"; }

# 4. What is inside works: the stripped program runs, the manual page is the one
#    of the source tree.
dpkg-deb -x "$deb" "$tmp/root"
readelf -S "$tmp/root/usr/bin/secview" | grep -qF .symtab && fail "the packaged program is not stripped"
got=$("$tmp/root/usr/bin/secview" --version 2>&1)
[ "$got" = "secview $version" ] || fail "packaged secview --version says \"$got\""
# A batch scan of the demo file gives the built program's report (short names
# in the temporary folder: the program takes names of 37 characters at most).
cp "$SECVIEW_BUILD/demo.dat" "$tmp/demo.dat" || fail "no demo file in $SECVIEW_BUILD"
(cd "$tmp" && "$SECVIEW_BUILD/secview" demo.dat built.rep </dev/null >/dev/null 2>&1)
if ! (cd "$tmp" && root/usr/bin/secview demo.dat packaged.rep </dev/null >packaged.out 2>&1); then
    fail "the packaged program's batch scan failed:"
    cat "$tmp/packaged.out"
elif [ ! -s "$tmp/packaged.rep" ] || ! cmp -s "$tmp/built.rep" "$tmp/packaged.rep"; then
    fail "the packaged program's report of the demo file is not the built program's"
fi
zcat "$tmp/root/usr/share/man/man1/secview.1.gz" | cmp -s - "$SECVIEW_SOURCE/docs/secview.1" ||
    fail "the packaged manual page is not docs/secview.1"

# 5. Under CI, as root: dpkg -i, run the installed program, dpkg -r. Only where
#    no other secview would be overwritten.
dpkg_note="not installed"
if [ -z "${CI:-}" ]; then
    dpkg_note="dpkg -i / dpkg -r left to CI (set CI=1 to run them here)"
elif [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: dpkg -i / dpkg -r need root"
elif status=$(dpkg-query -W -f='${Status}' secview 2>/dev/null) &&
    [ "${status##* }" != not-installed ] && [ -n "$status" ]; then
    echo "SKIP: dpkg -i: a secview package is installed already ($status); not touched"
elif [ -e /usr/bin/secview ] || [ -e /usr/share/man/man1/secview.1.gz ]; then
    echo "SKIP: dpkg -i: /usr/bin/secview or its manual page exists outside dpkg; not overwritten"
else
    installed_here=1
    if ! dpkg_logged "$tmp/dpkg-i.log" -i "$deb"; then
        fail "dpkg -i failed:"
        cat "$tmp/dpkg-i.log"
    else
        got=$(/usr/bin/secview --version 2>&1)
        [ "$got" = "secview $version" ] || fail "installed /usr/bin/secview --version says \"$got\""
        dpkg -L secview | grep -qx /usr/share/man/man1/secview.1.gz ||
            fail "dpkg -L does not list the manual page"
        if command -v man >/dev/null; then
            LC_ALL=C.UTF-8 MANWIDTH=80 MANPAGER=cat man secview 2>/dev/null | grep -q '^SYNOPSIS' ||
                fail "man secview does not show the installed page"
        fi
        dpkg_logged "$tmp/dpkg-r.log" -r secview || { fail "dpkg -r failed:"; cat "$tmp/dpkg-r.log"; }
        status=$(dpkg-query -W -f='${Status}' secview 2>/dev/null)
        case $status in
        *" not-installed" | "") ;;
        *" config-files") fail "dpkg -r left configuration files (status: $status)" ;;
        *) fail "after dpkg -r the package status is: $status" ;;
        esac
        for f in /usr/bin/secview /usr/share/man/man1/secview.1.gz /usr/share/doc/secview; do
            [ -e "$f" ] && fail "dpkg -r left $f"
        done
    fi
    dpkg_logged "$tmp/dpkg-purge.log" --purge secview
    installed_here=0
    dpkg_note="installed with dpkg -i, ran, removed with dpkg -r"
fi

# 6. lintian: no error; its warnings are printed for the log.
wait "$lintian_pid"
lintian_rc=$?
lintian_pid=""
sed 's/^/lintian: /' "$tmp/lintian.out"
grep -q '^E: ' "$tmp/lintian.out" && fail "lintian reports errors"
[ "$lintian_rc" -le 2 ] || { fail "lintian failed ($lintian_rc):"; cat "$tmp/lintian.err"; }

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "package: $(basename "$deb"), Depends: $depends; $dpkg_note"
