#!/usr/bin/env bash
# Checks that the built-in boxes reach the rest of the system the way an
# outside plug-in does: every source under <src>/boxes includes only public
# headers ("tyx/..."), the boxes' own headers ("boxes/..."), and the one header
# of what they need beyond the interface, "patcher/builtins_internal.h". A
# system header (<...>) is allowed unless it names a folder of <src>; an
# include through a macro is refused, since it could name anything, and so is
# any path with a ".." step, which could climb out of what its first folder
# names ("tyx/../../src/kernel/...").
#
#   scripts/boxincludes.sh [<src>]      (default: the src folder beside scripts)
#
# Prints each include that breaks the rule and fails, or one line saying the
# rule holds.
set -euo pipefail

src="${1:-$(cd "$(dirname "$0")/.." && pwd)/src}"
extra="patcher/builtins_internal.h"

[ -d "$src/boxes" ] || { echo "boxincludes: no folder $src/boxes" >&2; exit 2; }
[ -f "$src/$extra" ] || { echo "boxincludes: no header $src/$extra" >&2; exit 2; }

bad=0
files=0
while IFS= read -r -d '' f; do
  files=$((files + 1))
  rel="${f#"$src"/}"
  while IFS= read -r hit; do
    line="${hit%%:*}"
    text="${hit#*:}"
    if [[ "$text" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"\<]([^\"\>]*)[\"\>] ]] &&
      [[ "/${BASH_REMATCH[1]}/" == */../* ]]; then
      name="${BASH_REMATCH[1]}"
    elif [[ "$text" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]*)\" ]]; then
      name="${BASH_REMATCH[1]}"
      case "$name" in
        tyx/*) continue ;;
        "$extra") continue ;;
        boxes/*) [ -f "$src/$name" ] && continue ;;
        */*) ;;
        *) [ -f "$(dirname "$f")/$name" ] && continue ;; # a header beside it
      esac
    elif [[ "$text" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]*)\> ]]; then
      name="${BASH_REMATCH[1]}"
      first="${name%%/*}"
      case "$name" in
        tyx/*) continue ;;
        */*) [ -d "$src/$first" ] || continue ;;
        *) continue ;;
      esac
    else
      name="${text#*include}"
    fi
    printf 'boxincludes: %s:%s includes %s\n' "$rel" "$line" "$(echo "$name" | xargs)"
    bad=1
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include' "$f" || true)
done < <(find "$src/boxes" -type f \( -name '*.c' -o -name '*.cc' -o -name '*.cpp' -o -name '*.h' \
  -o -name '*.hpp' -o -name '*.inc' \) -print0 | sort -z)

if [ "$bad" -ne 0 ]; then
  echo "boxincludes: a built-in box may include tyx/, boxes/ and $extra only, without \"..\"" >&2
  exit 1
fi
echo "boxincludes: the $files files of $src/boxes include tyx/, boxes/ and $extra only"
