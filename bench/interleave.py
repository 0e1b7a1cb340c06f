#!/usr/bin/env python3
"""Median wall time of shell commands timed in turns.

    interleave.py [--cpu] RUNS COMMAND...

Runs one warm-up round, then RUNS rounds; each round runs every command
once, through `sh -c`, starting with a different command each round. Prints
the median seconds of each command, one a line, in the order given, with
the start of a shell taken off (as hyperfine does). With --cpu each line
also holds the median user and system seconds of the command and all it
started, the shell's own taken off the same way: "WALL USER SYSTEM".

Commands timed one after another see different machines where the speed
drifts from minute to minute (virtual machines do, by a third and more);
taken in turns, each sees the same drift, so their ratios hold.
"""
import resource
import statistics
import subprocess
import sys
import time


def once(cmd):
    """Wall, user and system nanoseconds of one run of cmd."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter_ns()
    subprocess.run(["sh", "-c", cmd], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    wall = time.perf_counter_ns() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    # The children's times only grow, by what this run's processes used.
    return (wall, (after.ru_utime - before.ru_utime) * 1e9, (after.ru_stime - before.ru_stime) * 1e9)


def medians(samples):
    return [statistics.median(s[i] for s in samples) for i in range(3)]


def main():
    args = sys.argv[1:]
    cpu = bool(args) and args[0] == "--cpu"
    if cpu:
        args = args[1:]
    if len(args) < 2 or not args[0].isdigit() or int(args[0]) < 1:
        sys.stderr.write("usage: interleave.py [--cpu] RUNS COMMAND...\n")
        return 2
    runs = int(args[0])
    cmds = args[1:]
    shell = medians([once("true") for _ in range(9)])
    for cmd in cmds:
        once(cmd)
    times = [[] for _ in cmds]
    for r in range(runs):
        for k in range(len(cmds)):
            i = (r + k) % len(cmds)
            times[i].append(once(cmds[i]))
    for t in times:
        m = [max(0, v - s) / 1e9 for v, s in zip(medians(t), shell)]
        print(" ".join("%.6f" % v for v in (m if cpu else m[:1])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
