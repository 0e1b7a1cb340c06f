#!/usr/bin/env bash
# Converting trees in place (-i) and checking them (-n), with what the byte
# comparisons of the end-to-end cases cannot see: time stamps, modes, links,
# a folder that cannot be written, and a run killed half-way.
# Usage: in_place.sh <zade> <tests-dir>
set -u
# Messages in the Shift-JIS of a C locale, whatever the caller's.
export LC_ALL=C
zade=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
fixtures=$2/fixtures/realistic

work=$(mktemp -d)
chmod 755 "$work"
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
# Some checks run as nobody, who may not reach the build folder (a checkout
# in root's home, mode 700): every run takes a copy nobody can run.
mkdir "$work/bin"
cp "$zade" "$work/bin/zade"
chmod 755 "$work/bin" "$work/bin/zade"
zade=$work/bin/zade
fail=0
failed() {
    echo "FAIL: $*"
    fail=1
}
stamp() { stat -c %Y "$1"; }
mode() { stat -c %a "$1"; }

# A small tree: converted, unchanged and failing files, a header, a file
# that is no source, a link inside the tree and a link named directly.
make_tree() {
    local t=$1
    mkdir -p "$t/src/sub" "$t/other"
    printf 'int\nf(a)\nint a;\n{\n    return a;\n}\n' > "$t/src/old.c"
    printf 'int g(int b)\n{\n    return b;\n}\n' > "$t/src/new.c"
    printf 'int\nh(a)\nint a;\n' > "$t/src/sub/bad.c"
    printf 'static int\nk(a)\nchar *a;\n{\n    return 0;\n}\n' > "$t/src/sub/k.h"
    printf 'x(a) int a; {}\n' > "$t/src/notes.txt"
    ln -s old.c "$t/src/alias.c"
    printf 'long\nm(n)\nlong n;\n{\n    return n;\n}\n' > "$t/other/target.c"
    ln -s other/target.c "$t/named.c"
    chmod 640 "$t/src/old.c"
    touch -d '2001-02-03 04:05:06' "$t/src/old.c" "$t/src/new.c" "$t/src/sub/bad.c" \
        "$t/src/sub/k.h" "$t/other/target.c"
}

# --- A tree converted once, then checked.
t=$work/tree
make_tree "$t"
cp -a "$t" "$work/orig"
(cd "$t" && "$zade" -i src named.c src/old.c -oproto.h > out.txt 2> err.txt)
status=$?
[ "$status" -eq 1 ] || failed "-i with a failing file ended with status $status, not 1"
[ -s "$t/out.txt" ] && failed "-i wrote to standard output"
grep -q 'src/sub/bad.c 3 : ' "$t/err.txt" || failed "-i did not name the failing file in its message"
[ "$(grep -c . "$t/err.txt")" -eq 1 ] || failed "-i gave more than the one message"
# Every converted file holds what zade writes for it alone.
for f in src/old.c src/sub/k.h other/target.c; do
    "$zade" "$work/orig/$f" > "$work/alone.c" 2>/dev/null
    cmp -s "$work/alone.c" "$t/$f" || failed "$f differs from its conversion alone"
done
cmp -s "$work/orig/src/new.c" "$t/src/new.c" || failed "the unchanged file was changed"
cmp -s "$work/orig/src/sub/bad.c" "$t/src/sub/bad.c" || failed "the failing file was changed"
cmp -s "$work/orig/src/notes.txt" "$t/src/notes.txt" || failed "a file that is no source was changed"
[ "$(stamp "$t/src/new.c")" = "$(stamp "$work/orig/src/new.c")" ] ||
    failed "the unchanged file lost its time stamp"
[ "$(stamp "$t/src/sub/bad.c")" = "$(stamp "$work/orig/src/sub/bad.c")" ] ||
    failed "the failing file lost its time stamp"
