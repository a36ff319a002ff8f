#!/usr/bin/env python3
"""Line coverage of each reader of outside input, reached by its harness.

Builds the harnesses of fuzz/ with clang's source-based coverage in
build-coverage, runs each once over its seed corpus fuzz/corpus/<name>/ (and
over build-fuzz/corpus/<name>/, what scripts/fuzz.sh found, unless --seeds is
given), and prints the line coverage of the source files the harness names on
its "// coverage:" lines. A last table gives each of those files as all the
harnesses together reach it.

    fuzz/coverage.py [--seeds] [--no-build] [-j N] [harness ...]

A harness that fails on one of its inputs is reported and its figures are
left out; the script then ends with status 1.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build-coverage")
FLAGS = "-fprofile-instr-generate -fcoverage-mapping"


def tool(name):
    for candidate in (name, name + "-14"):
        if shutil.which(candidate):
            return candidate
    sys.exit(f"coverage: {name} not found (scripts/setup.sh installs llvm-14)")


def harnesses():
    found = {}
    for f in sorted(os.listdir(os.path.join(ROOT, "fuzz"))):
        if not (f.startswith("fuzz_") and f.endswith(".cpp")):
            continue
        targets = []
        with open(os.path.join(ROOT, "fuzz", f), encoding="utf-8") as src:
            for line in src:
                if line.startswith("// coverage:"):
                    targets += line.split(":", 1)[1].split()
        found[f[len("fuzz_"):-len(".cpp")]] = targets
    return found


def build(jobs):
    configure = [
        "cmake", "-S", ROOT, "-B", BUILD, "-DCMAKE_BUILD_TYPE=Debug",
        "-DCMAKE_C_COMPILER=clang", "-DCMAKE_CXX_COMPILER=clang++", "-DTYX_FUZZ=ON",
        "-DTYX_BUILD_TESTS=OFF", "-DTYX_BUILD_BENCH=OFF", "-DTYX_BUILD_APP=OFF",
        f"-DCMAKE_C_FLAGS={FLAGS}", f"-DCMAKE_CXX_FLAGS={FLAGS}",
        "-DCMAKE_EXE_LINKER_FLAGS=-fprofile-instr-generate",
    ]
    if shutil.which("ccache"):
        configure += ["-DCMAKE_C_COMPILER_LAUNCHER=ccache", "-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"]
    subprocess.run(configure, check=True, stdout=subprocess.DEVNULL)
    targets = ["fuzz_" + n for n in harnesses()]
    subprocess.run(["cmake", "--build", BUILD, f"-j{jobs}", "--target", *targets], check=True)


def run(name, seeds_only):
    """Runs one harness over its corpora; the raw profile, or None on a failure."""
    binary = os.path.join(BUILD, "fuzz", "fuzz_" + name)
    raw = os.path.join(BUILD, "profiles", name + ".profraw")
    os.makedirs(os.path.dirname(raw), exist_ok=True)
    if os.path.exists(raw):
        os.remove(raw)
    corpora = [os.path.join(ROOT, "fuzz", "corpus", name)]
    found = os.path.join(ROOT, "build-fuzz", "corpus", name)
    if not seeds_only and os.path.isdir(found):
        corpora.append(found)
    env = dict(os.environ, LLVM_PROFILE_FILE=raw, TYX_MEMORY_DIRECT="1",
               ASAN_OPTIONS="detect_leaks=0:abort_on_error=1",
               UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1")
    log = os.path.join(BUILD, "profiles", name + ".log")
    with open(log, "w") as out:
        r = subprocess.run([binary, "-runs=0", "-timeout=60", "-rss_limit_mb=4096", *corpora],
                           env=env, stdout=out, stderr=subprocess.STDOUT, cwd=BUILD)
    if r.returncode != 0 or not os.path.exists(raw):
        print(f"coverage: fuzz_{name} failed on its corpus (status {r.returncode}, see {log})")
        return None
    return raw


def summary(profdata, binaries):
    """Per source file, relative to the checkout: (lines, lines covered)."""
    cmd = [tool("llvm-cov"), "export", "-summary-only", f"-instr-profile={profdata}", binaries[0]]
    for b in binaries[1:]:
        cmd += ["-object", b]
    data = json.loads(subprocess.run(cmd, check=True, capture_output=True, text=True).stdout)
    files = {}
    for f in data["data"][0]["files"]:
        lines = f["summary"]["lines"]
        files[os.path.relpath(f["filename"], ROOT)] = (lines["count"], lines["covered"])
    return files


def merge(raws, out):
    subprocess.run([tool("llvm-profdata"), "merge", "-sparse", *raws, "-o", out], check=True)
    return out


def row(label, path, figures):
    count, covered = figures.get(path, (0, 0))
    share = f"{100.0 * covered / count:5.1f} %" if count else "  (not built)"
    print(f"{label:<16} {path:<52} {count:>5} {share}")


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--seeds", action="store_true", help="seed corpora only")
    p.add_argument("--no-build", action="store_true", help="use build-coverage as it is")
    p.add_argument("-j", type=int, default=int(os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL",
                                                               os.cpu_count() or 4)))
    p.add_argument("names", nargs="*", help="harnesses (default: every one)")
    args = p.parse_args()
    known = harnesses()
    names = args.names or list(known)
    for n in names:
        if n not in known:
            sys.exit(f"coverage: no harness fuzz/fuzz_{n}.cpp")
    if not args.no_build:
        build(args.j)

    print(f"{'harness':<16} {'file':<52} {'lines':>5} covered")
    failed, raws, binaries, every = False, [], [], set()
    for n in names:
        raw = run(n, args.seeds)
        if not raw:
            failed = True
            continue
        binary = os.path.join(BUILD, "fuzz", "fuzz_" + n)
        figures = summary(merge([raw], raw[:-len(".profraw")] + ".profdata"), [binary])
        for path in known[n]:
            row(n, path, figures)
        raws.append(raw)
        binaries.append(binary)
        every.update(known[n])
    if len(raws) > 1:
        figures = summary(merge(raws, os.path.join(BUILD, "profiles", "all.profdata")), binaries)
        print()
        for path in sorted(every):
            row("all harnesses", path, figures)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
