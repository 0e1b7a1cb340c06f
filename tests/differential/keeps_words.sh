#!/usr/bin/env bash
# Converts every C file below a folder of real code under each of a list of
# option sets and checks that the output keeps every word of the input (the
# check of tests/support/keeps_words.h: identifiers, numbers, the words of
# comments and strings, the number of comments; a parameter's name may go
# once, from its list, where its declaration moves into the header).
#
#   tests/differential/keeps_words.sh ZADE_BIN CORPUS_DIR [OPTIONS...]
#
# Each OPTIONS argument is one option set (split on blanks); without any,
# the sets below. Every *.c and *.h file below CORPUS_DIR is copied to a
# scratch folder first and converted from there, standard input to standard
# output; runs that end with a message (status 1) keep no promise and are
# counted apart. Prints one line per failing run (file, options, the first
# words lost), then the figures; exit status 1 when a run lost a word, 2
# when the harness could not run. It takes a minute or so: keep it out of
# CI.
#
# Environment: KW_JOBS (parallel workers, default nproc), KW_KEEP (a folder
# that receives, for each failing run, the input, the output and the words
# lost), CXX (the compiler of the checker, default g++).
set -u
export LC_ALL=C
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)

SETS=("" "-p" "-e" "-l" "-s" "-r" "-l -s -e" "-p -dMSDOS -e" "-r -l" "-x")

if [ "${1-}" = --worker ]; then
    # --worker ZADE CHECKER WORK FILE...: every option set on each file.
    shift
    zade=$1 checker=$2 work=$3
    shift 3
    mapfile -t sets < "$work/sets"
    for f in "$@"; do
        rel=${f#"$work/corpus/"}
        safe=$(printf '%s' "$rel" | tr -c 'A-Za-z0-9._-' '_')
        for k in "${!sets[@]}"; do
            opts=${sets[$k]}
            out=$work/out/$safe.$k
            # shellcheck disable=SC2086  # the option sets are split on purpose
            "$zade" $opts < "$f" > "$out" 2> "$out.err"
            status=$?
            if [ "$status" != 0 ]; then
                printf 'STATUS\t%s\t%s\t%s\n' "$rel" "$opts" "$status"
                rm -f "$out" "$out.err"
                continue
            fi
            # shellcheck disable=SC2086
            "$checker" "$f" "$out" $opts > "$out.lost" 2>&1
            checked=$?
            if [ "$checked" = 0 ]; then
                printf 'OK\t%s\t%s\n' "$rel" "$opts"
            elif [ "$checked" = 3 ]; then
                printf 'UNREAD\t%s\t%s\n' "$rel" "$opts"
            else
                printf 'LOST\t%s\t%s\t%s\n' "$rel" "$opts" "$(head -3 "$out.lost" | tr '\n' ' ')"
                if [ -n "${KW_KEEP-}" ]; then
                    mkdir -p "$KW_KEEP/$safe.$k"
                    cp "$f" "$KW_KEEP/$safe.$k/input"
                    cp "$out" "$KW_KEEP/$safe.$k/output"
                    cp "$out.lost" "$KW_KEEP/$safe.$k/lost"
                    printf '%s\n' "$opts" > "$KW_KEEP/$safe.$k/options"
                fi
                continue
            fi
            rm -f "$out" "$out.err" "$out.lost"
        done
    done
    exit 0
fi

if [ $# -lt 2 ]; then
    echo "usage: $0 ZADE_BIN CORPUS_DIR [OPTIONS...]" >&2
    exit 2
fi
zade=$1 corpus=$2
shift 2
[ $# -gt 0 ] && SETS=("$@")
case $zade in */*) ;; *) zade=$(command -v "$zade") ;; esac
[ -x "$zade" ] || { echo "not an executable: $zade" >&2; exit 2; }
zade=$(cd "$(dirname "$zade")" && pwd)/$(basename "$zade")
[ -d "$corpus" ] || { echo "not a folder: $corpus" >&2; exit 2; }

work=$(mktemp -d -t zade-keeps-words.XXXXXX) || exit 2
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$work/out"
"${CXX:-g++}" -std=c++20 -O2 -I "$repo/tests/support" "$repo/tests/support/keeps_words_main.cpp" \
    -o "$work/keeps_words" || { echo "cannot build the checker" >&2; exit 2; }
printf '%s\n' "${SETS[@]}" > "$work/sets"
# The files are copied, so that nothing the runs do can touch the corpus.
(cd "$corpus" && find . -type f \( -name '*.c' -o -name '*.h' \) -print0 |
    xargs -0 -r cp --parents -t "$work/corpus") || { echo "cannot copy $corpus" >&2; exit 2; }
nfiles=$(find "$work/corpus" -type f | wc -l)
[ "$nfiles" -gt 0 ] || { echo "no *.c or *.h file below $corpus" >&2; exit 2; }

find "$work/corpus" -type f -print0 | sort -z |
    xargs -0 -n 8 -P "${KW_JOBS:-$(nproc)}" "$BASH" "$here/keeps_words.sh" --worker \
        "$zade" "$work/keeps_words" "$work" > "$work/results"

ok=$(grep -c '^OK' "$work/results")
lost=$(grep -c '^LOST' "$work/results")
stopped=$(grep -c '^STATUS' "$work/results")
unread=$(grep -c '^UNREAD' "$work/results")
runs=$((ok + lost + stopped + unread))
grep '^LOST' "$work/results" | sort | cut -f 2- | sed 's/^/lost: /'
grep '^STATUS' "$work/results" | sort | cut -f 2- | sed 's/^/status: /'
bad_files=$(grep '^LOST' "$work/results" | cut -f 2 | sort -u | wc -l)
unread_files=$(grep '^UNREAD' "$work/results" | cut -f 2 | sort -u | wc -l)
echo "files: $nfiles, option sets: ${#SETS[@]}, runs: $runs," \
    "words lost: $lost runs in $bad_files files, ended with a message: $stopped runs," \
    "not read (a quote or comment left open): $unread_files files"
[ "$runs" -eq $((nfiles * ${#SETS[@]})) ] || { echo "harness error: runs missing" >&2; exit 2; }
[ "$lost" -eq 0 ] || exit 1
exit 0
