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
# shellcheck source=common.sh
. "$root/bench/common.sh"
goal=1.2

if [ "${1:-}" = "--inside" ]; then
  # In the sandbox, with the unit's address on loopback, an X server and a
  # window manager: $2 build dir.
  build="$2"
  runtime="$LUMVANE_SANDBOX_DIR"
  settle="${SETTLE:-3}"
  log="$build/bench/help_memory.log"
  : >"$log"

  "$build/fakeunit" 192.168.4.1 9999 >>"$log" 2>&1 & # inside the private namespace
  sandbox_track $!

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
  sandbox_track "$lumvane"
  home=$(bench_window "Telvaris - Connected")
  menu=$(($(client_height "$home") - 473)) # the content is 720 x 473 below the menu bar
  click "$home" 206 287 "$menu" # the lens kit picture button
  more_windows "$lumvane" 2
  click "$home" 540 287 "$menu" # the range monitor picture button
  more_windows "$lumvane" 3
  # Help menu: About, App Help, Motor Setup, in this order.
  front "$home"
  xdotool key alt+h Return
  bench_window "About This App" >/dev/null
  xdotool key Escape
  gone "About This App"
  front "$home"
  xdotool key alt+h Down Return
  bench_window "Help" >/dev/null
  xdotool key Escape
  gone "Help"
  front "$home"
  xdotool key alt+h Down Down Return
  help=$(bench_window "Lens Motor Setup")
  click "$help" 40 17 # the first topic: LENS INIT - SET MIN
  sleep "$settle"
  eval "$(xdotool getwindowgeometry --shell "$help")"
  lumvane_changed=$(frames_change "$X" "$((Y + 112))" 162 196)
  lumvane_kb=$(peak_rss_kb "$lumvane")
  # The video widget's own window carries the program's name.
  windows=$(xdotool search --pid "$lumvane" --onlyvisible --name '.' getwindowname %@ 2>/dev/null |
    grep -vx Lumvane | sort | paste -sd, -)
  sandbox_stop "$lumvane"

  # The minimal program with the same clip.
  "$build/bench/clip_player" "$build/resources/MIN-cropped.mp4" >>"$log" 2>&1 &
  player=$!
  sandbox_track "$player"
  video=$(bench_window "Clip player")
  sleep "$settle"
  eval "$(xdotool getwindowgeometry --shell "$video")"
  player_changed=$(frames_change "$X" "$Y" 162 196)
  player_kb=$(peak_rss_kb "$player")
  sandbox_stop "$player"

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

bench_require "help memory benchmark" Xvfb evilwm xlogo xdotool import compare unshare ip
bench_build "$root" "${1:-}" Lumvane clip_player fakeunit_tool

bench_run_inside "$0" --unit --display "$bench_screen" --window-manager
