#!/usr/bin/env bash
# Range stream benchmark: the fake unit streams 1000 range samples a second, the
# distance moving an inch at each, and for ten seconds from the first reading
# shown each program reports its CPU share (CPU time over wall time, % of one
# core), the reads it handled, the readings it showed and the worst stall of its
# event loop (how late a 10 ms probe timer ticked, at most):
#   lumvane  Lumvane's range monitor window (bench/monitor_stream.cpp)
#   minimal  a minimal Qt program that sets two labels of the same sizes from the
#            same stream (bench/stream_labels.cpp)
# run one after the other, RUNS times each (default 3), against a fresh fake unit
# each time, then the medians and Lumvane's CPU as a ratio of the minimal
# program's. Goal: CPU at most 1.3 times the minimal program's, worst stall at
# most 50 ms.
#   bench/monitor_stream.sh [BUILD_DIR]
# Without BUILD_DIR it builds a Release tree in build/bench. Everything runs under
# Xvfb inside a private network namespace with loopback only, in which
# 192.168.4.1 is an address on loopback (private namespace) and the fake unit listens there, so
# nothing leaves the machine. SECONDS_PER_RUN (default 10) and RATE_MS (the
# stream's period, default 1) change the load.
# A report, not a test: it exits 0 whether or not the goal is met.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=common.sh
. "$root/bench/common.sh"
seconds="${SECONDS_PER_RUN:-10}"
period="${RATE_MS:-1}"
runs="${RUNS:-3}"

if [ "${1:-}" = "--inside" ]; then
  # In the sandbox, with the unit's address on loopback: $2 build dir.
  build="$2"
  runtime="$LUMVANE_SANDBOX_DIR"

  log="$build/bench/monitor_stream.log"
  : >"$log"
  results="$runtime/results"
  : >"$results"
  echo "Range stream, one sample every $period ms for $seconds s ($(basename "$build"), $(date '+%Y-%m-%d %H:%M'), output in $log)"
  printf '%-8s %4s %8s %8s %8s %8s %10s %10s %10s\n' program run "cpu s" "share %" reads shown "stall ms" \
    "idle stall" "unit sent"
  for run in $(seq "$runs"); do
    for program in monitor_stream stream_labels; do
      # A fresh X server for each run: one still busy drawing what the last
      # program sent can keep the next one waiting to connect.
      sandbox_start_display "$bench_screen"
      unitlog="$runtime/unit.log"
      "$build/fakeunit" --stream-period "$period" --distance 12:06 --step 1 192.168.4.1 9999 >"$unitlog" 2>&1 & # inside the private namespace
      unit=$!
      sandbox_track "$unit"
      for _ in $(seq 100); do
        grep -q '^listening' "$unitlog" && break
        sleep 0.05
      done
      # Alongside, an idle program's probe: what the machine alone does to a
      # timer over the same seconds.
      QT_QPA_PLATFORM=offscreen "$build/bench/stream_labels" $((seconds + 2)) --idle >"$runtime/idle" 2>>"$log" &
      idle=$!
      sandbox_track "$idle"
      line=$(timeout $((seconds + 30)) "$build/bench/$program" "$seconds" 2>>"$log" | tail -n1) || true
      wait "$idle" 2>/dev/null || true
      idle_stall=$(sed -n 's/.* stall_ms=\([0-9.]*\)$/\1/p' "$runtime/idle")
      sleep 0.2 # the closing "D1" reaches the unit
      sandbox_stop "$unit" "$sandbox_display_pid"
      sent=$(sed -n 's/^stream off 0 after \([0-9]*\) samples$/\1/p' "$unitlog" | head -n1)
      { echo "--- $program run $run"; echo "$line"; cat "$unitlog"; } >>"$log"
      if [ -z "$line" ]; then
        echo "$program run $run: no result (see $log)"
        continue
      fi
      # name seconds=.. cpu=.. share=.. reads=.. shown=.. stall_ms=..
      read -r name _ cpu share reads shown stall <<<"$line"
      cpu=${cpu#cpu=} share=${share#share=} reads=${reads#reads=} shown=${shown#shown=} stall=${stall#stall_ms=}
      printf '%-8s %4s %8s %8s %8s %8s %10s %10s %10s\n' "$name" "$run" "$cpu" "$share" "$reads" "$shown" "$stall" \
        "${idle_stall:-?}" "${sent:-?}"
      echo "$name $cpu $share $shown $stall ${idle_stall:-0}" >>"$results"
    done
  done

  python3 - "$results" <<'PY'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1]) if line.strip()]
by = {}
for name, cpu, share, shown, stall, idle in rows:
    by.setdefault(name, []).append((float(cpu), float(share), int(shown), float(stall), float(idle)))
if not {"lumvane", "minimal"} <= by.keys():
    print("not enough results for a comparison")
    sys.exit(0)
def med(name, i):
    return statistics.median(r[i] for r in by[name])
print()
for name in ("lumvane", "minimal"):
    print(f"{name:8} median: CPU {med(name, 0):.3f} s ({med(name, 1):.1f} % of a core), "
          f"{med(name, 2):.0f} readings shown, worst stall {max(r[3] for r in by[name]):.1f} ms "
          f"(an idle program meanwhile: {max(r[4] for r in by[name]):.1f} ms)")
ratio = med("lumvane", 0) / med("minimal", 0) if med("minimal", 0) > 0 else float("inf")
stall = max(r[3] for r in by["lumvane"])
print(f"CPU ratio lumvane/minimal: {ratio:.2f} (goal <= 1.30: {'met' if ratio <= 1.3 else 'NOT met'}); "
      f"Lumvane's worst stall {stall:.1f} ms (goal <= 50: {'met' if stall <= 50 else 'NOT met'})")
PY
  exit 0
fi

bench_require "range stream benchmark" Xvfb unshare ip python3 timeout
bench_build "$root" "${1:-}" fakeunit_tool monitor_stream stream_labels

export SECONDS_PER_RUN="$seconds" RATE_MS="$period" RUNS="$runs"
bench_run_inside "$0" --unit
