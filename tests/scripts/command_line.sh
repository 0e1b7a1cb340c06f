#!/usr/bin/env bash
# What the end-to-end cases cannot set up: standard streams that are one
# file or a full disk, and files that must not appear.
# Usage: command_line.sh <zade> <tests-dir>
set -u
export LC_ALL=C
zade=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
failed() {
    echo "FAIL: $*"
    fail=1
}
cd "$work" || exit 1

# Standard input and output that are one regular file would read what the
# run writes, without end: refused, the file left as it was.
printf 'int\nf(a)\nint a;\n{\n}\n' > f.c
cp f.c f_orig.c
timeout 10 "$zade" < f.c >> f.c 2> err.txt
status=$?
[ "$status" -eq 1 ] || failed "zade < f >> f: status $status"
cmp -s f.c f_orig.c || failed "zade < f >> f changed the file"
grep -q "input file is output file" err.txt || failed "zade < f >> f: no reason given"
# Named input, output on standard output: the same.
timeout 10 "$zade" f.c >> f.c 2> err.txt
status=$?
[ "$status" -eq 1 ] || failed "zade f >> f: status $status"
cmp -s f.c f_orig.c || failed "zade f >> f changed the file"

# A long option that names nothing is read as no letters: --quiet creates
# no file named "uiet".
"$zade" --quiet f.c 2> /dev/null
status=$?
[ "$status" -eq 2 ] || failed "--quiet: status $status"
[ -e uiet ] && failed "--quiet created a file"

# Names and changes that cannot be written are no success.
if [ -w /dev/full ]; then
    for opt in -n --diff; do
        "$zade" $opt f.c > /dev/full 2> err.txt
        status=$?
        [ "$status" -eq 2 ] || failed "$opt to a full disk: status $status, not 2"
        grep -q "No space left on device" err.txt || failed "$opt to a full disk: no reason given"
    done
fi

exit $fail
