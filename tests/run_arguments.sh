#!/usr/bin/env bash
# scripts/run.sh starts the program against the real network unless it is
# asked for exactly --fake-unit. Whatever else it is given must print the usage
# and stop, non-zero, before it installs, builds or starts anything; no
# argument and --fake-unit go on. Stand-ins for the tools it would go on with
# note any call and fail, so that nothing is built or started here.
# Usage: run_arguments.sh SOURCE_DIR
set -u
root=$1
stubs=$(mktemp -d)
trap 'rm -rf "$stubs"' EXIT
for tool in dpkg-query apt-get sudo cmake unshare; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/called"\nexit 1\n' "$tool" "$stubs" >"$stubs/$tool"
  chmod +x "$stubs/$tool"
done

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# run ARG...: sets out, status and called for scripts/run.sh ARG...
run() {
  rm -f "$stubs/called"
  out=$(PATH="$stubs:$PATH" bash "$root/scripts/run.sh" "$@" 2>&1 </dev/null)
  status=$?
  called=$(cat "$stubs/called" 2>/dev/null)
}

refused() {
  run "$@"
  local what
  what="run.sh $(printf '%q ' "$@")"
  [ "$status" -ne 0 ] || fail "$what exits 0"
  { [[ $out == *"usage: scripts/run.sh"* ]] && [[ $out == *"--fake-unit"* ]]; } ||
    fail "$what prints no usage: ${out%%$'\n'*}"
  [ -z "$called" ] || fail "$what goes on: ${called%%$'\n'*}"
}
refused --bogus
refused --fake
refused --fake-unit=1
refused --FAKE-UNIT
refused fake-unit
refused --help
refused ""
refused --fake-unit --fake-unit
refused --fake-unit extra
refused extra --fake-unit

accepted() {
  run "$@"
  local what
  what="run.sh $(printf '%q ' "$@")"
  [[ $out != *"usage:"* ]] || fail "$what prints the usage"
  [ -n "$called" ] || fail "$what stops before it installs or builds: ${out%%$'\n'*}"
}
accepted
accepted --fake-unit

[ "$failures" -eq 0 ] && echo "PASS"
exit $((failures != 0))
