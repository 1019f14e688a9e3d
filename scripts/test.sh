#!/usr/bin/env bash
# Builds the whole suite with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs it inside the sandbox (scripts/sandbox.sh): a private network
# namespace that has only loopback. Under CI=true a test that reports itself
# skipped fails: on CI every tool is installed.
# Usage: scripts/test.sh [extra ctest arguments]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/test"

"$root/scripts/packages.sh"
# Before the long build: can a sandbox be made here at all?
"$root/scripts/sandbox.sh" -- true

strict=OFF
[ "${CI:-}" = true ] && strict=ON
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLUMVANE_SANITIZE=ON -DLUMVANE_WERROR=ON \
  -DLUMVANE_SKIPS_FAIL="$strict"
cmake --build "$build" --parallel

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
"$root/scripts/sandbox.sh" -- ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" "$@"
