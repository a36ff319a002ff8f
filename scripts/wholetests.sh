#!/usr/bin/env bash
# Runs every test program of a build whole, in one process each (the longest
# in a few parts, a process each), its tests in a shuffled order, with the
# environment CTest gives them (tests/environment of the build folder) and in
# the working folder CTest gives them. CTest runs
# each test in a process of its own; these runs show that the tests pass
# together too: a failure, a sanitizer report or a leak report fails the run.
#
#   scripts/wholetests.sh BUILD [SEED]
#
# The seed of the order is chosen anew at each run unless given, and printed,
# so that an order that fails can be run again.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:?usage: scripts/wholetests.sh BUILD [SEED]}"
seed="${2:-$(( (RANDOM * 32768 + RANDOM) % 99999 + 1 ))}"
environment="$build/tests/environment"
if [ ! -f "$environment" ]; then
  echo "wholetests: $environment is missing: configure $build with the tests" >&2
  exit 1
fi
mapfile -t variables < "$environment"
logs="$build/tests/whole"
mkdir -p "$logs"
echo "wholetests: $build, shuffled with seed $seed"

# A run whose only failures are display tests (on a private X server, whose
# events may come late on a loaded machine) and that has no sanitizer report
# runs those tests once more alone; they must pass then.
retry_display() {
  local program="$1" folder="$2" log="$3" failed
  grep -qE 'ERROR: (Address|Leak|UndefinedBehavior)Sanitizer|runtime error:' "$log" && return 1
  failed="$(grep -E '^\[  FAILED  \] [A-Za-z0-9_/]+\.[A-Za-z0-9_/]+ \(' "$log" | sed -E 's/^\[  FAILED  \] ([^ ]+) .*/\1/' | sort -u)"
  [ -n "$failed" ] || return 1
  if grep -vqE '(OnDisplay|Window|Windows|Runtime|FourColumns)\.' <<< "$failed"; then
    return 1
  fi
  echo "$failed" | tr '\n' ' ' > "$log.retried"
  (cd "$folder" && env "${variables[@]}" timeout 600 "$program" \
      --gtest_filter="$(echo "$failed" | paste -sd:)") > "$log.retry" 2>&1 &&
    ! grep -qE 'ERROR: (Address|Leak|UndefinedBehavior)Sanitizer|runtime error:' "$log.retry"
}

# The programs with the longest runs go in a few parts, each part a run of
# its own whole share of the tests (in the shuffled order), side by side, so
# that the longest program does not hold up the whole stage alone.
declare -A parts=([test_app]=4 [test_view]=3 [test_boxes]=2 [test_dataview]=2 [test_shell]=2)

# One program, or one part of it: its log, then whether it passed (nothing
# failed, no sanitizer or leak report, and the run ended by itself).
run_one() {
  local program name folder log part="$2" count="$3" label shard=()
  program="$(realpath "$1")"
  name="$(basename "$program")"
  folder="$build/tests/${name#test_}"
  [ -d "$folder" ] || folder="$build"
  log="$logs/$name.log"
  label="$name"
  if [ "$count" -gt 1 ]; then
    log="$logs/$name.$part.log"
    label="$name (part $((part + 1)) of $count)"
    shard=(GTEST_TOTAL_SHARDS="$count" GTEST_SHARD_INDEX="$part")
  fi
  if (cd "$folder" && env "${variables[@]}" "${shard[@]}" timeout 1800 "$program" \
        --gtest_shuffle --gtest_random_seed="$seed") > "$log" 2>&1 &&
      ! grep -qE 'ERROR: (Address|Leak|UndefinedBehavior)Sanitizer|runtime error:' "$log"; then
    # the last count is the program's own; a test may run a child program first
    echo "wholetests: $label passed: $(grep -E '^\[  PASSED  \]' "$log" | tail -n 1)"
  elif retry_display "$program" "$folder" "$log"; then
    echo "wholetests: $label passed, its display tests $(cat "$log.retried") again alone"
  else
    echo "wholetests: $label FAILED with seed $seed ($log)"
    grep -E '^\[  FAILED  \]' "$log" | sort -u || true
    tail -n 40 "$log"
    return 1
  fi
}

# The programs run side by side, as CTest runs tests.
failed=0
pids=()
for program in "$build"/bin/test_*; do
  [ -x "$program" ] || continue
  count="${parts[$(basename "$program")]:-1}"
  for ((part = 0; part < count; part++)); do
    run_one "$program" "$part" "$count" &
    pids+=("$!")
  done
done
for pid in "${pids[@]}"; do
  wait "$pid" || failed=1
done
if [ "$failed" -ne 0 ]; then
  echo "wholetests: $build FAILED with seed $seed"
  exit 1
fi
echo "wholetests: every program of $build passed whole, seed $seed"
