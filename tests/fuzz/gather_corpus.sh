#!/usr/bin/env bash
# Writes a seed corpus for a fuzz target into the given folder, from the
# test inputs in the tree: end-to-end inputs, their given files, the
# fixtures and the examples.
#   tests/fuzz/gather_corpus.sh <folder> [fuzz_convert|fuzz_in_place]
# For fuzz_convert (the default) each text becomes several seeds, one per
# option set, as the fuzz input's two leading option bytes (see
# fuzz_convert.cpp); an end-to-end input also gets the option set of its own
# case. For fuzz_in_place each seed is a tree: five option bytes and the
# texts of its files (see fuzz_in_place.cpp), taken from the texts in turn.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
dest=${1:?usage: gather_corpus.sh <folder> [fuzz_convert|fuzz_in_place]}
target=${2:-fuzz_convert}
mkdir -p "$dest"

# Option bytes: default, -e, -a, -a -x, -a -v, -a -c, -p -e, -j0, -q.
defaults=('\x00\x00' '\x40\x00' '\x01\x00' '\x03\x00' '\x05\x00' '\x09\x00'
          '\x50\x00' '\x20\x00' '\x00\x01')

# The option bytes of an end-to-end case's own arguments, as far as the
# fuzz input can express them.
case_bytes() {
    local args=$1 a=0 b=0 line
    [ -f "$args" ] || { printf '\\x00\\x00'; return; }
    while IFS= read -r line || [ -n "$line" ]; do
        case $line in
        -*) ;;
        *) continue ;;
        esac
        local l=${line#-} i c
        for ((i = 0; i < ${#l}; i++)); do
            c=${l:i:1}
            case $c in
            a|A) a=$((a | 0x01)) ;;
            x|X) a=$((a | 0x02)) ;;
            v|V) a=$((a | 0x04)) ;;
            c|C) a=$((a | 0x08)) ;;
            p|P) a=$((a | 0x10)) ;;
            e|E) a=$((a | 0x40)) ;;
            j|J) [ "${l:i+1:1}" = 0 ] && a=$((a | 0x20)) ;;
            q|Q) b=$((b | 0x01)); break ;;
            o|O|d|D|y|Y) break ;;
            esac
        done
    done < "$args"
    printf '\\x%02x\\x%02x' "$a" "$b"
}

count=0
add_seed() { # option-bytes file
    count=$((count + 1))
    { printf "$1"; cat "$2"; } > "$dest/seed-$count"
}

texts=()
while IFS= read -r -d '' f; do texts+=("$f"); done < <(
    find "$root/tests/e2e/cases" "$root/tests/fixtures" "$root/examples" \
        -type f \( -path '*/given/*' -o -name stdin -o -path '*/fixtures/*' -o -name '*.c' \) \
        ! -path '*/expected/*' ! -path '*/fixtures/crashes/*' -print0 2>/dev/null)

if [ "$target" = fuzz_in_place ]; then
    # Option bytes: -i on a folder; -i -n; -n alone; -in -e with a nested
    # folder, links and -o; -i -t4 -q with the listing and -y in the tree;
    # -i -r -t3 run again on one thread; -i -a -p -u with paths named twice;
    # -i -w with a file past 64 KiB and a missing path; -i -o naming a
    # folder; -i -y in a missing folder; -i -e -o on a full device.
    sets=('\x00\x00\x00\x00\x00' '\x01\x01\x10\x00\x00' '\x02\x00\x02\x00\x00'
          '\x07\x05\x31\x80\x00' '\x04\x3b\x15\xc1\x00' '\x08\x82\x90\x08\x00'
          '\xe0\x21\x35\x12\x00' '\x10\x00\x48\x04\x00' '\x00\x05\x10\x00\x01'
          '\x00\x20\x00\x00\x04' '\x04\x05\x10\x00\x03')
    n=${#texts[@]}
    # Small texts only: a run converts every file of its tree several times.
    piece() { head -c 2000 "${texts[$(( $1 % n ))]}"; }
    for ((k = 0; k < n; k++)); do
        count=$((count + 1))
        {
            printf "${sets[$((k % ${#sets[@]}))]}"
            piece "$k"; printf '~~~'; piece $((k + 1)); printf '~~~'
            piece $((k + 2)); printf '~~~'; piece $((k + 3)); printf '~~~'
            piece $((k + 4)); printf '~~~'; piece $((k + 5)); printf '~~~'
            printf 'int\nold(x)\nint x;\n{\n}\n'
        } > "$dest/seed-$count"
    done
    for f in "$root"/tests/fixtures/crashes/in-place-*; do
        [ -f "$f" ] || continue
        cp "$f" "$dest/crash-seed-$(basename "$f")"
        count=$((count + 1))
    done
    echo "$count seeds in $dest"
    exit 0
fi

for f in "${texts[@]+"${texts[@]}"}"; do
    for opt in "${defaults[@]}"; do add_seed "$opt" "$f"; done
    case $f in
    */e2e/cases/*)
        rel=${f#"$root/tests/e2e/cases/"}
        add_seed "$(case_bytes "$root/tests/e2e/cases/${rel%%/*}/args")" "$f"
        ;;
    esac
done
# Crash inputs are fuzz inputs already, option bytes included; those named
# in-place-* belong to fuzz_in_place.
if [ -d "$root/tests/fixtures/crashes" ]; then
    for f in "$root/tests/fixtures/crashes"/*; do
        [ -f "$f" ] || continue
        case $(basename "$f") in in-place-*) continue ;; esac
        cp "$f" "$dest/crash-seed-$(basename "$f")"
        count=$((count + 1))
    done
fi
echo "$count seeds in $dest"
