#!/usr/bin/env bash
# Help memory benchmark: the resident size of Lumvane once every window has been opened
# (home, lens kit, range monitor, about, connection help, motor set-up help) and the
# motor set-up help loops a clip, beside a minimal Qt program that loops the same clip
# in a video widget, and the ratio of the two.
#   bench/help_memory.sh [BUILD_DIR]
# Without BUILD_DIR it builds a Release tree in build/bench. Everything runs under Xvfb
# and evilwm inside a private network namespace in which 192.168.4.1 is an address on
# loopback and the fake unit listens on it, so nothing leaves the machine. Lumvane is
# driven as a user would drive it, with xdotool: clicks on its picture buttons and on
# the first topic, keys for the Help menu.
# SETTLE (default 3) sets the seconds each program plays before it is measured.
# A report, not a test: it exits 0 whether or not the goal is met.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
goal=1.2

if [ "${1:-}" = "--inside" ]; then
  # In the private network namespace: $2 build dir, $3 private runtime dir.
  build="$2"
  runtime="$3"
  settle="${SETTLE:-3}"
  ip link set lo up
  ip addr add 192.168.4.1/32 dev lo # on loopback, inside the private namespace
  if ip -o link | grep -qv ": lo:"; then
    echo "refusing to run: a non-loopback interface is visible" >&2
    exit 1
  fi

  pids=()
  # shellcheck disable=SC2317 # called by the trap
  stop_started() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
  }
  trap stop_started EXIT
  log="$build/bench/help_memory.log"
  : >"$log"

  "$build/fakeunit" 192.168.4.1 9999 >>"$log" 2>&1 &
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
  # shellcheck source=../scripts/window_manager.sh
  . "$root/scripts/window_manager.sh"
  if ! start_window_manager "$runtime/evilwm.log"; then
    echo "no window manager: nothing measured" >&2
    exit 1
  fi
  pids+=("$wm_pid")

  # The id of the window whose title is exactly $1, once it exists.
  window() {
    local id
    for _ in $(seq 200); do
      id=$(xdotool search --name "^$1\$" 2>/dev/null | head -n1) || true
      [ -n "$id" ] && { echo "$id"; return 0; }
      sleep 0.05
    done
    echo "no window titled '$1'" >&2
    xdotool search --name '.' getwindowname %@ 2>/dev/null | sed 's/^/  window: /' >&2
    return 1
  }
  gone() {
    for _ in $(seq 200); do
      xdotool search --name "^$1\$" >/dev/null 2>&1 || return 0
      sleep 0.05
    done
    echo "the window '$1' did not close" >&2
    return 1
  }
  # Waits until the program $1 shows $2 windows.
  more_windows() {
    for _ in $(seq 200); do
      [ "$(xdotool search --pid "$1" --onlyvisible --name '.' 2>/dev/null | wc -l)" -ge "$2" ] && return 0
      sleep 0.05
    done
    echo "the program shows fewer than $2 windows" >&2
    return 1
  }
  # Brings a window to the front (evilwm does not raise a window it activates).
  front() {
    xdotool windowraise "$1" windowactivate --sync "$1"
    sleep 0.2
  }
  # Clicks at x, y of a window's content; $4: the height of what lies above the
  # content (the menu bar).
  click() {
    front "$1"
    xdotool mousemove --window "$1" "$2" "$(($3 + ${4:-0}))" click 1
  }
  # The height of the window's client area.
  client_height() {
    xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p'
  }
  rss_kb() {
    sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$1/status"
  }
  # The largest resident size over a second of playing, in kB.
  peak_rss_kb() {
    local peak=0 now
    for _ in $(seq 10); do
      now=$(rss_kb "$1")
      [ "$now" -gt "$peak" ] && peak=$now
      sleep 0.1
    done
    echo "$peak"
  }
  # Pixels that change within an area of the screen over 0.8 s: the clip plays.
  frames_change() { # x y w h
    import -window root -crop "$3x$4+$1+$2" +repage "$runtime/a.png" 2>/dev/null
    sleep 0.8
    import -window root -crop "$3x$4+$1+$2" +repage "$runtime/b.png" 2>/dev/null
    compare -metric AE "$runtime/a.png" "$runtime/b.png" null: 2>&1 || true
  }

  export QT_QPA_PLATFORM=xcb QT_XCB_GL_INTEGRATION=none

  # Lumvane, every window once.
  "$build/Lumvane" >>"$log" 2>&1 &
  lumvane=$!
  pids+=("$lumvane")
  home=$(window "Telvaris - Connected")
  menu=$(($(client_height "$home") - 473)) # the content is 720 x 473 below the menu bar
  click "$home" 206 287 "$menu" # the lens kit picture button
  more_windows "$lumvane" 2
  click "$home" 540 287 "$menu" # the range monitor picture button
  more_windows "$lumvane" 3
  # Help menu: About, App Help, Motor Setup, in this order.
  front "$home"
  xdotool key alt+h Return
  window "About This App" >/dev/null
  xdotool key Escape
  gone "About This App"
  front "$home"
  xdotool key alt+h Down Return
  window "Help" >/dev/null
  xdotool key Escape
  gone "Help"
  front "$home"
  xdotool key alt+h Down Down Return
  help=$(window "Lens Motor Setup")
  click "$help" 40 17 # the first topic: LENS INIT - SET MIN
  sleep "$settle"
  eval "$(xdotool getwindowgeometry --shell "$help")"
  lumvane_changed=$(frames_change "$X" "$((Y + 112))" 162 196)
  lumvane_kb=$(peak_rss_kb "$lumvane")
  # The video widget's own window carries the program's name.
  windows=$(xdotool search --pid "$lumvane" --onlyvisible --name '.' getwindowname %@ 2>/dev/null |
    grep -vx Lumvane | sort | paste -sd, -)
  kill "$lumvane"
  wait "$lumvane" 2>/dev/null || true

  # The minimal program with the same clip.
  "$build/bench/clip_player" "$build/resources/MIN-cropped.mp4" >>"$log" 2>&1 &
  player=$!
  pids+=("$player")
  video=$(window "Clip player")
  sleep "$settle"
  eval "$(xdotool getwindowgeometry --shell "$video")"
  player_changed=$(frames_change "$X" "$Y" 162 196)
  player_kb=$(peak_rss_kb "$player")
  kill "$player"
  wait "$player" 2>/dev/null || true

  echo "Help memory ($(basename "$build"), $(date '+%Y-%m-%d %H:%M'), programs' output in $log)"
  echo "  Lumvane's windows at the measurement: $windows (About This App and Help opened and closed before)"
  awk -v l="$lumvane_kb" -v p="$player_kb" -v lc="$lumvane_changed" -v pc="$player_changed" -v goal="$goal" 'BEGIN {
    printf "  Lumvane, every window opened, motor help looping a clip: %6.1f MB  (player area: %s pixels changed in 0.8 s)\n", l / 1024, lc
    printf "  clip_player, the same clip in a video widget:           %6.1f MB  (player area: %s pixels changed in 0.8 s)\n", p / 1024, pc
    printf "  ratio %.2f (goal <= %s): %s\n", l / p, goal, (l / p <= goal ? "met" : "NOT met")
    if (lc + 0 < 1000 || pc + 0 < 1000)
      print "  a clip did not play (too few pixels changed): these figures do not measure what they should"
  }'
  exit 0
fi

missing=()
for tool in Xvfb evilwm xlogo xdotool import compare unshare ip; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if ((${#missing[@]})); then
  echo "help memory benchmark skipped: missing ${missing[*]} (scripts/packages.sh installs them)"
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
if ! cmake --build "$build" --parallel --target Lumvane clip_player fakeunit_tool >"$build/bench-build.log" 2>&1; then
  echo "cannot build Lumvane, clip_player and fakeunit in $build (the bench targets need LUMVANE_TESTS=ON):" >&2
  tail -n 20 "$build/bench-build.log" >&2
  exit 1
fi

runtime="$(mktemp -d)"
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT

export XDG_RUNTIME_DIR="$runtime"
unset WAYLAND_DISPLAY DISPLAY

if [ "$(id -u)" -ne 0 ]; then
  # A user namespace lets an unprivileged user own the network namespace.
  userns=(--map-root-user)
else
  userns=()
fi
unshare --net "${userns[@]}" -- "$0" --inside "$build" "$runtime"
