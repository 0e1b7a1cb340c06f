#!/usr/bin/env bash
# The folders stack one way: scan and diff at the bottom, the list reader
# that both converters share above scan, the converters above it and the
# conditionals above scan, the conversion of one input (convert) above
# them, the driver on top. No file includes a header of a folder above its
# own, and inside a folder no header includes, however indirectly, a header
# that includes it back.
# Usage: layers.sh <zade> <tests-dir>
set -u
src=$(cd "$2/.." && pwd)/src
allowed() { # folder -> folders it may include
    case $1 in
    scan) echo "scan" ;;
    lists) echo "scan lists" ;;
    to_ansi) echo "scan lists to_ansi" ;;
    to_kr) echo "scan lists to_kr" ;;
    cond) echo "scan cond" ;;
    diff) echo "diff" ;;
    convert) echo "scan lists to_ansi to_kr cond diff convert" ;;
    driver) echo "scan lists to_ansi to_kr cond diff convert driver" ;;
    esac
}
fail=0
for d in "$src"/*/; do
    dir=$(basename "$d")
    if [ -z "$(allowed "$dir")" ]; then
        echo "FAIL: src/$dir/ has no place in the layers"
        fail=1
    fi
done
for dir in scan diff lists to_ansi to_kr cond convert driver; do
    ok=" $(allowed "$dir") "
    for f in "$src/$dir"/*; do
        for inc in $(sed -n 's|^#include "\([a-z_]*\)/.*|\1|p' "$f"); do
            case $ok in
            *" $inc "*) ;;
            *) echo "FAIL: $dir/$(basename "$f") includes from $inc/"; fail=1 ;;
            esac
        done
    done
done
# The headers each header includes from its own folder.
declare -A same
for h in "$src"/*/*.h; do
    dir=$(basename "$(dirname "$h")")
    same[$dir/$(basename "$h")]=$(sed -n "s|^#include \"\($dir/[a-z_]*\.h\)\".*|\1|p" "$h" | tr '\n' ' ')
done
for start in "${!same[@]}"; do
    read -r -a todo <<< "${same[$start]}"
    seen=" "
    while [ ${#todo[@]} -gt 0 ]; do
        cur=${todo[0]}
        todo=("${todo[@]:1}")
        if [ "$cur" = "$start" ]; then
            echo "FAIL: $start is included back by a header it includes"
            fail=1
            break
        fi
        case $seen in *" $cur "*) continue ;; esac
        seen="$seen$cur "
        read -r -a more <<< "${same[$cur]:-}"
        todo+=("${more[@]}")
    done
done
exit $fail
