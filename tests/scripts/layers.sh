#!/usr/bin/env bash
# The folders stack one way: scan and diff at the bottom, the list reader
# that both converters share above scan, the converters above it and the
# conditionals above scan, the conversion of one input (convert) above
# them, the driver on top. No file includes a header of a folder above its
# own.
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
exit $fail
