#!/usr/bin/env python3
"""Runs the speed benchmarks of the kernel's hot paths and the boxes once each and prints
every measurement against its baseline of the same run.

    bench/ratios.py [build dir]        (default build-rel)

Each program is pinned to four cores (taskset -c 0-3) when taskset exists;
each figure is the fastest of seven repetitions (the application's, the mean
of 40 launches; a whole-program load, the fastest of its runs).

    bench/ratios.py build-release --quick    leaves out the 200,000-box load
    bench/ratios.py build-release --before=<build dir of the old code>
        adds the launch, quit and memory figures of the old TyxRuntime,
        before -> after
"""
import json
import os
import shutil
import subprocess
import sys

args = [a for a in sys.argv[1:] if not a.startswith("--")]
before = next((a.split("=", 1)[1] for a in sys.argv[1:] if a.startswith("--before=")), None)
quick = "--quick" in sys.argv
build = args[0] if args else "build-rel"
pin = ["taskset", "-c", "0-3"] if shutil.which("taskset") else []


def run(name, repetitions=7, only=None, runtime=None):
    """The fastest repetition of each benchmark, by name: the figure least
    disturbed by whatever else the machine runs meanwhile. runtime: the
    TyxRuntime the benchmark runs, when not the build's own."""
    if not os.path.exists(os.path.join(build, "bin", name)):
        print(f"  ({name} not built)")
        return {}
    cmd = pin + [os.path.join(build, "bin", name), "--benchmark_format=json"]
    if repetitions > 1:
        cmd += [f"--benchmark_repetitions={repetitions}"]
    if only:
        cmd += [f"--benchmark_filter={only}"]
    env = dict(os.environ, TYX_RUNTIME=runtime) if runtime else None
    out = subprocess.run(cmd, capture_output=True, text=True, check=True, env=env).stdout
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

print("console posting from four threads (bench_console)")
c = run("bench_console")
show(c, [("BM_PostRows/real_time", "BM_FprintfDevNull/real_time")], unit="ns a row")
show(c, [("BM_PostRowsIntoShownConsole/real_time", "BM_PostRows/real_time")], unit="ns a row")

print("tick clocks (bench_itmclock)")
k = run("bench_itmclock")
show(k, [("BM_TickClockSetAndFire", "BM_ClockSetAndFire")], unit="ns a fire")

print("MIDI input (bench_midi)")
mi = run("bench_midi")
show(mi, [("BM_LoopbackNoteToNotein", "BM_QelemRoundTrip"),
          ("BM_LoopbackPacketsASecond", "BM_QelemRoundTrip")], unit="ns a packet")

print("expressions (bench_expr)")
e = run("bench_expr")
show(e, [("BM_ExprChain", "BM_PlusChain")], unit="ns a message")

print("patcher files (bench_chainfile)")
cf = run("bench_chainfile")
show(cf, [("BM_FileChainPlus", "BM_HopIntTyped"), ("BM_FileChainExpr", "BM_FileChainPlus")],
     unit="ns a box")

print("drawing (bench_graphics)")
gr = run("bench_graphics")
show(gr, [("BM_ContextFillRects", "BM_JuceFillRects"), ("BM_ContextStrokePaths", "BM_JuceStrokePaths"),
          ("BM_ContextFastRects", "BM_JuceIntRects")], unit="ns a figure")

print("text (bench_text)")
tx = run("bench_text")
show(tx, [("BM_TextLayoutNative", "BM_JuceGlyphArrangement"),
          ("BM_TextLayoutToolkit", "BM_JuceGlyphArrangement")], unit="ns a text")
show(tx, [("BM_FirstGlyphsSystemTypeface", "BM_FirstGlyphsToolkitTypeface")], unit="ns a glyph")
show(tx, [("BM_FontCacheRead", "BM_FontCacheReadAsJson")], unit="ns a reading")

print("patcher view painting (bench_viewpaint)")
vp = run("bench_viewpaint")
show(vp, [("BM_ViewSnapshotChain", "BM_DirectChain")], unit="ns a box")

print("data view table (bench_dataview)")
dvb = run("bench_dataview")
show(dvb, [("BM_DataViewPages", "BM_PlainTablePages")], unit="us a page",
     value=lambda b: 1e6 / b["items_per_second"])

print("signal chain (bench_dsp)")
ds = run("bench_dsp")
show(ds, [("BM_OfflineChain", "BM_PlainLoop"), ("BM_OfflineChain", "BM_PlainLoopRuntimeSize"),
          ("BM_OfflineChain", "BM_CalledRoutines"), ("BM_CalledRoutines", "BM_PlainLoop"),
          ("BM_PlainLoopRuntimeSize", "BM_PlainLoop")], unit="ns a sample-object")

print("shipped signal classes (bench_plugins)")
pg = run("bench_plugins")
show(pg, [("BM_Cycle", "BM_PlainTableRead"), ("BM_Pink", "BM_PlainPinkFilter")], unit="ns a sample")

sizes = (2000, 10000, 50000) if quick else (2000, 10000, 50000, 200000)
sizes_re = "/(" + "|".join(str(n) for n in sizes) + ")$"
us_box = lambda b: 1e6 / b["items_per_second"]
print("patcher load (bench_patcher_load)")
pl = run("bench_patcher_load", 3, sizes_re)
show(pl, [(f"BM_LoadChains/{n}", "BM_LoadChains/2000") for n in sizes[1:]], unit="us a box",
     value=us_box)
show(pl, [(f"BM_LoadChains/{n}", f"BM_ReadChainsText/{n}") for n in sizes], unit="us a box",
     value=us_box)

