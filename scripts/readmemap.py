#!/usr/bin/env python3
"""The folder maps kept true: what each README promises of its folder.

    scripts/readmemap.py [<root>]      (default: the folder above scripts/)

For the README.md of each folder of src/ and frameworks/, and of plugins/:
  - every source file of the folder, and of its rooms (subfolders without a
    README of their own), is named in the map, as `name` or `room/name` (a
    topic's header, `topic.h` or `topic_internal.h`, is named with its
    `topic.cpp`);
  - every file the map names (`x.cpp`, `room/x.h`, `src/x/y.cpp`, `tyx/x.h`)
    is there, or is one the build generates (named in its CMake scripts);
  - in each hook table (a table under a heading about hooks, its first
    column the hooks, its second who registers them), a hook whose
    registrant is "waiting" or "nobody" is registered nowhere in src/, and
    any other is registered in src/ by the layer the row names (the first
    words of its second column: "scheduler", "patcher model" and the rest
    below, or the README's own folder for a table of "Hooks the <layer>
    registers"); "seam" and "tests" rows are left to the tests.
A registration is a call of the setter that is neither its declaration nor
its definition, nor puts the hook back (a null first argument). Prints what is false and fails, or one line saying the maps
hold.
"""
import os
import re
import sys

SOURCE = re.compile(r"\.(c|cc|cpp|h|hpp|inc|S|mm)$")
NAMED = re.compile(r"`([^`\s]+)`")
FILELIKE = re.compile(r"^[A-Za-z0-9_./-]+\.(c|cc|cpp|h|hpp|inc|S|mm)$")

# The first words of a registrant, and the folders of src/ that layer is in.
LAYERS = [
    ("the kernel's own", ["kernel"]),
    ("kernel", ["kernel"]),
    ("scheduler", ["sched"]),
    ("the scheduler", ["sched"]),
    ("file layer", ["files"]),
    ("the file layer", ["files"]),
    ("loader", ["files/loading"]),
    ("the loader", ["files/loading"]),
    ("the dialogs", ["files/dialogs"]),
    ("the file watchers", ["files"]),
    ("drawing layer", ["graphics"]),
    ("the drawing layer", ["graphics"]),
    ("patcher model", ["patcher"]),
    ("the patcher model", ["patcher"]),
    ("the built-in classes", ["boxes"]),
    ("built-in classes", ["boxes"]),
    ("the MIDI manager", ["boxes/midi"]),
    ("application shell", ["shell"]),
    ("the application shell", ["shell"]),
    ("the patcher view", ["view"]),
    ("patcher view", ["view"]),
    ("the view", ["view"]),
    ("the parameters", ["parameter"]),
    ("the data views", ["dataview"]),
    ("documentation", ["docs"]),
    ("the documentation", ["docs"]),
    ("start-up chain", ["app"]),
    ("the start-up chain", ["app"]),
    ("the application's start-up", ["app"]),
    ("application's start-up", ["app"]),
    ("the application", ["app"]),
    ("application", ["app"]),
]
UNREGISTERED = ("waiting", "nobody")
LEFT_TO_TESTS = ("seam", "tests")


def sources_of(folder):
    """The source files a README in folder maps: its own and its rooms'."""
    out = []
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if os.path.isdir(path):
            if not os.path.exists(os.path.join(path, "README.md")):
                out += [os.path.join(name, f) for f in sources_of(path)]
        elif SOURCE.search(name):
            out.append(name)
    return out


def named(text):
    return set(NAMED.findall(text))


def is_named(rel, names):
    base = rel.rsplit("/", 1)[-1]
    return any(t == base or t == rel or rel.endswith("/" + t) for t in names)


_TREES = {}


def exists(root, folder, token):
    if token.startswith("/"):
        return False
    for base in (folder, os.path.join(root, "src"), root, os.path.join(root, "include")):
        if os.path.exists(os.path.join(base, token)):
            return True
    if "/" not in token:  # a bare name: somewhere in the folder's tree
        if folder not in _TREES:
            _TREES[folder] = {f for _, _, files in os.walk(folder) for f in files}
        return token in _TREES[folder]
    return False


def read_sources(root):
    texts = {}
    for top, dirs, files in os.walk(os.path.join(root, "src")):
        for f in files:
            if SOURCE.search(f):
                path = os.path.join(top, f)
                with open(path, errors="replace") as fh:
                    texts[os.path.relpath(path, os.path.join(root, "src"))] = fh.read()
    return texts


class Calls:
    """The calls of the setters in src/: (file, line) of each call that is no
    declaration or definition and puts nothing back, found in one pass."""

    def __init__(self, sources, setters):
        names = sorted({s.rsplit("::", 1)[-1] for s in setters}, key=len, reverse=True)
        self.found = {n: [] for n in names}
        if not names:
            return
        call = re.compile(r"(^|[^A-Za-z0-9_])((?:[A-Za-z_][A-Za-z0-9_]*::)*)("
                          + "|".join(map(re.escape, names)) + r")\s*\(")
        for path, text in sources.items():
            for n, line in enumerate(text.split("\n"), 1):
                stripped = line.split("//", 1)[0]
                for m in call.finditer(stripped):
                    before = stripped[: m.start(2)].rstrip()
                    # Putting a hook back (null) registers nothing.
                    if re.match(r"\s*(nullptr|NULL|0|\{\s*\})\s*[,)]", stripped[m.end():]):
                        continue
                    # A declaration or definition has a type (or a pointer
                    # to one) right before the name.
                    if before and (re.search(r"[A-Za-z0-9_>]$", before) and not re.search(
                            r"(^|[^A-Za-z0-9_])(return|else|do|case)$", before)
                            or before.endswith("*") or before.endswith("&")):
                        continue
                    self.found[m.group(3)].append((path, n))

    def of(self, setter):
        return self.found.get(setter.rsplit("::", 1)[-1], [])


