# Sourced (bash) by the scripts that show real windows on a private X server:
# the end-to-end test, the kit window screenshot and the start-up benchmark.
#
# start_window_manager LOG
#   Starts evilwm on $DISPLAY (its output in LOG) and waits until it really
#   manages windows: a small probe window (xlogo) must end up inside a frame
#   of the manager instead of directly on the root window. Sets wm_pid.
#   Returns 1, with the reason on stderr, when evilwm exits or manages no
#   window within 5 seconds; it is then no longer running.
#   Needs evilwm, xlogo (x11-apps) and xdotool.
start_window_manager() {
  local log=$1 title="lumvane-wm-probe-$$" probe managed="" _
  # "fixed" is one of the X core fonts (xfonts-base). evilwm's default font,
  # "variable", is an alias of a font that a fresh machine may not have, and
  # without a font evilwm exits at once.
  evilwm -fn fixed >"$log" 2>&1 &
  wm_pid=$!
  xlogo -geometry 16x16 -title "$title" >/dev/null 2>&1 &
  probe=$!
  for _ in $(seq 100); do
    kill -0 "$wm_pid" 2>/dev/null || break
    # Managed: found below the root (in a frame), no longer directly on it.
    if xdotool search --maxdepth 2 --name "^$title\$" >/dev/null 2>&1 &&
      ! xdotool search --maxdepth 1 --name "^$title\$" >/dev/null 2>&1; then
      managed=1
      break
    fi
    sleep 0.05
  done
  kill "$probe" 2>/dev/null
  wait "$probe" 2>/dev/null
  [ -n "$managed" ] && return 0
  if kill -0 "$wm_pid" 2>/dev/null; then
    echo "the window manager (evilwm) manages no window after 5 s" >&2
    kill "$wm_pid" 2>/dev/null
  else
    echo "the window manager (evilwm) exited at once: $(cat "$log")" >&2
  fi
  wait "$wm_pid" 2>/dev/null
  return 1
}
