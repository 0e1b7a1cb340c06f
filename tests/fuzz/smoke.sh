#!/usr/bin/env bash
# A short fuzzing run for CI (about a minute), after the stored crash inputs
# have been replayed once. Installs clang's fuzzer runtime when it is
# missing and the script may (root with apt-get); skips when clang or the
# runtime cannot be had; fails when the fuzzer finds anything.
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
bin=$("$here/build.sh" "$work/build" | tail -1) || { echo "fuzz smoke: build failed"; exit 1; }

# Every stored crash input must run clean.
crashes=("$root"/tests/fixtures/crashes/*)
if [ -f "${crashes[0]}" ]; then
    if ! "$bin" -rss_limit_mb=4096 -timeout=10 "${crashes[@]}" > "$work/replay.log" 2>&1; then
        echo "fuzz smoke: a stored crash input fails again:"
        tail -60 "$work/replay.log"
        exit 1
    fi
    echo "fuzz smoke: ${#crashes[@]} stored crash inputs run clean"
fi

cores=$(nproc 2>/dev/null || echo 2)
workers=$(( cores / 2 ))
[ "$workers" -lt 1 ] && workers=1
[ "$workers" -gt 4 ] && workers=4
if ZADE_FUZZ_DIR="$work" bash "$here/run.sh" "$seconds" "$workers"; then
    echo "fuzz smoke: passed"
else
    echo "fuzz smoke: FAILED"
    exit 1
fi
