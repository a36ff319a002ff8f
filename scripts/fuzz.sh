#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ (clang, sanitizers, build-fuzz) and
# runs each for the given number of seconds (default 10) on its seed corpus
# fuzz/corpus/<name>/, one a core at a time up to 8 (FUZZ_JOBS; each may take
# up to 2 GB). Every block comes from the system allocator
# (TYX_MEMORY_DIRECT=1), so that the address sanitizer sees inside the
# kernel's own heaps too. Any crash, sanitizer
# report, leak or time-out fails. New inputs go to build-fuzz/corpus/<name>/,
# reports to build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-10}"
jobs="${FUZZ_JOBS:-$(( $(nproc) < 8 ? $(nproc) : 8 ))}"
scripts/setup.sh
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTYX_FUZZ=ON -DTYX_BUILD_TESTS=OFF -DTYX_BUILD_BENCH=OFF -DTYX_BUILD_APP=OFF >/dev/null
cmake --build build-fuzz -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" \
  --target $(cd fuzz && ls fuzz_*.cpp | sed 's/\.cpp$//')
mkdir -p build-fuzz/artifacts

# One harness; its status file says whether it ran clean.
run_one() {
  local name="$1" seeds="fuzz/corpus/${1#fuzz_}" work="build-fuzz/corpus/${1#fuzz_}"
  mkdir -p "$work" "$seeds"
  if TYX_MEMORY_DIRECT=1 ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
      UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "build-fuzz/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="build-fuzz/artifacts/$name-" -print_final_stats=1 \
      "$work" "$seeds" > "build-fuzz/$name.log" 2>&1; then
    echo ok > "build-fuzz/$name.status"
  else
    echo failed > "build-fuzz/$name.status"
  fi
}

names=()
for src in fuzz/fuzz_*.cpp; do
  names+=("$(basename "$src" .cpp)")
done
running=0
for name in "${names[@]}"; do
  echo "fuzz: $name for ${seconds}s"
  rm -f "build-fuzz/$name.status"
  run_one "$name" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

failed=0
for name in "${names[@]}"; do
  if [ "$(cat "build-fuzz/$name.status" 2>/dev/null)" = ok ]; then
    echo "fuzz: $name $(grep -E '^stat::number_of_executed_units' "build-fuzz/$name.log" || true)"
  else
    echo "fuzz: $name FAILED (build-fuzz/$name.log)"
    tail -n 40 "build-fuzz/$name.log"
    failed=1
  fi
done
if [ "$failed" -ne 0 ]; then
  echo "fuzz: reports found"
  exit 1
fi
echo "fuzz: every harness ran clean"
