# Sourced (bash) by the benchmark scripts: what each of them does the same way.
# A script runs twice: first outside, where it checks its tools, builds its
# targets and starts itself again inside the sandbox (bench_run_inside), then
# inside ("$1" = --inside), where it measures. The sandbox
# (scripts/sandbox.sh) makes the private network namespace, the X server and
# the window manager; what a benchmark starts itself it hands to
# sandbox_track, so that it ends with the script.

# shellcheck shell=bash source=scripts/sandbox.sh
. "$(dirname "${BASH_SOURCE[0]}")/../scripts/sandbox.sh"

# The X server's screen for every benchmark.
bench_screen=1280x1024x24

# bench_require NAME TOOL...: reports the benchmark skipped (exit 0) when a
# tool is missing.
bench_require() {
  local name=$1 missing
  shift
  if missing=$(sandbox_missing "$@"); then
    echo "$name skipped: missing $missing (scripts/packages.sh installs them)"
    exit 0
  fi
}

# bench_build ROOT BUILD_DIR_ARG TARGET...: sets `build` to the given build
# folder, or configures a Release tree in ROOT/build/bench when none is
# given, and builds the targets there: a test build builds no benchmark
# program until a benchmark asks for it here.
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
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMVANE_WERROR=ON >/dev/null
  fi
  if ! cmake --build "$build" --parallel --target "$@" >"$build/bench-build.log" 2>&1; then
    echo "cannot build $* in $build (the bench targets need LUMVANE_TESTS=ON):" >&2
    tail -n 20 "$build/bench-build.log" >&2
    exit 1
  fi
}

# bench_run_inside SCRIPT [SANDBOX OPTION...]: runs SCRIPT --inside BUILD in
# a sandbox with the given options (scripts/sandbox.sh: --unit,
# --display SIZE, --window-manager); Qt programs inside use the sandbox's X
# server, LUMVANE_SANDBOX_DIR is their scratch folder.
bench_run_inside() {
  local script=$1
  shift
  export QT_QPA_PLATFORM=xcb QT_XCB_GL_INTEGRATION=none
  "$sandbox_script" "$@" -- "$script" --inside "$build"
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
