#!/usr/bin/env bash
# Fuzzes the converter for a given time:
#   tests/fuzz/run.sh <seconds> [workers]
# Environment:
#   ZADE_FUZZ_DIR  work folder (default: zade-fuzz under the temporary
#                  directory): build/, seeds/, corpus/ (kept between runs, so
#                  a later run resumes from what an earlier one found),
#                  artifacts/ (crash-*, leak-*, timeout-*, oom-*), logs/.
#   ZADE_FUZZ_MAX_LEN  longest input (default 20000; the comment buffer's
#                  limit needs inputs of more than 65536 bytes)
#   ZADE_FUZZ_KEEP_GOING=1  with several workers, go on after a finding
#                  (each is still saved under artifacts/) until the time is up.
# Exits non-zero when the fuzzer reports a finding.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
seconds=${1:?usage: run.sh <seconds> [workers]}
workers=${2:-1}
work=${ZADE_FUZZ_DIR:-${TMPDIR:-/tmp}/zade-fuzz}
mkdir -p "$work"/{seeds,corpus,artifacts,logs}
work=$(cd "$work" && pwd)

bin=$("$here/build.sh" "$work/build" | tail -1)
rm -rf "$work/seeds" && mkdir -p "$work/seeds"
"$here/gather_corpus.sh" "$work/seeds"

fuzz_flags=(-max_len="${ZADE_FUZZ_MAX_LEN:-20000}" -timeout=10 -rss_limit_mb=4096
            -max_total_time="$seconds" -print_final_stats=1
            -artifact_prefix="$work/artifacts/" -dict="$here/zade.dict")
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

before=$(find "$work/artifacts" -type f | wc -l)
status=0
# libFuzzer writes its job logs into the current folder.
cd "$work/logs"
if [ "$workers" -gt 1 ]; then
    if [ "${ZADE_FUZZ_KEEP_GOING:-0}" = 1 ]; then
        fuzz_flags+=(-ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1)
    fi
    "$bin" "${fuzz_flags[@]}" -fork="$workers" \
        "$work/corpus" "$work/seeds" > "$work/logs/fuzz-main.log" 2>&1 || status=$?
else
    "$bin" "${fuzz_flags[@]}" "$work/corpus" "$work/seeds" \
        > "$work/logs/fuzz-0.log" 2>&1 || status=$?
fi
after=$(find "$work/artifacts" -type f | wc -l)
for log in "$work"/logs/fuzz-*.log; do
    [ -f "$log" ] || continue
    grep -h -E '^(stat::|Done|==[0-9]+==ERROR|SUMMARY)' "$log" | tail -12 || true
done
if [ "$status" != 0 ] || [ "$after" -gt "$before" ]; then
    echo "fuzzing found a problem (status $status); artifacts:" >&2
    find "$work/artifacts" -type f -newer "$work/seeds" -print >&2
    # Replaying the first new finding shows its report.
    first=$(find "$work/artifacts" -type f -newer "$work/seeds" | head -1)
    if [ -n "$first" ]; then
        echo "--- replay of $first:" >&2
        "$bin" -timeout=10 -rss_limit_mb=4096 "$first" 2>&1 | grep -v '^INFO:' | head -60 >&2
    else
        tail -40 "$work"/logs/fuzz-*.log >&2
    fi
    exit 1
fi
echo "no findings in $seconds s"
