#!/usr/bin/env bash
# What -i, -n and --diff leave alone, where the end-to-end cases cannot set
# it up: a .git folder, a write-protected file (also for root), a listing
# file that is a hard link to a file of the run; and memory that runs out.
# Usage: left_alone.sh <zade> <tests-dir>
set -u
export LC_ALL=C
zade=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
fail=0
failed() {
    echo "FAIL: $*"
    fail=1
}
cd "$work" || exit 1
old=$'int\nf(a)\nint a;\n{\n}'
new=$'int\nf(int a)\n{\n}'

# --- A .git folder below a folder named is not walked; named, it is.
mkdir -p tree/.git/objects tree/src
printf '%s\n' "$old" > tree/.git/objects/a.c
printf '%s\n' "$old" > tree/src/b.c
"$zade" -i tree 2> err.txt
status=$?
[ "$status" -eq 0 ] || failed "a tree with .git: status $status"
[ "$(cat tree/.git/objects/a.c)" = "$old" ] || failed "a file below .git was converted"
[ "$(cat tree/src/b.c)" = "$new" ] || failed "the file beside .git was not converted"
[ "$("$zade" -n tree/.git)" = "tree/.git/objects/a.c" ] || failed "-n on a .git named does not walk it"

# --- A file whose owner may not write it is left alone with a message,
# whoever runs zade: root's open() would succeed, the mode says no.
mkdir lock
for f in ro.c owner_ro.c rw.c; do printf '%s\n' "$old" > "lock/$f"; done
chmod 444 lock/ro.c
chmod 464 lock/owner_ro.c
"$zade" -i lock > /dev/null 2> err.txt
status=$?
[ "$status" -eq 1 ] || failed "write-protected files: status $status, not 1"
for f in ro.c owner_ro.c; do
    [ "$(cat "lock/$f")" = "$old" ] || failed "the write-protected $f was replaced"
    grep -q "lock/$f' .*: Permission denied" err.txt || failed "no message for the write-protected $f"
done
[ "$(cat lock/rw.c)" = "$new" ] || failed "the writable file beside them was not converted"
# -n and --diff write no file: a write-protected file is checked as any.
[ "$("$zade" -n lock/ro.c)" = "lock/ro.c" ] || failed "-n does not name a write-protected file"

# --- A listing file that is a file of the run under another name (a hard
# link) is refused before anything is written.
printf '%s\n' "$old" > self.c
ln self.c link.h
"$zade" -i self.c -o link.h 2> err.txt
status=$?
[ "$status" -eq 2 ] || failed "a listing linked to the file: status $status, not 2"
[ "$(cat self.c)" = "$old" ] || failed "a listing linked to the file: the file changed"
grep -q "'link.h' .*: input file is output file" err.txt || failed "a listing linked to the file: no reason given"

# --- Memory that runs out, at any limit, gives message 2 and a status of
# 1 (2 with -n and --diff), or the run completes: it never aborts. The
# sanitizers' allocators end the process instead of throwing.
if ldd "$zade" 2> /dev/null | grep -Eq 'lib[at]san'; then
    echo "skipped: out of memory under a sanitizer"
    exit $fail
fi
no_memory=$(printf ' : \x83\x81\x83\x82\x83\x8A\x82\xAA\x82\xBD\x82\xE8\x82\xDC\x82\xB9\x82\xF1')
unit=$'int g();\nint\ng(a, b)\nint a;\nchar *b;\n{\n    return g(a, b);\n}'
mkdir big
yes "$unit" | head -n 3200000 > big/big.c
printf '%s\n' "$old" > big/small.c
cp -a big big_orig
# check <what> <limit> <status> <failure status>: message 2 alone with the
# failure status, or no message after a complete run (with -n and --diff
# status 1: the small file would change).
check() {
    local what=$1 limit=$2 status=$3 want=$4
    # Too little even to load the program: nothing to check.
    grep -q 'error while loading shared libraries' err.txt && return
    if [ "$status" -lt 128 ] && ! grep -aq terminate err.txt; then
        if [ -s err.txt ]; then
            [ "$status" -eq "$want" ] && ! grep -avq "$no_memory\$" err.txt && return
        else
            [ "$status" -eq 0 ] || { [ "$want" -eq 2 ] && [ "$status" -eq 1 ]; } && return
        fi
    fi
    failed "$what under ulimit -v $limit: status $status, messages $(tr -cd '[:print:]\n' < err.txt | head -2)"
}
for limit in 40000 70000 100000 130000 160000; do
    (ulimit -v "$limit" && "$zade" -r big/big.c out.c 2> err.txt)
    check "-r" "$limit" $? 1
    for opts in "-i" "-i -r" "-n" "--diff -r"; do
        rm -rf big && cp -a big_orig big
        # shellcheck disable=SC2086
        (ulimit -v "$limit" && "$zade" $opts -t8 big > /dev/null 2> err.txt)
        status=$?
        want=1
        [ "${opts#-i}" = "$opts" ] && want=2
        check "$opts" "$limit" "$status" "$want"
    done
done

exit $fail
