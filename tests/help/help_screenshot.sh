#!/bin/sh
# Runs the help windows' screenshot test on a private X server with a window
# manager. Exits 77 (skipped) when the server or the window manager cannot be
# started here.
# Usage: help_screenshot.sh <test program> <folder for the pictures>
set -u
for tool in Xvfb xvfb-run evilwm; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is not installed (scripts/packages.sh installs it)"
    exit 77
  fi
done
program="$1"
export LUMVANE_SCREENSHOT_DIR="$2"
export QT_QPA_PLATFORM=xcb
export QT_XCB_GL_INTEGRATION=none
mkdir -p "$LUMVANE_SCREENSHOT_DIR"

exec xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" sh -c '
  # evilwm ends at once when it finds no font: its default, "variable", is
  # not among the X core fonts of xfonts-base, "fixed" is.
  evilwm -fn fixed >"$1/evilwm.log" 2>&1 &
  wm=$!
  sleep 0.5
  if ! kill -0 "$wm" 2>/dev/null; then
    echo "SKIPPED: the window manager did not start:"
    cat "$1/evilwm.log"
    exit 77
  fi
  "$0"
  rc=$?
  kill "$wm" 2>/dev/null
  exit $rc
' "$program" "$LUMVANE_SCREENSHOT_DIR"
