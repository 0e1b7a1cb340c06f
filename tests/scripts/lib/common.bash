# Shared by the compile checks: needs $zade set by the caller; sets
# $work (removed at exit) and $fail (1 after any failure).
# shellcheck shell=bash

for tool in gcc objdump; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "skipped: $tool not found"
        exit 0
    fi
done

shopt -s nullglob
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

failed() {
    echo "FAIL: $*"
    fail=1
}

# run_zade <log> <zade arguments...>: the conversion must end normally and
# say nothing.
run_zade() {
    local log=$1 status
    shift
    "$zade" "$@" 2> "$log"
    status=$?
    if [ "$status" -ne 0 ]; then
        failed "zade $* ended with status $status"
        iconv -f CP932 -t UTF-8 "$log" 2> /dev/null || cat "$log"
        return 1
    fi
    if [ -s "$log" ]; then
        failed "zade $* wrote messages"
        iconv -f CP932 -t UTF-8 "$log" 2> /dev/null || cat "$log"
        return 1
    fi
}

# try_compile <dir> <file> <flags...>: compiles dir/file into dir/<name>.o
# from inside dir, so that two copies of a file compile to comparable
# objects; the messages stay in dir/<file>.log.
try_compile() {
    local dir=$1 file=$2
    shift 2
    (cd "$dir" && LC_ALL=C gcc "$@" -c "$file" -o "${file%.c}.o" 2> "$file.log")
}

# compile <dir> <file> <flags...>: as try_compile, a failure is reported.
compile() {
    local dir=$1 file=$2
    shift 2
    if ! try_compile "$dir" "$file" "$@"; then
        failed "gcc $* rejects $(basename "$dir")/$file:"
        grep -A3 'error:' "$dir/$file.log" | head -40
        return 1
    fi
}

# code_of <object>: machine code, relocations and section contents.
code_of() {
    objdump -d -r -s "$1" | tail -n +3
}

