#!/usr/bin/env bash
# The sandbox for everything of this project that opens a socket or a window:
# a private network namespace that has loopback only, a private runtime
# folder, and when asked an X server and a window manager of its own. What it
# starts it ends by process id, and it removes its scratch folder, when the
# command inside ends or the sandbox is stopped.
#
# As a command:
#   scripts/sandbox.sh [OPTION...] -- COMMAND [ARG...]
#     --unit            puts the unit's address, 192.168.4.1, on loopback, so
#                       that a fake unit can listen there in the unit's place
#     --mounts          a private mount namespace too: what COMMAND mounts
#                       stays inside
#     --display SIZE    an X server of its own (Xvfb, one screen of SIZE, for
#                       example 1280x800x24); DISPLAY names it
#     --window-manager  a window manager on that X server, checked to really
#                       manage windows (needs --display)
#     --caller-display  keeps the caller's display and runtime folder (if
#                       any), for a person trying the program; without it
#                       COMMAND sees no display but the sandbox's own
#   COMMAND runs with XDG_RUNTIME_DIR set to a private 0700 folder (unless
#   --caller-display keeps one) and LUMVANE_SANDBOX_DIR to a scratch folder,
#   in a process group of its own; the sandbox exits with COMMAND's status.
#   Root makes the namespaces directly, any other user inside a user
#   namespace of its own (root there, and only there). Where neither can be
#   made, or where any interface but loopback is visible inside, the sandbox
#   says why and runs nothing (exit 1). A tool it needs that is not
#   installed: exit 77, which a test reports as skipped.
#   `scripts/sandbox.sh -- true` checks that a sandbox can be made here.
#
# Sourced (bash) by a script that runs inside a sandbox, for the processes the
# script starts itself:
#   sandbox_track PID...          ends PID, a child of the script, when the
#                                 script exits
#   sandbox_stop PID...           ends PID now: TERM, then KILL after 5 s
#   sandbox_start_display SIZE    one more X server; exports DISPLAY and sets
#                                 sandbox_display_pid (tracked)
#   sandbox_start_window_manager  a checked window manager on DISPLAY; sets
#                                 sandbox_wm_pid (tracked)
# Sourcing installs an EXIT trap that ends every tracked process.

sandbox_script="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")"
sandbox_pids=()

sandbox_say() { echo "sandbox: $*" >&2; }

