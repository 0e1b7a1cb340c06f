#!/usr/bin/env python3
"""Median wall time of shell commands timed in turns.

    interleave.py RUNS COMMAND...

Runs one warm-up round, then RUNS rounds; each round runs every command
once, through `sh -c`, starting with a different command each round. Prints
the median seconds of each command, one a line, in the order given, with
the start of a shell taken off (as hyperfine does).

Commands timed one after another see different machines where the speed
drifts from minute to minute (virtual machines do, by a third and more);
taken in turns, each sees the same drift, so their ratios hold.
"""
import statistics
import subprocess
import sys
import time


def once(cmd):
    start = time.perf_counter_ns()
    subprocess.run(["sh", "-c", cmd], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    return time.perf_counter_ns() - start


def main():
    if len(sys.argv) < 3 or not sys.argv[1].isdigit() or int(sys.argv[1]) < 1:
        sys.stderr.write("usage: interleave.py RUNS COMMAND...\n")
        return 2
    runs = int(sys.argv[1])
    cmds = sys.argv[2:]
    shell = statistics.median(once("true") for _ in range(9))
    for cmd in cmds:
        once(cmd)
    times = [[] for _ in cmds]
    for r in range(runs):
        for k in range(len(cmds)):
            i = (r + k) % len(cmds)
            times[i].append(once(cmds[i]))
    for t in times:
        print("%.6f" % (max(0, statistics.median(t) - shell) / 1e9))
    return 0


if __name__ == "__main__":
    sys.exit(main())
