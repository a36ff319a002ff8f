#!/usr/bin/env bash
# Shows that scripts/knots.py --ceilings refuses a knot past its ceiling: a
# made-up library of three objects that need one another in a ring passes
# under a ceiling of three and fails under two, naming the knot's members;
# a library the ceilings do not name fails too.
#
#   tests/checks/knots_check.sh [<python>]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
python="${1:-python3}"
check="$here/../../scripts/knots.py"
t="$(mktemp -d)"
trap 'rm -rf "$t"' EXIT
cc="${CC:-cc}"
printf 'void b(void);\nvoid a(void) { b(); }\n' >"$t/a.c"
printf 'void c(void);\nvoid b(void) { c(); }\n' >"$t/b.c"
printf 'void a(void);\nvoid c(void) { a(); }\n' >"$t/c.c"
for f in a b c; do "$cc" -c "$t/$f.c" -o "$t/$f.c.o"; done
ar rc "$t/libtyx_ring.a" "$t/a.c.o" "$t/b.c.o" "$t/c.c.o"

printf 'ring 3\n' >"$t/three"
"$python" "$check" --ceilings "$t/three" "$t/libtyx_ring.a" >/dev/null ||
  { echo "knots_check: a knot at its ceiling was refused" >&2; exit 1; }
printf '# a comment\nring 2\n' >"$t/two"
if out="$("$python" "$check" --ceilings "$t/two" "$t/libtyx_ring.a" 2>&1)"; then
  printf 'knots_check: a knot past its ceiling passed:\n%s\n' "$out" >&2
  exit 1
fi
grep -qF "knots: ring: a knot of 3 objects, past its ceiling of 2: a b c" <<<"$out" ||
  { printf 'knots_check: the knot was not named:\n%s\n' "$out" >&2; exit 1; }
printf 'other 5\n' >"$t/other"
if out="$("$python" "$check" --ceilings "$t/other" "$t/libtyx_ring.a" 2>&1)"; then
  printf 'knots_check: a library without a ceiling passed:\n%s\n' "$out" >&2
  exit 1
fi
grep -qF "knots: ring has no ceiling" <<<"$out" ||
  { printf 'knots_check: the missing ceiling was not named:\n%s\n' "$out" >&2; exit 1; }
echo "knots_check: a knot past its ceiling, and a library without one, fail the check"
