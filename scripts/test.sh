#!/usr/bin/env bash
# Sets up, builds every test under AddressSanitizer and UndefinedBehaviorSanitizer
# (with the failure-injection checks) and runs them all; any sanitizer report
# fails the run. The signal chain's tests run under ThreadSanitizer too. Then builds everything optimised (Release, tests and
# benchmarks included) with warnings as errors in our own code, so that a
# warning only the optimiser finds fails the run too, and runs the tests there.
# In both builds each test program also runs whole, its tests shuffled
# (scripts/wholetests.sh prints the seed), beside CTest's test-by-test runs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs="$(nproc)"
# Each stage says when it ended, so that a slow run shows where its time went.
stage() { echo "test: $1 done after $SECONDS s"; }
stage set-up

# The tracked C and C++ sources as the repository's .clang-format writes them.
git ls-files -z -- '*.c' '*.cpp' '*.h' ':!:fuzz/corpus/' | xargs -0 clang-format-14 --dry-run --Werror
stage format

cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DTYX_SANITIZE=ON -DTYX_BUILD_BENCH=OFF >/dev/null
cmake --build build-test -j"$jobs"
stage "sanitizer build"
# A test that fails runs once more (display tests on a loaded machine may see
# their events late); one that fails twice fails the run.
ctest --test-dir build-test --output-on-failure -j"$jobs" --timeout 300 --repeat until-pass:2
stage "sanitizer tests"
scripts/wholetests.sh build-test
stage "sanitizer whole runs"

# The signal chain's tests under ThreadSanitizer (scripts/tsan.sh): objects
# freed while the real-time mode runs vectors on its own thread.
scripts/tsan.sh
stage "thread sanitizer"

# The benchmarks are built to show they build, not run: they link without
# the optimiser across files, which would take each through the whole system.
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DTYX_WERROR=ON -DTYX_BENCH_LTO=OFF >/dev/null
cmake --build build-release -j"$jobs"
stage "release build"
ctest --test-dir build-release --output-on-failure -j"$jobs" --timeout 300 --repeat until-pass:2
stage "release tests"
scripts/wholetests.sh build-release
stage "release whole runs"

# Every parser of outside input under its fuzzer for a few seconds.
scripts/fuzz.sh 10
stage fuzzing
