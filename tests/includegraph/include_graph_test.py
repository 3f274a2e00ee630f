#!/usr/bin/env python3
"""Runs scripts/include-graph.py on the tiny tree in fixture/ and fails when
it misses a cycle or reports one that is not there.

    include_graph_test.py SCRIPT

fixture/ has a cycle of two in each of angled/, parent/ and dot/, each closed
by an include of another form (<angled/A.h>, "../parent/A.h", "./A.h"); the
window folder win/ has a plain cycle; clean/ includes another folder's A.h
beside its own, which is no arrow.
"""
import os
import subprocess
import sys
import tempfile

FIXTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixture")

# (what, arguments, allow list or None, exit code, lines the output must hold)
CASES = [
    ("each include form closes a cycle", ["angled", "parent", "dot"], None, 1,
     ["angled/: 2 modules, 2 arrows, 1 cycle(s)", "    A <-> B",
      "parent/: 2 modules, 2 arrows, 1 cycle(s)", "dot/: 2 modules, 2 arrows, 1 cycle(s)"]),
    ("the data folders as cmake/Layers.txt lists them", ["--layers", "data"], None, 1,
     ["angled/: 2 modules, 2 arrows, 1 cycle(s)", "parent/: 2 modules, 2 arrows, 1 cycle(s)",
      "dot/: 2 modules, 2 arrows, 1 cycle(s)"]),
    ("another folder's module of the same name", ["clean"], None, 0,
     ["clean/: 2 modules, 1 arrows, 0 cycle(s)"]),
    ("a listed cycle", ["--layers", "window"], "win: A B -- a reason\n", 0,
     ["  cycle of 2: A B (allowed: a reason)"]),
    ("a cycle not listed", ["--layers", "window"], "", 1, ["win/: 2 modules, 2 arrows, 1 cycle(s)"]),
    ("a listed cycle that is gone", ["--layers", "window"], "win: A B -- a reason\nclean: A B -- gone\n", 1,
     ["clean/: the allowed cycle A B is gone: take it off the list"]),
    ("a data folder's cycle listed", ["--layers", "data"], "dot: A B -- a reason\n", 1,
     ["allow:1: dot/ is no window folder; a data folder has no cycle"]),
    ("no folder to look at", ["--layers", "driver"], None, 2, ["include-graph.py: no folder to look at"]),
]


def main():
    script = os.path.abspath(sys.argv[1])
    failed = 0
    with tempfile.TemporaryDirectory() as scratch:
        for what, args, allowed, code, lines in CASES:
            if allowed is not None:
                path = os.path.join(scratch, "allow")
                with open(path, "w", encoding="utf-8") as f:
                    f.write(allowed)
                args = args + ["--allow", path]
            r = subprocess.run([sys.executable, script] + args, cwd=FIXTURE, capture_output=True, text=True)
            out = (r.stdout + r.stderr).splitlines()
            missing = [line for line in lines if not any(o == line or o.endswith(line) for o in out)]
            ok = r.returncode == code and not missing
            print(f"{'ok    ' if ok else 'FAILED'} {what}: exit {r.returncode} (want {code})")
            if not ok:
                print("    missing: " + repr(missing) + "\n    " + "\n    ".join(out))
                failed = 1
    return failed


if __name__ == "__main__":
    sys.exit(main())
