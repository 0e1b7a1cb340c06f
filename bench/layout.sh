#!/usr/bin/env bash
# How the definitions zade converts fit the code around them, on the real
# old C code of ../shared/realcode: less and nethack (files.txt, K&R) and lua
# (files-ansi.txt, prototyped already).  Not part of CI: it needs the sources
# that ../shared/realcode/fetch downloads.
#
#   bench/layout.sh [--same-code-as CMD] [--only PKG,...] [-j N] [-v] ZADE [OPTION...]
#
#   bench/layout.sh build/zade -s
#   bench/layout.sh --same-code-as 'build/zade -s' build/zade -l -s
#
# Runs `ZADE OPTION... < file.c > out.c` on every file (one word alone is run
# by the shell as a command line; {pkg} stands for the package's name) and
# prints one row per package: files changed; lines that diff shows removed
# or added; comment-only lines between a rewritten header's ")" and its "{"
# (detached), the rest of a comment begun beside the last parameter aside;
# lines over 79 columns among those the conversion replaced and those it
# wrote (diff), in all and in headers; files that fail to compile with the package's flags; and files
# and functions whose machine code differs from that of CMD (default: the
# original text), compared as ../shared/realcode/measure does (imported).
# -v lists where each detached comment and long line is; -j N compiles N
# files at a time.  bench/README.md tells more.  ZADE_CORPUS (default
# $TMPDIR/zade-realcode) and ZADE_REALCODE (default ../shared/realcode beside
# the checkout) move the inputs.  It writes only into a temporary folder,
# removed at the end.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
realcode=${ZADE_REALCODE:-$(dirname "$here")/../shared/realcode}
corpus=${ZADE_CORPUS:-${TMPDIR:-/tmp}/zade-realcode}
usage() {
    sed -n '6,10p' "${BASH_SOURCE[0]}" | sed 's/^# *//' >&2
    exit 2
}

ref='' only='' jobs=$(nproc) verbose=0
while [ $# -gt 0 ]; do
    case $1 in
    --same-code-as) [ $# -ge 2 ] || usage; ref=$2; shift 2 ;;
    --only) [ $# -ge 2 ] || usage; only=$2; shift 2 ;;
    -j) [ $# -ge 2 ] || usage; jobs=$2; shift 2 ;;
    -j[0-9]*) jobs=${1#-j}; shift ;;
    -v) verbose=1; shift ;;
    -h|--help) usage ;;
    -*) echo "layout.sh: unknown option $1" >&2; usage ;;
    *) break ;;
    esac
