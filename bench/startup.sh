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
# shellcheck source=common.sh
. "$root/bench/common.sh"

if [ "${1:-}" = "--inside" ]; then
  # In the sandbox, with an X server and a window manager: $2 build dir.
  build="$2"

  log="$build/bench/startup.log"
  : >"$log"
  echo "Lumvane start-up ($(basename "$build"), $(date '+%Y-%m-%d %H:%M'), programs' output in $log)"
  # startwatch waits for evilwm before the first run.
  status=0
  "$build/bench/startwatch" --runs "${RUNS:-10}" --warmup 1 --goal 1.1 --log "$log" \
    "$build/Lumvane" "$build/bench/bare_window" "$build/bench/home_content" || status=$?
  exit "$status"
fi

bench_require "start-up benchmark" Xvfb evilwm xlogo xdotool unshare ip
bench_build "$root" "${1:-}" Lumvane bare_window home_content startwatch
if ! [ -x "$build/bench/startwatch" ]; then
  echo "start-up benchmark skipped: the watcher was not built (xcb development files missing?)"
  exit 0
fi

bench_run_inside "$0" --display "$bench_screen" --window-manager
