#!/usr/bin/env bash
# Checks the layer order on the built static libraries and on the sources:
#  - no library needs a symbol that only a library of its own rank or above
#    defines, and the bottom of the kernel (memory, heaps, handles, symbols,
#    text and number helpers) needs nothing of the kernel's upper files.
#    Weak references are allowed only in the hand-over table, which names
#    every interface function on purpose, and to the C++ runtime's
#    pure-virtual handler; anywhere else a weak reference is a call up hidden
#    from the linker;
#  - no source of a library includes a header of a library of its own rank
#    or above, also inside one folder's rooms (src/files holds three
#    libraries): a declaration seen from below is a call up waiting to be
#    made. Quoted includes are read relative to the including file first, as
#    the compiler does, so a path with ".." is followed to where it leads;
#    an include through a macro is refused, since it could name anything
#    (FreeType's header macros, FT_..._H, excepted).
#
#   scripts/layers.sh [--src <src>] <rank>:<name>:<archive>[:<folder>] ...
#
# Lower ranks are lower layers; libraries of one rank (sched and files) must
# not need each other either. <folder> is the library's folder under <src>
# (default: the src folder beside this script); a folder inside another
# library's folder is that library's room of its own. Prints what breaks the
# order and fails, or one line saying the order holds.
set -euo pipefail

src="$(cd "$(dirname "$0")/.." && pwd)/src"
if [ "${1:-}" = "--src" ]; then
  src="$(cd "${2:?--src needs a folder}" && pwd)"
  shift 2
fi
if [ $# -eq 0 ]; then
  echo "usage: $0 [--src <src>] <rank>:<name>:<archive>[:<folder>] ..." >&2
  exit 2
fi

# The kernel's bottom: reports go through the platform's sink, nothing here
# reaches the console, objects, dispatch or containers.
bottom="failpoints memory heaps heapcache handles lockout symbols symbols_static commonsyms commonsyms_names strutil numtext random"

order=""
folders="" # "<folder> <rank> <name>" a line
for arg in "$@"; do
  IFS=: read -r rank name archive folder <<<"$arg"
  [ -f "$archive" ] || { echo "layers: no archive $archive" >&2; exit 2; }
  order="$order $name($rank)"
  if [ -n "${folder:-}" ]; then
    [ -d "$src/$folder" ] || { echo "layers: no folder $src/$folder" >&2; exit 2; }
    folders="$folders$folder $rank $name"$'\n'
  fi
done

# The includes of every library's sources: "<file>:<line>:<text>" relative
# to src, read by the awk below with the folders of the libraries.
includes_bad=0
if [ -n "$folders" ]; then
  set +e
  (cd "$src" && grep -rnE '^[[:space:]]*#[[:space:]]*include' \
      --include='*.c' --include='*.cc' --include='*.cpp' --include='*.h' --include='*.hpp' \
      --include='*.inc' .) | sed 's#^\./##' |
    awk -v folders="$folders" -v src="$src" '
    function owner(path,    best, bl, f) {
      best = ""; bl = -1
      for (f in rankof)
        if ((path == f || index(path, f "/") == 1) && length(f) > bl) { best = f; bl = length(f) }
      return best
    }
    # The path with "." and ".." steps taken; "" when it climbs out of src.
    function normal(path,    n, parts, out, k, i) {
      n = split(path, parts, "/"); k = 0
      for (i = 1; i <= n; i++) {
        if (parts[i] == "" || parts[i] == ".") continue
        if (parts[i] == "..") { if (k == 0) return ""; k--; continue }
        out[++k] = parts[i]
      }
      path = ""
      for (i = 1; i <= k; i++) path = path (i > 1 ? "/" : "") out[i]
      return path
    }
    function exists(path,    r) {
      if (path == "") return 0
      r = (getline line < (src "/" path)); close(src "/" path)
      return r >= 0
    }
    BEGIN {
      n = split(folders, lines, "\n")
      for (i = 1; i <= n; i++) {
        if (lines[i] == "") continue
        split(lines[i], f, " "); rankof[f[1]] = f[2]; nameof[f[1]] = f[3]
      }
    }
    {
      file = $0; sub(/:.*/, "", file)
      rest = substr($0, length(file) + 2); lineno = rest; sub(/:.*/, "", lineno)
      text = substr(rest, length(lineno) + 2)
      from = owner(file)
      if (from == "") next
      if (match(text, /include[[:space:]]*"[^"]*"/)) {
        name = substr(text, RSTART, RLENGTH); sub(/^include[[:space:]]*"/, "", name); sub(/"$/, "", name)
        dir = file; sub(/\/[^\/]*$/, "", dir)
        target = normal(dir "/" name)
        if (!exists(target)) target = normal(name)
        if (!exists(target)) next # a system or generated header
      } else if (match(text, /include[[:space:]]*<[^>]*>/)) {
        name = substr(text, RSTART, RLENGTH); sub(/^include[[:space:]]*</, "", name); sub(/>$/, "", name)
        target = normal(name)
        if (!exists(target)) next
      } else {
        macro = text; sub(/^[[:space:]]*#[[:space:]]*include[[:space:]]*/, "", macro); sub(/[[:space:]].*$/, "", macro)
        if (macro ~ /^FT_[A-Z0-9_]+_H$/) next
        printf "layers: %s (%s:%s) includes through a macro: %s\n", nameof[from], file, lineno, macro
        bad = 1
        next
      }
      to = owner(target)
      if (to == "" || to == from) next
      if (rankof[to] + 0 >= rankof[from] + 0) {
        printf "layers: %s (%s:%s) includes %s of %s, %s\n", nameof[from], file, lineno, target,
          nameof[to], rankof[to] == rankof[from] ? "a layer of its own rank" : "a layer above it"
        bad = 1
      }
    }
    END { exit bad }'
  status=("${PIPESTATUS[@]}")
  set -e
  # grep finds no include (1) in a tree without any; 2 is its failure.
  [ "${status[0]}" -le 1 ] || { echo "layers: cannot read the sources of $src" >&2; exit 2; }
  includes_bad="${status[2]}"
fi

for arg in "$@"; do
  IFS=: read -r rank name archive _folder <<<"$arg"
  # <rank> <name> <member> <type> <symbol>
  nm -A -g -P "$archive" | sed -E 's/^.*\[([^]]*)\]: /\1 /' |
    awk -v r="$rank" -v n="$name" '{ print r, n, $1, $3, $2 }'
done | awk -v bottom="$bottom" -v order="$order" -v includesbad="$includes_bad" '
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
    if (!includesbad)
      printf "layers: the order holds, in the libraries and their includes:%s\n", order
  }'
[ "$includes_bad" -eq 0 ] || exit 1
