#!/usr/bin/env python3
"""Prints the include graph of one library folder between its modules (a
module is a .h with its .cpp), its cycles and the arrows in them.

    scripts/include-graph.py FOLDER [FOLDER...]   (from the source root)
    scripts/include-graph.py --layers KIND[,KIND] [--allow FILE]

An include is followed as the compiler finds it (<folder/X.h>, "X.h",
"./X.h", "../folder/X.h"). Fails when a folder has a cycle. --layers takes
the folders of those kinds from cmake/Layers.txt. --allow names a list of the
cycles still allowed, one a line: "FOLDER: MODULE MODULE ... -- reason"; only
a window folder may have one, and the check fails as well when a listed cycle
is gone, so the list stays true. With --dot, prints the graph for dot.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import layers  # noqa: E402

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)


def graph(root, folder):
    base = os.path.join(root, folder)
    modules = {os.path.splitext(n)[0] for n in os.listdir(base) if n.endswith((".h", ".cpp"))}
    edges = {m: set() for m in modules}
    for name in os.listdir(base):
        if not name.endswith((".h", ".cpp")):
            continue
        here = os.path.splitext(name)[0]
        with open(os.path.join(base, name), encoding="utf-8") as f:
            for quote, header in INCLUDE.findall(f.read()):
                path = layers.included_file(root, folder, quote, header)
                if path is not None and os.path.dirname(path) == folder:
                    target = os.path.splitext(os.path.basename(path))[0]
                    if target in modules and target != here:
                        edges[here].add(target)
    return edges


def cycles(edges):
    """The strongly connected parts with more than one module (Tarjan)."""
    index, low, stack, on, found, counter = {}, {}, [], set(), [], [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(edges[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            part = []
            while True:
                w = stack.pop()
                on.discard(w)
                part.append(w)
                if w == v:
                    break
            if len(part) > 1:
                found.append(sorted(part))

    sys.setrecursionlimit(10000)
    for v in sorted(edges):
        if v not in index:
            visit(v)
    return found


def read_allowed(path, root):
    """The allowed cycles: {(folder, modules): reason}."""
    window = set(layers.folders(root, "window"))
    allowed = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            head, sep, reason = line.partition(" -- ")
            folder, colon, modules = head.partition(":")
            folder = folder.strip().rstrip("/")
            if not sep or not colon or not reason.strip() or len(modules.split()) < 2:
                raise SystemExit(f"{path}:{number}: not FOLDER: MODULE MODULE ... -- reason")
            if folder not in window:
                raise SystemExit(f"{path}:{number}: {folder}/ is no window folder; a data folder has no cycle")
            allowed[(folder, tuple(sorted(modules.split())))] = reason.strip()
    return allowed


def main():
    argv = sys.argv[1:]
    dot = "--dot" in argv
    root = os.getcwd()
    args, allowed = [], {}
    while argv:
        a = argv.pop(0)
        if a == "--layers":
            args += layers.folders(root, *argv.pop(0).split(","))
        elif a == "--allow":
            allowed = read_allowed(argv.pop(0), root)
        elif not a.startswith("--"):
            args.append(a)
    if not args:
        print("include-graph.py: no folder to look at")
        return 2
    failed = 0
    seen = set()
    for folder in args:
        folder = os.path.normpath(folder).replace(os.sep, "/")
        edges = graph(root, folder)
        parts = cycles(edges)
        arrows = sum(len(e) for e in edges.values())
        if dot:
            print(f'digraph "{folder}" {{')
            for a in sorted(edges):
                for b in sorted(edges[a]):
                    print(f'  "{a}" -> "{b}";')
            print("}")
            continue
        print(f"{folder}/: {len(edges)} modules, {arrows} arrows, {len(parts)} cycle(s)")
        for part in parts:
            members = set(part)
            reason = allowed.get((folder, tuple(part)))
            seen.add((folder, tuple(part)))
            print(f"  cycle of {len(part)}: {' '.join(part)}" + (f" (allowed: {reason})" if reason else ""))
            for a in part:
                for b in sorted(edges[a] & members):
                    back = " <->" if a in edges[b] else " ->"
                    if back == " <->" and a > b:
                        continue
                    print(f"    {a}{back} {b}")
            failed |= reason is None
    looked = {os.path.normpath(f).replace(os.sep, "/") for f in args}
    for folder, part in sorted(k for k in set(allowed) - seen if k[0] in looked):
        print(f"{folder}/: the allowed cycle {' '.join(part)} is gone: take it off the list")
        failed = 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
