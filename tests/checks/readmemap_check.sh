#!/usr/bin/env bash
# Shows that scripts/readmemap.py refuses a map that says what is false, on
# planted errors in a temporary copy of the sources: a source file no map
# names, a map naming a file that is not there, a hook listed as waiting that
# a layer registers, a hook said to be registered by a layer that never
# does, and a table of the hooks a layer registers naming one it does not.
# The unplanted copy passes, so that the check is seen to tell them apart.
#
#   tests/checks/readmemap_check.sh [<python>]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$here/../.."
python="${1:-python3}"
check="$root/scripts/readmemap.py"
t="$(mktemp -d)"
trap 'rm -rf "$t"' EXIT
mkdir "$t/copy"
for part in src frameworks plugins include cmake tests CMakeLists.txt; do
  cp -r "$root/$part" "$t/copy/"
done
"$python" "$check" "$t/copy" >/dev/null || { echo "readmemap_check: the true maps were refused" >&2; exit 1; }

c="$t/copy/src"
printf '// planted\n' >"$c/kernel/objects/planted.cpp"
printf '\nAlso `vanished.cpp`.\n' >>"$c/sched/README.md"
sed -i 's/^| `post_setdeferral` | scheduler,/| `post_setdeferral` | waiting: scheduler,/' "$c/kernel/README.md"
sed -i 's/^| `post_setobtrusive` | patcher model,/| `post_setobtrusive` | scheduler,/' "$c/kernel/README.md"
sed -i 's/^| `freeobject_addhook` | the kernel.s free |/| `dictionary_setdebugpublish` | the kernel | `m_obj_init` step |\n&/' "$c/shell/README.md"
if out="$("$python" "$check" "$t/copy" 2>&1)"; then
  printf 'readmemap_check: planted errors passed:\n%s\n' "$out" >&2
  exit 1
fi
for want in "src/kernel/README.md: objects/planted.cpp is in the folder but not in its map" \
  "src/sched/README.md: names vanished.cpp, which is not there" \
  "src/kernel/README.md: post_setdeferral is listed as waiting, but src/sched/kernelhooks.cpp:" \
  "src/kernel/README.md: post_setobtrusive is said to be registered by the scheduler" \
  "src/shell/README.md: dictionary_setdebugpublish is said to be registered by shell, which never registers it"; do
  grep -qF -- "$want" <<<"$out" || { printf 'readmemap_check: missing "%s" in:\n%s\n' "$want" "$out" >&2; exit 1; }
done
echo "readmemap_check: the map check refuses unnamed and missing files and false hook rows"
