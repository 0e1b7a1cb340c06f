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

# shellcheck source=lib/common.bash
source "$(dirname "$0")/lib/common.bash"

for src in "$fixtures"/kr_*.c "$fixtures"/params_*.c; do
    name=$(basename "$src")
    dir=$work/${name%.c}
    mkdir -p "$dir/orig" "$dir/back"
    cp "$src" "$dir/orig/$name"
    compile "$dir/orig" "$name" -std=gnu89 || continue

    run_zade "$dir/ansi.err" "$src" "$dir/ansi.c" || continue
    run_zade "$dir/back.err" -a -v -c "$dir/ansi.c" "$dir/back/$name" || continue
    if compile "$dir/back" "$name" -std=gnu89; then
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
    compile "$dir/top" "$name" -std=gnu89
    compile "$dir/end" "$name" -std=gnu89
done

exit $fail
