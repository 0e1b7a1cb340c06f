#!/usr/bin/env bash
# Whole-process wall time and peak memory of zade beside cat, a block copy
# with dd (and cproto when it is installed), side by side in one run, on
# generated old-style C and on real old code: the files of less, nethack and
# arc that ../shared/realcode lists, concatenated and repeated to the same
# size (when ../shared/realcode/fetch has downloaded them; ZADE_CORPUS and
# ZADE_REALCODE move them, as for bench/layout.sh).
#
#   bench/measure.sh [SIZE_MB...]
#   bench/measure.sh --tree [FILES [TOTAL_MB]]
#
# With --tree it measures whole trees instead (default 1000 files, 200 MiB):
# cp -r of the tree, a shell loop running `zade f f.new && mv f.new f` per
# file, and `zade -i` on the tree with one thread, eight and one per core,
# each on a fresh copy.
#
# Sizes in MiB come from the arguments, else from SIZES, else "10 100".
# Environment:
#   SIZES   sizes to measure when no argument is given
#   RUNS    timed runs per command and size (default 5 up to 20 MiB, 3 above)
#   SEED    seed of the generator (default 1)
#   INPUTS  which inputs: "gen real" (default), "gen" or "real"
#   ZADE    a zade binary to measure instead of building one
#   TIMER   "turns" (default: every command once a round, RUNS rounds, so
#           that all see the same drift of the machine's speed),
#           "hyperfine" (each command's runs one after another) or "clock"
# It builds a release binary in <repo>/build-release, writes the inputs into a
# temporary folder (removed at the end) and prints, for each command and size,
# the median wall time, the rate, the ratio to cat, the ratio to dd, the
# median user and system CPU seconds (in turns; hyperfine gives means, the
# shell's clock none) and the peak resident memory, then how the time of each
# zade command grows with the size, and the targets.
# `dd bs=256k` reads the input into the process and writes it out again, a
# block at a time: the two copies through the kernel that zade pays too, and
# nothing else, so it is the floor for any filter; cat copies inside the
# kernel (copy_file_range), a different cost.
# Three plain line copies (bench/line_floor.cpp: fgets and fputs; blocks
# with memchr per line; the same with a byte scan of each line) show what
# handling the input line by line costs at the least on the machine.
# The page cache is left as it is: the inputs are read from memory, which is
# what a build script meets when it converts files it has just written.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$here")

tree_mode=0
if [ "${1:-}" = --tree ]; then
    tree_mode=1
    tree_files=${2:-1000}
    tree_mib=${3:-200}
    set --
fi
if [ $# -gt 0 ]; then
    sizes="$*"
else
    sizes=${SIZES:-10 100}
fi
seed=${SEED:-1}
inputs=${INPUTS:-gen real}
realcode=${ZADE_REALCODE:-$repo/../shared/realcode}
corpus=${ZADE_CORPUS:-${TMPDIR:-/tmp}/zade-realcode}
for s in $sizes; do
    case $s in
        '' | *[!0-9]*) echo "measure.sh: size '$s' is not a whole number of MiB" >&2; exit 2 ;;
    esac
    if [ "$s" -lt 1 ] || [ "$s" -gt 200 ]; then
        echo "measure.sh: size $s is outside 1 to 200 MiB" >&2
        exit 2
    fi
done

log() { printf '%s\n' "$*" >&2; }

# --- tools -------------------------------------------------------------------

is_root=0
[ "$(id -u)" = 0 ] && is_root=1

if ! command -v hyperfine >/dev/null 2>&1 && [ $is_root = 1 ] && command -v apt-get >/dev/null 2>&1; then
    log "installing hyperfine"
    export DEBIAN_FRONTEND=noninteractive
    apt-get install -y -qq hyperfine >/dev/null 2>&1 ||
        { apt-get update -qq >/dev/null 2>&1 && apt-get install -y -qq hyperfine >/dev/null 2>&1; } ||
        log "hyperfine could not be installed; timing with the shell's clock"
