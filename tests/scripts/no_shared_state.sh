#!/usr/bin/env bash
# Conversions share nothing: no variable of the program lives in writable
# static storage except the signal that ends a run of -i, which its
# handler records (a handler can reach nothing else). A variable that
# a conversion changes would show up here and break conversions that run
# side by side.
# Usage: no_shared_state.sh <zade> <tests-dir>
set -u
zade=$1
if ! command -v objdump > /dev/null 2>&1; then
    echo "skipped: no objdump"
    exit 0
fi
found=$(objdump -t -C "$zade" |
    awk '$4 == ".bss" || $4 == ".data" || $4 == ".tbss" || $4 == ".tdata"' |
    grep 'zade::' |
    grep -v -e '::run_ending$')
if [ -n "$found" ]; then
    echo "FAIL: writable static storage of the program:"
    echo "$found"
    exit 1
fi
exit 0