done
[ $# -gt 0 ] || usage
if [ $# -eq 1 ]; then cmd=$1; else cmd=$(printf '%q ' "$@"); cmd=${cmd% }; fi
label=$*
for f in files.txt files-ansi.txt flags.txt measure; do
    [ -e "$realcode/$f" ] || { echo "layout.sh: no $realcode/$f (set ZADE_REALCODE)" >&2; exit 2; }
done
[ -d "$corpus" ] || { echo "layout.sh: no sources in $corpus (run $realcode/fetch)" >&2; exit 2; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/zade-layout.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

# folder of each package, from flags.txt
declare -A folder
while read -r pkg dir _; do
    case $pkg in ''|'#'*) continue ;; esac
    folder[$pkg]=$corpus/$dir
done < "$realcode/flags.txt"

# run CMD < IN > OUT, messages to ERR; prints the exit status
run() {
    local rc=0
    timeout 10 bash -c "$1" < "$2" > "$3" 2> "$4" || rc=$?
    echo "$rc"
}

# The conversions, one file at a time; jobs.tsv lists them for the checks.
n=0
while read -r pkg rel _; do
    case $pkg in ''|'#'*) continue ;; esac
    if [ -n "$only" ] && [[ ",$only," != *",$pkg,"* ]]; then continue; fi
    src=${folder[$pkg]}/$rel
    base=$(basename "$rel")
    d=$tmp/$(printf '%03d' $n)-$pkg
    n=$((n + 1))
    mkdir -p "$d/orig" "$d/out" "$d/ref"
    cp "$src" "$d/orig/$base"
    rc=$(run "${cmd//\{pkg\}/$pkg}" "$d/orig/$base" "$d/out/$base" "$d/out.err")
    if [ -n "$ref" ]; then
        rrc=$(run "${ref//\{pkg\}/$pkg}" "$d/orig/$base" "$d/ref/$base" "$d/ref.err")
        refout=$d/ref/$base
    else
        rrc=0 refout=$d/orig/$base
    fi
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$pkg" "$rel" "$src" "$d/orig/$base" \
        "$d/out/$base" "$refout" "$rc" "$(stat -c %s "$d/out.err")" "$rrc" >> "$tmp/jobs.tsv"
done < <(grep -v '^#' "$realcode/files.txt"; grep -v '^#' "$realcode/files-ansi.txt")
[ -s "$tmp/jobs.tsv" ] || { echo "layout.sh: no files for --only $only" >&2; exit 2; }

echo "command: $label"
echo "code compared with: ${ref:-the original text}"
python3 -B - "$realcode" "$corpus" "$tmp/jobs.tsv" "$jobs" "$verbose" <<'PY'
import collections, os, re, signal, subprocess, sys
from concurrent.futures import ThreadPoolExecutor
from importlib.machinery import SourceFileLoader
from importlib.util import module_from_spec, spec_from_loader

realcode, corpus, jobs_file, jobs = sys.argv[1:5]
jobs, verbose = int(jobs), sys.argv[5] == '1'
sys.dont_write_bytecode = True          # nothing goes beside measure
signal.signal(signal.SIGPIPE, signal.SIG_DFL)   # quiet under `| head`
loader = SourceFileLoader('measure', os.path.join(realcode, 'measure'))
measure = module_from_spec(spec_from_loader('measure', loader))
loader.exec_module(measure)
flags_of = measure.package_flags(corpus)
WIDTH = 79


def lines_of(path):
    with open(path, encoding='latin-1') as f:
        return f.read().split('\n')


def comments(lines):
    """([bool], [str], [bool]) per line: whether the line holds a comment and
    nothing else but blanks (a line inside a block comment counts), its text
    with its comments taken out, and whether it begins inside a comment."""
    only, code_of, inside, in_comment = [], [], [], False
    for l in lines:
        inside.append(in_comment)
        i, n, code, text, kept = 0, len(l), [], in_comment, 0
        while i < n:
            c = l[i]
            if in_comment:
                j = l.find('*/', i)
                i = n if j < 0 else j + 2
                in_comment = j < 0
                kept = i
            elif c in ' \t\f\v\r':
                i += 1
            elif l.startswith('/*', i):
                code.append(l[kept:i])
                in_comment, text, i = True, True, i + 2
            elif l.startswith('//', i):
                code.append(l[kept:i])
                text, i, kept = True, n, n
            elif c in '"\'':
                j = i + 1
                while j < n and l[j] != c:
                    j += 2 if l[j] == '\\' else 1
                i = j + 1
            else:
                i += 1
        if not in_comment:
            code.append(l[kept:])
        code = ''.join(code)
        only.append(text and not code.strip())
        code_of.append(code)
    return only, code_of, inside


def diff_lines(a, b):
    """(removed line numbers of a, added line numbers of b), from 1, by diff."""
    r = subprocess.run(['diff', '--old-line-format=-%dn\n', '--new-line-format=+%dn\n',
                        '--unchanged-line-format=', a, b], capture_output=True, text=True)
    removed = {int(l[1:]) for l in r.stdout.split() if l[0] == '-'}
    added = {int(l[1:]) for l in r.stdout.split() if l[0] == '+'}
    return removed, added


def long_lines(lines, numbers):
    """[(line number, width)] of the lines numbered that are wider than WIDTH."""
    return [(k, len(lines[k - 1].expandtabs(8))) for k in sorted(numbers)
            if k <= len(lines) and len(lines[k - 1].expandtabs(8)) > WIDTH]


def check(job):
    pkg, rel, src, orig, out, ref, rc, errbytes, rrc = job
    r = dict(pkg=pkg, file=rel, failed=rc != '0' or errbytes != '0', ref_failed=rrc != '0')
    old, new = lines_of(orig), lines_of(out)
    r['changed'] = old != new
    removed, added = diff_lines(orig, out)
    r['diff'] = len(removed) + len(added)
    r['long_at'] = long_lines(new, added)
    r['long+'], r['long-'] = len(r['long_at']), len(long_lines(old, removed))
    only, code, inside = comments(new)
    r['headers'] = r['detached'] = 0
    r['detached_at'], in_header = [], set()
    for i, l in enumerate(new):
        if not l.startswith('{'):
            continue
        j = i - 1
        while j >= 0 and only[j]:
            j -= 1
        if j >= 0 and j + 1 in added and code[j].rstrip().endswith(')'):
            r['headers'] += 1
            # The rest of a comment that begins beside the last parameter
            # is no detached comment.
            first = j + 1
            while first < i and inside[first]:
                first += 1
            r['detached'] += i - first
            if i > first:
                r['detached_at'].append((first + 1, i - first))
            k = j + 1
            while k in added:
                in_header.add(k)
                k -= 1
    r['hlong+'] = sum(k in in_header for k, _ in r['long_at'])
    r['in_header'] = in_header
    r['code'] = code
    flags = ['-I' + os.path.dirname(src)] + flags_of[pkg][1]
    o1, r['error'] = measure.compile_obj(out, flags)
    o2, _ = measure.compile_obj(ref, flags)
    r['ok'], r['ref_ok'], r['diff_funcs'] = bool(o1), bool(o2), []
    if o1 and o2:
        text = lambda o: sorted((k, v) for k, v in measure.elf_sections(o)[0].items()
                                if k.startswith('.text'))
        if text(o1) != text(o2):
            d1, d2 = measure.disasm(o1), measure.disasm(o2)
            r['diff_funcs'] = sorted(k for k in set(d1) | set(d2) if d1.get(k) != d2.get(k))
    r['code_same'] = r['ok'] and r['ref_ok'] and not r['diff_funcs']
    return r


with open(jobs_file) as f:
    todo = [l.rstrip('\n').split('\t') for l in f if l.strip()]
with ThreadPoolExecutor(jobs) as ex:
    res = list(ex.map(check, todo))

cols = ['files', 'changed', 'diff', 'failed', 'headers', 'detached', 'long-', 'long+', 'hlong+',
        'no-comp', 'code=', 'code!=', 'funcs!=']
tot = collections.OrderedDict((p, dict.fromkeys(cols, 0)) for p in [r['pkg'] for r in res] + ['TOTAL'])
for r in res:
    for t in (tot[r['pkg']], tot['TOTAL']):
        t['files'] += 1
        t['changed'] += r['changed']
        t['diff'] += r['diff']
        t['failed'] += r['failed']
        t['headers'] += r['headers']
        t['detached'] += r['detached']
        t['long+'] += r['long+']
        t['long-'] += r['long-']
        t['hlong+'] += r['hlong+']
        t['no-comp'] += not r['ok']
        t['code='] += r['code_same']
        t['code!='] += r['ok'] and r['ref_ok'] and not r['code_same']
        t['funcs!='] += len(r['diff_funcs'])
w = [max(len(c) + 1, 8) for c in cols]
print('%-8s' % 'package' + ''.join('%*s' % (n, c) for n, c in zip(w, cols)))
for k, t in tot.items():
    print('%-8s' % k + ''.join('%*d' % (n, t[c]) for n, c in zip(w, cols)))

if verbose:
    print('\nwhere (lines of the converted text):')
    for r in res:
        # A line that fits but for its comment says so.
        why = lambda k: ((' (header)' if k in r['in_header'] else '') +
                         (' (fits without its comment)' if len(r['code'][k - 1].rstrip().expandtabs(8)) <= WIDTH else ''))
        where = ([(k, '%d detached comment line%s' % (n, 's' * (n > 1))) for k, n in r['detached_at']] +
                 [(k, '%d columns%s' % (n, why(k))) for k, n in r['long_at']])
        for k, what in sorted(where):
            print('  %s %s:%d: %s' % (r['pkg'], r['file'], k, what))

bad = [r for r in res if r['failed'] or r['ref_failed'] or not r['ok'] or not r['ref_ok'] or r['diff_funcs']]
bad.sort(key=lambda r: (not r['failed'], r['ok'] and r['ref_ok']))   # the worst first
if bad:
    print('\nproblem files:')
for r in bad[:40]:
    why = []
    if r['failed']:
        why.append('converter exit status or messages')
    if r['ref_failed']:
        why.append('reference converter exit status')
    if not r['ok']:
        why.append('compile: ' + re.sub(r'^\S*/', '', r['error'])[:100])
    if not r['ref_ok']:
        why.append('the reference does not compile')
    if r['diff_funcs']:
        why.append('code differs in ' + ' '.join(r['diff_funcs'][:6]) +
                   (' ...' if len(r['diff_funcs']) > 6 else ''))
    print('  %-8s %-24s %s' % (r['pkg'], r['file'], '; '.join(why)))
if len(bad) > 40:
    print('  ... and %d more' % (len(bad) - 40))
PY