fi
have_hyperfine=0
command -v hyperfine >/dev/null 2>&1 && have_hyperfine=1
have_time=0
[ -x /usr/bin/time ] && have_time=1
[ $have_time = 1 ] || log "/usr/bin/time is missing: no peak memory figures"

# Taken before the build: others may commit while the measurement runs.
rev=$(git -C "$repo" rev-parse --short HEAD 2>/dev/null || echo '?')
if [ -n "${ZADE:-}" ]; then
    # The commands run in a temporary folder: a relative path would name nothing there.
    zade=$(realpath -- "$ZADE" 2>/dev/null || echo "$ZADE")
else
    build=$repo/build-release
    log "building zade (Release) in $build"
    cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZADE_TESTS=OFF >/dev/null
    cmake --build "$build" --target zade line_floor -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
    zade=$build/zade
fi
floor=$(dirname "$zade")/line_floor
[ -x "$zade" ] || { log "measure.sh: no zade binary at $zade"; exit 1; }

# --- trees -------------------------------------------------------------------

if [ $tree_mode = 1 ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    cd "$work"
    # Ten different files, copied around a tree of folders of 50 files.
    per_file=$(awk -v m="$tree_mib" -v n="$tree_files" 'BEGIN { printf "%.4f", m / n }')
    log "generating a tree of $tree_files files, $tree_mib MiB"
    for k in 0 1 2 3 4 5 6 7 8 9; do
        python3 "$here/gen_input.py" "$per_file" --seed $((seed + k)) -o "unit$k.c"
    done
    mkdir tree
    for ((i = 0; i < tree_files; i++)); do
        d=tree/d$((i / 50))
        [ -d "$d" ] || mkdir "$d"
        cp "unit$((i % 10)).c" "$d/f$i.c"
    done
    bytes=$(du -sb tree | cut -f1)
    runs=${RUNS:-3}
    zq=$(printf '%q' "$zade")
    cores=$(nproc 2>/dev/null || echo 1)
    tlabels=("cp -r" "loop zade+mv" "zade -i -t1" "zade -i -t8" "zade -i ($cores)")
    tcommands=("cp -r tree copy"
               "find copy -name '*.c' | while read -r f; do $zq \"\$f\" \"\$f.new\" && mv \"\$f.new\" \"\$f\"; done"
               "$zq -i -t1 copy"
               "$zq -i -t8 copy"
               "$zq -i copy")
    printf '%s\n' "tree: $tree_files files, $((bytes >> 20)) MiB, $cores cores; median of $runs runs, each on a fresh copy"
    base=
    for idx in "${!tcommands[@]}"; do
        cmd=${tcommands[$idx]}
        log "  ${tlabels[$idx]} ($runs runs)"
        times=()
        for ((r = 0; r < runs; r++)); do
            rm -rf copy
            [ $idx -gt 0 ] && cp -r tree copy
            sync
            t0=$(date +%s%N)
            sh -c "$cmd" >/dev/null 2>&1 || true
            t1=$(date +%s%N)
            times+=($((t1 - t0)))
        done
        median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
        [ -z "$base" ] && base=$median
        awk -v l="${tlabels[$idx]}" -v t="$median" -v b="$base" -v n="$bytes" \
            'BEGIN { printf "  %-14s %8.3f s  %7.0f MiB/s  %6.2fx cp -r\n", l, t / 1e9, n / 1048576 / (t / 1e9), t / b }'
    done
    exit 0
fi

have_cproto=0
command -v cproto >/dev/null 2>&1 && have_cproto=1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# cproto runs as nobody, who must be able to enter the folder and read the inputs.
chmod 755 "$work"
cd "$work"

# --- commands ----------------------------------------------------------------

q() { printf '%q' "$1"; }
zq=$(q "$zade")
labels=(cat dd zade "zade -a" "zade -e" "zade -p")
commands=("cat in.c > out.c"
          "dd if=in.c of=out.c bs=256k status=none"
          "$zq in.c out.c"
          "$zq -a in.c out.c"
          "$zq -e in.c out.c"
          "$zq -p in.c out.c")
# The bodies of the same input alone, in one function: text that no
# converter reads in the default direction, so what copying its lines costs.
labels+=("cat bodies" "dd bodies" "zade bodies" "zade -a bodies")
commands+=("cat bodies.c > out.c"
           "dd if=bodies.c of=out.c bs=256k status=none"
           "$zq bodies.c out.c"
           "$zq -a bodies.c out.c")
# Plain line copies without any conversion, as reference points.
if [ -x "$floor" ]; then
    fq=$(q "$floor")
    labels+=("fgets copy" "line copy" "line+scan")
    commands+=("$fq fgets in.c out.c" "$fq block in.c out.c" "$fq scan in.c out.c 2>/dev/null")
fi
if [ $have_cproto = 1 ]; then
    labels+=("cproto -a")
    if [ $is_root = 1 ]; then
        # In place it would rewrite the headers it reads: only ever a filter,
        # and never with root's rights.
        commands+=("runuser -u nobody -- cproto -a < in.c > out.c")
    else
        commands+=("cproto -a < in.c > out.c")
    fi
else
    log "cproto is not installed: measuring without it"
fi

# Median wall time in seconds of `runs` runs after one warm-up, without
# hyperfine. The start of the shell is taken off, as hyperfine does.
clock_median() {
    local cmd=$1 runs=$2 i t0 t1
    sh -c "$cmd" >/dev/null 2>&1 || true
    for ((i = 0; i < runs; i++)); do
        t0=$(date +%s%N)
        sh -c "$cmd" >/dev/null 2>&1 || true
        t1=$(date +%s%N)
        echo $((t1 - t0))
    done | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}
shell_start=$(clock_median true 9)
time_with_clock() {
    local ns
    ns=$(clock_median "$1" "$2")
    awk -v t="$ns" -v s="$shell_start" 'BEGIN { d = t - s; if (d < 0) d = 0; printf "%.6f\n", d / 1e9 }'
}

# The real code's files, as realcode's lists name them.
real_files=$work/real-files.txt
: >"$real_files"
# The packages those files come from, for the table's title.
real_packages=
case " $inputs " in
*" real "*)
    if [ -f "$realcode/files.txt" ] && [ -f "$realcode/flags.txt" ] && [ -d "$corpus" ]; then
        awk -v corpus="$corpus" '
            FNR == NR { if ($1 !~ /^#/ && NF >= 2) dir[$1] = $2; next }
            $1 !~ /^#/ && NF >= 2 && ($1 in dir) { print $1 "\t" corpus "/" dir[$1] "/" $2 }
        ' "$realcode/flags.txt" "$realcode/files.txt" | while IFS=$'\t' read -r pkg f; do
            [ -f "$f" ] && printf '%s\t%s\n' "$pkg" "$f"
        done >"$work/real-pkg-files.txt"
        cut -f2- "$work/real-pkg-files.txt" >"$real_files"
        real_packages=$(cut -f1 "$work/real-pkg-files.txt" | awk '!seen[$0]++' | paste -sd, - | sed 's/,/, /g')
    fi
    [ -s "$real_files" ] || log "no real code in $corpus (run $realcode/fetch): measuring the generated input alone"
    ;;
esac

# Writes the input of `size` MiB for `input` to in.c; false when there is none.
make_input() {
    local input=$1 size=$2
    case $input in
    gen)
        log "generating $size MiB"
        python3 "$here/gen_input.py" "$size" --seed "$seed" -o in.c
        ;;
    real)
        [ -s "$real_files" ] || return 1
        log "concatenating real code to $size MiB"
        python3 - "$real_files" "$size" <<'PY'
import sys
files = [l.rstrip("\n") for l in open(sys.argv[1])]
want = int(sys.argv[2]) << 20
texts = []
for f in files:
    t = open(f, "rb").read()
    texts.append(t if t.endswith(b"\n") else t + b"\n")
out, n = [], 0
while n < want:
    for t in texts:
        out.append(t)
        n += len(t)
        if n >= want:
            break
open("in.c", "wb").write(b"".join(out))
PY
        ;;
    *) return 1 ;;
    esac
    chmod 644 in.c
}

