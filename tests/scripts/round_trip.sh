#!/usr/bin/env bash
# Round trips over the realistic old-style fixtures (the PARAMS-style one
# included):
#  - converted to prototypes and back with -a -v -c, a file compiles to the
#    same machine code as the original;
#  - the prototyped version converted with -a -v -c still compiles against
#    the prototype listing that zade -o makes of the original.
# The fixtures have no char, short or float parameters, whose types change
# meaning between the two styles. They call no function without parameters
# directly either: -v keeps the (void) of such a definition, and a call
# through a prototype is compiled differently from one through an old-style
# definition.
# Usage: round_trip.sh <zade> <tests-dir>
set -u
zade=$1
fixtures=$2/fixtures/realistic

for tool in gcc objdump; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "skipped: $tool not found"
        exit 0
    fi
done

shopt -s nullglob
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

failed() {
    echo "FAIL: $*"
    fail=1
}

# run_zade <log> <zade arguments...>: the conversion must end normally and
# say nothing.
run_zade() {
    local log=$1 status
    shift
    "$zade" "$@" 2> "$log"
    status=$?
    if [ "$status" -ne 0 ]; then
        failed "zade $* ended with status $status"
        iconv -f CP932 -t UTF-8 "$log" 2> /dev/null || cat "$log"
        return 1
    fi
    if [ -s "$log" ]; then
        failed "zade $* wrote messages"
        iconv -f CP932 -t UTF-8 "$log" 2> /dev/null || cat "$log"
        return 1
    fi
}

# compile <dir> <file>: compiles dir/file into dir/<name>.o from inside dir,
# so that two copies of a file compile to comparable objects.
compile() {
    local dir=$1 file=$2
    if ! (cd "$dir" && LC_ALL=C gcc -std=gnu89 -c "$file" -o "${file%.c}.o" 2> "$file.log"); then
        failed "gcc -std=gnu89 rejects $(basename "$dir")/$file:"
        grep -A3 'error:' "$dir/$file.log" | head -40
        return 1
    fi
}

# code_of <object>: machine code, relocations and section contents.
code_of() {
    objdump -d -r -s "$1" | tail -n +3
}

for src in "$fixtures"/kr_*.c "$fixtures"/params_*.c; do
    name=$(basename "$src")
    dir=$work/${name%.c}
    mkdir -p "$dir/orig" "$dir/back"
    cp "$src" "$dir/orig/$name"
    compile "$dir/orig" "$name" || continue

    run_zade "$dir/ansi.err" "$src" "$dir/ansi.c" || continue
    run_zade "$dir/back.err" -a -v -c "$dir/ansi.c" "$dir/back/$name" || continue
    if compile "$dir/back" "$name"; then
        if ! cmp -s <(code_of "$dir/orig/${name%.c}.o") \
            <(code_of "$dir/back/${name%.c}.o"); then
            failed "$name: round trip compiles to other code"
            diff -u "$src" "$dir/back/$name" | head -60
        fi
    else
        diff -u "$src" "$dir/back/$name" | head -60
    fi

    # The listing goes where a header would be included: after the file's
    # type definitions (its last line "};", else its last #include), before
    # any function. A definition that disagrees with it is an error. gcc
    # checks a static old-style definition only against a prototype that
    # comes after it, so the listing is also tried at the end of the file.
    run_zade "$dir/list.err" -o"$dir/proto.h" "$src" "$dir/unused.c" || continue
    if [ ! -s "$dir/proto.h" ]; then
        failed "$name: no prototype listing written"
        continue
    fi
    at=0
    if grep -qx '};' "$dir/back/$name"; then
        at=$(grep -nx '};' "$dir/back/$name" | tail -1 | cut -d: -f1)
    elif grep -q '^#include' "$dir/back/$name"; then
        at=$(grep -n '^#include' "$dir/back/$name" | tail -1 | cut -d: -f1)
    fi
    mkdir -p "$dir/top" "$dir/end"
    cp "$dir/proto.h" "$dir/top/proto.h"
    cp "$dir/proto.h" "$dir/end/proto.h"
    {
        head -n "$at" "$dir/back/$name"
        echo '#include "proto.h"'
        tail -n +"$((at + 1))" "$dir/back/$name"
    } > "$dir/top/$name"
    {
        cat "$dir/back/$name"
        echo '#include "proto.h"'
    } > "$dir/end/$name"
    compile "$dir/top" "$name"
    compile "$dir/end" "$name"
done

exit $fail
