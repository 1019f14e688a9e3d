#!/bin/sh
# Runs a screenshot test program in a sandbox of its own (scripts/sandbox.sh)
# with a private X server and a checked window manager. Exits 77 (skipped)
# when the X server or the window manager is not installed, and fails when
# the window manager does not run.
# Usage: screenshot_run.sh <test program> <folder for the pictures>
set -u
program="$1"
export LUMVANE_SCREENSHOT_DIR="$2"
export QT_QPA_PLATFORM=xcb
export QT_XCB_GL_INTEGRATION=none
mkdir -p "$LUMVANE_SCREENSHOT_DIR"
command -v bash >/dev/null 2>&1 || { echo "bash is not installed: screenshot skipped"; exit 77; }
exec bash "$(dirname "$0")/../../scripts/sandbox.sh" --display 1280x800x24 --window-manager -- "$program"
