#!/usr/bin/env python3
"""Runs the speed benchmarks of the kernel's hot paths and the boxes once each and prints
every measurement against its baseline of the same run.

    bench/ratios.py [build dir]        (default build-rel)

Each program is pinned to four cores (taskset -c 0-3) when taskset exists;
each figure is the fastest of seven repetitions (the application's, the mean
of 40 launches).
"""
import json
import os
import shutil
import subprocess
import sys

build = sys.argv[1] if len(sys.argv) > 1 else "build-rel"
pin = ["taskset", "-c", "0-3"] if shutil.which("taskset") else []


def run(name, repetitions=7):
    """The fastest repetition of each benchmark, by name: the figure least
    disturbed by whatever else the machine runs meanwhile."""
    cmd = pin + [os.path.join(build, "bin", name), "--benchmark_format=json"]
    if repetitions > 1:
        cmd += [f"--benchmark_repetitions={repetitions}"]
    out = subprocess.run(cmd, capture_output=True, text=True, check=True).stdout
    rows = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") == "aggregate":
            continue
        key = b.get("run_name", b["name"])
        if key not in rows or b["real_time"] < rows[key]["real_time"]:
            rows[key] = b
    return rows


def per_item_ns(b):
    return 1e9 / b["items_per_second"]


def show(rows, pairs, unit="ns an item", value=per_item_ns):
    for name, base in pairs:
        if name not in rows or base not in rows:
            continue
        a, z = value(rows[name]), value(rows[base])
        print(f"  {name:44s} {a:9.2f} {unit}  {a / z:6.2f} x {base}")


print("hops (bench_hops)")
h = run("bench_hops")
show(h, [("BM_HopInt/typed:1", "BM_HopIntDirect"), ("BM_HopInt/typed:0", "BM_HopIntDirect"),
         ("BM_HopInt/typed:1", "BM_HopIntNested"), ("BM_HopInt/typed:1", "BM_HopIntLoop"),
         ("BM_HopIntDirect", "BM_HopIntLoop"), ("BM_HopIntNested", "BM_HopIntLoop"),
         ("BM_HopFloat/typed:1", "BM_HopFloatDirect"), ("BM_HopFloat/typed:0", "BM_HopFloatDirect"),
         ("BM_FanOut/typed:1", "BM_FanOutDirect"), ("BM_FanOut/typed:0", "BM_FanOutDirect")])

print("small blocks (bench_memory)")
m = run("bench_memory")
pairs = []
for kind in ("Batch", "Pair"):
    for size in (24, 200, 2000):
        for threads in (1, 4):
            sys_name = f"BM_{kind}<System>/{size}/real_time/threads:{threads}"
            for ours in ("Ours", "Ptr"):
                pairs.append((f"BM_{kind}<{ours}>/{size}/real_time/threads:{threads}", sys_name))
# items_per_second counts the blocks of every thread: a thread's time a block
show(m, pairs, unit="ns a block", value=lambda b: 1e9 * b["threads"] / b["items_per_second"])

print("everyday boxes (bench_boxes)")
b = run("bench_boxes")
show(b, [("BM_boxes_chain", "BM_direct_chain")], unit="ns an addition")

print("named bindings (bench_bindings)")
nb = run("bench_bindings")
show(nb, [("BM_SendToTenReceives", "BM_OutletWithTenCords"),
          ("BM_SendToTenReceivesOnwards", "BM_OutletWithTenCords")], unit="ns a delivery")

print("linked list (bench_linklist)")
l = run("bench_linklist")
show(l, [("BM_LinklistNextLoop", "BM_StdListLoop"), ("BM_LinklistNextLoopReadOnly", "BM_StdListLoop"),
         ("BM_LinklistSort", "BM_StdListSort")])

print("worker pools (bench_sysparallel)")
w = run("bench_sysparallel")
show(w, [("BM_PoolExecute/8/real_time", "BM_DirectCalls"), ("BM_PoolExecute/4/real_time", "BM_DirectCalls"),
         ("BM_PoolExecute/1/real_time", "BM_DirectCalls")], unit="ns a task")

print("tick clocks (bench_itmclock)")
k = run("bench_itmclock")
show(k, [("BM_TickClockSetAndFire", "BM_ClockSetAndFire")], unit="ns a fire")

print("expressions (bench_expr)")
e = run("bench_expr")
show(e, [("BM_ExprChain", "BM_PlusChain")], unit="ns a message")

print("patcher load (bench_patcher_load)")
pl = run("bench_patcher_load", 3)
show(pl, [("BM_LoadChains/10000", "BM_LoadChains/2000"), ("BM_LoadChains/50000", "BM_LoadChains/2000")],
     unit="us a box", value=lambda b: 1e6 / b["items_per_second"])

if os.path.exists(os.path.join(build, "bin", "TyxRuntime")):
    print("application (bench_runtime)")
    r = run("bench_runtime", 1)
    ms = lambda b: b["real_time"]
    show(r, [("BM_RuntimeStartup/iterations:40/manual_time", "BM_EchoStartup/iterations:40/manual_time"),
             ("BM_RuntimeSigintToExit/iterations:40/manual_time",
              "BM_ShellSigintToExit/iterations:40/manual_time")], unit="ms", value=ms)