# How the commands are timed: in turns (the default: one round runs each
# command once, so that all see the same drift of the machine's speed),
# with hyperfine one command after another, or with the shell's clock.
timer_kind=${TIMER:-turns}
case $timer_kind in
    turns) ;;
    hyperfine) [ $have_hyperfine = 1 ] || timer_kind=clock ;;
    clock) ;;
    *) echo "measure.sh: TIMER is turns, hyperfine or clock, not '$timer_kind'" >&2; exit 2 ;;
esac
turn_cmds=()
turn_rows=()

results=$work/results.tsv
: >"$results"
started=$(date +%s)
# Other load on the machine moves every figure: the table says how much there was.
load_start=$(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo '?')

for size in $sizes; do
  for input in $inputs; do
    runs=${RUNS:-}
    if [ -z "$runs" ]; then
        if [ "$size" -le 20 ]; then runs=5; else runs=3; fi
    fi
    make_input "$input" "$size" || continue
    # Lines indented by a tab and no directive: statements and declarations
    # of the bodies (of the generated input only).
    python3 -c '
import sys
lines = [l for l in open("in.c", "rb").read().split(b"\n") if l.startswith(b"\t") and not l.lstrip().startswith(b"#")]
open("bodies.c", "wb").write(b"void all(void)\n{\n" + b"\n".join(lines) + b"\n}\n")'
    chmod 644 bodies.c

    for idx in "${!commands[@]}"; do
        label=${labels[$idx]}
        cmd=${commands[$idx]}
        case $input:$label in
            real:*bodies | real:cproto*) continue ;;
        esac
        case $label in
            *bodies) bytes=$(wc -c <bodies.c) ;;
            *) bytes=$(wc -c <in.c) ;;
        esac
        log "  $size MiB $input: $label ($runs runs)"
        # One checked run first: its exit status, its messages and its peak memory.
        rss=-
        status=0
        if [ $have_time = 1 ]; then
            /usr/bin/time -f %M -o rss.txt sh -c "exec $cmd" 2>err.txt || status=$?
            rss=$(tail -n 1 rss.txt)
            case $rss in '' | *[!0-9]*) rss=- ;; esac
        else
            sh -c "$cmd" 2>err.txt || status=$?
        fi
        note=
        [ $status = 0 ] || note="exit $status"
        if [ -s err.txt ]; then
            note="${note:+$note, }$(wc -l <err.txt | tr -d ' ') lines on stderr"
        fi
        if [ -n "$note" ] && [ "$label" != "cproto -a" ]; then
            log "    $label: $note"
            head -n 3 err.txt | iconv -f CP932 -t UTF-8 2>/dev/null >&2 || head -n 3 err.txt >&2
        fi

        if [ "$timer_kind" = turns ]; then
            # Timed below, all of them in turns.
            turn_cmds+=("$cmd")
            turn_rows+=("$label"$'\t'"$input"$'\t'"$size"$'\t'"$bytes"$'\t'"$rss"$'\t'"$note")
            continue
        fi
        if [ "$timer_kind" = hyperfine ] &&
            hyperfine --style none --warmup 1 --runs "$runs" --ignore-failure \
                --export-json h.json "$cmd" >/dev/null 2>&1; then
            # hyperfine gives the mean CPU times only.
            read -r median user sys < <(python3 -c '
import json, sys
r = json.load(open(sys.argv[1]))["results"][0]
print("%.6f %.6f %.6f" % (r["median"], r["user"], r["system"]))' h.json)
        else
            median=$(time_with_clock "$cmd" "$runs")
            user=-
            sys=-
        fi
        printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$label" "$input" "$size" "$bytes" "$median" "$rss" "$note" "$user" "$sys" >>"$results"
    done
    if [ ${#turn_cmds[@]} -gt 0 ]; then
        log "  $size MiB $input: all of them in turns ($runs rounds)"
        mapfile -t medians < <(python3 "$here/interleave.py" --cpu "$runs" "${turn_cmds[@]}")
        for k in "${!turn_rows[@]}"; do
            IFS=$'\t' read -r label input_ size_ bytes rss note <<<"${turn_rows[$k]}"
            read -r median user sys <<<"${medians[$k]}"
            printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$label" "$input_" "$size_" "$bytes" "$median" "$rss" "$note" "$user" "$sys" >>"$results"
        done
    fi
    turn_cmds=()
    turn_rows=()
    rm -f in.c bodies.c out.c
  done
done

# --- report ------------------------------------------------------------------

timer="the shell's clock"
[ "$timer_kind" = hyperfine ] && timer="hyperfine $(hyperfine --version | awk '{ print $2 }')"
[ "$timer_kind" = turns ] && timer="all commands in turns, bench/interleave.py"
log "done in $(($(date +%s) - started)) s"
echo
if [ -n "${ZADE:-}" ]; then
    echo "zade: $zade"
else
    echo "zade: built at $rev (plus the working tree's changes, if any)"
fi
echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(uname -srm), $(nproc) CPUs," \
    "$(grep -m 1 'model name' /proc/cpuinfo 2>/dev/null | sed 's/.*: //' || echo '?')"
echo "load average (1, 5, 15 min): $load_start at the start, $(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo '?') at the end"
echo "median of $([ -n "${RUNS:-}" ] && echo "$RUNS" || echo '5 (up to 20 MiB) or 3') runs after one warm-up ($timer); peak RSS from /usr/bin/time -f %M"
echo
python3 - "$results" "$real_packages" <<'EOF'
import sys

rows = [line.rstrip("\n").split("\t") for line in open(sys.argv[1])]
names = {"gen": "generated old-style C", "real": "real old code (%s, repeated)" % sys.argv[2]}
for input in dict.fromkeys(r[1] for r in rows):
    part = [r for r in rows if r[1] == input]
    print("input: %s" % names.get(input, input))
    # Each command against cat and against dd on the same input.
    floor = {}
    for label, _, size, nbytes, median, *_ in part:
        if label in ("cat", "cat bodies", "dd", "dd bodies"):
            floor[(label, size)] = float(median)

    def ratio(t, base, label, size):
        if label.endswith("bodies"):
            base += " bodies"
        return "%.2f" % (t / floor[(base, size)]) if floor.get((base, size)) else "-"

    def secs(v):
        return "%.3f" % float(v) if v not in ("", "-") else "-"

    head = ("command", "MiB", "median s", "MiB/s", "x cat", "x dd", "user s", "sys s", "peak RSS MiB", "note")
    table = []
    for label, _, size, nbytes, median, rss, note, user, sys_ in part:
        t = float(median)
        mib = int(nbytes) / (1 << 20)
        rate = "%.0f" % (mib / t) if t > 0 else "-"
        peak = "%.1f" % (int(rss) / 1024) if rss != "-" else "-"
        table.append((label, "%.1f" % mib, "%.3f" % t, rate, ratio(t, "cat", label, size),
                      ratio(t, "dd", label, size), secs(user), secs(sys_), peak, note))
    widths = [max(len(r[i]) for r in table + [head]) for i in range(len(head))]
    fmt = "  ".join("%%-%ds" % w if i in (0, len(head) - 1) else "%%%ds" % w for i, w in enumerate(widths))
    print((fmt % head).rstrip())
    for r in table:
        print((fmt % r).rstrip())

    sizes = sorted({int(r[2]) for r in part})
    if len(sizes) > 1:
        lo, hi = sizes[0], sizes[-1]
        print()
        print("scaling: time(%d MiB) / time(%d MiB), the size grows %.1fx" % (hi, lo, hi / lo))
        times = {(r[0], int(r[2])): float(r[4]) for r in part}
        for label in dict.fromkeys(r[0] for r in part):
            if (label, lo) in times and (label, hi) in times and times[(label, lo)] > 0:
                print("  %-10s %.2f" % (label, times[(label, hi)] / times[(label, lo)]))

    # The targets hold for the 100 MiB input: time against cat, memory
    # without a listing, -p no slower than the default direction, and time
    # linear in size from 10 MiB.
    by = {(r[0], int(r[2])): r for r in part}
    # A command that failed or wrote a message measured something else.
    failed = {r[0] for r in part if r[6].startswith("exit") or "on stderr" in r[6]}
    def verdict(label, holds):
        if label in failed:
            return "FAILED (%s)" % "; ".join(r[6] for r in part if r[0] == label and r[6])
        return "ok" if holds else "MISSED"
    if ("cat", 100) in by:
        print()
        print("targets (100 MiB):")
        cat100 = float(by[("cat", 100)][4])
        for label, limit in (("zade", 3), ("zade -a", 4), ("zade -e", 4), ("zade -p", 3)):
            if (label, 100) in by:
                x = float(by[(label, 100)][4]) / cat100
                print("  %-10s %5.2fx cat   (at most %dx)   %s"
                      % (label, x, limit, verdict(label, x <= limit)))
        # dd pays the same two copies through the kernel as zade; its
        # targets are set on real code.
        dd100 = float(by[("dd", 100)][4]) if ("dd", 100) in by and input == "real" else 0
        for label, limit in (("zade", 2), ("zade -a", 2.5), ("zade -e", 2.5), ("zade -p", 2)):
            if (label, 100) in by and dd100 > 0:
                x = float(by[(label, 100)][4]) / dd100
                print("  %-10s %5.2fx dd    %-14s %s"
                      % (label, x, "(at most %gx)" % limit, verdict(label, x <= limit)))
        if ("zade -p", 100) in by and ("zade", 100) in by:
            x = float(by[("zade -p", 100)][4]) / float(by[("zade", 100)][4])
            # Three places: at two a ratio just above 1 would read 1.00 and missed.
            print("  %-10s %5.3fx zade  (at most 1)   %s" % ("zade -p", x, verdict("zade -p", x <= 1)))
        if ("zade bodies", 100) in by and ("cat bodies", 100) in by:
            x = float(by[("zade bodies", 100)][4]) / float(by[("cat bodies", 100)][4])
            print("  %-10s %5.2fx cat   (lines no converter reads, for reference)" % ("bodies", x))
        for label in ("zade", "zade -a", "zade -p"):
            rss = by.get((label, 100), [None] * 6)[5]
            if rss not in (None, "-"):
                mib = int(rss) / 1024
                print("  %-10s %5.1f MiB peak (under 16)    %s"
                      % (label, mib, verdict(label, mib < 16)))
        if 10 in sizes:
            for label in ("zade", "zade -a", "zade -e", "zade -p"):
                if (label, 10) in by and (label, 100) in by:
                    x = float(by[(label, 100)][4]) / float(by[(label, 10)][4])
                    print("  %-10s %5.2f time(100)/time(10) (at most 11)   %s"
                          % (label, x, verdict(label, x <= 11)))
    print()
EOF

# A failed zade run makes the whole measurement fail, not just its line.
if awk -F'\t' '$1 ~ /^zade/ && $7 ~ /^exit/ { bad = 1 } END { exit !bad }' "$results"; then
    log "measure.sh: a zade command failed (see the notes above)"
    exit 1
fi
