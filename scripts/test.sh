#!/usr/bin/env bash
# Builds the whole suite with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs it inside a private network namespace that has only loopback.
# Usage: scripts/test.sh [extra ctest arguments]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/test"

"$root/scripts/packages.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLUMVANE_SANITIZE=ON >/dev/null
cmake --build "$build" --parallel

runtime="$(mktemp -d)"
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT

export XDG_RUNTIME_DIR="$runtime"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# Nothing in here can reach a network: the namespace has loopback only.
exec unshare --net -- sh -c '
  ip link set lo up
  if ip -o link | grep -qv ": lo:"; then echo "refusing to run: a non-loopback interface is visible" >&2; exit 1; fi
  cd "$0" && ctest --output-on-failure --parallel "$(nproc)" "$@"
' "$build" "$@"
