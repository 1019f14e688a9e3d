# Sourced (bash) by the benchmark scripts: what each of them does the same way.
# A script runs twice: first outside, where it checks its tools, builds its
# targets and starts itself again inside a private network namespace
# (bench_run_inside), then inside ("$1" = --inside), where it sets up the
# namespace's network, an X server and a window manager, and measures.

# bench_require NAME TOOL...: reports the benchmark skipped (exit 0) when a
# tool is missing.
bench_require() {
  local name=$1 tool missing=()
  shift
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
  done
  if ((${#missing[@]})); then
    echo "$name skipped: missing ${missing[*]} (scripts/packages.sh installs them)"
    exit 0
  fi
}

# bench_build ROOT BUILD_DIR_ARG TARGET...: sets `build` to the given build
# folder, or configures a Release tree in ROOT/build/bench when none is
# given, and builds the targets there.
bench_build() {
  local root=$1 given=$2
  shift 2
  if [ -n "$given" ]; then
    if ! [ -d "$given" ]; then
      echo "no build directory $given" >&2
      exit 1
    fi
    build="$(cd "$given" && pwd)"
  else
    build="$root/build/bench"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  fi
  if ! cmake --build "$build" --parallel --target "$@" >"$build/bench-build.log" 2>&1; then
    echo "cannot build $* in $build (the bench targets need LUMVANE_TESTS=ON):" >&2
    tail -n 20 "$build/bench-build.log" >&2
    exit 1
  fi
}

# bench_run_inside SCRIPT: runs SCRIPT --inside BUILD RUNTIME in a private
# network namespace, with a private runtime folder and no display of the
# caller's; Qt programs inside use the X server the script starts there.
bench_run_inside() {
  local script=$1 runtime userns=()
  runtime="$(mktemp -d)"
  chmod 700 "$runtime"
  # shellcheck disable=SC2064 # the folder is known now
  trap "rm -rf '$runtime'" EXIT
  export QT_QPA_PLATFORM=xcb QT_XCB_GL_INTEGRATION=none XDG_RUNTIME_DIR="$runtime"
  unset WAYLAND_DISPLAY DISPLAY
  # A user namespace lets an unprivileged user own the network namespace.
  [ "$(id -u)" -ne 0 ] && userns=(--map-root-user)
  unshare --net "${userns[@]}" -- "$script" --inside "$build" "$runtime"
}

# Inside: the processes the script started, ended when it exits.
pids=()
# shellcheck disable=SC2317 # called by the trap
bench_stop_started() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}

# bench_private_network [unit]: brings loopback up and refuses to go on when
# anything but loopback is visible; with "unit", the unit's address is put
# on loopback, 192.168.4.1 inside this private namespace only, so that the
# fake unit can stand in for the unit there.
bench_private_network() {
  ip link set lo up
  if ip -o link | grep -qv ": lo:"; then
    echo "refusing to run: a non-loopback interface is visible" >&2
    exit 1
  fi
  if [ "${1:-}" = unit ]; then
    ip addr add 192.168.4.1/32 dev lo # on loopback, inside the private namespace
  fi
  trap bench_stop_started EXIT
}

# bench_start_x RUNTIME: starts an X server on a free display and exports
# DISPLAY; sets `xvfb` to its process.
bench_start_x() {
  local runtime=$1
  : >"$runtime/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$runtime/display" 2>"$runtime/xvfb.log" &
  xvfb=$!
  pids+=("$xvfb")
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
}

# bench_start_window_manager ROOT RUNTIME: a window manager that really
# manages windows on DISPLAY, or the script ends with the reason.
bench_start_window_manager() {
  # shellcheck source=../scripts/window_manager.sh
  . "$1/scripts/window_manager.sh"
  if ! start_window_manager "$2/evilwm.log"; then
    echo "no window manager: nothing measured" >&2
    exit 1
  fi
  pids+=("$wm_pid")
}

# bench_window TITLE: the id of the window whose whole title matches TITLE (a
# regular expression), once it exists; after 20 s it fails, listing the
# windows there are.
bench_window() {
  local id
  for _ in $(seq 400); do
    id=$(xdotool search --name "^$1\$" 2>/dev/null | head -n1) || true
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.05
  done
  echo "no window titled '$1'" >&2
  xdotool search --name '.' getwindowname %@ 2>/dev/null | sed 's/^/  window: /' >&2
  return 1
}
