#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ (clang, sanitizers, build-fuzz) and
# runs each for the given number of seconds (default 10) on its seed corpus
# fuzz/corpus/<name>/. Any crash, sanitizer report, leak or time-out fails.
# New inputs go to build-fuzz/corpus/<name>/, reports to build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-10}"
scripts/setup.sh
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTYX_FUZZ=ON -DTYX_BUILD_TESTS=OFF -DTYX_BUILD_BENCH=OFF -DTYX_BUILD_APP=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target $(cd fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')
mkdir -p build-fuzz/artifacts
failed=0
for src in fuzz/fuzz_*.cpp; do
  name="$(basename "$src" .cpp)"
  seeds="fuzz/corpus/${name#fuzz_}"
  work="build-fuzz/corpus/${name#fuzz_}"
  mkdir -p "$work" "$seeds"
  echo "fuzz: $name for ${seconds}s"
  if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "build-fuzz/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="build-fuzz/artifacts/$name-" -print_final_stats=1 \
      "$work" "$seeds" > "build-fuzz/$name.log" 2>&1; then
    echo "fuzz: $name FAILED (build-fuzz/$name.log)"
    tail -n 40 "build-fuzz/$name.log"
    failed=1
  else
    grep -E '^stat::number_of_executed_units' "build-fuzz/$name.log" || true
  fi
done
if [ "$failed" -ne 0 ]; then
  echo "fuzz: reports found"
  exit 1
fi
echo "fuzz: every harness ran clean"
