#!/usr/bin/env bash
# Sets up, builds the application optimised and runs a patcher: the one named
# (a relative path is taken from the folder this script is called from), else
# examples/hello.tyxpat. hello, counter and expression print on the console
# and quit by themselves; loadbang prints "bang" and empty prints nothing, and
# both then wait. A patcher that does not quit is stopped with SIGINT, as
# Ctrl-C would, after TYX_RUN_SECONDS (20 by default). The console lines
# appear on standard output; the exit status is the application's.
set -euo pipefail
file="${1:-}"
if [ -n "$file" ] && [ "${file#/}" = "$file" ]; then
  file="$PWD/$file"
fi
cd "$(dirname "$0")/.."
file="${file:-$PWD/examples/hello.tyxpat}"
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTYX_BUILD_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target TyxRuntime
exec timeout --preserve-status -s INT "${TYX_RUN_SECONDS:-20}" build/bin/TyxRuntime "$file"
