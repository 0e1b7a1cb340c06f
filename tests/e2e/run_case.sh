#!/usr/bin/env bash
# Runs one end-to-end case against the built binary and compares bytes.
#
# A case is a folder:
#   args              one argument per line (absent: no arguments)
#   env               VAR=value lines for the run (the locale is C unless
#                     it says otherwise; LANG, LC_MESSAGES and LC_CTYPE are
#                     unset, so that a case which empties LC_ALL sees only
#                     the variables it names)
#   stdin             standard input (absent: empty input)
#   given/            files copied into the working folder before the run
#   expected/stdout   standard output (absent: must be empty)
#   expected/stderr   standard error (absent: must be empty)
#   expected/status   exit status (absent: 0)
#   expected/files/   files that must exist afterwards with these bytes
#   expected/absent   names of files that must not exist afterwards
#   pending           a case that fails until a fault is mended: while it
#                     fails the run is reported as skipped (status 77); once
#                     it passes it fails, until the file is removed
set -u
bin=$1
case_dir=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ -d "$case_dir/given" ]; then
    cp -a "$case_dir/given/." "$work/"
fi
args=()
if [ -f "$case_dir/args" ]; then
    while IFS= read -r line || [ -n "$line" ]; do
        args+=("$line")
    done < "$case_dir/args"
fi
input=/dev/null
[ -f "$case_dir/stdin" ] && input="$case_dir/stdin"
# The messages follow the locale's character set and language: the cases
# expect the Japanese Shift-JIS of a C locale unless they name another,
# whatever locale the tests are run in.
envs=(-u LANG -u LC_MESSAGES -u LC_CTYPE LC_ALL=C)
if [ -f "$case_dir/env" ]; then
    while IFS= read -r line || [ -n "$line" ]; do
        [ -n "$line" ] && envs+=("$line")
    done < "$case_dir/env"
fi

(cd "$work" && env "${envs[@]}" "$bin" "${args[@]+"${args[@]}"}" < "$input" > "$work/.stdout" 2> "$work/.stderr")
status=$?

fail=0
compare() { # expected-file actual-file label
    if ! cmp -s "$1" "$2"; then
        echo "--- $3 differs (expected vs actual):"
        diff -u --text "$1" "$2" | head -60
        fail=1
    fi
}
exp="$case_dir/expected"
if [ -f "$exp/stdout" ]; then compare "$exp/stdout" "$work/.stdout" stdout
else compare /dev/null "$work/.stdout" stdout; fi
if [ -f "$exp/stderr" ]; then compare "$exp/stderr" "$work/.stderr" stderr
else compare /dev/null "$work/.stderr" stderr; fi
want_status=0
[ -f "$exp/status" ] && want_status=$(tr -d ' \n' < "$exp/status")
if [ "$status" != "$want_status" ]; then
    echo "--- exit status $status, expected $want_status"
    fail=1
fi
if [ -d "$exp/files" ]; then
    while IFS= read -r -d '' f; do
        rel=${f#"$exp/files/"}
        if [ ! -f "$work/$rel" ]; then
            echo "--- file $rel was not written"
            fail=1
        else
            compare "$f" "$work/$rel" "file $rel"
        fi
    done < <(find "$exp/files" -type f -print0)
fi
if [ -f "$exp/absent" ]; then
    while IFS= read -r name || [ -n "$name" ]; do
        [ -z "$name" ] && continue
        if [ -e "$work/$name" ]; then
            echo "--- file $name exists but should not"
            fail=1
        fi
    done < "$exp/absent"
fi
if [ -f "$case_dir/pending" ]; then
    if [ "$fail" = 1 ]; then
        echo "--- pending: $(head -1 "$case_dir/pending")"
        exit 77
    fi
    echo "--- passes now: remove its file pending"
    exit 1
fi
exit $fail
