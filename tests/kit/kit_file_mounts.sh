#!/bin/sh
# Runs the tests that need a read-only folder and a full disk (kit files, the
# lens database download). As root chmod stops nothing, so both are made real
# in a private mount namespace: a folder bound read-only over itself, and a
# small tmpfs filled to the brim.
# Exits 77 (skipped) when no private mount namespace can be made here.
# Usage: kit_file_mounts.sh <test program>
set -u
program="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/readonly" "$work/full"

if ! command -v unshare >/dev/null 2>&1 ||
  ! unshare -m --propagation private mount -t tmpfs -o size=16k lumvane-probe "$work/full" 2>/dev/null; then
  echo "SKIPPED: cannot mount in a private mount namespace (unshare -m) here"
  exit 77
fi

unshare -m --propagation private sh -c '
  set -e
  work=$1
  program=$2
  printf "the old kit\n" >"$work/readonly/Primes.qvd"
  mount --bind "$work/readonly" "$work/readonly"
  mount -o remount,bind,ro "$work/readonly"
  mount -t tmpfs -o size=64k lumvane-full "$work/full"
  printf "the old kit\n" >"$work/full/Primes.qvd"
  dd if=/dev/zero of="$work/full/filler" bs=1024 2>/dev/null || true
  LUMVANE_READONLY_DIR="$work/readonly" LUMVANE_FULL_DIR="$work/full" exec "$program"
' sh "$work" "$program"
