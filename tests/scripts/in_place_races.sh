#!/usr/bin/env bash
# -i under races and odd files: a file edited, replaced by a pipe or a link
# while the run holds it, a hang-up under nohup, a listing on a pipe, the
# mode of the temporary copy, a folder that cannot be read. Each race is
# held at a known point without sleeping: the listing goes to a FIFO, and
# the first file's block is larger than a pipe holds, so the run waits in
# that write until the test reads it.
# Usage: in_place_races.sh <zade> <tests-dir>
set -u
export LC_ALL=C
work=$(mktemp -d)
chmod 755 "$work"
trap 'chmod -R u+rwx "$work" 2>/dev/null; rm -rf "$work"' EXIT
# A copy anyone may run: the checkout may be closed to other users.
mkdir -p "$work/bin"
cp "$1" "$work/bin/zade"
chmod 755 "$work/bin" "$work/bin/zade"
zade=$work/bin/zade
umask 022
fail=0
failed() {
    echo "FAIL: $*"
    fail=1
}
old_style='int\nf(a)\nint a;\n{\n}\n'

# A file whose listing block fills a pipe many times over.
for i in $(seq 1 20000); do printf 'int\nf%d(a)\nint a;\n{\n}\n' "$i"; done > "$work/big.c"

# A tree of folders a, b, c..., each with one old-style file; a/a.c is the
# large one.
make_tree() {
    local t=$1 d
    shift
    rm -rf "$t" && mkdir -p "$t/a"
    cp "$work/big.c" "$t/a/a.c"
    for d in "$@"; do
        mkdir -p "$t/$d"
        printf "$old_style" > "$t/$d/$d.c"
    done
}

# Starts `zade -i -oL.fifo ARGS...` in folder $t in the background ($pid)
# and returns once the run has opened the listing: it then waits in the
# first block's write until release. Should the run end without opening it,
# a guard opens it, so that the test never waits for good.
hold() {
    rm -f "$t/L.fifo" && mkfifo "$t/L.fifo"
    (cd "$t" && exec "$zade" -i -oL.fifo "$@" > out.txt 2> err.txt) &
    pid=$!
    (while kill -0 "$pid" 2> /dev/null; do sleep 0.05; done; : > "$t/L.fifo") &
    guard=$!
    exec 3< "$t/L.fifo"
}

# Reads the listing and waits for the run, at most 15 s (a run that blocks
# is killed and fails); its status in $status.
release() {
    cat <&3 > "$t/listing.h" &
    local reader=$! n=0
    exec 3<&-
    while kill -0 "$pid" 2> /dev/null && [ $n -lt 300 ]; do
        sleep 0.05
        n=$((n + 1))
    done
    if kill -0 "$pid" 2> /dev/null; then
        kill -KILL "$pid"
        failed "$label: the run did not end"
    fi
    wait "$pid"
    status=$?
    kill "$guard" 2> /dev/null
    wait "$guard" 2> /dev/null
    wait "$reader"
}

# Waits until the run has read file $1 of folder $2 and holds its
# conversion: its temporary file exists. False after 15 s.
wait_for_temp() {
    local n=0
    while [ $n -lt 300 ]; do
        temp=$(find "$t/$1" -name '.zade-*' | head -1)
        [ -n "$temp" ] && return 0
        sleep 0.05
        n=$((n + 1))
    done
    return 1
}

converted() { grep -qx 'f(int a)' "$1"; }

# --- An edit of the same size with its time stamp put back, made after the
# run read the file: kept, with a message. b.c waits for its turn in the
# listing behind a.c on the second thread.
for how in touch cp; do
    label="same-size edit, mtime put back ($how)"
    t=$work/edit
    make_tree "$t" b
    hold -t2 a b
    if wait_for_temp b; then
        before=$(stat -c '%s %Y' "$t/b/b.c")
        changed=$(stat -c %z "$t/b/b.c")
        printf 'int\nf(b)\nint b;\n{\n}\n' > "$work/edit.c"
        if [ "$how" = touch ]; then
            : > "$work/ref" && touch -r "$t/b/b.c" "$work/ref" && cat "$work/edit.c" > "$t/b/b.c" &&
                touch -r "$work/ref" "$t/b/b.c"
        else
            touch -r "$t/b/b.c" "$work/edit.c" && cp -p "$work/edit.c" "$t/b/b.c"
        fi
        [ "$(stat -c '%s %Y' "$t/b/b.c")" = "$before" ] || failed "$label: the edit moved size or mtime"
        [ "$(stat -c %z "$t/b/b.c")" != "$changed" ] || echo "note: $label: the change time did not move"
        release
        [ "$status" -eq 1 ] || failed "$label: status $status, not 1"
        cmp -s "$t/b/b.c" "$work/edit.c" || failed "$label: the edit was overwritten"
        grep -q 'b/b.c' "$t/err.txt" || failed "$label: no message for b/b.c"
    else
        release
        failed "$label: b/b.c was never read"
    fi
done

# --- The temporary copy of a file only its owner may read is never open to
# others, from its creation on.
label="mode 600"
t=$work/mode
make_tree "$t" b
chmod 600 "$t/b/b.c"
hold -t2 a b
if wait_for_temp b; then
    m=$(stat -c %a "$temp")
    [ "$m" = 600 ] || failed "$label: the temporary copy has mode $m"
fi
release
[ "$(stat -c %a "$t/b/b.c")" = 600 ] || failed "$label: the converted file has mode $(stat -c %a "$t/b/b.c")"
converted "$t/b/b.c" || failed "$label: b.c was not converted"

