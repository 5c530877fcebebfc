#!/usr/bin/env bash
# Every C++ file under src/ and tests/ is formatted as .clang-format says
# (`clang-format -i FILE` mends one). Each file that is not is named with the
# first place that differs. A planted file that is off shows that the check
# finds one.
set -u
: "${SECVIEW_SOURCE:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
cd "$SECVIEW_SOURCE" || exit 1
command -v clang-format >/dev/null || { echo "FAIL: clang-format is not installed (make deps installs it)"; exit 1; }

# Prints clang-format's complaints about the files given; fails when there are any.
check_format() {
    clang-format --dry-run --Werror "$@" 2>&1 | grep -E '^[^ ].*: (error|warning):' | awk -F: '!seen[$1]++'
    [ "${PIPESTATUS[0]}" = 0 ]
}

work=$(mktemp -d "${TMPDIR:-/tmp}/secview-format.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
cp .clang-format "$work/"
printf 'int  planted( int a ){return a;}\n' >"$work/planted.cpp"
check_format "$work/planted.cpp" >/dev/null &&
    { echo "FAIL: the check passed a planted file that is not formatted"; exit 1; }

mapfile -t files < <(find src tests \( -name '*.cpp' -o -name '*.h' \) -type f | sort)
[ ${#files[@]} -gt 100 ] || { echo "FAIL: only ${#files[@]} C++ files found"; exit 1; }
if ! check_format "${files[@]}"; then
    echo "FAIL: files not formatted as .clang-format says; run clang-format -i on them"
    exit 1
fi
echo "PASS: ${#files[@]} files formatted"
