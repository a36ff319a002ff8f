#!/usr/bin/env bash
# Builds what the signal chain's tests need under ThreadSanitizer (build-tsan:
# every library, both frameworks, the signal bundles and tests/audio, nothing
# else) and runs those tests, one to a process and then the program whole;
# any report of the sanitizer fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DTYX_TSAN=ON -DTYX_BUILD_BENCH=OFF \
  -DTYX_BUILD_APP=OFF >/dev/null
cmake --build build-tsan -j"$jobs" --target test_audio
ctest --test-dir build-tsan --output-on-failure -j"$jobs" --timeout 300
scripts/wholetests.sh build-tsan
