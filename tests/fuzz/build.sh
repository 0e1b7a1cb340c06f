#!/usr/bin/env bash
# Builds the fuzz target with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer: tests/fuzz/build.sh [build-folder]
# The folder (default: a zade-fuzz-build folder under the temporary
# directory) receives the objects and the binary fuzz_convert.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${1:-${TMPDIR:-/tmp}/zade-fuzz-build}
CXX=${CXX_FUZZ:-clang++}
mkdir -p "$out/obj"
out=$(cd "$out" && pwd)

flags=(-std=c++20 -g -O1 -fno-omit-frame-pointer
       -fsanitize=address,undefined -fno-sanitize-recover=undefined
       -I "$root/src")

sources=("$here/fuzz_convert.cpp")
while IFS= read -r -d '' f; do
    sources+=("$f")
done < <(find "$root/src" -name '*.cpp' ! -path "$root/src/main.cpp" -print0 | sort -z)

# Objects are rebuilt when their source or any header is newer.
newest_header=$(find "$root/src" -name '*.h' -printf '%T@\n' | sort -n | tail -1)
objects=()
pids=()
for src in "${sources[@]}"; do
    rel=${src#"$root/"}
    obj="$out/obj/${rel//\//_}.o"
    objects+=("$obj")
    if [ -f "$obj" ] && [ "$obj" -nt "$src" ] &&
       [ "$(stat -c %Y "$obj")" -ge "${newest_header%.*}" ]; then
        continue
    fi
    extra=(-fsanitize=fuzzer-no-link)
    "$CXX" "${flags[@]}" "${extra[@]}" -c "$src" -o "$obj" &
    pids+=($!)
done
status=0
for pid in "${pids[@]+"${pids[@]}"}"; do
    wait "$pid" || status=1
done
[ "$status" = 0 ] || { echo "fuzz build failed" >&2; exit 1; }
"$CXX" "${flags[@]}" -fsanitize=fuzzer "${objects[@]}" -o "$out/fuzz_convert"
echo "$out/fuzz_convert"
