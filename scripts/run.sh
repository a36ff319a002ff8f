#!/usr/bin/env bash
# Sets up, builds the application optimised and runs it on an example patcher.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTYX_BUILD_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)" --target TyxRuntime
exec build/bin/TyxRuntime "${1:-examples/hello.tyxpat}"