# --- A file replaced by a pipe or by a link before the run reaches it: it
# is left alone with its reason, the run goes on, and a pipe never blocks it.
printf "$old_style" > "$work/target.c"
cp "$work/target.c" "$work/target_orig.c"
for what in fifo link; do
    label="b.c replaced by a $what"
    t=$work/swap
    make_tree "$t" b c
    hold -t1 a b c
    rm "$t/b/b.c"
    if [ "$what" = fifo ]; then mkfifo "$t/b/b.c"; else ln -s "$work/target.c" "$t/b/b.c"; fi
    release
    [ "$status" -eq 1 ] || failed "$label: status $status, not 1"
    grep -q "b/b.c.*not a regular file" "$t/err.txt" || failed "$label: no reason given: $(cat "$t/err.txt")"
    if [ "$what" = fifo ]; then
        [ -p "$t/b/b.c" ] || failed "$label: the pipe is gone"
    else
        [ -L "$t/b/b.c" ] || failed "$label: the link is no link any more"
        cmp -s "$work/target.c" "$work/target_orig.c" || failed "$label: the link's target was converted"
    fi
    converted "$t/c/c.c" || failed "$label: the file after it was not converted"
done

# --- With the listing on a pipe, a file left alone (edited after it was
# read) leaves the rest of the tree to be converted. Its block, already
# written, cannot be taken back and stays.
label="listing on a pipe"
t=$work/pipe
make_tree "$t" b c
hold -t2 a b c
if wait_for_temp b; then
    printf 'int later;\n' >> "$t/b/b.c"
    release
    [ "$status" -eq 1 ] || failed "$label: status $status, not 1"
    grep -q 'b/b.c' "$t/err.txt" || failed "$label: no message for b/b.c"
    converted "$t/c/c.c" || failed "$label: the file after the one left alone was not converted"
    blocks=$(sed -n 's|^/\*\*\*  \([^ ]*\) .*|\1|p' "$t/listing.h" | tr '\n' ' ')
    [ "$blocks" = "a/a.c b/b.c c/c.c " ] || failed "$label: listing blocks for '$blocks'"
else
    release
    failed "$label: b/b.c was never read"
fi

# --- Under nohup a hang-up is ignored: the run goes on to the end.
label="SIGHUP ignored at start"
t=$work/hup
make_tree "$t" b
rm -f "$t/L.fifo" && mkfifo "$t/L.fifo"
(cd "$t" && trap '' HUP && exec "$zade" -i -t1 -oL.fifo a b > out.txt 2> err.txt) &
pid=$!
(while kill -0 "$pid" 2> /dev/null; do sleep 0.05; done; : > "$t/L.fifo") &
guard=$!
exec 3< "$t/L.fifo"
kill -HUP "$pid"
release
[ "$status" -eq 0 ] || failed "$label: status $status, not 0"
converted "$t/b/b.c" || failed "$label: the run stopped at the hang-up"

# --- A pipe named on the command line gets its reason.
mkfifo "$work/named.c"
(cd "$work" && timeout -s KILL 15 "$zade" -i named.c > /dev/null 2> err.txt)
status=$?
[ "$status" -eq 1 ] || failed "a pipe named: status $status, not 1"
grep -q "named.c.*: not a regular file" "$work/err.txt" || failed "a pipe named: no reason: $(cat "$work/err.txt")"

# --- A folder the user may not read is named, and the walk goes on: -n,
# --diff and -i see every file after it.
run_as_user=()
if [ "$(id -u)" -eq 0 ]; then
    if command -v runuser > /dev/null 2>&1 && id nobody > /dev/null 2>&1; then
        run_as_user=(runuser -u nobody --)
    else
        run_as_user=(skip)
    fi
fi
if [ "${run_as_user[*]-}" = skip ]; then
    echo "skipped: a folder that cannot be read (root without runuser)"
else
    t=$work/closed
    rm -rf "$t" && mkdir -p "$t/tree"
    for d in a b c d e; do
        mkdir -p "$t/tree/$d"
        printf "$old_style" > "$t/tree/$d/x.c"
    done
    chmod -R a+rwX "$t"
    chmod 000 "$t/tree/c"
    as() { (cd "$t" && "${run_as_user[@]+"${run_as_user[@]}"}" "$zade" "$@" > out.txt 2> err.txt); }
    as -n tree
    status=$?
    [ "$status" -eq 2 ] || failed "-n, a closed folder: status $status, not 2"
    printf 'tree/%s/x.c\n' a b d e | cmp -s - "$t/out.txt" || failed "-n, a closed folder: named $(tr '\n' ' ' < "$t/out.txt")"
    grep -q "'tree/c'" "$t/err.txt" || failed "-n, a closed folder: it is not named"
    as --diff tree
    [ "$(grep -c '^+++ ' "$t/out.txt")" -eq 4 ] || failed "--diff, a closed folder: $(grep -c '^+++ ' "$t/out.txt") files shown"
    as -i tree
    status=$?
    [ "$status" -eq 1 ] || failed "-i, a closed folder: status $status, not 1"
    for d in a b d e; do converted "$t/tree/$d/x.c" || failed "-i, a closed folder: $d/x.c not converted"; done
    grep -q "'tree/c'" "$t/err.txt" || failed "-i, a closed folder: it is not named"
    chmod 755 "$t/tree/c"
fi

exit $fail
