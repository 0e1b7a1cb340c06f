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

# A listing or message file that is the input through another name (a
# hard link, standard input) is refused before anything is written.
ln f.c link.c
printf 'int\nh(a)\nint a;\n' > bad.c
cp bad.c bad_orig.c
ln bad.c bad_link.c
for run in "bad.c:-y bad_link.c bad.c out.c" "bad.c:-y bad_link.c -" "f.c:-o link.c f.c out.c" \
    "f.c:-o link.c -"; do
    in=${run%%:*}
    run=${run#*:}
    # shellcheck disable=SC2086
    "$zade" $run < "$in" > out2.c 2> err.txt
    status=$?
    [ "$status" -eq 2 ] || failed "zade $run: status $status, not 2"
    cmp -s f.c f_orig.c && cmp -s bad.c bad_orig.c || failed "zade $run wrote to its input"
    grep -q "input file is output file" err.txt || failed "zade $run: no reason given"
    [ -e out.c ] && failed "zade $run made its output" && rm -f out.c
done

# Names and changes that cannot be written are no success; standard
# output is named "-".
if [ -w /dev/full ]; then
    for opt in -n --diff; do
        "$zade" $opt f.c > /dev/full 2> err.txt
        status=$?
        [ "$status" -eq 2 ] || failed "$opt to a full disk: status $status, not 2"
        grep -q "'-'.*No space left on device" err.txt || failed "$opt to a full disk: no name or reason given"
    done
    "$zade" f.c > /dev/full 2> err.txt
    grep -q "'-'.*No space left on device" err.txt || failed "output to a full disk: no name or reason given"
fi

# A full disk under -i is named as such for every file, not as an I/O
# error (where a small file system can be mounted in a namespace).
if command -v unshare > /dev/null 2>&1 && unshare -m true 2> /dev/null; then
    mkdir -p full
    # shellcheck disable=SC2016
    unshare -m sh -c 'mount -t tmpfs -o size=64k tmpfs full 2> /dev/null || exit 3
        for i in 1 2 3; do yes "$(printf "int\nf(a)\nint a;\n{\n}")" | head -c 30000 > full/f$i.c; done 2> /dev/null
        "$1" -i -t1 full 2> err.txt' sh "$zade"
    status=$?
    if [ "$status" -ne 3 ]; then
        [ "$status" -eq 1 ] || failed "-i on a full disk: status $status, not 1"
        [ "$(grep -c 'No space left on device' err.txt)" -ge 1 ] || failed "-i on a full disk: no reason"
        grep -q 'Input/output error' err.txt && failed "-i on a full disk: $(grep -c 'Input/output error' err.txt) I/O errors"
    fi
fi

# -n and --diff compare in memory: a full /tmp does not stop them. The
# folder (and a copy of the program, which may lie under /tmp) is bound
# below the full /tmp, where the names still resolve.
if command -v unshare > /dev/null 2>&1 && unshare -m true 2> /dev/null; then
    yes "$(printf "int\nf(a)\nint a;\n{\n}")" | head -c 30000 > full_tmp.c
    cp "$zade" zade_copy
    # shellcheck disable=SC2016
    unshare -m sh -c 'mount -t tmpfs -o size=16k tmpfs /tmp 2> /dev/null || exit 3
        mkdir /tmp/w && mount --bind /proc/self/cwd /tmp/w 2> /dev/null || exit 3
        cd /tmp/w && head -c 65536 /dev/zero > /tmp/fill 2> /dev/null
        for run in "-n full_tmp.c" "-n" "--diff full_tmp.c"; do
            # shellcheck disable=SC2086
            ./zade_copy $run < full_tmp.c > full_out.txt 2> full_err.txt
            status=$?
            [ "$status" -eq 1 ] && [ -s full_out.txt ] && [ ! -s full_err.txt ] || {
                echo "zade $run with /tmp full: status $status, $(head -c 200 full_err.txt)"
                exit 1
            }
        done' sh > full_tmp.txt
    status=$?
    [ "$status" -eq 0 ] || [ "$status" -eq 3 ] || failed "$(cat full_tmp.txt)"
fi

# -r on one line of many comments takes time in proportion to it.
yes '/* c */' | head -n 600000 | tr -d '\n' > comments.c
echo >> comments.c
timeout 5 "$zade" -r comments.c > comments_out.c 2> /dev/null
status=$?
[ "$status" -eq 0 ] || failed "-r on a line of 600,000 comments: status $status (124: over 5 s)"
cmp -s comments.c comments_out.c || failed "-r on a line of 600,000 comments changed it"

exit $fail
