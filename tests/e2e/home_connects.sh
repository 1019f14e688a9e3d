#!/usr/bin/env bash
# The real program in a real window finds "the unit" at its declared address.
#
# Runs Lumvane under Xvfb with a small window manager, in a private network
# namespace where 192.168.4.1 is an address on loopback and the fake unit
# listens on it. Passes when the home window's title reads
# "Telvaris - Connected" and the unit has received no byte; keeps a
# screenshot in the artifacts folder. Also checks that the pictures show: the
# suite passes the installed program, so they load from the installed tree.
# Then checks that start-up loaded no multimedia library, and that the motor
# set-up help, opened from the Help menu, plays its first clip through the
# movie plugin of the installed tree. The sandbox (scripts/sandbox.sh) makes
# the namespace, the X server and the window manager; this script then runs
# again inside it (--inside).
# Usage: home_connects.sh LUMVANE FAKEUNIT ARTIFACTS_DIR
set -u
sandbox="$(cd "$(dirname "$0")/../../scripts" && pwd)/sandbox.sh"
if [ "${1:-}" != --inside ]; then
  for tool in import compare; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIPPED: $tool is not installed"; exit 77; }
  done
  bash "$sandbox" --unit --display 1280x900x24 --window-manager -- bash "$0" --inside "$@"
  exit
fi

# From here on: inside the private namespace, where 192.168.4.1 is on loopback.
lumvane=$2 fakeunit=$3 artifacts=$4
# shellcheck source=../../scripts/sandbox.sh
. "$sandbox"
mkdir -p "$artifacts"
work=$LUMVANE_SANDBOX_DIR

# Every step that talks to the X server is bounded, and so is the wait for
# the processes started here to end (sandbox_track): a stuck tool fails the
# run instead of hanging it.
"$fakeunit" 192.168.4.1 9999 >"$work/unit.log" 2>&1 & # inside the private namespace
sandbox_track $!

export QT_QPA_PLATFORM=xcb QT_XCB_GL_INTEGRATION=none
export ASAN_OPTIONS=detect_leaks=0
"$lumvane" >"$work/lumvane.log" 2>&1 &
lumvane_pid=$!
sandbox_track "$lumvane_pid"

found=
for _ in $(seq 200); do
  if timeout 5 xdotool search --name '^Telvaris - Connected$' >/dev/null 2>&1; then found=1; break; fi
  sleep 0.1
done
# The header's red beam is on screen only when the pictures loaded; the
# window may still be painting when its title changes, so look again until
# the beam shows (100 looks at most).
red_pixels() {
  timeout 20 convert "$artifacts/home-window.png" -fuzz 10% -fill black +opaque '#ff3d2e' -fill white -opaque '#ff3d2e' \
    -format '%[fx:round(mean*w*h)]' info: 2>/dev/null
}
red=0
for _ in $(seq 100); do
  timeout 20 import -window root "$artifacts/home-window.png" 2>/dev/null || echo "screenshot failed"
  red=$(red_pixels)
  [ "${red:-0}" -ge 500 ] && break
  [ -n "$found" ] || break
  sleep 0.1
done

status=0
if [ -z "$found" ]; then
  echo "FAIL: no window titled 'Telvaris - Connected'"
  timeout 5 xdotool search --name '.' getwindowname %@ 2>/dev/null | sed 's/^/window: /'
  status=1
fi
if ! grep -q '^accepted' "$work/unit.log"; then
  echo "FAIL: the fake unit saw no connection"; status=1
fi
if grep -q '^received' "$work/unit.log"; then
  echo "FAIL: the home window sent bytes to the unit:"; grep '^received' "$work/unit.log"; status=1
fi
if [ "${red:-0}" -lt 500 ]; then
  echo "FAIL: the pictures did not load (${red:-0} red pixels on screen)"; status=1
fi
# The movie code: none of it at start-up; the installed plugin, and a clip that
# plays, once the motor set-up help is open.
tree=$(cd "$(dirname "$lumvane")/.." && pwd)
maps=/proc/$lumvane_pid/maps
movie_code() { grep -oE '/[^ ]*(libQt6Multimedia|lumvane_media)[^ ]*' "$maps" 2>/dev/null | sort -u; }
if [ -n "$found" ]; then
  if [ -n "$(movie_code)" ]; then
    echo "FAIL: start-up loaded movie code:"; movie_code | sed 's/^/  /'; status=1
  fi
  home=$(timeout 5 xdotool search --name '^Telvaris - Connected$' 2>/dev/null | head -n1)
  timeout 5 xdotool windowraise "$home" windowactivate --sync "$home" 2>/dev/null
  timeout 5 xdotool key alt+h Down Down Return # Help > Motor Setup
  help=
  for _ in $(seq 100); do
    help=$(timeout 5 xdotool search --name '^Lens Motor Setup$' 2>/dev/null | head -n1)
    [ -n "$help" ] && break
    sleep 0.1
  done
  if [ -z "$help" ]; then
    echo "FAIL: the Help menu opened no window titled 'Lens Motor Setup'"; status=1
  else
    if ! movie_code | grep -q "^$tree/.*lumvane_media"; then
      echo "FAIL: the motor set-up help runs without the installed movie plugin:"; movie_code | sed 's/^/  /'; status=1
    fi
    timeout 5 xdotool mousemove --window "$help" 40 17 click 1 # the first topic
    eval "$(timeout 5 xdotool getwindowgeometry --shell "$help")"
    # The player's area, 162 x 196 at (0, 112), changes while the clip plays:
    # two shots 0.8 s apart, again until they differ or 15 s have passed (the
    # clip takes a moment to start, longer on a busy machine).
    area="162x196+$X+$((Y + 112))"
    changed=0
    for _ in $(seq 15); do
      timeout 20 import -window root -crop "$area" +repage "$work/clip-a.png" 2>/dev/null
      sleep 0.8
      timeout 20 import -window root -crop "$area" +repage "$artifacts/motor-help-clip.png" 2>/dev/null
      changed=$(timeout 20 compare -metric AE "$work/clip-a.png" "$artifacts/motor-help-clip.png" null: 2>&1 |
        awk '{ print int($1) }')
      [ "${changed:-0}" -ge 1000 ] && break
    done
    if [ "${changed:-0}" -lt 1000 ]; then
      echo "FAIL: the clip does not play (${changed:-no} pixels of the player changed in 0.8 s)"; status=1
    else
      echo "motor set-up help: $changed pixels of the player changed in 0.8 s"
    fi
  fi
fi

echo "--- fake unit"; cat "$work/unit.log"
echo "--- lumvane"; cat "$work/lumvane.log"
echo "screenshot: $artifacts/home-window.png"
[ $status = 0 ] && echo "PASS"
exit $status
