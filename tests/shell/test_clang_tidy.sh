#!/usr/bin/env bash
# The checks of .clang-tidy (bugprone-*, performance-*, the size of a function)
# pass over every source file of src/, with the compile commands of the build
# (SECVIEW_BUILD/compile_commands.json). Each finding is printed as file:line
# with the check's name. The files are checked side by side, one clang-tidy per
# core. A planted file with a fault of each kind shows that the check finds it.
set -u
: "${SECVIEW_SOURCE:=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}"
: "${SECVIEW_BUILD:=$SECVIEW_SOURCE/build}"
cd "$SECVIEW_SOURCE" || exit 1
command -v clang-tidy >/dev/null || { echo "FAIL: clang-tidy is not installed (make deps installs it)"; exit 1; }
[ -f "$SECVIEW_BUILD/compile_commands.json" ] ||
    { echo "FAIL: no $SECVIEW_BUILD/compile_commands.json (the build writes it)"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/secview-tidy.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT

# The planted file, checked with the project's .clang-tidy: a bugprone fault
# (strcmp compared with 1, which it never promises to return), a performance fault
# (a string copied for each step of a loop) and a function of 120 statements.
mkdir "$work/src"
cp .clang-tidy "$work/"
{
    echo '#include <cstring>'
    echo '#include <string>'
    echo '#include <vector>'
    echo 'bool after(const char* a, const char* b) { return std::strcmp(a, b) == 1; }'
    echo 'int total(const std::vector<std::string>& names) {'
    echo '    int n = 0;'
    echo '    for (const std::string name : names) n += int(name.size());'
    echo '    return n;'
    echo '}'
    echo 'int long_one(int x) {'
    for i in $(seq 120); do echo "    x += $i;"; done
    echo '    return x;'
    echo '}'
} >"$work/src/planted.cpp"
planted=$(clang-tidy --quiet "$work/src/planted.cpp" -- -std=c++20 2>&1)
for check in bugprone-suspicious-string-compare performance-for-range-copy readability-function-size; do
    grep -q "\[$check" <<<"$planted" ||
        { echo "FAIL: the planted file's $check fault was not found:"; echo "$planted"; exit 1; }
done

mapfile -t files < <(find src -name '*.cpp' -type f | sort)
[ ${#files[@]} -gt 50 ] || { echo "FAIL: only ${#files[@]} source files found"; exit 1; }
printf '%s\n' "${files[@]}" |
    xargs -P "$(nproc)" -n 4 clang-tidy -p "$SECVIEW_BUILD" --quiet >"$work/out" 2>&1
status=$?
if [ "$status" != 0 ]; then
    grep -E '^[^ ].*: (error|warning): ' "$work/out" | sort -u
    grep -qE ': (error|warning): ' "$work/out" || cat "$work/out"
    echo "FAIL: clang-tidy found the above (see .clang-tidy for the checks)"
    exit 1
fi
echo "PASS: ${#files[@]} files"
