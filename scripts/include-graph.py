#!/usr/bin/env python3
"""Prints the include graph of one library folder between its modules (a
module is a .h with its .cpp), its cycles and the arrows in them.

    scripts/include-graph.py FOLDER [FOLDER...]   (from the source root)

Fails when a folder has a cycle. With --dot, prints the graph for dot.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def graph(root, folder):
    base = os.path.join(root, folder)
    modules = {os.path.splitext(n)[0] for n in os.listdir(base) if n.endswith((".h", ".cpp"))}
    edges = {m: set() for m in modules}
    for name in os.listdir(base):
        if not name.endswith((".h", ".cpp")):
            continue
        here = os.path.splitext(name)[0]
        with open(os.path.join(base, name), encoding="utf-8") as f:
            for header in INCLUDE.findall(f.read()):
                path = os.path.normpath(header if "/" in header else os.path.join(folder, header))
                if os.path.dirname(path) == os.path.normpath(folder):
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


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    dot = "--dot" in sys.argv
    root = os.getcwd()
    failed = 0
    for folder in args:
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
            print(f"  cycle of {len(part)}: {' '.join(part)}")
            for a in part:
                for b in sorted(edges[a] & members):
                    back = " <->" if a in edges[b] else " ->"
                    if back == " <->" and a > b:
                        continue
                    print(f"    {a}{back} {b}")
        failed |= bool(parts)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
