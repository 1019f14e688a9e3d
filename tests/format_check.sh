#!/usr/bin/env bash
# Every C++ source of the project is as clang-format leaves it.
set -u
root=$1
command -v clang-format >/dev/null 2>&1 || { echo "SKIPPED: clang-format is not installed"; exit 77; }
cd "$root"
files=$(git ls-files -- '*.cpp' '*.h' 2>/dev/null || find app shell toolkit resources kit device screens tools tests bench -name '*.cpp' -o -name '*.h')
[ -n "$files" ] || { echo "no sources found"; exit 1; }
# shellcheck disable=SC2086
clang-format --dry-run --Werror $files
