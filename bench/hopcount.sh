#!/usr/bin/env bash
# Instructions and simulated L1 data misses of one hop of message passing,
# counted by cachegrind on bench/hop_driver: the difference between a run of
# 110 messages and one of 10, divided by 100 messages of 800 hops. Counts do
# not move from run to run.
#
#   bench/hopcount.sh [build dir] [kinds...]   (default build-rel; int float untyped direct)
set -euo pipefail
build="${1:-build-rel}"
shift || true
kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(int float untyped direct)
driver="$build/bin/hop_driver"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
count() { # kind messages -> "Ir D1mr+D1mw"
  valgrind --tool=cachegrind --cache-sim=yes --cachegrind-out-file="$tmp/out" \
    "$driver" "$1" "$2" >/dev/null 2>"$tmp/log" || true
  awk '/^events:/ { for (i = 2; i <= NF; i++) col[$i] = i }
       /^summary:/ { print $col["Ir"], $col["D1mr"] + $col["D1mw"] }' "$tmp/out"
}
for k in "${kinds[@]}"; do
  read -r i1 m1 < <(count "$k" 10)
  read -r i2 m2 < <(count "$k" 110)
  awk -v k="$k" -v i1="$i1" -v i2="$i2" -v m1="$m1" -v m2="$m2" \
    'BEGIN { printf "%-8s %6.1f instructions a hop, %5.2f L1 data misses a hop\n", k, (i2 - i1) / 80000, (m2 - m1) / 80000 }'
done
