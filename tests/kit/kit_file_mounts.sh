#!/bin/sh
# Runs the tests that need a read-only folder and a full disk (kit files, the
# lens database download). As root chmod stops nothing, so both are made real
# in a private mount namespace of the sandbox (scripts/sandbox.sh): a folder
# bound read-only over itself, and a small tmpfs filled to the brim. The
# read-only folder holds an old kit and a home folder whose Downloads folder
# is read-only too. Exits 77 (skipped) when nothing can be mounted there.
# Usage: kit_file_mounts.sh <test program>
set -u
exec bash "$(dirname "$0")/../../scripts/sandbox.sh" --mounts -- sh -c '
  program=$1
  work=$LUMVANE_SANDBOX_DIR
  mkdir "$work/readonly" "$work/full"
  if ! mount -t tmpfs -o size=64k lumvane-full "$work/full" 2>/dev/null; then
    echo "SKIPPED: cannot mount in a private mount namespace here"
    exit 77
  fi
  set -e
  printf "the old kit\n" >"$work/readonly/Primes.qvd"
  mkdir -p "$work/readonly/home/Downloads"
  mount --bind "$work/readonly" "$work/readonly"
  mount -o remount,bind,ro "$work/readonly"
  printf "the old kit\n" >"$work/full/Primes.qvd"
  dd if=/dev/zero of="$work/full/filler" bs=1024 2>/dev/null || true
  LUMVANE_READONLY_DIR="$work/readonly" LUMVANE_FULL_DIR="$work/full" exec "$program"
' sh "$1"
