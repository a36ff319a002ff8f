#!/usr/bin/env python3
"""Knots of a static library: groups of object files that need one another.

    scripts/knots.py <archive> [<archive> ...] [--members] [--ceilings <file>]

Reads each archive's symbols with nm, joins each member to the members that
define what it needs, and prints the strongly connected groups of two or
more members, largest first. A large knot is a room whose files cannot be
understood, built or moved apart one at a time.

With --ceilings, each archive's largest knot must be no larger than the
ceiling the file gives its library ("<library> <objects>" a line, the library
named as its archive is, without "libtyx_" and ".a"): a knot past its ceiling,
or a library without one, is printed with its members and fails the run.
"""
import subprocess
import sys
from collections import defaultdict


def members_of(archive):
    out = subprocess.run(["nm", "-A", "-P", archive], capture_output=True, text=True, check=True).stdout
    defs, needs = {}, defaultdict(set)
    for line in out.splitlines():
        head, _, rest = line.partition(": ")
        if "[" not in head:
            continue
        member = head[head.index("[") + 1:head.rindex("]")]
        parts = rest.split()
        if len(parts) < 2:
            continue
        sym, kind = parts[0], parts[1]
        if kind in "Uwv":
            needs[member].add(sym)
        elif kind.isupper() or kind in "uiV":
            defs.setdefault(sym, member)
        needs.setdefault(member, set())
    graph = {m: {defs[s] for s in ss if s in defs and defs[s] != m} for m, ss in needs.items()}
    return graph


def knots(graph):
    index, low, stack, onstack, out = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        work = [(v, iter(sorted(graph[v])))]
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        onstack.add(v)
        while work:
            node, it = work[-1]
            for w in it:
                if w not in index:
                    index[w] = low[w] = counter[0]
                    counter[0] += 1
                    stack.append(w)
                    onstack.add(w)
                    work.append((w, iter(sorted(graph[w]))))
                    break
                if w in onstack:
                    low[node] = min(low[node], index[w])
            else:
                work.pop()
                if work:
                    low[work[-1][0]] = min(low[work[-1][0]], low[node])
                if low[node] == index[node]:
                    group = []
                    while True:
                        w = stack.pop()
                        onstack.discard(w)
                        group.append(w)
                        if w == node:
                            break
                    if len(group) > 1:
                        out.append(sorted(group))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return sorted(out, key=len, reverse=True)


def read_ceilings(path):
    ceilings = {}
    with open(path) as f:
        for n, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            parts = line.split()
            if len(parts) != 2 or not parts[1].isdigit():
                raise SystemExit(f"knots: {path}:{n}: not \"<library> <objects>\": {line}")
            ceilings[parts[0]] = int(parts[1])
    return ceilings


def library_of(archive):
    name = archive.rsplit("/", 1)[-1]
    if name.startswith("libtyx_"):
        name = name[len("libtyx_"):]
    return name[:-2] if name.endswith(".a") else name


def main():
    argv = sys.argv[1:]
    ceilings = None
    if "--ceilings" in argv:
        at = argv.index("--ceilings")
        if at + 1 >= len(argv):
            print("knots: --ceilings needs a file", file=sys.stderr)
            return 2
        ceilings = read_ceilings(argv[at + 1])
        del argv[at:at + 2]
    args = [a for a in argv if not a.startswith("--")]
    show = "--members" in argv
    if not args:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    bad = False
    for archive in args:
        graph = members_of(archive)
        ks = knots(graph)
        sizes = ", ".join(str(len(k)) for k in ks) or "none"
        print(f"{archive}: {len(graph)} objects, knots of {sizes}")
        if show:
            for k in ks:
                print("   ", " ".join(m.replace(".cpp.o", "") for m in k))
        if ceilings is None:
            continue
        lib = library_of(archive)
        largest = len(ks[0]) if ks else 1
        if lib not in ceilings:
            print(f"knots: {lib} has no ceiling: add one to the ceilings file", file=sys.stderr)
            bad = True
        elif largest > ceilings[lib]:
            members = " ".join(m.replace(".cpp.o", "").replace(".c.o", "") for m in ks[0])
            print(f"knots: {lib}: a knot of {largest} objects, past its ceiling of "
                  f"{ceilings[lib]}: {members}", file=sys.stderr)
            bad = True
    if ceilings is not None and not bad:
        print("knots: every knot is within its ceiling")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
