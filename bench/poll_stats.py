#!/usr/bin/env python3
"""Figures of the calibration polling benchmark (bench/calibration_poll.sh).

Reads, from the run's folder, the fake unit's log of each hold
(PROGRAM-SETTING-ROUND.log, lines "SECONDS frame N "S1"") and the CPU file
(lines "PROGRAM-SETTING ROUND CPU_NS WALL_NS"); prints, for each setting, the
intervals between S1 frames and the CPU share of each program, and the ratio
of the two programs' CPU shares.
    poll_stats.py RUN_DIR HOLD_SECONDS ROUNDS LOAD CORES
"""
import math
import re
import statistics
import sys

PROGRAMS = ("Lumvane", "poll_minimal")
SETTINGS = (
    ("default", "platform font at its default size, the reading held still"),
    ("20pt", "platform font at 20 pt (27 px), a new reading at every poll"),
)
FRAME = re.compile(r'^(\d+\.\d+) frame \d+ "S1"$', re.M)


def percentile(values, p):
    """Nearest rank."""
    ranked = sorted(values)
    return ranked[max(0, math.ceil(p / 100 * len(ranked)) - 1)]


def intervals(path):
    with open(path) as log:
        times = [float(t) for t in FRAME.findall(log.read())]
    return [(b - a) * 1000 for a, b in zip(times, times[1:])]


def row(label, gaps, share):
    if not gaps:
        return f"{label:<24}  (too few frames)"
    return (f"{label:<24}{len(gaps) + 1:>7}{statistics.median(gaps):>8.2f}ms{percentile(gaps, 99):>8.2f}ms"
            f"{max(gaps):>8.2f}ms{share:>8.2f}%")


def main():
    run, hold, rounds, load, cores = sys.argv[1:6]
    rounds = int(rounds)
    cpu = {}
    with open(f"{run}/cpu") as lines:
        for line in lines:
            name, r, used, wall = line.split()
            cpu[(name, int(r))] = 100.0 * int(used) / int(wall)

    print(f"Calibration polling: a slot held at INIT for {hold} s against the fake unit, {rounds} round(s)")
    print(f"(Release, Xvfb + evilwm, private network namespace; load average {load} on {cores} cores at the start)")
    for setting, about in SETTINGS:
        print(f"\n{setting}: {about}")
        print(f"{'':<24}{'S1':>7}{'median':>10}{'p99':>10}{'max':>10}{'CPU':>9}")
        share = {}
        for program in PROGRAMS:
            name = f"{program}-{setting}"
            pooled = []
            for r in range(1, rounds + 1):
                gaps = intervals(f"{run}/{name}-{r}.log")
                pooled += gaps
                if rounds > 1:
                    print(row(f"{program}, round {r}", gaps, cpu[(name, r)]))
            share[program] = statistics.median(cpu[(name, r)] for r in range(1, rounds + 1))
            print(row(f"{program}, all rounds", pooled, share[program]))
        ratio = share["Lumvane"] / share["poll_minimal"] if share["poll_minimal"] > 0 else math.inf
        print(f"Lumvane / poll_minimal CPU ({setting}): {ratio:.2f} (goal <= 1.3)")
    print("\nIntervals between S1 frames as the unit received them. CPU: share of one core over the hold,")
    print("for all rounds the median round's. Interval median goal 10 ms +- 2.")


if __name__ == "__main__":
    main()