def hook_tables(text):
    """(heading, [(hooks cell, registrant cell)]) for each hook table."""
    tables = []
    heading = ""
    rows = None
    for line in text.split("\n"):
        if line.startswith("#"):
            heading = line.lstrip("#").strip()
            rows = None
            continue
        if not line.startswith("|"):
            rows = None
            continue
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if rows is None:
            if "hook" in heading.lower() and cells and cells[0].lower() == "hook":
                rows = []
                tables.append((heading, cells, rows))
            else:
                rows = False
            continue
        if rows is False or set("".join(cells)) <= set("-: "):
            continue
        rows.append(cells)
    return tables


def setters_of(cell):
    # The hooks of the first column, less what parentheses add to them.
    depth, plain = 0, ""
    for ch in cell:
        if ch == "(":
            depth += 1
        elif ch == ")":
            depth = max(0, depth - 1)
        elif depth == 0:
            plain += ch
    return [t for t in NAMED.findall(plain) if not t.endswith(".h")]


def layer_of(cell):
    words = cell.lstrip().lower()
    for phrase, folders in sorted(LAYERS, key=lambda p: -len(p[0])):
        if words.startswith(phrase.lower()):
            return phrase, folders
    return None, None


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    readmes = []
    for base in ("src", "frameworks"):
        for top, dirs, files in os.walk(os.path.join(root, base)):
            dirs.sort()
            if "README.md" in files:
                readmes.append(os.path.join(top, "README.md"))
    if os.path.exists(os.path.join(root, "plugins", "README.md")):
        readmes.append(os.path.join(root, "plugins", "README.md"))
    sources = read_sources(root)
    # Files the build generates, which a map may name: those its CMake
    # scripts name.
    generated = set()
    for top, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if not d.startswith(("build", "."))]
        for f in files:
            if f == "CMakeLists.txt" or f.endswith(".cmake"):
                with open(os.path.join(top, f), errors="replace") as fh:
                    generated.update(re.findall(r"[A-Za-z0-9_]+\.(?:c|cpp|h|S)\b", fh.read()))
    problems = []
    hooks = 0
    texts = {}
    setters = []
    for readme in readmes:
        with open(readme) as fh:
            texts[readme] = fh.read()
        for _, _, rows in hook_tables(texts[readme]):
            for cells in rows:
                setters += setters_of(cells[0])
    calls_of = Calls(sources, setters)
    for readme in readmes:
        folder = os.path.dirname(readme)
        where = os.path.relpath(readme, root)
        text = texts[readme]
        names = named(text)
        files = sources_of(folder)
        for rel in files:
            # A topic's header beside its sources is named with them.
            stem = re.sub(r"(_internal)?\.(h|hpp)$", "", rel)
            if rel != stem and any(f != rel and f.startswith(stem) and f.endswith(".cpp")
                                   and is_named(f, names) for f in files):
                continue
            # A room of one source of its own name is named with the room.
            room = rel.rsplit("/", 1)[0] if "/" in rel else ""
            if room and os.path.splitext(rel.rsplit("/", 1)[1])[0] == room and room in names:
                continue
            if not is_named(rel, names):
                problems.append(f"{where}: {rel} is in the folder but not in its map")
        for token in sorted(names):
            if FILELIKE.match(token) and not exists(root, folder, token) and \
                    token.rsplit("/", 1)[-1] not in generated:
                problems.append(f"{where}: names {token}, which is not there")
        own = os.path.relpath(folder, os.path.join(root, "src"))
        for heading, header, rows in hook_tables(text):
            registers = re.search(r"registers$", heading) and not re.search(r"above register", heading)
            for cells in rows:
                if len(cells) < 2:
                    continue
                setters = setters_of(cells[0])
                who = cells[1] if not registers else own
                for setter in setters:
                    hooks += 1
                    calls = calls_of.of(setter)
                    if registers:
                        if not any(p.startswith(own + "/") for p, _ in calls):
                            problems.append(f"{where}: {setter} is said to be registered by "
                                            f"{own}, which never registers it")
                        continue
                    head = who.split(":", 1)[0].strip().lower()
                    if head in UNREGISTERED:
                        for p, n in calls:
                            problems.append(f"{where}: {setter} is listed as {head}, but "
                                            f"src/{p}:{n} registers it")
                        continue
                    if head.startswith(LEFT_TO_TESTS):
                        continue
                    phrase, folders = layer_of(who)
                    if not phrase:
                        problems.append(f"{where}: cannot tell who registers {setter} "
                                        f"(\"{who[:60]}\"): begin with the layer's name")
                        continue
                    if not any(p == f or p.startswith(f + "/") for p, _ in calls for f in folders):
                        problems.append(f"{where}: {setter} is said to be registered by the "
                                        f"{phrase} (src/{', src/'.join(folders)}), which never "
                                        f"registers it"
                                        + (f"; src/{calls[0][0]}:{calls[0][1]} does" if calls else ""))
    for p in problems:
        print("readmemap:", p)
    if problems:
        return 1
    print(f"readmemap: the {len(readmes)} folder maps name every source file of their folders, "
          f"and their {hooks} hooks are registered as they say")
    return 0


if __name__ == "__main__":
    sys.exit(main())