[ "$(mode "$t/src/old.c")" = 640 ] || failed "the converted file lost its mode ($(mode "$t/src/old.c"))"
[ -L "$t/src/alias.c" ] || failed "the link inside the tree is no link any more"
[ -L "$t/named.c" ] || failed "the link named on the command line is no link any more"
# The listing holds one block a file, in the order of the files; old.c,
# named twice and reached through a link, is listed once.
names=$(iconv -f CP932 -t UTF-8 "$t/proto.h" | sed -n 's|^/\*\*\*  \([^ ]*\) .*|\1|p' | tr '\n' ' ')
[ "$names" = "named.c src/new.c src/old.c src/sub/k.h " ] ||
    failed "listing blocks: '$names'"
find "$t" -name '.zade-*' | grep -q . && failed "a temporary file was left behind"

# -n names what would still change: nothing but the failing file's message.
(cd "$t" && "$zade" -in src named.c > out.txt 2> err.txt)
status=$?
[ "$status" -eq 2 ] || failed "-n with a failing file ended with status $status, not 2"
[ -s "$t/out.txt" ] && failed "-n named files of a converted tree: $(cat "$t/out.txt")"
rm "$t/src/sub/bad.c"
(cd "$t" && "$zade" -in src named.c > out.txt 2> err.txt)
status=$?
[ "$status" -eq 0 ] || failed "-n on a converted tree ended with status $status"
# On the old tree it names the files that would change, and writes nothing.
cp -a "$work/orig" "$work/check"
(cd "$work/check" && "$zade" -n -i src named.c > out.txt 2> err.txt)
status=$?
# 2: the failing file's message.
[ "$status" -eq 2 ] || failed "-n on an old tree ended with status $status, not 2"
printf 'named.c\nsrc/old.c\nsrc/sub/k.h\n' | cmp -s - "$work/check/out.txt" ||
    failed "-n named: $(tr '\n' ' ' < "$work/check/out.txt")"
(cd "$work/check" && rm out.txt err.txt) && diff -r "$work/orig" "$work/check" > /dev/null ||
    failed "-n changed the tree"

# --- A folder that cannot be written: its file keeps its bytes, the others
# are converted, and the status is 1.
ro=$work/ro
mkdir -p "$ro/locked" "$ro/open"
printf 'int\nf(a)\nint a;\n{\n}\n' > "$ro/locked/a.c"
printf 'int f(int a)\n{\n}\n' > "$ro/locked/clean.c"
printf 'int\nf(a)\nint a;\n{\n}\n' > "$ro/open/b.c"
cp "$ro/locked/a.c" "$work/locked_a.c"
chmod 555 "$ro/locked"
chmod -R a+rwX "$ro"
chmod 555 "$ro/locked"
run_as_user=()
if [ "$(id -u)" -eq 0 ]; then
    # root writes anywhere: the check runs as an unprivileged user.
    if command -v runuser > /dev/null 2>&1 && id nobody > /dev/null 2>&1; then
        run_as_user=(runuser -u nobody --)
    else
        echo "skipped: read-only folder (root without runuser)"
        ro=""
    fi
fi
if [ -n "$ro" ]; then
    (cd "$ro" && "${run_as_user[@]+"${run_as_user[@]}"}" "$zade" -i locked open > /dev/null 2> err.txt)
    status=$?
    [ "$status" -eq 1 ] || failed "a read-only folder: status $status"
    cmp -s "$work/locked_a.c" "$ro/locked/a.c" || failed "the file in the read-only folder changed"
    grep -qx 'f(int a)' "$ro/open/b.c" || failed "the file in the writable folder was not converted"
    grep -q "locked/a.c" "$ro/err.txt" || failed "no message for the file that could not be replaced"
    grep -q "clean.c" "$ro/err.txt" && failed "a message for an unchanged file in a read-only folder"
    find "$ro" -name '.zade-*' | grep -q . && failed "a temporary file was left in the read-only test"
    # Checking needs no write permission.
    (cd "$ro" && "${run_as_user[@]+"${run_as_user[@]}"}" "$zade" -in locked > out.txt 2> err.txt)
    status=$?
    [ "$status" -eq 1 ] && [ "$(cat "$ro/out.txt")" = locked/a.c ] && [ ! -s "$ro/err.txt" ] ||
        failed "-n in a read-only folder: status $status, named '$(cat "$ro/out.txt")'"
fi
chmod 755 "$work/ro/locked"

