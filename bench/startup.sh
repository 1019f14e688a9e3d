#!/usr/bin/env bash
# Start-up benchmark: the time from launching Lumvane to its home window being shown,
# beside the same for two programs built in the same tree, and the ratios:
#   bare_window   a bare Qt Widgets main window (what any Qt window pays)
#   home_content  a hand-written Qt program that shows the home window's content (its
#                 size, its four pictures, a label with text, the menu bar), nothing else
# The goal is Lumvane within 1.1x of home_content.
#   bench/startup.sh [BUILD_DIR]
# Without BUILD_DIR it builds a Release tree in build/bench. Everything runs under
# Xvfb and evilwm inside a private network namespace with loopback only, so Lumvane's
# connect to the unit fails at once and nothing leaves the machine.
# RUNS (default 10) sets the number of timed runs of each program.
# A report, not a test: it exits 0 whether or not the goal is met.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

if [ "${1:-}" = "--inside" ]; then
  # In the private network namespace: $2 build dir, $3 private runtime dir.
  build="$2"
  runtime="$3"
  ip link set lo up
  if ip -o link | grep -qv ": lo:"; then
    echo "refusing to run: a non-loopback interface is visible" >&2
    exit 1
  fi
  if ip -o addr | grep -v " lo " | grep -q .; then
    echo "refusing to run: an address other than loopback's is set" >&2
    exit 1
  fi

  pids=()
  # shellcheck disable=SC2317 # called by the trap
  stop_started() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  }
  trap stop_started EXIT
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

  log="$build/bench/startup.log"
  : >"$log"
  echo "Lumvane start-up ($(basename "$build"), $(date '+%Y-%m-%d %H:%M'), programs' output in $log)"
  # startwatch waits for evilwm before the first run.
  status=0
  "$build/bench/startwatch" --runs "${RUNS:-10}" --warmup 1 --goal 1.1 --log "$log" \
    "$build/Lumvane" "$build/bench/bare_window" "$build/bench/home_content" || status=$?
  exit "$status"
fi

missing=()
for tool in Xvfb evilwm xlogo xdotool unshare ip; do
  command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
done
if ((${#missing[@]})); then
  echo "start-up benchmark skipped: missing ${missing[*]} (scripts/packages.sh installs them)"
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
if ! cmake --build "$build" --parallel --target Lumvane bare_window home_content startwatch >"$build/bench-build.log" 2>&1; then
  echo "cannot build Lumvane, bare_window, home_content and startwatch in $build (the bench targets need LUMVANE_TESTS=ON):" >&2
  tail -n 20 "$build/bench-build.log" >&2
  exit 1
fi
if ! [ -x "$build/bench/startwatch" ]; then
  echo "start-up benchmark skipped: the watcher was not built (xcb development files missing?)"
  exit 0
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
