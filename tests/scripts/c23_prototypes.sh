#!/usr/bin/env bash
# Takes an old tree to C23 as the README says: gcc -aux-info over its
# files, then zade -i -r -w -f with what gcc wrote. The tree declares
# library functions by hand without a list and mixes promoted and narrow
# prototypes in its own header, so it compiles as C23 only when -f filled
# the first and -w followed the second:
#  - without -f the converted tree is rejected (else the check proves
#    nothing);
#  - with -f every file compiles as C23, and the run says nothing.
# The C23 compiler is the first of clang or gcc that takes -std=gnu23;
# without one, gcc -std=gnu2x with the two errors that find what C23
# rejects (a declaration without a list, an old-style definition). When no
# compiler takes either, the check is skipped.
# Usage: c23_prototypes.sh <zade> <tests-dir>
set -u
zade=$1
fixture=$2/fixtures/c23

# shellcheck source=lib/common.bash
source "$(dirname "$0")/lib/common.bash"

c23=()
for cc in clang-19 clang-18 clang gcc-15 gcc-14 gcc; do
    command -v "$cc" >/dev/null 2>&1 || continue
    if echo 'int main(void) { return 0; }' | "$cc" -std=gnu23 -fsyntax-only -x c - 2>/dev/null; then
        c23=("$cc" -std=gnu23)
        break
    fi
done
if [ "${#c23[@]}" -eq 0 ] && echo 'int main(void) { return 0; }' | gcc -std=gnu2x -fsyntax-only -x c - 2>/dev/null; then
    c23=(gcc -std=gnu2x -Werror=strict-prototypes -Werror=old-style-definition)
fi
if [ "${#c23[@]}" -eq 0 ]; then
    echo "skipped: no compiler takes -std=gnu23 or -std=gnu2x"
    exit 0
fi

# compiles_as_c23 <tree> <log>: every .c file of the tree compiles.
compiles_as_c23() {
    local tree=$1 log=$2 f ok=0
    : > "$log"
    for f in "$tree"/src/*.c; do
        (cd "$tree/src" && LC_ALL=C "${c23[@]}" -fsyntax-only -I../include "$(basename "$f")") >> "$log" 2>&1 || ok=1
    done
    return $ok
}

# What the compiler knows: one -aux-info file per source, as the old code
# compiles (C17, before C23 took its declarations away).
mkdir -p "$work/aux"
for f in "$fixture"/src/*.c; do
    if ! (cd "$fixture" && gcc -std=gnu17 -fsyntax-only -aux-info "$work/aux/$(basename "$f").aux" \
        -Iinclude "src/$(basename "$f")") 2> "$work/aux.log"; then
        failed "gcc -aux-info rejects $(basename "$f"):"
        cat "$work/aux.log"
        exit 1
    fi
done
cat "$work"/aux/*.aux > "$work/protos.aux"

cp -r "$fixture" "$work/without"
run_zade "$work/without.err" -i -r -w "$work/without/src" "$work/without/include" || exit 1
if compiles_as_c23 "$work/without" "$work/without.log"; then
    failed "${c23[*]} takes the tree converted without -f: the fixture tests nothing"
fi

cp -r "$fixture" "$work/with"
run_zade "$work/with.err" -i -r -w -f "$work/protos.aux" "$work/with/src" "$work/with/include" || exit 1
if ! compiles_as_c23 "$work/with" "$work/with.log"; then
    failed "${c23[*]} rejects the tree converted with -f:"
    grep -A3 'error' "$work/with.log" | head -40
    diff -ru "$fixture" "$work/with" | head -80
fi

exit $fail
