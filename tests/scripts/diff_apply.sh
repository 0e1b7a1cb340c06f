#!/usr/bin/env bash
# --diff changes nothing, and its patch, applied to a copy of the tree with
# git apply and with patch -p1, gives the bytes that -i writes, with the
# options of the run.
# Usage: diff_apply.sh <zade> <tests-dir>
set -u
export LC_ALL=C
zade=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
fixtures=$2/fixtures/realistic
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
failed() {
    echo "FAIL: $*"
    fail=1
}

# A tree of real-looking sources: converted, unchanged, failing, binary,
# in folders whose names hold a blank, a file without a final newline, and
# names with a newline, a tab, a CR, a backslash or a quote, which the
# patch quotes.
make_tree() {
    local t=$1 i=0 odd
    mkdir -p "$t/src/sub dir" "$t/lib" "$t/odd/new"$'\n'"line"
    for odd in "new"$'\n'"line/f.c" "ta"$'\t'"b.c" "c"$'\r'"r.c" 'back\slash.c' 'q"uote.c'; do
        printf 'int\nf(a)\nint a;\n{\n}\n' > "$t/odd/$odd"
    done
    for f in "$fixtures"/*.c; do
        i=$((i + 1))
        case $((i % 3)) in
        0) cp "$f" "$t/src/f$i.c" ;;
        1) cp "$f" "$t/src/sub dir/f$i.c" ;;
        2) cp "$f" "$t/lib/f$i.h" ;;
        esac
    done
    printf 'int g(int b)\n{\n    return b;\n}\n' > "$t/src/new.c"
    printf 'int\nh(a)\nint a;\n' > "$t/src/bad.c"
    printf 'int\nf(a)\nint a;\n{\n}\n\0' > "$t/lib/obj.c"
    printf 'long\nm(n)\nlong n;\n{\n    return n;\n}' > "$t/lib/last.c"
}

for opts in "" "-e" "-w -s" "-r -w" "-a" "-p -dDEBUG -e"; do
    rm -rf "$work/tree" "$work/orig" "$work/want"
    make_tree "$work/tree"
    cp -a "$work/tree" "$work/orig"
    cp -a "$work/tree" "$work/want"
    # shellcheck disable=SC2086
    (cd "$work/want" && "$zade" -i $opts . > /dev/null 2>&1)
    # shellcheck disable=SC2086
    (cd "$work/tree" && "$zade" --diff $opts . > "$work/p.diff" 2> "$work/err.txt")
    status=$?
    label="--diff $opts"
    [ "$status" -eq 2 ] || failed "$label: status $status, not 2 (bad.c and obj.c give messages)"
    diff -r "$work/orig" "$work/tree" > /dev/null || failed "$label changed the tree"
    [ -s "$work/p.diff" ] || failed "$label wrote no diff"
    grep -q '^--- a/lib/obj.c' "$work/p.diff" && failed "$label: a diff for the binary file"
    grep -q '^--- a/src/bad.c' "$work/p.diff" && failed "$label: a diff for the failing file"
    for tool in git patch; do
        command -v "$tool" > /dev/null 2>&1 || continue
        rm -rf "$work/copy" && cp -a "$work/orig" "$work/copy"
        if [ "$tool" = git ]; then
            (cd "$work/copy" && git apply < "$work/p.diff") || failed "$label: git apply refused the diff"
        else
            (cd "$work/copy" && patch -p1 -s -f < "$work/p.diff") || failed "$label: patch -p1 refused the diff"
        fi
        diff -r "$work/want" "$work/copy" > /dev/null || failed "$label: $tool apply differs from -i"
    done
done

# -n quotes the names that need it as the patch does, one a line.
(cd "$work/orig" && "$zade" -n odd > "$work/names.txt" 2> /dev/null)
printf '%s\n' '"odd/back\\slash.c"' '"odd/c\rr.c"' '"odd/new\nline/f.c"' '"odd/q\"uote.c"' \
    '"odd/ta\tb.c"' | LC_ALL=C sort | cmp -s - <(LC_ALL=C sort "$work/names.txt") ||
    failed "-n names: $(cat -A "$work/names.txt" | tr '\n' ' ')"

# Nothing to change: no output, status 0; one file that would change: 1.
rm -rf "$work/clean" && mkdir -p "$work/clean"
printf 'int g(int b)\n{\n    return b;\n}\n' > "$work/clean/new.c"
(cd "$work/clean" && "$zade" --diff new.c > out.txt 2> err.txt)
status=$?
[ "$status" -eq 0 ] && [ ! -s "$work/clean/out.txt" ] && [ ! -s "$work/clean/err.txt" ] ||
    failed "--diff on a clean file: status $status"
printf 'int\nf(a)\nint a;\n{\n}\n' > "$work/clean/old.c"
(cd "$work/clean" && "$zade" --diff new.c old.c > out.txt 2> err.txt)
status=$?
[ "$status" -eq 1 ] || failed "--diff with one old file: status $status, not 1"

exit $fail
