#!/usr/bin/env bash
# Shows that scripts/boxincludes.sh refuses what it must: a made-up boxes
# folder with every kind of include the rule allows passes, and one with an
# internal header of another layer (quoted or in angle brackets), a header
# that is not beside it, a path that climbs out with ".." and an include
# through a macro fails, naming each.
set -euo pipefail
check="$(dirname "$0")/../../scripts/boxincludes.sh"
t="$(mktemp -d)"
trap 'rm -rf "$t"' EXIT
mkdir -p "$t/boxes" "$t/patcher" "$t/kernel"
touch "$t/patcher/builtins_internal.h" "$t/boxes/own_internal.h" "$t/kernel/x.h"
cat >"$t/boxes/good.cpp" <<'SRC'
#include "boxes/own_internal.h"
#include "own_internal.h"
#include "patcher/builtins_internal.h"
#include "tyx/atoms.h"
#include <tyx/post.h>
#include <cstdio>
#include <sys/types.h>
SRC
bash "$check" "$t" >/dev/null || { echo "allowed includes were refused" >&2; exit 1; }

cat >"$t/boxes/bad.h" <<'SRC'
#include "kernel/x.h"
 # include <kernel/x.h>
#include "elsewhere.h"
#include HEADER
#include "boxes/../kernel/x.h"
#include "tyx/../../kernel/x.h"
#include <tyx/../kernel/x.h>
#include "../kernel/x.h"
SRC
if out="$(bash "$check" "$t" 2>&1)"; then
  echo "refused includes passed" >&2
  exit 1
fi
for want in "bad.h:1 includes kernel/x.h" "bad.h:2 includes kernel/x.h" \
  "bad.h:3 includes elsewhere.h" "bad.h:4 includes HEADER" "bad.h:5 includes boxes/../kernel/x.h" \
  "bad.h:6 includes tyx/../../kernel/x.h" "bad.h:7 includes tyx/../kernel/x.h" \
  "bad.h:8 includes ../kernel/x.h"; do
  grep -qF "$want" <<<"$out" || { printf 'missing "%s" in:\n%s\n' "$want" "$out" >&2; exit 1; }
done
if grep -q "good.cpp" <<<"$out"; then
  printf 'an allowed include was named:\n%s\n' "$out" >&2
  exit 1
fi
echo "boxincludes refuses internal headers and passes the allowed ones"
