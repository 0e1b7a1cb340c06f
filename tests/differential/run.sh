#!/usr/bin/env bash
# Runs two builds of zade over the same inputs with the same options and
# reports every difference in what they do: standard output, standard error,
# exit status, and every file left in the working folder (bytes, kind and
# permission bits). For refactorings that must not change behaviour.
#
#   tests/differential/run.sh OLD_BIN NEW_BIN [COUNT] [SEED]
#
# Inputs: the inputs of the e2e cases (stdin, given/**), tests/fixtures/**,
# examples/*.c, COUNT files from gen.py (default 2000, seed default 1), the
# files of block_edges.py (constructs cut by the end of the reader's first
# block), and, when DIFF_REALCODE names a folder, every *.c and *.h below it
# (the real code that ../shared/realcode/fetch downloads).
# Every input runs once per option set of FILE_SETS (input named),
# STDIN_SETS (input on standard input) and OUT_SETS (input and output file
# named); trees of generated files run once per option set of TREE_SETS
# under -i. Exit status 0 when nothing differs, 1 on a difference, 2 when
# the harness itself could not run.
#
# Environment: DIFF_REALCODE (see above), DIFF_BLOCK_EDGES=0 (leave the
# block-edge files out), DIFF_JOBS (parallel workers, default nproc), DIFF_CPU_SECONDS
# (CPU time limit of each run, default 60), DIFF_KEEP (an empty or new
# folder for the failing inputs, default one inside a new temporary folder),
# DIFF_SHOW (differences shown, default 5); TMPDIR as usual.
set -u
export LC_ALL=C
umask 022

# Each run gets a fresh folder holding only the input; LIST, OUT and ERR are
# the names given to the listing, output and message files.
FILE_SETS=(
    ""
    "-a"
    "-a -v"
    "-a -c"
    "-a -x"
    "-x"
    "-v"
    "-c"
    "-e"
    "-a -e"
    "-o list.txt"
    "-qlist.txt"
    "-p"
    "-p -dFOO -dBAR=2"
    "-p -a"
    "-u"
    "-j0"
    "-w"
    "-wboolean,xchar -s"
    "-s"
    "-s -a"
    "-e -s"
    "-a -x -s"
    "-p -e -u"
    "-n"
    "-n -e"
    "-j0 -a -e"
    "-p -dFOO=0 -dBAR=3 -a -x"
    "-u -yerr.txt -e"
    "-aevs"
)
STDIN_SETS=(
    ""
    "-a"
    "-e"
    "-o list.txt"
    "-n"
    "-p -dFOO -e"
    "-a -x -s"
    "-u -e"
)
# These name the output file out.c after the input.
OUT_SETS=(
    ""
    "-e"
    "-a -qlist.txt"
    "-n"
)
# TREE stands for the tree's path relative to the working folder, ABSTREE
# for its absolute path (the same for both builds).
TREE_SETS=(
    "-i TREE"
    "-i -a TREE"
    "-i -e TREE"
    "-i -o list.txt TREE"
    "-in TREE"
    "-i -p TREE"
    "-i -otree/proto.h -s ABSTREE"
    "-ien TREE/a TREE/c/g.c"
)
RESERVED="list.txt out.c err.txt tree"

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)

usage() {
    echo "usage: $0 OLD_BIN NEW_BIN [COUNT] [SEED]" >&2
    exit 2
}

