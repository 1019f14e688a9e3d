#!/usr/bin/env bash
# Builds Lumvane (release) and starts it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/release"

usage() {
  cat <<'USAGE'
usage: scripts/run.sh              start Lumvane; it looks for the unit at 192.168.4.1:9999
       scripts/run.sh --fake-unit  try it without a unit: the fake unit and Lumvane run
                                   together in a private network namespace in which
                                   192.168.4.1 is an address on loopback, so nothing
                                   leaves this machine
USAGE
}

# Anything but these two would start the program against the real network.
case "$#:${1-}" in
  0:) fake_unit= ;;
  1:--fake-unit) fake_unit=1 ;;
  *)
    usage >&2
    exit 2
    ;;
esac

"$root/scripts/packages.sh"
options=(-DCMAKE_BUILD_TYPE=Release -DLUMVANE_TESTS=OFF -DLUMVANE_WERROR=ON)
if [ -n "$fake_unit" ]; then
  # Before the build: can a sandbox be made here at all?
  "$root/scripts/sandbox.sh" -- true
  options+=(-DLUMVANE_FAKE_UNIT=ON)
fi
cmake -S "$root" -B "$build" -G Ninja "${options[@]}" >/dev/null
cmake --build "$build" --parallel

if [ -z "$fake_unit" ]; then
  exec "$build/Lumvane"
fi

"$root/scripts/sandbox.sh" --unit --caller-display -- bash -c '
  . "$0/scripts/sandbox.sh"
  # Listens inside the private namespace only; its range stream moves an
  # inch every 100 ms, so the range monitor shows a moving readout.
  "$1/fakeunit" --stream-period 100 --distance 12:06 --step 1 192.168.4.1 9999 & # namespace
  sandbox_track $!
  "$1/Lumvane"
' "$root" "$build"