# --- Threads: one thread and eight give the same files, messages, names
# and listing, and every file holds what zade writes for it alone.
many=$work/many
mkdir -p "$many/a/b" "$many/c"
i=0
for f in "$fixtures"/*.c; do
    for k in 1 2 3 4 5 6; do
        i=$((i + 1))
        dir=$many/a
        [ $((i % 3)) -eq 0 ] && dir=$many/a/b
        [ $((i % 3)) -eq 1 ] && dir=$many/c
        cp "$f" "$dir/f$i.c"
        # Every fifth file fails half-way through a header.
        [ $((i % 5)) -eq 0 ] && printf 'int\nbroken(a)\nint a;\n' >> "$dir/f$i.c"
    done
done
cp -a "$many" "$work/many_orig"
for threads in 1 8; do
    rm -rf "$many" && cp -a "$work/many_orig" "$many"
    (cd "$work" && "$zade" -i -t$threads many -oL$threads.h > "out$threads.txt" 2> "err$threads.txt")
    echo $? > "$work/status$threads.txt"
    cp -a "$many" "$work/many_t$threads"
    (cd "$work" && rm -rf many && cp -a many_orig many && "$zade" -in -t$threads many > "check$threads.txt" 2>&1)
    echo $? >> "$work/status$threads.txt"
done
for f in status out err check; do
    cmp -s "$work/${f}1.txt" "$work/${f}8.txt" || failed "-t1 and -t8 differ in $f"
done
cmp -s "$work/L1.h" "$work/L8.h" || failed "-t1 and -t8 wrote different listings"
diff -r "$work/many_t1" "$work/many_t8" > /dev/null || failed "-t1 and -t8 converted differently"
[ "$(grep -c . "$work/err8.txt")" -ge 5 ] || failed "-t8: the failing files gave no messages"
rm -rf "$many" && cp -a "$work/many_orig" "$many"
for f in $(cd "$work" && find many -name '*.c'); do
    g=many_t8/${f#many/}
    if (cd "$work" && "$zade" "$f" > alone.c 2> /dev/null); then
        cmp -s "$work/alone.c" "$work/$g" || failed "-t8: $f differs from its conversion alone"
    else
        cmp -s "$work/$f" "$work/$g" || failed "-t8: the failing $f was changed"
    fi
done

# --- A run killed half-way: every file is either as it was or fully
# converted, and no temporary file is left.
big=$work/big
mkdir -p "$big"
unit=$(cat "$fixtures"/kr_*.c)
for i in $(seq 1 40); do
    for j in $(seq 1 30); do printf '%s\n' "$unit"; done > "$big/f$i.c"
done
cp -a "$big" "$work/big_orig"
mkdir -p "$work/big_want"
for f in "$big"/*.c; do "$zade" "$f" > "$work/big_want/$(basename "$f")" 2> /dev/null; done
killed=0
# A shell without job control starts a background command with SIGINT and
# SIGQUIT ignored, and -i keeps a signal ignored at start ignored: the runs
# put them back to their defaults.
defaults=()
env --default-signal=INT true 2> /dev/null && defaults=(env --default-signal=INT,QUIT)
for run in TERM:0.05:1 HUP:0.15:1 TERM:0.3:1 TERM:0.05:0 INT:0.1:0 INT:0.2:2; do
    sig=${run%%:*}
    delay=${run#*:}
    threads=${delay#*:}
    delay=${delay%%:*}
    rm -rf "$big" && cp -a "$work/big_orig" "$big"
    rm -f "$work/L.h"
    "${defaults[@]+"${defaults[@]}"}" "$zade" -i -t$threads -o"$work/L.h" "$big" 2> "$work/kill_err.txt" &
    pid=$!
    sleep "$delay"
    kill -"$sig" "$pid" 2> /dev/null && killed=1
    wait "$pid" 2> /dev/null
    label="SIG$sig after ${delay}s (-t$threads)"
    converted=" "
    for f in "$big"/*.c; do
        b=$(basename "$f")
        if cmp -s "$f" "$work/big_want/$b"; then
            converted="$converted$b "
        else
            cmp -s "$f" "$work/big_orig/$b" ||
                failed "$label: $b is neither the original nor its conversion"
        fi
    done
    find "$big" -name '.zade-*' | grep -q . && failed "$label: a temporary file was left"
    # Quietly: at most the one line that says so, none for the files never
    # reached.
    [ "$(wc -l < "$work/kill_err.txt")" -le 1 ] ||
        failed "$label: $(wc -l < "$work/kill_err.txt") lines of messages"
    # The listing holds a block for every converted file and no other.
    listed=" "
    if [ -f "$work/L.h" ]; then
        for p in $(sed -n 's|^/\*\*\*  \([^ ]*\) .*|\1|p' "$work/L.h"); do
            listed="$listed$(basename "$p") "
        done
    fi
    [ "$listed" = "$converted" ] ||
        failed "$label: listing blocks for '$listed', converted '$converted'"
done
[ "$killed" -eq 1 ] || echo "note: every run ended before it could be killed"

# --- A reader that goes away (SIGPIPE): the run stops, every file is
# whole, and no temporary file is left.
pipe=$work/pipe
mkdir -p "$pipe"
for i in $(seq 1 300); do
    printf 'int\nh(a)\nint a;\n' > "$pipe/bad$i.c"
    printf 'int\nf(a)\nint a;\n{\n}\n' > "$pipe/ok$i.c"
done
printf 'int\nf(int a)\n{\n}\n' > "$work/ok_want.c"
"$zade" -i -t4 "$pipe" 2>&1 | head -1 > /dev/null
find "$pipe" -name '.zade-*' | grep -q . && failed "SIGPIPE: a temporary file was left"
for f in "$pipe"/ok*.c; do
    cmp -s "$f" "$work/ok_want.c" || grep -qx 'f(a)' "$f" ||
        failed "SIGPIPE: $(basename "$f") is neither the original nor its conversion"
done

# --- A file changed by another process while the run holds its
# conversion: while it waits for its turn in the listing behind a large
# file, it is appended to, or replaced with mv. The other write is kept,
# with a message, unless the run read the file after it.
race=$work/race
for how in append mv; do
    rm -rf "$race" && mkdir -p "$race"
    # About a second of work, ahead of b.c in the listing's order.
    yes "$(printf 'int\nf(a, b)\nint a;\nchar *b;\n{\n}')" | head -c 30000000 > "$race/a.c"
    printf 'int\nf(a)\nint a;\n{\n}\n' > "$race/b.c"
    cp "$race/b.c" "$work/b_orig.c"
    "$zade" -i -t2 -o"$work/race.h" "$race" 2> "$work/race_err.txt" &
    pid=$!
    sleep 0.2
    if ! kill -0 "$pid" 2> /dev/null; then
        wait "$pid"
        echo "note: the run ended before b.c could be changed ($how)"
        continue
    fi
    if [ "$how" = append ]; then
        printf 'int later;\n' >> "$race/b.c"
    else
        { cat "$work/b_orig.c"; printf 'int later;\n'; } > "$race/b.new" && mv "$race/b.new" "$race/b.c"
    fi
    wait "$pid"
    { cat "$work/b_orig.c"; printf 'int later;\n'; } > "$work/b_changed.c"
    "$zade" "$work/b_changed.c" > "$work/b_changed_conv.c" 2> /dev/null
    if cmp -s "$race/b.c" "$work/b_changed.c"; then
        grep -q 'b.c' "$work/race_err.txt" || failed "$how while converting: no message for b.c"
    else
        cmp -s "$race/b.c" "$work/b_changed_conv.c" ||
            failed "$how while converting: the other write to b.c was lost"
    fi
    find "$race" -name '.zade-*' | grep -q . && failed "$how while converting: a temporary file was left"
done

# --- A file the user may not write is left alone, with a message, though
# its folder may be written.
lock=$work/lock
mkdir -p "$lock"
printf 'int\nf(a)\nint a;\n{\n}\n' > "$lock/ro.c"
printf 'int\nf(a)\nint a;\n{\n}\n' > "$lock/rw.c"
chmod 444 "$lock/ro.c"
chmod 666 "$lock/rw.c"
chmod 777 "$lock"
cp "$lock/ro.c" "$work/ro_orig.c"
if [ "$(id -u)" -ne 0 ] || [ ${#run_as_user[@]} -gt 0 ]; then
    (cd "$lock" && "${run_as_user[@]+"${run_as_user[@]}"}" "$zade" -i . > /dev/null 2> err.txt)
    status=$?
    [ "$status" -eq 1 ] || failed "a read-only file: status $status"
    cmp -s "$lock/ro.c" "$work/ro_orig.c" || failed "the read-only file was replaced"
    grep -qx 'f(int a)' "$lock/rw.c" || failed "the writable file beside it was not converted"
    grep -q "ro.c" "$lock/err.txt" || failed "no message for the read-only file"
fi

# --- A folder made read-only while its file converts: the file stays, and
# its temporary file is removed all the same.
if [ "$(id -u)" -ne 0 ] || [ ${#run_as_user[@]} -gt 0 ]; then
    shut=$work/shut
    mkdir -p "$shut/dir"
    yes "$(printf 'int\nf(a, b)\nint a;\nchar *b;\n{\n}')" | head -c 30000000 > "$shut/dir/a.c"
    cp "$shut/dir/a.c" "$work/shut_orig.c"
    chmod 777 "$shut" "$shut/dir"
    chmod 666 "$shut/dir/a.c"
    [ "$(id -u)" -eq 0 ] && chown -R nobody "$shut"
    (cd "$shut" && "${run_as_user[@]+"${run_as_user[@]}"}" "$zade" -i dir > /dev/null 2> err.txt) &
    pid=$!
    sleep 0.2
    chmod 555 "$shut/dir"
    wait "$pid"
    status=$?
    chmod 777 "$shut/dir"
    if cmp -s "$shut/dir/a.c" "$work/shut_orig.c"; then
        [ "$status" -eq 1 ] || failed "a folder made read-only: status $status"
        grep -q "dir/a.c" "$shut/err.txt" || failed "a folder made read-only: no message"
    else
        echo "note: the run ended before the folder was made read-only"
    fi
    find "$shut" -name '.zade-*' | grep -q . && failed "a folder made read-only kept a temporary file"
fi

# --- The progress line: on a terminal, after a second, erased at the end;
# never when standard error is a file.
if command -v script > /dev/null 2>&1; then
    prog=$work/prog
    mkdir -p "$prog"
    for i in $(seq 1 40); do
        for j in $(seq 1 240); do printf '%s\n' "$unit"; done > "$prog/f$i.c"
    done
    cp -a "$prog" "$work/prog_orig"
    script -qec "$(printf '%q' "$zade") -i -t1 $(printf '%q' "$prog")" "$work/typescript" > /dev/null
    if grep -q 'files, ' "$work/typescript"; then
        tr -d '\n' < "$work/typescript" | grep -q $'MiB\e\\[K\r\e\\[K' ||
            failed "the progress line is not erased at the end"
    else
        echo "note: the run ended within a second; no progress line expected"
    fi
    # The run ends with one line that counts the files: 40 converted, none
    # unchanged, none left alone.
    counts=$(printf '40 \x8c\xc2.*0 \x8c\xc2.*0 \x8c\xc2')
    LC_ALL=C grep -aq "$counts" "$work/typescript" || failed "no summary line on the terminal"
    # In an English locale the same counts, in the same order, in English.
    mkdir -p "$work/prog_en" && printf '%s\n' "$unit" > "$work/prog_en/a.c" && : > "$work/prog_en/b.c"
    script -qec "LC_ALL=en_US.UTF-8 $(printf '%q' "$zade") -i $(printf '%q' "$work/prog_en")" "$work/typescript_en" > /dev/null
    grep -aq 'files: 1 converted, 1 unchanged, 0 left with a message' "$work/typescript_en" ||
        failed "no English summary line in an English locale"
    rm -rf "$prog" && cp -a "$work/prog_orig" "$prog"
    "$zade" -i "$prog" 2> "$work/prog_err.txt"
    [ -s "$work/prog_err.txt" ] && failed "a progress line or the summary went to a file"
else
    echo "skipped: progress line (no script command)"
fi

exit $fail
