#!/usr/bin/env bash
# The journal on the command line, where it needs no terminal: --journal and
# --no-journal, --journal-list and --undo with their exit statuses on an empty
# journal, a missing one, one that is no journal, and the journal off. (Entries
# are made by F3: the terminal and scenario tests list and undo them.)
source "$SECVIEW_SOURCE/tests/shell/batch_lib.sh" journal

printf 'some bytes of a file\n' >data.bin
printf 'hello\n' >not-a-journal
default="$XDG_STATE_HOME/secview/journal"

# name | environment | arguments | exit status; none of them prints on stdout
cases=(
    "no journal yet: nothing listed||--journal-list|0"
    "no journal yet: nothing to undo||--undo data.bin|1"
    "a file's list, no journal yet||--journal-list data.bin|0"
    "a file that is not there||--journal-list missing.bin|2"
    "undo of a file that is not there||--undo missing.bin|2"
    "N of 0||--undo data.bin 0|2"
    "N not a number||--undo data.bin two|2"
    "undo without FILE||--undo|2"
    "a list of two files||--journal-list data.bin data.bin|2"
    "a journal that is no journal||--journal not-a-journal --journal-list|2"
    "the same, as --journal=||--journal=not-a-journal --journal-list|2"
    "the same, by SECVIEW_JOURNAL|SECVIEW_JOURNAL=not-a-journal|--journal-list|2"
    "--journal without its PATH||--journal|2"
    "the journal off|SECVIEW_JOURNAL=off|--journal-list|2"
    "--no-journal||--no-journal --undo data.bin|2"
    "--journal wins over SECVIEW_JOURNAL=off|SECVIEW_JOURNAL=off|--journal other-journal --journal-list|0"
)
for c in "${cases[@]}"; do
    IFS='|' read -r name env args want <<<"$c"
    # shellcheck disable=SC2086
    out=$(env $env "$SECVIEW" $args 2>stderr.txt)
    got=$?
    [ "$got" = "$want" ] || fail "$name: exit status $got, wanted $want ($(cat stderr.txt))"
    [ -z "$out" ] || fail "$name: printed '$out'"
    if [ "$want" = 2 ] && ! [ -s stderr.txt ]; then fail "$name: no message on stderr"; fi
done

# A journal's name too long for a journal's path says so, by --journal, by
# SECVIEW_JOURNAL and as the state folder's.
long=$(printf 'j%.0s' $(seq 5000))
while IFS='|' read -r what env args; do
    # shellcheck disable=SC2086
    env $env "$SECVIEW" $args >out.txt 2>stderr.txt
    got=$?
    [ "$got" = 2 ] || fail "$what: exit status $got, wanted 2"
    grep -qF "secview: the journal's name is too long" stderr.txt ||
        fail "$what: stderr was [$(head -1 stderr.txt)]"
done <<EOF
--journal too long||--journal $long --journal-list
SECVIEW_JOURNAL too long|SECVIEW_JOURNAL=$long|--undo data.bin
XDG_STATE_HOME too long|XDG_STATE_HOME=/$long|--journal-list
EOF

# A name with control bytes and invalid UTF-8 shows them as '?', as every
# message does.
LC_ALL=C.UTF-8 "$SECVIEW" --undo $'bad\x1b\xff\x9bname' 2>stderr.txt
grep -qF 'bad???name' stderr.txt || fail "a hostile name reached stderr raw: $(od -c stderr.txt | head -2)"

# Reading never makes the journal, nor its folders; a file that is no journal stays.
[ -e "$default" ] && fail "--journal-list or --undo made $default"
[ -e "$XDG_STATE_HOME/secview" ] && fail "--journal-list or --undo made the state folder"
[ "$(cat not-a-journal)" = hello ] || fail "the file that is no journal was changed"
[ "$(cat data.bin)" = "some bytes of a file" ] || fail "data.bin was changed"

[ "$failures" -eq 0 ] && echo "PASS: journal commands"
exit $((failures > 0))
