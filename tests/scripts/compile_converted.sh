#!/usr/bin/env bash
# Converts the realistic fixtures in the default direction and lets the
# compiler judge the result:
#  - every old-style definition of a K&R file has become a prototyped one
#    (-Werror=old-style-definition), and its prototypes pass unchanged;
#    laid out with -l it compiles to the same code;
#  - the prototype listing (-e) follows the converted text, and each of its
#    lines is a valid declaration that agrees with the definitions;
#  - an already prototyped modern file compiles to the same object code
#    after the conversion as before it;
#  - modern prototyped files converted to old style with -a compile as C89.
# Usage: compile_converted.sh <zade> <tests-dir>
set -u
zade=$1
fixtures=$2/fixtures/realistic

# shellcheck source=lib/common.bash
source "$(dirname "$0")/lib/common.bash"

# check_listing <name> <plain> <listed> <base> <flags...>: the -e output
# <listed> must be the plain output <plain> followed by the listing. The
# listing is compiled after <base>; when that fails, each declaration alone
# shows which one is wrong.
check_listing() {
    local name=$1 plain=$2 listed=$3 base=$4
    shift 4
    local dir lines
    dir=$(dirname "$listed")/listing
    mkdir -p "$dir"
    lines=$(wc -l < "$plain")
    if ! cmp -s <(head -n "$lines" "$listed") "$plain"; then
        failed "$name: the text before the listing differs from the plain output"
        return
    fi
    tail -n +"$((lines + 1))" "$listed" > "$dir/listing.h"
    if ! grep -q ';$' "$dir/listing.h"; then
        failed "$name: no prototype listed"
        return
    fi
    cat "$base" "$dir/listing.h" > "$dir/$name"
    try_compile "$dir" "$name" "$@" && return
    cp "$dir/$name.log" "$dir/whole.log"
    local found=0
    while IFS= read -r decl; do
        { cat "$base"; printf '%s\n' "$decl"; } > "$dir/$name"
        if ! try_compile "$dir" "$name" "$@"; then
            failed "$name: listed prototype rejected: $decl"
            grep -A1 'error:' "$dir/$name.log" | head -6
            found=1
        fi
    done < <(grep ';$' "$dir/listing.h")
    if [ "$found" -eq 0 ]; then
        failed "$name: listing rejected:"
        grep -A3 'error:' "$dir/whole.log" | head -20
    fi
}

# Old-style files. The sort program keeps the implicit int of its main, which
# C99 no longer allows, so it is compiled as C89 with GNU extensions. The
# compat files declare promoted parameter types in their prototypes, so they
# agree with their definitions only when zade promotes them.
for src in "$fixtures"/kr_*.c "$fixtures"/params_*.c "$fixtures"/compat_*.c; do
    name=$(basename "$src")
    std="c99"
    opts=()
    case $name in
        kr_sort.c) std=gnu89 ;;
        compat_*.c) opts=(-w -wboolean,xchar) ;;
    esac
    flags=(-std="$std" -Wall -Werror=old-style-definition)
    dir=$work/${name%.c}
    mkdir -p "$dir/plain"

    run_zade "$dir/plain.err" "${opts[@]+"${opts[@]}"}" "$src" "$dir/plain/$name" || continue
    # Function declarations on one line are no headers: they pass unchanged.
    while IFS= read -r proto; do
        if ! grep -qxF -- "$proto" "$dir/plain/$name"; then
            failed "$name: prototype changed: $proto"
        fi
    done < <(grep -E '^(extern|static) [^=]*\);$' "$src")
    compile "$dir/plain" "$name" "${flags[@]}" || continue

    # -l lays the definitions out otherwise, and the compiler sees the same.
    mkdir -p "$dir/layout"
    if run_zade "$dir/layout.err" "${opts[@]+"${opts[@]}"}" -l -s "$src" "$dir/layout/$name" &&
        compile "$dir/layout" "$name" "${flags[@]}"; then
        cmp -s <(objdump -d -r "$dir/plain/${name%.c}.o" | tail -n +3) \
            <(objdump -d -r "$dir/layout/${name%.c}.o" | tail -n +3) ||
            failed "$name: with -l it compiles to other code"
    fi

    if run_zade "$dir/listed.err" "${opts[@]+"${opts[@]}"}" -e "$src" "$dir/listed.c"; then
        check_listing "$name" "$dir/plain/$name" "$dir/listed.c" \
            "$dir/plain/$name" "${flags[@]}"
    fi
done

# Modern prototyped files in the old-style direction: every set of options
# gives a file that a C89 compiler takes, and that the converter has really
# turned into old style.
for src in "$fixtures"/modern_*.c; do
    name=$(basename "$src")
    for opts in "-a -v -c" "-a -x" "-a"; do
        dir=$work/${name%.c}/${opts// /}
        mkdir -p "$dir"
        # shellcheck disable=SC2086
        run_zade "$dir/kr.err" $opts "$src" "$dir/$name" || continue
        if compile "$dir" "$name" -std=gnu89 -Wall; then
            if ! grep -q '^[a-z_]*(p,arg)$' "$dir/$name"; then
                failed "$name ($opts): no definition was turned into old style"
            fi
        else
            diff -u "$src" "$dir/$name" | head -40
        fi
    done
done

# Already prototyped modern code: nothing the compiler sees may change.
for src in "$fixtures"/ansi_*.c; do
    name=$(basename "$src")
    flags=(-std=gnu99 -Wall)
    dir=$work/${name%.c}
    mkdir -p "$dir/orig" "$dir/conv"
    cp "$src" "$dir/orig/$name"
    compile "$dir/orig" "$name" "${flags[@]}" || continue

    run_zade "$dir/conv.err" "$src" "$dir/conv/$name" || continue
    if compile "$dir/conv" "$name" "${flags[@]}"; then
        if ! cmp -s <(code_of "$dir/orig/${name%.c}.o") \
            <(code_of "$dir/conv/${name%.c}.o"); then
            failed "$name: converted file compiles to other code"
            diff -u "$src" "$dir/conv/$name" | head -40
        fi
    else
        diff -u "$src" "$dir/conv/$name" | head -40
    fi

    # The listing is tried after the original text, so that a fault of the
    # conversion does not hide one of the listing.
    if run_zade "$dir/listed.err" -e "$src" "$dir/listed.c"; then
        check_listing "$name" "$dir/conv/$name" "$dir/listed.c" "$src" "${flags[@]}"
    fi
done

exit $fail
