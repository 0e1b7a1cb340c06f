#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer: tests/fuzz/build.sh [build-folder]
# The folder (default: a zade-fuzz-build folder under the temporary
# directory) receives the objects and the binaries fuzz_convert and
# fuzz_in_place, whose paths are printed one a line, in that order.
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

targets=(fuzz_convert fuzz_in_place)
sources=()
for t in "${targets[@]}"; do sources+=("$here/$t.cpp"); done
product=()
while IFS= read -r -d '' f; do
    product+=("$f")
done < <(find "$root/src" -name '*.cpp' ! -path "$root/src/main.cpp" -print0 | sort -z)
sources+=("${product[@]}")

obj_of() {
    local rel=${1#"$root/"}
    echo "$out/obj/${rel//\//_}.o"
}

# Objects are rebuilt when their source or any header is newer. At most
# ZADE_FUZZ_JOBS compilers run at once (default: one per core).
jobs=${ZADE_FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}
# The targets include the shared checks of tests/support too.
newest_header=$(find "$root/src" "$root/tests/support" -name '*.h' -printf '%T@\n' | sort -n | tail -1)
pids=()
status=0
for src in "${sources[@]}"; do
    obj=$(obj_of "$src")
    if [ -f "$obj" ] && [ "$obj" -nt "$src" ] &&
       [ "$(stat -c %Y "$obj")" -ge "${newest_header%.*}" ]; then
        continue
    fi
    if [ "${#pids[@]}" -ge "$jobs" ]; then
        wait "${pids[0]}" || status=1
        pids=("${pids[@]:1}")
    fi
    "$CXX" "${flags[@]}" -fsanitize=fuzzer-no-link -c "$src" -o "$obj" &
    pids+=($!)
done
for pid in "${pids[@]+"${pids[@]}"}"; do
    wait "$pid" || status=1
done
[ "$status" = 0 ] || { echo "fuzz build failed" >&2; exit 1; }

objects=()
for src in "${product[@]}"; do objects+=("$(obj_of "$src")"); done
for t in "${targets[@]}"; do
    "$CXX" "${flags[@]}" -fsanitize=fuzzer "$(obj_of "$here/$t.cpp")" "${objects[@]}" -o "$out/$t"
done
for t in "${targets[@]}"; do echo "$out/$t"; done
