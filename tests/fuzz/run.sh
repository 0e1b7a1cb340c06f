#!/usr/bin/env bash
# Fuzzes one target for a given time:
#   tests/fuzz/run.sh <seconds> [workers] [fuzz_convert|fuzz_in_place]
# Environment:
#   ZADE_FUZZ_DIR  work folder (default: zade-fuzz under the temporary
#                  directory): build/, and per target (with the suffix
#                  "-in-place" for fuzz_in_place) seeds/, corpus/ (kept
#                  between runs, so a later run resumes from what an earlier
#                  one found), artifacts/ (crash-*, leak-*, timeout-*, oom-*),
#                  logs/; tmp/ holds the trees of fuzz_in_place.
#   ZADE_FUZZ_MAX_LEN  longest input (default 20000 for fuzz_convert, whose
#                  comment buffer's limit needs more than 65536 bytes, and
#                  12000 for fuzz_in_place, which converts its files often)
#   ZADE_FUZZ_KEEP_GOING=1  with several workers, go on after a finding
#                  (each is still saved under artifacts/) until the time is up.
# Exits non-zero when the fuzzer reports a finding.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
seconds=${1:?usage: run.sh <seconds> [workers] [fuzz_convert|fuzz_in_place]}
workers=${2:-1}
target=${3:-fuzz_convert}
case $target in
fuzz_convert) sfx= max_len=20000 ;;
fuzz_in_place) sfx=-in-place max_len=12000 ;;
*) echo "run.sh: no fuzz target $target" >&2; exit 2 ;;
esac
work=${ZADE_FUZZ_DIR:-${TMPDIR:-/tmp}/zade-fuzz}
seeds=seeds$sfx corpus=corpus$sfx artifacts=artifacts$sfx logs=logs$sfx
mkdir -p "$work"/{"$seeds","$corpus","$artifacts","$logs",tmp}
work=$(cd "$work" && pwd)

bin=$("$here/build.sh" "$work/build" | grep "/$target\$")
rm -rf "${work:?}/$seeds" && mkdir -p "$work/$seeds"
"$here/gather_corpus.sh" "$work/$seeds" "$target"
rm -f "$work/$logs"/fuzz-*.log

fuzz_flags=(-max_len="${ZADE_FUZZ_MAX_LEN:-$max_len}" -timeout=10 -rss_limit_mb=4096
            -max_total_time="$seconds" -print_final_stats=1
            -artifact_prefix="$work/$artifacts/" -dict="$here/zade.dict")
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The trees of fuzz_in_place, and what a worker that fails leaves of one.
export TMPDIR="$work/tmp"

before=$(find "$work/$artifacts" -type f | wc -l)
status=0
# libFuzzer writes its job logs into the current folder.
cd "$work/$logs"
if [ "$workers" -gt 1 ]; then
    if [ "${ZADE_FUZZ_KEEP_GOING:-0}" = 1 ]; then
        fuzz_flags+=(-ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
    fi
    "$bin" "${fuzz_flags[@]}" -fork="$workers" \
        "$work/$corpus" "$work/$seeds" > "$work/$logs/fuzz-main.log" 2>&1 || status=$?
else
    "$bin" "${fuzz_flags[@]}" "$work/$corpus" "$work/$seeds" \
        > "$work/$logs/fuzz-0.log" 2>&1 || status=$?
fi
after=$(find "$work/$artifacts" -type f | wc -l)
for log in "$work/$logs"/fuzz-*.log; do
    [ -f "$log" ] || continue
    grep -h -E '^(stat::|Done|==[0-9]+==ERROR|SUMMARY)' "$log" | tail -12 || true
done
if [ "$status" != 0 ] || [ "$after" -gt "$before" ]; then
    echo "fuzzing $target found a problem (status $status); artifacts:" >&2
    find "$work/$artifacts" -type f -newer "$work/$seeds" -print >&2
    # Replaying the first new finding shows its report.
    first=$(find "$work/$artifacts" -type f -newer "$work/$seeds" -print -quit)
    if [ -n "$first" ]; then
        echo "--- replay of $first:" >&2
        "$bin" -timeout=10 -rss_limit_mb=4096 "$first" 2>&1 | grep -a -v '^INFO:' | head -60 >&2 || true
    else
        tail -40 "$work/$logs"/fuzz-*.log >&2
    fi
    exit 1
fi
echo "$target: no findings in $seconds s"
