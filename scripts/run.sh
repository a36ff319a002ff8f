#!/usr/bin/env bash
# Sets up, builds the application optimised and runs it on an example patcher
# for about two seconds, then stops it with SIGINT as Ctrl-C would. The console
# lines appear on standard output; the exit status is the application's.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTYX_BUILD_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target TyxRuntime
build/bin/TyxRuntime "${1:-examples/hello.tyxpat}" &
pid=$!
sleep "${TYX_RUN_SECONDS:-2}"
kill -INT "$pid" 2>/dev/null || true
wait "$pid"
