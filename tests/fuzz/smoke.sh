#!/usr/bin/env bash
# A short fuzzing run for CI (about a minute of fuzzing, shared by the two
# targets), after the stored crash inputs have been replayed once. Installs
# clang's fuzzer runtime when it is missing and the script may (root with
# apt-get); skips when clang or the runtime cannot be had; fails when the
# fuzzer finds anything.
#   tests/fuzz/smoke.sh [seconds]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
seconds=${1:-${ZADE_FUZZ_SECONDS:-60}}

runtime_ok() {
    command -v clang++ >/dev/null 2>&1 || return 1
    local t
    t=$(mktemp -d)
    printf '%s\n' '#include <cstdint>' '#include <cstddef>' \
        'extern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }' > "$t/probe.cpp"
    clang++ -fsanitize=fuzzer,address,undefined "$t/probe.cpp" -o "$t/probe" >/dev/null 2>&1
    local ok=$?
    rm -rf "$t"
    return $ok
}

if ! runtime_ok; then
    if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
        echo "fuzz smoke: installing clang's fuzzer runtime"
        export DEBIAN_FRONTEND=noninteractive
        pkgs=(libclang-rt-14-dev)
        command -v clang++ >/dev/null 2>&1 || pkgs+=(clang-14 clang)
        { apt-get update -qq && apt-get install -y -qq "${pkgs[@]}"; } >/dev/null 2>&1 ||
            echo "fuzz smoke: apt-get install ${pkgs[*]} failed"
    fi
fi
if ! runtime_ok; then
    echo "fuzz smoke: skipped (clang++ with -fsanitize=fuzzer is not available)"
    exit 0
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/zade-fuzz-smoke.XXXXXX")
trap 'rm -rf "$work"' EXIT
bins=$("$here/build.sh" "$work/build") || { echo "fuzz smoke: build failed"; exit 1; }
export TMPDIR="$work/tmp"
mkdir -p "$TMPDIR"

# Every stored crash input must run clean: those named in-place-* are
# inputs of fuzz_in_place, the others of fuzz_convert.
for target in fuzz_convert fuzz_in_place; do
    bin=$(grep "/$target\$" <<<"$bins")
    crashes=()
    for f in "$root"/tests/fixtures/crashes/*; do
        [ -f "$f" ] || continue
        case $(basename "$f") in
        in-place-*) [ "$target" = fuzz_in_place ] && crashes+=("$f") ;;
        *) [ "$target" = fuzz_convert ] && crashes+=("$f") ;;
        esac
    done
    [ "${#crashes[@]}" -gt 0 ] || continue
    if ! "$bin" -rss_limit_mb=4096 -timeout=10 "${crashes[@]}" > "$work/replay.log" 2>&1; then
        echo "fuzz smoke: a stored crash input of $target fails again:"
        tail -60 "$work/replay.log"
        exit 1
    fi
    echo "fuzz smoke: ${#crashes[@]} stored crash inputs of $target run clean"
done

cores=$(nproc 2>/dev/null || echo 2)
workers=$(( cores / 2 ))
[ "$workers" -lt 1 ] && workers=1
[ "$workers" -gt 4 ] && workers=4
# Half the time each; an odd second goes to the converter.
first=$(( (seconds + 1) / 2 ))
second=$(( seconds - first ))
[ "$second" -lt 1 ] && second=1
failed=0
ZADE_FUZZ_DIR="$work" bash "$here/run.sh" "$first" "$workers" fuzz_convert || failed=1
ZADE_FUZZ_DIR="$work" bash "$here/run.sh" "$second" "$workers" fuzz_in_place || failed=1
if [ "$failed" = 0 ]; then
    echo "fuzz smoke: passed"
else
    echo "fuzz smoke: FAILED"
    exit 1
fi
