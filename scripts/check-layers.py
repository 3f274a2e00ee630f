#!/usr/bin/env python3
"""Fails when a library folder includes a header of a folder above it.

The folders are stacked from the bottom up; a folder may include its own
headers and those of every folder on a lower level.
"""
import os
import re
import sys

LEVELS = [
    ["core"],
    ["platform"],
    ["settings"],
    ["filesystem"],
    ["system"],
    ["ui"],
    ["controls"],
    ["profiles"],
    ["snapagent"],
    ["copyrun"],
    ["actions"],
    ["backup"],
    ["engine"],
    ["scheduler"],
    ["report"],
    ["preview"],
    ["editor"],
    ["mainwindow"],
    # The fuzz targets and the benchmarks drive the libraries, never the program.
    ["fuzz", "bench"],
    ["app"],
]
RANK = {folder: level for level, folders in enumerate(LEVELS) for folder in folders}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z]+)/', re.MULTILINE)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    faults = []
    for folder, level in RANK.items():
        base = os.path.join(root, folder)
        for dirpath, _, files in os.walk(base):
            for name in files:
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(dirpath, name)
                with open(path, encoding="utf-8") as f:
                    text = f.read()
                for m in INCLUDE.finditer(text):
                    target = m.group(1)
                    if RANK.get(target, -1) > level:
                        faults.append(f"{os.path.relpath(path, root)} includes {target}/")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
