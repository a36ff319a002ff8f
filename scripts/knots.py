#!/usr/bin/env python3
"""Knots of a static library: groups of object files that need one another.

    scripts/knots.py <archive> [<archive> ...] [--members]

Reads each archive's symbols with nm, joins each member to the members that
define what it needs, and prints the strongly connected groups of two or
more members, largest first. A large knot is a room whose files cannot be
understood, built or moved apart one at a time.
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


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    show = "--members" in sys.argv
    if not args:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    for archive in args:
        graph = members_of(archive)
        ks = knots(graph)
        sizes = ", ".join(str(len(k)) for k in ks) or "none"
        print(f"{archive}: {len(graph)} objects, knots of {sizes}")
        if show:
            for k in ks:
                print("   ", " ".join(m.replace(".cpp.o", "") for m in k))
    return 0


if __name__ == "__main__":
    sys.exit(main())
