#!/bin/sh
# Builds the pieces of documentation that list the program's keys from one
# source, the key tables docs/keys/NN-NAME.tsv: a first line "# Title", then one
# "key<TAB>what it does" per line (NN orders the tables).
#
#   gen_docs.sh man [OUT]       the manual page: docs/secview.1.in with every
#                               "@KEYS NAME@" line replaced by that table and
#                               "@VERSION@" by the project's version
#   gen_docs.sh markdown [OUT]  the key section of README.md (docs/keys.md)
#   gen_docs.sh help [OUT]      the key summary of --help, as a C++ header
#   gen_docs.sh helptext [OUT]  the same summary as plain text
#   gen_docs.sh screen [OUT]    the keys of the first table (the main screen)
#                               as the lines of its help window, a C++ header
#
# Without OUT the text goes to standard output. POSIX sh and awk only.
set -eu

docs=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$docs")
format=${1:-}
out=${2:-}

case $format in
man | markdown | help | helptext | screen) ;;
*)
    echo "usage: gen_docs.sh man|markdown|help|helptext|screen [OUT]" >&2
    exit 2
    ;;
esac

version=$(sed -n 's/^project(secview VERSION \([0-9][0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
if [ -z "$version" ]; then
    echo "gen_docs.sh: no project version in $root/CMakeLists.txt" >&2
    exit 1
fi

tables=$(ls "$docs"/keys/[0-9][0-9]-*.tsv)
template=/dev/null
[ "$format" = man ] && template=$docs/secview.1.in

generate() {
    SECVIEW_KEY_TABLES=$tables awk -v format="$format" -v version="$version" -v template="$template" '
function fail(msg) {
    print "gen_docs.sh: " msg > "/dev/stderr"
    exit 1
}

# Reads one key table into title[t], count[t], key[t, i], what[t, i].
function read_table(path,    t, line, n, tab) {
    t = path
    sub(/.*\//, "", t)
    sub(/^[0-9][0-9]-/, "", t)
    sub(/\.tsv$/, "", t)
    order[++ntables] = t
    n = 0
    while ((getline line < path) > 0) {
        if (line == "") continue
        if (line ~ /^# /) {
            if (t in title) fail(path ": a second title line")
            title[t] = substr(line, 3)
            continue
        }
        tab = index(line, "\t")
        if (tab < 2 || tab == length(line) || index(substr(line, tab + 1), "\t"))
            fail(path ": not \"key<TAB>what it does\": " line)
        n++
        key[t, n] = substr(line, 1, tab - 1)
        what[t, n] = substr(line, tab + 1)
    }
    close(path)
    if (!(t in title)) fail(path ": no \"# Title\" line")
    if (n == 0) fail(path ": no keys")
    count[t] = n
}

# roff text: a backslash is written \e, a "quoted text" gets typographic
# quotes, and a line may not start with a control character.
function roff(s) {
    gsub(/\\/, "\\e", s)
    while (match(s, /"[^"]*"/))
        s = substr(s, 1, RSTART - 1) "\\(lq" substr(s, RSTART + 1, RLENGTH - 2) "\\(rq" \
            substr(s, RSTART + RLENGTH)
    if (s ~ /^[.\047]/) s = "\\&" s
    return s
}

function man_table(t,    i) {
    print ".SS " roff(title[t])
    print ".PD 0"
    for (i = 1; i <= count[t]; i++) {
        print ".TP 14n"
        print "\\fB" roff(key[t, i]) "\\fR"
        print roff(what[t, i])
    }
    print ".PD"
}

function markdown_cell(s) {
    gsub(/\\/, "\\\\", s)
    gsub(/\|/, "\\|", s)
    return s
}

function markdown_table(t,    i) {
    print "### " title[t]
    print ""
    print "| Key | What it does |"
    print "|---|---|"
    for (i = 1; i <= count[t]; i++)
        print "| " markdown_cell(key[t, i]) " | " markdown_cell(what[t, i]) " |"
}

function help_line(s) {
    if (format == "helptext") {
        print s
        return
    }
    gsub(/\\/, "\\\\", s)
    gsub(/"/, "\\\"", s)
    print "    \"" s "\\n\""
}

# One help entry: the key in a column of 24, the text wrapped at 79 columns.
function help_entry(k, text,    width, line, word, n, i, words) {
    width = 79
    line = sprintf("  %-22s", k)
    if (length(line) > 24) {
        help_line(line)
        line = sprintf("%24s", "")
    }
    n = split(text, words, " ")
    for (i = 1; i <= n; i++) {
        word = words[i]
        if (length(line) > 24 && length(line) + 1 + length(word) > width) {
            help_line(line)
            line = sprintf("%24s", "")
        }
        line = line " " word
    }
    help_line(line)
}

# The help window of the main screen: lines of at most 76 characters, the key
# in a column of 14 (a longer key on a line of its own), the text wrapped.
function screen_entry(k, text,    width, line, word, n, i, words) {
    width = 76
    line = sprintf("%-13s", k)
    if (length(line) > 13) {
        screen_line[++screen_lines] = line
        line = sprintf("%13s", "")
    }
    n = split(text, words, " ")
    for (i = 1; i <= n; i++) {
        word = words[i]
        if (length(line) > 13 && length(line) + 1 + length(word) > width) {
            screen_line[++screen_lines] = line
            line = sprintf("%13s", "")
        }
        line = line " " word
    }
    screen_line[++screen_lines] = line
}

function screen_help(    t, i, s) {
    t = order[1]
    screen_lines = 0
    for (i = 1; i <= count[t]; i++) screen_entry(key[t, i], what[t, i])
    print "// Generated by docs/gen_docs.sh from docs/keys/*.tsv: edit those, not this."
    print "#pragma once"
    print ""
    print "// The keys of the main screen, one line of its help window each."
    s = title[t]
    gsub(/\\/, "\\\\", s)
    gsub(/"/, "\\\"", s)
    print "inline constexpr char kMainScreenKeysTitle[] = \"" s "\";"
    print "inline constexpr const char* kMainScreenKeys[] = {"
    for (i = 1; i <= screen_lines; i++) {
        s = screen_line[i]
        gsub(/\\/, "\\\\", s)
        gsub(/"/, "\\\"", s)
        print "    \"" s "\","
    }
    print "};"
}

function help_text(    ti, t, i) {
    if (format == "help") {
        print "// Generated by docs/gen_docs.sh from docs/keys/*.tsv: edit those, not this."
        print "#pragma once"
        print ""
        print "// The keys of every screen, printed by --help after the usage lines."
        print "inline constexpr char kHelpKeys[] ="
    }
    for (ti = 1; ti <= ntables; ti++) {
        t = order[ti]
        help_line("")
        help_line(title[t] ":")
        for (i = 1; i <= count[t]; i++) help_entry(key[t, i], what[t, i])
    }
    if (format == "help") print "    \"\";"
}

BEGIN {
    ntables = 0
    npaths = split(ENVIRON["SECVIEW_KEY_TABLES"], paths, "\n")
    for (p = 1; p <= npaths; p++) read_table(paths[p])
    if (ntables == 0) fail("no key tables")
    if (format == "markdown") {
        print "<!-- Generated by docs/gen_docs.sh from docs/keys/*.tsv: edit those, not this. -->"
        for (ti = 1; ti <= ntables; ti++) {
            print ""
            markdown_table(order[ti])
        }
    } else if (format == "help" || format == "helptext") {
        help_text()
    } else if (format == "screen") {
        screen_help()
    } else {
        print ".\\\" Generated by docs/gen_docs.sh from docs/secview.1.in and docs/keys/*.tsv:"
        print ".\\\" edit those, not this."
        while ((getline line < template) > 0) {
            if (line ~ /^\.\\"#/) continue
            if (line ~ /^@KEYS [a-z]+@$/) {
                t = substr(line, 7, length(line) - 7)
                if (!(t in count)) fail(template ": no key table named " t)
                man_table(t)
                done[t] = 1
                continue
            }
            gsub(/@VERSION@/, version, line)
            print line
        }
        close(template)
        for (ti = 1; ti <= ntables; ti++)
            if (!(order[ti] in done)) fail(template ": the key table " order[ti] " is not used")
    }
}
'
}

if [ -z "$out" ]; then
    generate
else
    tmp=$out.tmp.$$
    trap 'rm -f "$tmp"' EXIT
    generate >"$tmp"
    mv "$tmp" "$out"
    trap - EXIT
fi
