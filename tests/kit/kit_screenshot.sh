#!/bin/sh
# Runs the kit window screenshot test on a private X server with a small
# window manager. Exits 77 (skipped) when there is no X server to start.
# Usage: kit_screenshot.sh <test program> <folder for the pictures>
set -u
if ! command -v Xvfb >/dev/null 2>&1 || ! command -v xvfb-run >/dev/null 2>&1; then
  echo "Xvfb is not installed: screenshot skipped"
  exit 77
fi
program="$1"
export LUMVANE_SCREENSHOT_DIR="$2"
export QT_QPA_PLATFORM=xcb
export QT_XCB_GL_INTEGRATION=none
mkdir -p "$LUMVANE_SCREENSHOT_DIR"

exec xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" sh -c '
  wm=""
  if command -v evilwm >/dev/null 2>&1; then evilwm >/dev/null 2>&1 & wm=$!; fi
  "$0"
  rc=$?
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  exit $rc
' "$program"
