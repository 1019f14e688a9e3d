#!/usr/bin/env bash
# Runs the range monitor screenshot test on a private X server (Xvfb). Exits
# 77 (skipped) when Xvfb is not installed, and fails when it does not start.
# Usage: monitor_screenshot.sh <test program> <folder for the pictures>
set -u
program=$1
folder=$2
command -v Xvfb >/dev/null 2>&1 || { echo "SKIPPED: Xvfb is not installed"; exit 77; }
mkdir -p "$folder"
work=$(mktemp -d)
xvfb=
cleanup() { [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
if ! [ -s "$work/display" ] || ! kill -0 "$xvfb" 2>/dev/null; then
  echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1
fi

export DISPLAY=":$(head -n1 "$work/display")"
export QT_QPA_PLATFORM=xcb QT_XCB_GL_INTEGRATION=none
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export LUMVANE_SCREENSHOT_DIR="$folder"
"$program"