# sandbox_missing TOOL...: prints the tools that are not installed; false
# when every one is.
sandbox_missing() {
  local tool missing=()
  for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
  done
  ((${#missing[@]})) && echo "${missing[*]}"
}

# sandbox_need TOOL...: exits 77 unless every TOOL is installed.
sandbox_need() {
  local missing
  if missing=$(sandbox_missing "$@"); then
    sandbox_say "not installed: $missing (scripts/packages.sh installs them)"
    exit 77
  fi
}

# True when some interface but loopback is visible: then this is no private
# network, and nothing may run.
sandbox_network_visible() {
  ip -o link | grep -qv ': lo:'
}

sandbox_track() {
  sandbox_pids+=("$@")
}

# True while PID is a running child of this shell. A child that has ended
# (not yet reaped) is not, nor is a number that has passed to some other
# process since its child was reaped: those are never signalled.
sandbox_running_child() {
  local stat state ppid
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  read -r state ppid _ <<<"${stat##*) }"
  [ "$state" != Z ] && [ "$ppid" = "$$" ]
}

sandbox_stop() {
  local pid left _ mine=() kept=()
  for pid in "$@"; do
    sandbox_running_child "$pid" && mine+=("$pid")
  done
  for pid in "${mine[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for _ in $(seq 50); do
    left=
    for pid in "${mine[@]}"; do sandbox_running_child "$pid" && left=1; done
    [ -z "$left" ] && break
    sleep 0.1
  done
  for pid in "${mine[@]}"; do
    if sandbox_running_child "$pid"; then kill -KILL "$pid" 2>/dev/null || true; fi
  done
  # Reaps them (a number that is no child of this shell returns at once).
  for pid in "$@"; do wait "$pid" 2>/dev/null || true; done
  for pid in "${sandbox_pids[@]}"; do
    [[ " $* " == *" $pid "* ]] || kept+=("$pid")
  done
  sandbox_pids=("${kept[@]}")
}

sandbox_stop_tracked() {
  ((${#sandbox_pids[@]})) && sandbox_stop "${sandbox_pids[@]}"
  return 0
}

# A scratch file in the sandbox's folder.
sandbox_scratch_file() {
  mktemp "${LUMVANE_SANDBOX_DIR:?not inside a sandbox}/$1.XXXXXX"
}

sandbox_start_display() {
  local size=$1 display log _
  if sandbox_network_visible; then
    sandbox_say "refusing to start an X server: a non-loopback interface is visible"
    return 1
  fi
  sandbox_need Xvfb
  display=$(sandbox_scratch_file display) && log=$(sandbox_scratch_file xvfb-log) || return 1
  # Xvfb picks a free display itself and writes its number once it listens.
  Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp 3>"$display" >"$log" 2>&1 &
  sandbox_display_pid=$!
  sandbox_track "$sandbox_display_pid"
  for _ in $(seq 200); do
    [ -s "$display" ] && break
    sandbox_running_child "$sandbox_display_pid" || break
    sleep 0.05
  done
  if ! [ -s "$display" ]; then
    sandbox_say "the X server (Xvfb) did not start: $(cat "$log")"
    sandbox_stop "$sandbox_display_pid"
    return 1
  fi
  DISPLAY=":$(head -n1 "$display")"
  export DISPLAY
}

# Starts evilwm on DISPLAY and waits until it really manages windows: a small
# probe window (xlogo) must end up inside a frame of the manager instead of
# directly on the root window.
sandbox_start_window_manager() {
  local log title="lumvane-wm-probe-$$" probe managed="" _
  sandbox_need evilwm xlogo xdotool
  log=$(sandbox_scratch_file evilwm-log) || return 1
  # "fixed" is one of the X core fonts (xfonts-base). evilwm's default font,
  # "variable", is an alias of a font that a fresh machine may not have, and
  # without a font evilwm exits at once.
  evilwm -fn fixed >"$log" 2>&1 &
  sandbox_wm_pid=$!
  sandbox_track "$sandbox_wm_pid"
  xlogo -geometry 16x16 -title "$title" >/dev/null 2>&1 &
  probe=$!
  for _ in $(seq 100); do
    sandbox_running_child "$sandbox_wm_pid" || break
    # Managed: found below the root (in a frame), no longer directly on it.
    if xdotool search --maxdepth 2 --name "^$title\$" >/dev/null 2>&1 &&
      ! xdotool search --maxdepth 1 --name "^$title\$" >/dev/null 2>&1; then
      managed=1
      break
    fi
    sleep 0.05
  done
  sandbox_stop "$probe"
  [ -n "$managed" ] && return 0
  if sandbox_running_child "$sandbox_wm_pid"; then
    sandbox_say "the window manager (evilwm) manages no window after 5 s"
  else
    sandbox_say "the window manager (evilwm) exited at once: $(cat "$log")"
  fi
  sandbox_stop "$sandbox_wm_pid"
  return 1
}

# A TERM, INT or HUP ends the script through its EXIT trap (bash runs no
# EXIT trap when a signal it does not catch kills it).
sandbox_exit_on_signals() {
  trap 'exit 143' TERM
  trap 'exit 130' INT
  trap 'exit 129' HUP
}

# Runs "$@" as a child, in a session and process group of its own, and
# returns its status. A TERM, INT or HUP meanwhile is passed on to the group,
# so that the command and what it started end too; what the command leaves
# running in its group when it ends is ended then.
sandbox_run() {
  local child status _
  setsid "$@" &
  child=$!
  # shellcheck disable=SC2064 # the child is known now
  trap "kill -TERM -- -$child 2>/dev/null" TERM INT HUP
  wait "$child"
  status=$?
  while sandbox_running_child "$child"; do
    wait "$child"
    status=$?
  done
  sandbox_exit_on_signals
  # The group's number stays taken while any process is left in it.
  if kill -TERM -- "-$child" 2>/dev/null; then
    for _ in $(seq 50); do
      kill -0 -- "-$child" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL -- "-$child" 2>/dev/null || true
  fi
  return "$status"
}

if [ "${BASH_SOURCE[0]}" != "$0" ]; then
  # Sourced: the script's own processes end with it.
  trap sandbox_stop_tracked EXIT
  sandbox_exit_on_signals
  return 0
fi

# --- As a command -------------------------------------------------------------

set -u
unit='' mounts='' size='' wm='' caller_display='' inside=''
while (($#)); do
  case $1 in
    --unit) unit=1 ;;
    --mounts) mounts=1 ;;
    --display)
      (($# >= 2)) || { sandbox_say "--display needs a screen size such as 1280x800x24"; exit 2; }
      size=$2
      shift
      ;;
    --window-manager) wm=1 ;;
    --caller-display) caller_display=1 ;;
    --inside) inside=1 ;; # given by the sandbox to itself, below
    --) shift; break ;;
    *) sandbox_say "unknown option $1 (usage: scripts/sandbox.sh [OPTION...] -- COMMAND [ARG...])"; exit 2 ;;
  esac
  shift
done
if ! (($#)); then
  sandbox_say "no command (usage: scripts/sandbox.sh [OPTION...] -- COMMAND [ARG...])"
  exit 2
fi
if [ -n "$wm" ] && [ -z "$size" ]; then
  sandbox_say "--window-manager needs --display"
  exit 2
fi

if [ -z "$inside" ]; then
  sandbox_need unshare ip
  [ -n "$size" ] && sandbox_need Xvfb
  [ -n "$wm" ] && sandbox_need evilwm xlogo xdotool
  namespaces=(--net)
  [ -n "$mounts" ] && namespaces+=(--mount --propagation private)
  if [ "$(id -u)" -ne 0 ]; then
    # An ordinary user owns a network namespace through a user namespace of
    # its own, in which it is root.
    namespaces+=(--map-root-user)
  fi
  if ! why=$(unshare "${namespaces[@]}" -- true 2>&1); then
    sandbox_say "cannot make a private network namespace here (unshare ${namespaces[*]}: ${why:-failed})."
    if [ "$(id -u)" -ne 0 ]; then
      sandbox_say "An ordinary user needs unprivileged user namespaces, which are switched off on this" \
        "machine (see the sysctl user.max_user_namespaces, and kernel.unprivileged_userns_clone or" \
        "kernel.apparmor_restrict_unprivileged_userns where the kernel has them). Switch them on, or run as root."
    fi
    sandbox_say "Nothing runs outside a private network namespace: stopping."
    exit 1
  fi

  sandbox_exit_on_signals
  LUMVANE_SANDBOX_DIR=$(mktemp -d)
  export LUMVANE_SANDBOX_DIR
  chmod 700 "$LUMVANE_SANDBOX_DIR"
  trap 'rm -rf "$LUMVANE_SANDBOX_DIR"' EXIT
  again=(--inside)
  [ -n "$unit" ] && again+=(--unit)
  [ -n "$size" ] && again+=(--display "$size")
  [ -n "$wm" ] && again+=(--window-manager)
  [ -n "$caller_display" ] && again+=(--caller-display)
  sandbox_run unshare "${namespaces[@]}" -- "$BASH" "$sandbox_script" "${again[@]}" -- "$@"
  exit
fi

# Inside the private namespaces.
trap sandbox_stop_tracked EXIT
sandbox_exit_on_signals
ip link set lo up
if sandbox_network_visible; then
  sandbox_say "refusing to run: a non-loopback interface is visible"
  ip -o link >&2
  exit 1
fi
if [ -n "$unit" ]; then
  ip addr add 192.168.4.1/32 dev lo # on loopback, inside the private namespace only
fi

if [ -z "$caller_display" ]; then
  unset DISPLAY WAYLAND_DISPLAY
fi
if [ -z "$caller_display" ] || [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="$LUMVANE_SANDBOX_DIR/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
fi
if [ -n "$size" ]; then
  sandbox_start_display "$size" || exit 1
fi
if [ -n "$wm" ]; then
  sandbox_start_window_manager || exit 1
fi
sandbox_run "$@"
