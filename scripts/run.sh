#!/usr/bin/env bash
# Builds Lumvane (release) and starts it.
#   scripts/run.sh              start Lumvane; it looks for the unit at 192.168.4.1:9999
#   scripts/run.sh --fake-unit  try it without a unit: the fake unit and Lumvane run
#                               together in a private network namespace in which
#                               192.168.4.1 is an address on loopback, so nothing
#                               leaves this machine
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/release"

"$root/scripts/packages.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMVANE_TESTS=OFF >/dev/null
cmake --build "$build" --parallel

if [ "${1:-}" != "--fake-unit" ]; then
  exec "$build/Lumvane"
fi

if [ "$(id -u)" -ne 0 ]; then
  # A user namespace lets an unprivileged user own the network namespace.
  set -- --map-root-user
else
  set --
fi
exec unshare --net "$@" -- sh -c '
  set -e
  ip link set lo up
  ip addr add 192.168.4.1/32 dev lo  # on loopback, inside the private namespace
  # Listens inside the private namespace only; its range stream moves an
  # inch every 100 ms, so the range monitor shows a moving readout.
  "$0/fakeunit" --stream-period 100 --distance 12:06 --step 1 192.168.4.1 9999 & # namespace
  unit=$!
  trap "kill $unit 2>/dev/null" EXIT
  "$0/Lumvane"
' "$build"
