#!/bin/sh
# Runs a screenshot test program on a private X server with a small window
# manager. Exits 77 (skipped) when the X server or the window manager
# is not installed, and fails when the window manager does not run.
# Usage: kit_screenshot.sh <test program> <folder for the pictures>
set -u
for tool in Xvfb xvfb-run evilwm xlogo xdotool bash; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed: screenshot skipped"
    exit 77
  fi
done
program="$1"
export LUMVANE_SCREENSHOT_DIR="$2"
export QT_QPA_PLATFORM=xcb
export QT_XCB_GL_INTEGRATION=none
mkdir -p "$LUMVANE_SCREENSHOT_DIR"
helper="$(cd "$(dirname "$0")/../../scripts" && pwd)/window_manager.sh"

exec xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" bash -c '
  . "$1"
  log=$(mktemp)
  if ! start_window_manager "$log"; then
    rm -f "$log"
    echo "FAIL: no window manager, so the screenshot would not show the window as a user sees it"
    exit 1
  fi
  rm -f "$log"
  "$0"
  rc=$?
  kill "$wm_pid" 2>/dev/null
  exit $rc
' "$program" "$helper"
