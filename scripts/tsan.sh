#!/usr/bin/env bash
# Builds what the tests of the signal chain, the data views and the
# watchpoints need under ThreadSanitizer (build-tsan: every library, both
# frameworks, the signal bundles, tests/audio, tests/dataview with its bundle
# and tests/watchpoints, nothing else) and runs those tests, one to a process
# and then each program whole; any report of the sanitizer fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DTYX_TSAN=ON -DTYX_BUILD_BENCH=OFF \
  -DTYX_BUILD_APP=OFF >/dev/null
cmake --build build-tsan -j"$jobs" --target test_audio test_dataview test_watchpoints
# A failed test runs once more, as in scripts/test.sh. The display tests of
# the data views stay out: under this sanitizer their X servers' events come
# too late to wait for, and they run under the other two builds.
display='OnDisplay|FourColumns'
ctest --test-dir build-tsan --output-on-failure -j"$jobs" --timeout 300 --repeat until-pass:2 \
  -E "$display"
GTEST_FILTER='-*OnDisplay*:FourColumns.*' scripts/wholetests.sh build-tsan
