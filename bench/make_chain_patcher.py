#!/usr/bin/env python3
"""Writes a patcher file of adder chains fed by a trigger tree.

The patch: a tree of "t i i" boxes, DEPTH levels deep (2**DEPTH leaves),
each leaf feeding a chain of "+ 1" boxes, ADDERS boxes in all, split evenly
over the chains; each chain ends in an "i" box. The root of the tree has the
scripting name "entry", so a runner can send into it; with --print each chain
ends in a "print" box named after the chain instead, for a check of the
console rows (a 5 into the entry prints "chain<k>: <5 + boxes per chain>").

    bench/make_chain_patcher.py [--adders 800] [--depth 3] [--print] [--box TEXT] > chain.tyxpat

--box puts another box with one inlet in place of each "+ 1" (bench_chainfile
loads an "expr $i1 + 1" chain beside the "+ 1" chain). bench/bench_boxes.cpp
builds the default patch from the classes directly.
"""
import argparse
import json
import sys


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--adders", type=int, default=800, help='"+ 1" boxes in all')
    ap.add_argument("--depth", type=int, default=3, help='levels of "t i i" boxes')
    ap.add_argument("--print", action="store_true", help='end each chain in a "print" box')
    ap.add_argument("--box", default="+ 1", help='the text of each adder box')
    args = ap.parse_args()
    if args.depth < 1 or args.adders < 1:
        ap.error("depth and adders must be at least 1")
    chains = 2 ** args.depth
    if args.adders % chains:
        ap.error("adders must divide evenly over the %d chains" % chains)
    per_chain = args.adders // chains

    boxes, lines = [], []

    def box(text, inlets, outlets, types, x, y, name=None):
        ident = "obj-%d" % (len(boxes) + 1)
        b = {
            "tyxclass": "newobj",
            "text": text,
            "id": ident,
            "patching_rect": [x, y, 60.0, 22.0],
            "numinlets": inlets,
            "numoutlets": outlets,
            "outlettype": types,
        }
        if name:
            b["varname"] = name
        boxes.append({"box": b})
        return ident

    def cord(src, outlet, dst):
        lines.append({"patchline": {"source": [src, outlet], "destination": [dst, 0]}})

    level = [box("t i i", 1, 2, ["int", "int"], 20.0, 20.0, "entry")]
    for d in range(1, args.depth):
        nxt = []
        for i, t in enumerate(level):
            for k in range(2):
                child = box("t i i", 1, 2, ["int", "int"], 20.0 + 80.0 * (2 * i + k), 20.0 + 40.0 * d)
                cord(t, k, child)
                nxt.append(child)
        level = nxt

    chain = 0
    for t in level:
        for k in range(2):
            prev, out = t, k
            x = 20.0 + 80.0 * chain
            for n in range(per_chain):
                add = box(args.box, 2 if args.box == "+ 1" else 1, 1, ["int"], x, 40.0 * (args.depth + 1) + 30.0 * n)
                cord(prev, out, add)
                prev, out = add, 0
            y = 40.0 * (args.depth + 1) + 30.0 * per_chain
            if args.print:
                end = box("print chain%d" % chain, 1, 0, [], x, y)
            else:
                end = box("i", 2, 1, ["int"], x, y)
            cord(prev, 0, end)
            chain += 1

    patcher = {"patcher": {"fileversion": 1, "rect": [40.0, 40.0, 1200.0, 800.0],
                           "boxes": boxes, "lines": lines}}
    json.dump(patcher, sys.stdout, indent=1)
    sys.stdout.write("\n")


if __name__ == "__main__":
    main()