if os.path.exists(os.path.join(build, "bin", "TyxRuntime")):
    print("application (bench_runtime)")
    r = run("bench_runtime", 1)
    ms = lambda b: b["real_time"]
    show(r, [("BM_RuntimeStartup/iterations:40/manual_time", "BM_EchoStartup/iterations:40/manual_time"),
             ("BM_RuntimeSigintToExit/iterations:40/manual_time",
              "BM_ShellSigintToExit/iterations:40/manual_time")], unit="ms", value=ms)

    print("whole program (bench_wholeprogram)")
    load_re = "RuntimeLoad/(" + "|".join(str(n) for n in sizes) + ")/|LaunchToExit"
    wp = run("bench_wholeprogram", 1, load_re)
    loads = {n: next((b for k, b in wp.items() if k.startswith(f"BM_RuntimeLoad/{n}/")), None)
             for n in sizes}
    for n, b in loads.items():
        base = pl.get(f"BM_LoadChains/{n}")
        if b is None or base is None:
            continue
        a, z = us_box(b), us_box(base)
        print(f"  {'BM_RuntimeLoad/' + str(n):44s} {a:9.2f} us a box  {a / z:6.2f} x "
              f"BM_LoadChains/{n}")
    if loads.get(2000):
        z = us_box(loads[2000])
        for n in sizes[1:]:
            if loads.get(n):
                a = us_box(loads[n])
                print(f"  {'BM_RuntimeLoad/' + str(n):44s} {a:9.2f} us a box  {a / z:6.2f} x "
                      "BM_RuntimeLoad/2000")
    if loads.get(50000):
        kb = loads[50000]["bytes_per_box"] / 1024
        print(f"  {'peak memory at 50,000 boxes':44s} {kb:9.2f} KB a box and its cord  "
              f"{kb:6.2f} x 1 KB")
    show(wp, [("BM_LaunchToExitBuildTree/iterations:40/manual_time",
               "BM_LaunchToExitCopy/iterations:40/manual_time"),
              ("BM_LaunchToExitBuildTree/iterations:40/manual_time",
               "BM_LaunchToExitToolkitApp/iterations:40/manual_time"),
              ("BM_LaunchToExitCopy/iterations:40/manual_time",
               "BM_LaunchToExitToolkitApp/iterations:40/manual_time")], unit="ms", value=ms)

# The launch, headless and with a screen: the runtime's against the toolkit's
# smallest applications, and an empty launch's page faults and instructions
# (-1 where the machine does not count them); with --before, the old
# runtime's figures first.
if os.path.exists(os.path.join(build, "bin", "bench_window")):
    def launch_figures(runtime):
        lw = run("bench_wholeprogram", 1, "LaunchToExit(Copy|ToolkitApp)", runtime)
        win = run("bench_window", 1, None, runtime)
        get = lambda rows, k: next((b for n, b in rows.items() if n.startswith(k)), None)
        copy, quit_app = get(lw, "BM_LaunchToExitCopy"), get(lw, "BM_LaunchToExitToolkitApp")
        shown, win_app = (get(win, "BM_LaunchToPaintedWindowRuntime"),
                          get(win, "BM_LaunchToPaintedWindowToolkitApp"))
        f = {}
        if copy and quit_app:
            f["launch to exit headless / toolkit app that quits"] = copy["real_time"] / quit_app["real_time"]
            f["launch to exit headless, ms"] = copy["real_time"]
            f["empty launch page faults"] = copy.get("page_faults", -1)
            n = copy.get("instructions", -1)
            f["empty launch instructions (M)"] = n / 1e6 if n >= 0 else -1
        if shown and win_app:
            f["launch to painted window / toolkit window app"] = shown["real_time"] / win_app["real_time"]
            f["launch to painted window, ms"] = shown["real_time"]
        return f

    print("launch (bench_wholeprogram, bench_window)")
    after = launch_figures(None)
    old = launch_figures(os.path.join(before, "bin", "TyxRuntime")) if before else {}
    shown = lambda v: f"{v:9.2f}" if v >= 0 else "      n/a"
    for k, v in after.items():
        if k in old:
            print(f"  {k:52s} {shown(old[k])} -> {shown(v)}")
        else:
            print(f"  {k:52s} {shown(v)}")

# The quit and the memory a box holds, with --before the old runtime's first:
# SIGINT to the reaped exit and SIGKILL to it (the exit's floor: the system
# ending the process, none of the shut-down run), each against the shell's
# exit, and the peak memory a box and its cord at 50,000 boxes.
if os.path.exists(os.path.join(build, "bin", "TyxRuntime")):
    def quit_and_memory(runtime):
        q = run("bench_runtime", 1, "RuntimeSigintToExit|RuntimeKillToExit|ShellSigintToExit",
                runtime)
        m = run("bench_wholeprogram", 1, "RuntimeLoad/50000/", runtime)
        shell = q.get("BM_ShellSigintToExit/iterations:40/manual_time")
        f = {}
        for name, what in [("BM_RuntimeSigintToExit", "SIGINT to reaped exit / the shell's"),
                           ("BM_RuntimeKillToExit", "SIGKILL to reaped exit / the shell's")]:
            b = q.get(f"{name}/iterations:40/manual_time")
            if b and shell:
                f[what] = b["real_time"] / shell["real_time"]
        load = next((b for k, b in m.items() if k.startswith("BM_RuntimeLoad/50000/")), None)
        if load:
            f["peak memory a box and its cord at 50k, KB"] = load["bytes_per_box"] / 1024
        return f

    print("quit and memory (bench_runtime, bench_wholeprogram)")
    after = quit_and_memory(None)
    old = quit_and_memory(os.path.join(before, "bin", "TyxRuntime")) if before else {}
    for k, v in after.items():
        print(f"  {k:52s} {old[k]:9.2f} -> {v:9.2f}" if k in old else f"  {k:52s} {v:9.2f}")
