#!/usr/bin/env bash
# Calibration polling benchmark: Lumvane's lens kit window with slot 3 held at
# INIT against the fake unit, which answers every "S1", beside a minimal Qt
# program (poll_minimal) with three 10 ms timers that writes the same "S1" to
# the same fake unit and copies the answer into a label. Prints, for each, the
# median and 99th percentile of the interval between "S1" frames as the unit
# saw them, and the process's CPU share of one core over the hold.
#   bench/calibration_poll.sh [BUILD_DIR]
# Without BUILD_DIR it builds a Release tree in build/bench. Everything runs
# under Xvfb and evilwm inside a private network namespace in which
# 192.168.4.1 is an address on loopback and the fake unit listens there, so
# nothing leaves the machine. Lumvane is driven by xdotool: the home window's
# lens kit button, then slot 3's INIT button once the kit window has the
# unit's version. HOLD (default 10) sets the seconds each program polls,
# ROUNDS (default 3) how often the pair runs, one program after the other.
# A report, not a test: it exits 0 whether or not the goals are met.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
hold="${HOLD:-10}"
rounds="${ROUNDS:-3}"

if [ "${1:-}" = "--inside" ]; then
  # In the private network namespace: $2 build dir, $3 private runtime dir.
  build="$2"
  runtime="$3"
  ip link set lo up
  if ip -o link | grep -qv ": lo:"; then
    echo "refusing to run: a non-loopback interface is visible" >&2
    exit 1
  fi
  ip addr add 192.168.4.1/32 dev lo # on loopback, inside the private namespace

  pids=()
  # shellcheck disable=SC2317 # called by the trap
  stop_started() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
  }
  trap stop_started EXIT

  # The fake unit's log stays in the build folder for a person to look at.
  log="$build/bench/calibration_poll-unit.log"
  "$build/fakeunit" --timestamps --ad-reading=31500 192.168.4.1 9999 >"$log" 2>&1 &
  pids+=($!)

  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$runtime/display" 2>"$runtime/xvfb.log" &
  pids+=($!)
  for _ in $(seq 200); do
    [ -s "$runtime/display" ] && break
    sleep 0.05
  done
  if ! [ -s "$runtime/display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$runtime/xvfb.log" >&2
    exit 1
  fi
  DISPLAY=":$(head -n1 "$runtime/display")"
  export DISPLAY
  # The server's built-in "fixed": evilwm's own default font is not always there.
  evilwm -fn fixed >"$runtime/evilwm.log" 2>&1 &
  wm=$!
  pids+=("$wm")
  sleep 0.3
  if ! kill -0 "$wm" 2>/dev/null; then
    echo "evilwm did not start:" >&2
    cat "$runtime/evilwm.log" >&2
    exit 1
  fi

  # Waits up to $1 tenths of a second for a window whose whole title is $2;
  # prints its id.
  window_titled() {
    local id
    for _ in $(seq "$1"); do
      id=$(xdotool search --name "^$2\$" 2>/dev/null | head -n1) && [ -n "$id" ] && { echo "$id"; return 0; }
      sleep 0.1
    done
    return 1
  }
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

  # Lumvane: home window, lens kit window, slot 3's INIT. The fake unit's log
  # of the hold goes to Lumvane-ROUND.log.
  run_lumvane() {
    local round=$1 lumvane home kit lines_before polls_before cpu wall
    "$build/Lumvane" >"$runtime/lumvane.log" 2>&1 &
    lumvane=$!
    pids+=("$lumvane")
    home=$(window_titled 200 'Telvaris - Connected') || {
      echo "Lumvane's home window did not connect" >&2
      return 1
    }
    sleep 0.3
    click_content "$home" 206 287 473 # the lens kit button (63, 256, 286 x 62)
    kit=$(window_titled 200 'Telvaris Connected to Version: 01\.07') || {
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
    read -r cpu wall < <(hold_and_measure "$lumvane")
    kill "$lumvane"
    wait "$lumvane" 2>/dev/null || true
    tail -n +"$((lines_before + 1))" "$log" >"$runtime/Lumvane-$round.log"
    echo "Lumvane $round $cpu $wall" >>"$runtime/cpu"
  }

  # The minimal program against the same fake unit.
  run_minimal() {
    local round=$1 minimal lines_before polls_before cpu wall
    lines_before=$(wc -l <"$log")
    polls_before=$(s1_count)
    "$build/bench/poll_minimal" 192.168.4.1 9999 >"$runtime/minimal.log" 2>&1 &
    minimal=$!
    pids+=("$minimal")
    wait_for_polls "$polls_before" || {
      echo "poll_minimal did not poll:" >&2
      cat "$runtime/minimal.log" >&2
      return 1
    }
    read -r cpu wall < <(hold_and_measure "$minimal")
    kill "$minimal"
    wait "$minimal" 2>/dev/null || true
    tail -n +"$((lines_before + 1))" "$log" >"$runtime/poll_minimal-$round.log"
    echo "poll_minimal $round $cpu $wall" >>"$runtime/cpu"
  }

  load=$(cut -d' ' -f1-3 /proc/loadavg)
  : >"$runtime/cpu"
  for round in $(seq "$rounds"); do
    run_lumvane "$round" || exit 1
    run_minimal "$round" || exit 1
  done
  python3 "$root/bench/poll_stats.py" "$runtime" "$hold" "$rounds" "$load" "$(nproc)"
  exit 0
fi

missing=()
for tool in Xvfb evilwm xdotool unshare ip python3; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if ((${#missing[@]})); then
  echo "calibration polling benchmark skipped: missing ${missing[*]} (scripts/packages.sh installs them)"
  exit 0
fi

if [ -n "${1:-}" ]; then
  if ! [ -d "$1" ]; then
    echo "no build directory $1" >&2
    exit 1
  fi
  build="$(cd "$1" && pwd)"
else
  build="$root/build/bench"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
if ! cmake --build "$build" --parallel --target Lumvane fakeunit_tool poll_minimal >"$build/bench-build.log" 2>&1; then
  echo "cannot build Lumvane, fakeunit and poll_minimal in $build (the bench targets need LUMVANE_TESTS=ON):" >&2
  tail -n 20 "$build/bench-build.log" >&2
  exit 1
fi

runtime="$(mktemp -d)"
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT

export QT_QPA_PLATFORM=xcb
export QT_XCB_GL_INTEGRATION=none
export XDG_RUNTIME_DIR="$runtime"
unset WAYLAND_DISPLAY DISPLAY

if [ "$(id -u)" -ne 0 ]; then
  # A user namespace lets an unprivileged user own the network namespace.
  userns=(--map-root-user)
else
  userns=()
fi
unshare --net "${userns[@]}" -- "$0" --inside "$build" "$runtime"