abs_bin() { # prints the absolute path of an executable, or fails
    local b=$1
    case $b in
        */*) [ -x "$b" ] || return 1
             echo "$(cd "$(dirname "$b")" && pwd)/$(basename "$b")" ;;
        *) b=$(command -v "$b") || return 1
           abs_bin "$b" ;;
    esac
}

# --- the runs of one input ---------------------------------------------------
#
# Forks are what a run costs here, so a file's runs are laid out at once:
# every run gets old/rK/cwd and new/rK/cwd, all filled with the input by one
# tee, and one diff -r over old and new compares them all afterwards.

# run_in DIR BIN MODE OPTS: one run from inside DIR/cwd, where the input
# lies as $name; standard output, error and the status go beside cwd.
run_in() {
    local d=$1 bin=$2 mode=$3 opts=$4
    cd "$d/cwd" || exit 2
    # shellcheck disable=SC2086  # the option sets are split on purpose
    case $mode in
        file) "$bin" $opts "$name" < /dev/null ;;
        stdin) "$bin" $opts < "$name" ;;
        out) "$bin" $opts "$name" out.c < /dev/null ;;
    esac > "$d/stdout" 2> "$d/stderr"
    echo $? > "$d/status"
    cd "$job" || exit 2
}

# run_tree SIDE BIN OPTS: one -i run over a fresh copy of the tree at
# $job/scratch/tree, a path the same for both builds; the results, the tree
# included, end up in $job/SIDE.
run_tree() {
    local d=$job/$1 bin=$2 opts=$3 s=$job/scratch
    rm -rf "$s" "$d"
    mkdir -p "$s" "$d"
    cp -a "$input" "$s/tree"
    opts=${opts//ABSTREE/@ABS@}
    opts=${opts//TREE/tree}
    opts=${opts//@ABS@/$s/tree}
    cd "$s" || exit 2
    # shellcheck disable=SC2086
    "$bin" $opts < /dev/null > "$d/stdout" 2> "$d/stderr"
    echo $? > "$d/status"
    find . -printf '%y %m %P -> %l\n' | sort > "$d/files"
    cd "$job" || exit 2
    mv "$s" "$d/cwd"
}

# record MODE OPTS OLD_DIR NEW_DIR: one run differs.
record() {
    local mode=$1 opts=$2 o=$3 n=$4 keep_dir=$keep/$safe how
    ndiff=$((ndiff + 1))
    if [ ! -d "$keep_dir/input" ]; then
        mkdir -p "$keep_dir/input"
        cp -a "$input" "$keep_dir/input/$name"
    fi
    printf '%s\t%s\n' "$mode" "${opts:-(none)}" >> "$keep_dir/failures"
    # The results of the first few failing runs of an input are kept whole.
    if [ "$ndiff" -gt 3 ]; then
        printf 'DIFF\37%s\37%s\37%s\37\n' "$label" "$mode" "$opts" >> "$result"
        return
    fi
    local r=$keep_dir/run$ndiff
    mkdir -p "$r"
    cp -a "$o" "$r/old"
    cp -a "$n" "$r/new"
    # What differs first, then how: kinds and permission bits, then bytes.
    (cd "$r" && {
        diff -rq --no-dereference old new
        diff -u --label old/MODES --label new/MODES \
            <(cd old && find . -mindepth 1 -printf '%y %m %P\n' | sort) \
            <(cd new && find . -mindepth 1 -printf '%y %m %P\n' | sort)
        diff -ru --text --no-dereference old new
    } > diff.txt 2>&1)
    case $mode in
        file) how="\"\$BIN\"${opts:+ $opts} $name" ;;
        stdin) how="\"\$BIN\"${opts:+ $opts} < $name" ;;
        out) how="\"\$BIN\"${opts:+ $opts} $name out.c" ;;
        tree) how="\"\$BIN\" ${opts//ABSTREE/\"\$PWD\"/tree}"
              how=${how//TREE/tree} ;;
    esac
    {
        echo "# input: $label ($mode run)"
        echo "# in an empty folder, with BIN set to either build:"
        echo "cp -a '$keep_dir/input/$name' . && $how"
    } > "$r/command"
    printf 'DIFF\37%s\37%s\37%s\37%s\n' "$label" "$mode" "$opts" "$r" >> "$result"
}

file_job() {
    name=$(basename "$input")
    case " $RESERVED " in *" $name "*) name=in-$name ;; esac
    local modes=() optsets=() dirs=() k mode opts side bin
    for opts in "${FILE_SETS[@]}"; do modes+=(file); optsets+=("$opts"); done
    for opts in "${STDIN_SETS[@]}"; do modes+=(stdin); optsets+=("$opts"); done
    for opts in "${OUT_SETS[@]}"; do modes+=(out); optsets+=("$opts"); done
    for k in "${!modes[@]}"; do dirs+=("old/r$k/cwd" "new/r$k/cwd"); done
    mkdir -p "${dirs[@]}"
    tee "${dirs[@]/%//$name}" < "$input" > /dev/null
    for side in old new; do
        bin=$old_bin
        [ "$side" = new ] && bin=$new_bin
        for k in "${!modes[@]}"; do
            run_in "$job/$side/r$k" "$bin" "${modes[$k]}" "${optsets[$k]}"
        done
    done
    runs=$((runs + ${#modes[@]}))
    # Kinds and permission bits of everything left; directory sizes vary
    # with the file system's history and are left out.
    find old -mindepth 1 -printf '%P\t%y %m\n' | sort > old.files
    find new -mindepth 1 -printf '%P\t%y %m\n' | sort > new.files
    local same=1
    diff -rq --no-dereference old new > changes 2>&1 || same=0
    diff old.files new.files >> changes 2>&1 || same=0
    [ "$same" = 1 ] && return 0
    # The run numbers named in the report of diff -rq and the listing diff.
    local -A bad=()
    local line
    while IFS= read -r line; do
        [[ $line =~ (^|[ /])r([0-9]+)(/|:|$|[[:space:]]) ]] && bad[${BASH_REMATCH[2]}]=1
    done < changes
    [ ${#bad[@]} -eq 0 ] && bad[0]=1 # cannot tell which: show the first
    for k in $(printf '%s\n' "${!bad[@]}" | sort -n); do
        record "${modes[$k]}" "${optsets[$k]}" "$job/old/r$k" "$job/new/r$k"
    done
}

tree_job() {
    name=tree
    local opts
    for opts in "${TREE_SETS[@]}"; do
        run_tree old "$old_bin" "$opts"
        run_tree new "$new_bin" "$opts"
        runs=$((runs + 1))
        diff -rq --no-dereference old new > /dev/null 2>&1 ||
            record tree "$opts" "$job/old" "$job/new"
    done
}

# worker KIND LABEL PATH: every run of one input (a file or a tree).
worker() {
    kind=$1 label=$2 input=$3
    safe=$(printf '%s' "$label" | tr -c 'A-Za-z0-9._-' '_')
    job=$(mktemp -d "$work/jobs/XXXXXX") || exit 2
    result=$work/results/$safe
    runs=0 ndiff=0
    cd "$job" || exit 2
    # A run that loops for ever is killed by its CPU limit.
    ulimit -t "$cpu_limit"
    if [ "$kind" = tree ]; then tree_job; else file_job; fi
    printf 'RUNS %d\n' "$runs" >> "$result"
    cd "$work" && rm -rf "$job"
}

if [ "${1-}" = --worker ]; then
    shift
    old_bin=$DIFF_OLD new_bin=$DIFF_NEW work=$DIFF_WORK keep=$DIFF_KEEP
    cpu_limit=$DIFF_CPU_SECONDS
    while [ $# -ge 3 ]; do
        (worker "$1" "$2" "$3")
        shift 3
    done
    exit 0
fi

# --- the whole comparison ----------------------------------------------------

if [ $# -lt 2 ] || [ $# -gt 4 ]; then usage; fi
old_bin=$(abs_bin "$1") || { echo "not an executable: $1" >&2; exit 2; }
new_bin=$(abs_bin "$2") || { echo "not an executable: $2" >&2; exit 2; }
count=${3:-2000}
seed=${4:-1}
case $count$seed in *[!0-9]*) usage ;; esac
jobs=${DIFF_JOBS:-$(nproc)}
cpu_limit=${DIFF_CPU_SECONDS:-60}
show=${DIFF_SHOW:-5}

if [ -n "${DIFF_KEEP-}" ] && [ -n "$(ls -A "$DIFF_KEEP" 2> /dev/null)" ]; then
    echo "DIFF_KEEP folder is not empty: $DIFF_KEEP" >&2
    exit 2
fi
work=$(mktemp -d -t zade-diff.XXXXXX) || exit 2
keep=${DIFF_KEEP:-$work/kept}
mkdir -p "$work/jobs" "$work/results" "$work/gen" "$work/trees" "$keep" || exit 2
keep=$(cd "$keep" && pwd)
trap 'rm -rf "$work/jobs" "$work/gen" "$work/edges" "$work/trees"' EXIT
start=$SECONDS

python3 "$here/gen.py" "$work/gen" "$count" --seed "$seed" ||
    { echo "gen.py failed" >&2; exit 2; }
edges=()
if [ "${DIFF_BLOCK_EDGES:-1}" != 0 ]; then
    python3 "$here/block_edges.py" "$work/edges" || { echo "block_edges.py failed" >&2; exit 2; }
    mapfile -t edges < <(cd "$work/edges" && ls)
fi
if [ -n "${DIFF_REALCODE-}" ] && [ ! -d "$DIFF_REALCODE" ]; then
    echo "DIFF_REALCODE is no folder: $DIFF_REALCODE" >&2
    exit 2
fi

# Trees of 50 generated files in nested folders, a few with other modes
# and names that -i must leave alone inside a folder.
ntrees=$((count / 250))
[ "$ntrees" -gt 8 ] && ntrees=8
[ "$ntrees" -lt 1 ] && [ "$count" -gt 0 ] && ntrees=1
mapfile -t generated < <(cd "$work/gen" && ls)
for ((t = 0; t < ntrees; t++)); do
    tree=$work/trees/tree$t
    mkdir -p "$tree/a/b" "$tree/c"
    for ((j = 0; j < 50; j++)); do
        f=${generated[$(((t * 50 + j) % count))]}
        dirs=("" a/ a/b/ c/)
        dest=$tree/${dirs[$((j % 4))]}$f
        case $((j % 10)) in
            7) dest=${dest%.*}.txt ;;
            9) dest=${dest%.*}.h ;;
        esac
        cp "$work/gen/$f" "$dest"
        case $((j % 13)) in
            3) chmod 444 "$dest" ;;
            5) chmod 755 "$dest" ;;
            8) chmod 600 "$dest" ;;
        esac
    done
    cp "$work/gen/${generated[$((t % count))]}" "$tree/c/g.c"
done

# The job list: KIND LABEL PATH, NUL-separated for xargs.
{
    for f in "$repo"/tests/e2e/cases/*/stdin; do
        [ -f "$f" ] && printf 'file\0%s\0%s\0' "${f#"$repo"/}" "$f"
    done
    find "$repo/tests/e2e/cases" -path '*/given/*' -type f -print0 | sort -z |
        while IFS= read -r -d '' f; do printf 'file\0%s\0%s\0' "${f#"$repo"/}" "$f"; done
    find "$repo/tests/fixtures" -type f -print0 | sort -z |
        while IFS= read -r -d '' f; do printf 'file\0%s\0%s\0' "${f#"$repo"/}" "$f"; done
    for f in "$repo"/examples/*.c; do
        [ -f "$f" ] && printf 'file\0%s\0%s\0' "${f#"$repo"/}" "$f"
    done
    for f in "${generated[@]}"; do
        printf 'file\0%s\0%s\0' "gen-$seed/$f" "$work/gen/$f"
    done
    for f in "${edges[@]+"${edges[@]}"}"; do
        printf 'file\0%s\0%s\0' "edges/$f" "$work/edges/$f"
    done
    if [ -n "${DIFF_REALCODE-}" ]; then
        find "$DIFF_REALCODE" -type f \( -name '*.c' -o -name '*.h' \) -print0 | sort -z |
            while IFS= read -r -d '' f; do printf 'file\0%s\0%s\0' "real/${f#"$DIFF_REALCODE"/}" "$f"; done
    fi
    for ((t = 0; t < ntrees; t++)); do
        printf 'tree\0%s\0%s\0' "gen-$seed/tree$t" "$work/trees/tree$t"
    done
} > "$work/joblist"
njobs=$(tr -cd '\0' < "$work/joblist" | wc -c)
njobs=$((njobs / 3))
echo "comparing $old_bin"
echo "     with $new_bin"
echo "$njobs inputs ($count generated, seed $seed, $ntrees trees), $jobs workers"

export DIFF_OLD=$old_bin DIFF_NEW=$new_bin DIFF_WORK=$work DIFF_KEEP=$keep
export DIFF_CPU_SECONDS=$cpu_limit
# Small batches keep the workers busy to the end without a process per input.
xargs -0 -n 12 -P "$jobs" "$BASH" "$here/run.sh" --worker < "$work/joblist"

runs=0 ndiff=0 done_jobs=0 bad_inputs=0
for r in "$work"/results/*; do
    [ -f "$r" ] || continue
    n=$(grep -c '^RUNS' "$r")
    done_jobs=$((done_jobs + n))
    runs=$((runs + $(awk '$1 == "RUNS" { s += $2 } END { print s + 0 }' "$r")))
    d=$(grep -c '^DIFF' "$r")
    if [ "$d" -gt 0 ]; then
        ndiff=$((ndiff + d))
        bad_inputs=$((bad_inputs + 1))
    fi
done

echo "runs compared: $runs, differences: $ndiff (in $bad_inputs inputs), $((SECONDS - start)) s"
status=0
if [ "$done_jobs" -ne "$njobs" ]; then
    echo "harness error: $((njobs - done_jobs)) of $njobs inputs did not finish" >&2
    status=2
fi
if [ "$ndiff" -gt 0 ]; then
    shown=0
    # In the order of the job list, so that the first ones shown are stable.
    while IFS= read -r -d '' _ && IFS= read -r -d '' label && IFS= read -r -d '' _; do
        r=$work/results/$(printf '%s' "$label" | tr -c 'A-Za-z0-9._-' '_')
        [ -f "$r" ] || continue
        # Fields split at 0x1F: a tab would merge empty option sets away.
        while IFS=$'\37' read -r tag lab mode opts dir; do
            if [ "$tag" != DIFF ] || [ -z "$dir" ]; then continue; fi
            [ "$shown" -ge "$show" ] && break 2
            shown=$((shown + 1))
            echo
            echo "=== $lab ($mode run), options: ${opts:-(none)}"
            echo "    kept in $dir"
            head -n 20 "$dir/diff.txt" | cut -c 1-160 | cat -v
        done < "$r"
    done < "$work/joblist"
    echo
    echo "failing inputs, each with the list of its failing runs: $keep"
    status=1
fi
if [ "$ndiff" -gt 0 ] && [ "$keep" = "$work/kept" ]; then
    rm -rf "$work/joblist" "$work/results"
else
    rm -rf "$work"
fi
exit $status
