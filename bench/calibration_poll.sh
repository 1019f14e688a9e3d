#!/usr/bin/env bash
# Calibration polling benchmark: Lumvane's lens kit window with slot 3 held at
# INIT against the fake unit, which answers every "S1", beside a minimal Qt
# program (poll_minimal) with three 10 ms timers that writes the same "S1" to
# the same fake unit and copies the answer into a label. Prints, for each, the
# median and 99th percentile of the interval between "S1" frames as the unit
# saw them, and the process's CPU share of one core over the hold.
# The pair runs in two settings: the platform font at its default size with
# the reading the unit reports holding still, and the platform font at 20 pt
# (27 px, as a desktop's text size setting gives it: QT_FONT_DPI=216 with Qt's
# own scaling off, so only the texts grow) with a new reading at every poll,
# which Lumvane's AD label fits into its box.
#   bench/calibration_poll.sh [BUILD_DIR]
# Without BUILD_DIR it builds a Release tree in build/bench. Everything runs
# under Xvfb and evilwm inside a private network namespace in which
# 192.168.4.1 is an address on loopback (private namespace) and the fake unit listens there, so
# nothing leaves the machine. Lumvane is driven by xdotool: the home window's
# lens kit button, then slot 3's INIT button once the kit window has the
# unit's version. HOLD (default 10) sets the seconds each program polls,
# ROUNDS (default 3) how often the pair runs, one program after the other.
# A report, not a test: it exits 0 whether or not the goals are met.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=common.sh
. "$root/bench/common.sh"
hold="${HOLD:-10}"
rounds="${ROUNDS:-3}"

if [ "${1:-}" = "--inside" ]; then
  # In the sandbox, with the unit's address on loopback, an X server and a
  # window manager: $2 build dir.
  build="$2"
  runtime="$LUMVANE_SANDBOX_DIR"

  # The setting the programs run in now (see start_setting).
  log=""
  unit=""
  font_env=()

  # Clicks the point (x, y) of a window's content, below its menu bar: the
  # bar's height is the window's height less the content's ($4).
  click_content() {
    local id=$1 x=$2 y=$3 content_height=$4 HEIGHT
    eval "$(xdotool getwindowgeometry --shell "$id" | grep '^HEIGHT=')"
    xdotool mousemove --window "$id" "$x" $((y + HEIGHT - content_height)) click 1
  }
  # CPU time of every thread of a process so far, in nanoseconds.
  cpu_ns() {
    cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%d\n", s }'
  }
  now_ns() { date +%s%N; }
  s1_count() { grep -c ' frame [0-9]* "S1"$' "$log" || true; }
  # Holds the poll of process $1 for the given seconds; prints "cpu_ns wall_ns".
  hold_and_measure() {
    local pid=$1 c0 t0 c1 t1
    c0=$(cpu_ns "$pid")
    t0=$(now_ns)
    sleep "$hold"
    c1=$(cpu_ns "$pid")
    t1=$(now_ns)
    echo "$((c1 - c0)) $((t1 - t0))"
  }
  wait_for_polls() {
    local before=$1
    for _ in $(seq 50); do
      [ "$(s1_count)" -gt "$before" ] && return 0
      sleep 0.1
    done
    return 1
  }
  # Holds the poll of process $2 for round $3 and stops the process; its CPU
  # time and the wall time go to the cpu record under the name $1, the fake
  # unit's log after line $4 (the hold) to NAME-ROUND.log.
  hold_and_record() {
    local name=$1-$setting pid=$2 round=$3 lines_before=$4 cpu wall
    read -r cpu wall < <(hold_and_measure "$pid")
    sandbox_stop "$pid"
    tail -n +"$((lines_before + 1))" "$log" >"$runtime/$name-$round.log"
    echo "$name $round $cpu $wall" >>"$runtime/cpu"
  }

  # Lumvane: home window, lens kit window, slot 3's INIT. The fake unit's log
  # of the hold goes to Lumvane-ROUND.log.
  run_lumvane() {
    local round=$1 lumvane home kit lines_before polls_before
    env "${font_env[@]}" "$build/Lumvane" >"$runtime/lumvane.log" 2>&1 &
    lumvane=$!
    sandbox_track "$lumvane"
    home=$(bench_window 'Telvaris - Connected') || {
      echo "Lumvane's home window did not connect" >&2
      return 1
    }
    sleep 0.3
    click_content "$home" 206 287 473 # the lens kit button (63, 256, 286 x 62)
    kit=$(bench_window 'Telvaris Connected to Version: 01\.07') || {
      echo "the lens kit window did not get the unit's version" >&2
      return 1
    }
    sleep 0.3
    lines_before=$(wc -l <"$log")
    polls_before=$(s1_count)
    click_content "$kit" 740 162 502 # btnInit3 (700, 151, 80 x 22)
    wait_for_polls "$polls_before" || {
      echo "slot 3's INIT started no polling" >&2
      return 1
    }
    hold_and_record Lumvane "$lumvane" "$round" "$lines_before"
  }

  # The minimal program against the same fake unit.
  run_minimal() {
    local round=$1 minimal lines_before polls_before
    lines_before=$(wc -l <"$log")
    polls_before=$(s1_count)
    env "${font_env[@]}" "$build/bench/poll_minimal" 192.168.4.1 9999 >"$runtime/minimal.log" 2>&1 & # inside the private namespace
    minimal=$!
    sandbox_track "$minimal"
    wait_for_polls "$polls_before" || {
      echo "poll_minimal did not poll:" >&2
      cat "$runtime/minimal.log" >&2
      return 1
    }
    hold_and_record poll_minimal "$minimal" "$round" "$lines_before"
  }

  # start_setting NAME: a fake unit of its own for the setting, and the
  # programs' font. The unit's log stays in the build folder for a person to
  # look at.
  start_setting() {
    setting=$1
    local options=(--timestamps --ad-reading=31500)
    font_env=()
    if [ "$setting" = 20pt ]; then
      options+=(--ad-step=1)
      font_env=(QT_FONT_DPI=216 QT_ENABLE_HIGHDPI_SCALING=0)
    fi
    log="$build/bench/calibration_poll-unit-$setting.log"
    "$build/fakeunit" "${options[@]}" 192.168.4.1 9999 >"$log" 2>&1 & # inside the private namespace
    unit=$!
    sandbox_track "$unit"
    for _ in $(seq 50); do
      grep -q '^[0-9.]* listening ' "$log" && return 0
      sleep 0.1
    done
    echo "the fake unit did not listen:" >&2
    cat "$log" >&2
    return 1
  }

  load=$(cut -d' ' -f1-3 /proc/loadavg)
  : >"$runtime/cpu"
  for name in default 20pt; do
    start_setting "$name" || exit 1
    for round in $(seq "$rounds"); do
      run_lumvane "$round" || exit 1
      run_minimal "$round" || exit 1
    done
    sandbox_stop "$unit"
  done
  python3 "$root/bench/poll_stats.py" "$runtime" "$hold" "$rounds" "$load" "$(nproc)"
  exit 0
fi

bench_require "calibration polling benchmark" Xvfb evilwm xlogo xdotool unshare ip python3
bench_build "$root" "${1:-}" Lumvane fakeunit_tool poll_minimal

bench_run_inside "$0" --unit --display "$bench_screen" --window-manager
