#!/usr/bin/env bash
# Sets up, builds the application optimised and runs an example patcher to its
# own end: the examples print on the console and then quit by themselves. A
# patcher that does not quit is stopped with SIGINT, as Ctrl-C would, after
# TYX_RUN_SECONDS (20 by default). The console lines appear on standard
# output; the exit status is the application's.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTYX_BUILD_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target TyxRuntime
exec timeout --preserve-status -s INT "${TYX_RUN_SECONDS:-20}" \
  build/bin/TyxRuntime "${1:-examples/hello.tyxpat}"
