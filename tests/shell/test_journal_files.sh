#!/usr/bin/env bash
# --journal-list and --undo refuse a journal they may not trust, with the reason
# and exit status 2, and read nothing of it: a device, a journal past its bound
# (a sparse 8 GiB file), one open to others or with a second name, a link of
# another user's, and a folder that another user owns or others can write.
source "$SECVIEW_SOURCE/tests/shell/batch_lib.sh" journal-files

printf 'some bytes of a file\n' >data.bin
# A journal's header and no entries.
journal_header() {
    printf 'SECVIEW JOURNAL\n\001\000\000\000\100\000\000\000\000\024\000\000\000'
    head -c 35 /dev/zero
}
private_journal() {
    (umask 077 && journal_header >"$1")
}

other_user=""
if [ "$(id -u)" != 0 ]; then
    other_user="not root: no file can be given to another user"
elif ! getent passwd 65534 >/dev/null; then
    other_user="no user 65534 (nobody) on this machine"
fi

mkdir -m 700 ok && private_journal ok/journal
private_journal big && truncate -s 8G big
private_journal shared && chmod 644 shared
private_journal linked && ln linked linked.second
mkdir -m 777 open && private_journal open/journal
mkdir -m 700 theirs && private_journal theirs/journal
ln -s ok/journal own-link
ln -s ok/journal their-link
if [ -z "$other_user" ]; then
    chown 65534:65534 theirs
    chown -h 65534:65534 their-link
fi

# name | journal | another user's | exit status | message on stderr
cases=(
    "a journal of the user's own||0|0|"
    "the user's own link to it|own-link|0|0|"
    "/dev/zero|/dev/zero|0|2|/dev/zero: not a regular file"
    "/dev/null|/dev/null|0|2|/dev/null: not a regular file"
    "a sparse journal of 8 GiB|big|0|2|big: journal too large"
    "a journal open to others|shared|0|2|shared: open to others"
    "a journal with a second name|linked|0|2|linked: has other names"
    "a folder writable by all|open/journal|0|2|open/journal: folder open to others"
    "a folder of another user|theirs/journal|1|2|theirs/journal: folder open to others"
    "a link of another user|their-link|1|2|their-link: a symbolic link that is not your own"
)
for c in "${cases[@]}"; do
    IFS='|' read -r name journal theirs want message <<<"$c"
    if [ "$theirs" = 1 ] && [ -n "$other_user" ]; then
        echo "skipped '$name': $other_user"
        continue
    fi
    [ -n "$journal" ] || journal=ok/journal
    for command in "--journal-list" "--undo data.bin"; do
        # shellcheck disable=SC2086
        out=$("$SECVIEW" --journal "$journal" $command 2>stderr.txt)
        got=$?
        [ "$command" = "--undo data.bin" ] && [ "$want" = 0 ] && want_here=1 || want_here=$want
        [ "$got" = "$want_here" ] ||
            fail "$name, $command: exit status $got, wanted $want_here ($(cat stderr.txt))"
        [ -z "$out" ] || fail "$name, $command: printed '$out'"
        if [ -n "$message" ] && ! grep -qF "secview: $message" stderr.txt; then
            fail "$name, $command: stderr '$(cat stderr.txt)', wanted '$message'"
        fi
    done
done

[ "$(cat data.bin)" = "some bytes of a file" ] || fail "data.bin was changed"
[ "$(stat -c %s big)" = $((8 << 30)) ] || fail "the sparse journal was changed"

[ "$failures" -eq 0 ] && echo "PASS: journal files refused"
exit $((failures > 0))
