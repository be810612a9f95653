#!/bin/sh
# Fails when a C++ source differs from what .clang-format asks for.
set -eu
cd "$(dirname "$0")/.."
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null || find src tests tools bench fuzz -name '*.cpp' -o -name '*.h')
[ -z "$files" ] && exit 0
clang-format --dry-run --Werror $files
