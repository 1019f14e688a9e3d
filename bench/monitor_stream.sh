#!/usr/bin/env bash
# Range stream benchmark: the fake unit streams 1000 range samples a second, the
# distance moving an inch at each, and for ten seconds from the first reading
# shown each program reports its CPU share (CPU time over wall time, % of one
# core), the reads it handled, the readings it showed, how many times a second
# it drew each readout, the age of the reading a readout drew (how long before
# the drawing the read that brought it was handled; median, 99th percentile
# and worst) and the worst stall of its event loop (how late a 10 ms probe
# timer ticked, at most):
#   lumvane  Lumvane's range monitor window (bench/monitor_stream.cpp)
#   minimal  a minimal Qt program that sets two labels of the same sizes from the
#            same stream, each drawn after every read that changes it
#            (bench/stream_labels.cpp)
# run one after the other, RUNS times each (default 3), against a fresh fake unit
# each time, then the medians and Lumvane's CPU as a ratio of the minimal
# program's in the same run. Goal: CPU at most 0.35 times the minimal program's
# at 1000 samples a second, worst age of a drawn reading at most 20 ms, worst
# stall at most 50 ms.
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
  row='%-8s %4s %8s %8s %8s %8s %9s %9s %9s %9s %9s %9s %10s %10s\n'
  # shellcheck disable=SC2059 # the format is the table's, kept in one place
  printf "$row" program run "cpu s" "share %" reads shown "feet/s" "inches/s" "age med" "age p99" "age max" \
    "stall ms" "idle stall" "unit sent"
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
      idle_stall=$(sed -n 's/.* stall_ms=\([0-9.]*\).*/\1/p' "$runtime/idle")
      sleep 0.2 # the closing "D1" reaches the unit
      sandbox_stop "$unit" "$sandbox_display_pid"
      sent=$(sed -n 's/^stream off 0 after \([0-9]*\) samples$/\1/p' "$unitlog" | head -n1)
      { echo "--- $program run $run"; echo "$line"; cat "$unitlog"; } >>"$log"
      if [ -z "$line" ]; then
        echo "$program run $run: no result (see $log)"
        continue
      fi
      # name seconds=.. cpu=.. share=.. reads=.. shown=.. stall_ms=.. feet_paints_s=.. inches_paints_s=..
      # age_median_ms=.. age_worst_ms=.. age_p99_ms=..
      read -r name _ cpu share reads shown stall feet inches age_med age_max age_p99 <<<"$line"
      cpu=${cpu#cpu=} share=${share#share=} reads=${reads#reads=} shown=${shown#shown=} stall=${stall#stall_ms=}
      feet=${feet#feet_paints_s=} inches=${inches#inches_paints_s=}
      age_med=${age_med#age_median_ms=} age_max=${age_max#age_worst_ms=} age_p99=${age_p99#age_p99_ms=}
      # shellcheck disable=SC2059
      printf "$row" "$name" "$run" "$cpu" "$share" "$reads" "$shown" "$feet" "$inches" "$age_med" "$age_p99" \
        "$age_max" "$stall" "${idle_stall:-?}" "${sent:-?}"
      echo "$name $cpu $share $shown $stall ${idle_stall:-0} $feet $inches $age_med $age_max $age_p99" >>"$results"
    done
  done

  python3 - "$results" <<'PY'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1]) if line.strip()]
by = {}
for name, *values in rows:
    by.setdefault(name, []).append([float(v) for v in values])
if not {"lumvane", "minimal"} <= by.keys():
    print("not enough results for a comparison")
    sys.exit(0)
# Columns: cpu, share, shown, stall, idle stall, feet/s, inches/s, age median, age worst, age p99.
def med(name, i):
    return statistics.median(r[i] for r in by[name])
def worst(name, i):
    return max(r[i] for r in by[name])
print()
for name in ("lumvane", "minimal"):
    print(f"{name:8} median: CPU {med(name, 0):.3f} s ({med(name, 1):.1f} % of a core), "
          f"{med(name, 2):.0f} readings shown, readouts drawn {med(name, 5):.1f} (feet) and "
          f"{med(name, 6):.1f} (inches) times a second, age of a drawn reading {med(name, 7):.1f} ms "
          f"(99 % within {med(name, 9):.1f} ms, worst {worst(name, 8):.1f} ms), worst stall {worst(name, 3):.1f} ms "
          f"(an idle program meanwhile: {worst(name, 4):.1f} ms)")
ratio = med("lumvane", 0) / med("minimal", 0) if med("minimal", 0) > 0 else float("inf")
stall = worst("lumvane", 3)
age = worst("lumvane", 8)
print(f"CPU ratio lumvane/minimal: {ratio:.2f} (goal <= 0.35: {'met' if ratio <= 0.35 else 'NOT met'}); "
      f"Lumvane's worst stall {stall:.1f} ms (goal <= 50: {'met' if stall <= 50 else 'NOT met'})")
print(f"Lumvane's worst age of a drawn reading: {age:.1f} ms (goal <= 20: {'met' if age <= 20 else 'NOT met'})")
PY
  exit 0
fi

bench_require "range stream benchmark" Xvfb unshare ip python3 timeout
bench_build "$root" "${1:-}" fakeunit_tool monitor_stream stream_labels

export SECONDS_PER_RUN="$seconds" RATE_MS="$period" RUNS="$runs"
bench_run_inside "$0" --unit
