#!/usr/bin/env bash
# Checks the layer order on the built static libraries: no library needs a
# symbol that only a library of its own rank or above defines, and the bottom
# of the kernel (memory, heaps, handles, symbols, text and number helpers)
# needs nothing of the kernel's upper files. Weak references are allowed only
# in the hand-over table, which names every interface function on purpose,
# and to the C++ runtime's pure-virtual handler; anywhere else a weak
# reference is a call up hidden from the linker.
#
#   scripts/layers.sh <rank>:<name>:<archive> ...
#
# Lower ranks are lower layers; libraries of one rank (sched and files) must
# not need each other either. Prints what breaks the order and fails, or one
# line saying the order holds.
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 <rank>:<name>:<archive> ..." >&2
  exit 2
fi

# The kernel's bottom: reports go through the platform's sink, nothing here
# reaches the console, objects, dispatch or containers.
bottom="failpoints memory heaps heapcache handles lockout symbols symbols_static commonsyms commonsyms_names strutil numtext random"

order=""
for arg in "$@"; do
  IFS=: read -r rank name archive <<<"$arg"
  [ -f "$archive" ] || { echo "layers: no archive $archive" >&2; exit 2; }
  order="$order $name($rank)"
done

for arg in "$@"; do
  IFS=: read -r rank name archive <<<"$arg"
  # <rank> <name> <member> <type> <symbol>
  nm -A -g -P "$archive" | sed -E 's/^.*\[([^]]*)\]: /\1 /' |
    awk -v r="$rank" -v n="$name" '{ print r, n, $1, $3, $2 }'
done | awk -v bottom="$bottom" -v order="$order" '
  BEGIN {
    nb = split(bottom, b, " ")
    for (i = 1; i <= nb; i++) isbottom[b[i] ".cpp.o"] = 1
  }
  {
    rank = $1; lib = $2; member = $3; type = $4; sym = $5
    if (type == "U" || type == "w" || type == "v") {
      need[++nn] = lib SUBSEP member SUBSEP sym SUBSEP type
      rankof[lib] = rank
    } else {
      rankof[lib] = rank
      if (lib == "kernel" && (member in isbottom))
        bottomdef[sym] = 1
      if (!((lib, sym) in defs)) {
        defs[lib, sym] = member
        definers[sym] = definers[sym] " " lib
      }
    }
  }
  END {
    bad = 0
    for (i = 1; i <= nn; i++) {
      split(need[i], f, SUBSEP)
      lib = f[1]; member = f[2]; sym = f[3]; type = f[4]
      if (type != "U") {
        # A weak reference is how a call up hides from the linker; the C++
        # runtime handler a toolkit base class with a pure function brings
        # along is the one weak reference that is never a call up.
        if (sym == "__cxa_pure_virtual")
          continue
        if (!(lib == "handover" && member ~ /^handover_table/)) {
          printf "layers: %s (%s) refers weakly to %s\n", lib, member, sym
          bad = 1
        }
        continue
      }
      if ((lib, sym) in defs) {
        # Inside the kernel: the bottom needs only the bottom.
        if (lib == "kernel" && (member in isbottom) && !(sym in bottomdef)) {
          printf "layers: kernel bottom %s needs %s from %s\n", member, sym, defs[lib, sym]
          bad = 1
        }
        continue
      }
      if (!(sym in definers))
        continue # not ours: the C and C++ libraries, the toolkit
      below = 0; above = ""
      nd = split(definers[sym], d, " ")
      for (k = 1; k <= nd; k++) {
        if (rankof[d[k]] < rankof[lib]) below = 1
        else above = above " " d[k]
      }
      if (!below) {
        printf "layers: %s (%s) needs %s, defined only in%s\n", lib, member, sym, above
        bad = 1
      }
    }
    if (bad)
      exit 1
    printf "layers: the order holds:%s\n", order
  }'
