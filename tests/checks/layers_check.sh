#!/usr/bin/env bash
# Shows that scripts/layers.sh refuses what breaks the order, on planted
# violations in temporary copies:
#  - two made-up libraries where the lower one needs a function only the
#    higher one defines, and one where it refers to it weakly;
#  - a copy of the real sources (checked with the real libraries, given as
#    the check's own arguments) with a header of a layer above included
#    plainly, through "..", in angle brackets, inside one folder's rooms
#    (src/files holds three libraries), and through a macro.
# The unplanted copy passes, so that the check is seen to tell them apart.
#
#   tests/checks/layers_check.sh <the arguments of scripts/layers.sh>
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
check="$here/../../scripts/layers.sh"
root="$here/../.."
t="$(mktemp -d)"
trap 'rm -rf "$t"' EXIT
cc="${CC:-cc}"

expect_refused() { # <what> <wanted line>... : runs the check from stdin's arguments
  local what="$1" out
  shift
  if out="$(bash "$check" "${args[@]}" 2>&1)"; then
    printf 'layers_check: %s passed:\n%s\n' "$what" "$out" >&2
    exit 1
  fi
  for want in "$@"; do
    grep -qF -- "$want" <<<"$out" ||
      { printf 'layers_check: %s: missing "%s" in:\n%s\n' "$what" "$want" "$out" >&2; exit 1; }
  done
}

# Symbols: a lower library that needs the higher one's function.
mkdir -p "$t/mini/src/low" "$t/mini/src/high"
printf 'void high_fn(void);\nvoid low_fn(void) { high_fn(); }\n' >"$t/low.c"
printf 'void high_fn(void) {}\n' >"$t/high.c"
printf '__attribute__((weak)) void high_fn(void);\nvoid low_weak(void) { if (high_fn) high_fn(); }\n' >"$t/weak.c"
for f in low high weak; do
  "$cc" -c "$t/$f.c" -o "$t/$f.o"
  ar rc "$t/lib$f.a" "$t/$f.o"
done
args=(--src "$t/mini/src" "0:low:$t/liblow.a:low" "1:high:$t/libhigh.a:high")
expect_refused "a call up" "low (low.o) needs high_fn, defined only in high"
args=(--src "$t/mini/src" "0:low:$t/libweak.a:low" "1:high:$t/libhigh.a:high")
expect_refused "a weak call up" "low (weak.o) refers weakly to high_fn"
args=(--src "$t/mini/src" "0:high:$t/libhigh.a:high" "1:low:$t/liblow.a:low")
bash "$check" "${args[@]}" >/dev/null || { echo "layers_check: a call down was refused" >&2; exit 1; }

# Includes, in a copy of the real sources with the real libraries.
[ $# -gt 0 ] || { echo "usage: $0 <rank>:<name>:<archive>[:<folder>] ..." >&2; exit 2; }
cp -r "$root/src" "$t/src"
args=(--src "$t/src" "$@")
bash "$check" "${args[@]}" >/dev/null || { echo "layers_check: the real sources were refused" >&2; exit 1; }
cat >>"$t/src/kernel/symbols/symbols.cpp" <<'SRC'
#include "patcher/jpatcher_internal.h"
#include <sched/clocks_internal.h>
SRC
cat >>"$t/src/files/paths/typelist.cpp" <<'SRC'
#include "../loading/loader_internal.h"
#include "files/dialogs/dialogs_internal.h"
#include HIDDEN_HEADER
SRC
cat >>"$t/src/sched/clocks.cpp" <<'SRC'
#include "files/paths/path_internal.h"
SRC
expect_refused "planted includes" \
  "kernel (kernel/symbols/symbols.cpp:" "includes patcher/jpatcher_internal.h of patcher, a layer above it" \
  "includes sched/clocks_internal.h of sched, a layer above it" \
  "files (files/paths/typelist.cpp:" "includes files/loading/loader_internal.h of loading, a layer above it" \
  "includes files/dialogs/dialogs_internal.h of dialogs, a layer above it" \
  "includes through a macro: HIDDEN_HEADER" \
  "sched (sched/clocks.cpp:" "includes files/paths/path_internal.h of files, a layer of its own rank"
echo "layers_check: the order check refuses calls up, weak references and includes of the layers above"
