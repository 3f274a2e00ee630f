#!/usr/bin/env python3
"""Fails when a library folder includes a header of a folder above it.

The folders are stacked from the bottom up; a folder may include its own
headers and those of every folder on a lower level. A nested folder named
here ("scheduler/window") is a library of its own with its own level; the
rest of a folder's tree belongs to the folder.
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
    ["profiles"],
    ["snapagent"],
    ["copyrun"],
    ["actions"],
    ["backup"],
    ["engine"],
    ["scheduler"],
    # The program's start and the command-line run without a window.
    ["start"],
    # The windows stand above every library of the data.
    ["ui"],
    ["controls"],
    ["report"],
    ["preview"],
    # The scheduler's windows stand on the progress panel of the preview.
    ["scheduler/views", "scheduler/timelines", "scheduler/reports"],
    ["scheduler/window", "scheduler/servicetool"],
    ["editor"],
    # The import and export tools and the wizards open from the main window.
    ["tools/importexport", "tools/wizards", "tools/editors", "tools/filelock", "tools/textviewer", "tools/benchmark", "tools/ziptool", "tools/update"],
    ["options"],
    ["mainwindow"],
    # The fuzz targets and the benchmarks drive the libraries, never the program.
    ["fuzz", "bench"],
    ["app"],
]
RANK = {folder: level for level, folders in enumerate(LEVELS) for folder in folders}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z]+(?:/[a-z]+)*)/', re.MULTILINE)


def rank_of(folder):
    """The level of a folder path: the longest named folder it lies in."""
    parts = folder.split("/")
    for n in range(len(parts), 0, -1):
        level = RANK.get("/".join(parts[:n]))
        if level is not None:
            return level
    return -1


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    faults = []
    seen = set()
    for folder in RANK:
        base = os.path.join(root, folder)
        for dirpath, _, files in os.walk(base):
            level = rank_of(os.path.relpath(dirpath, root).replace(os.sep, "/"))
            for name in files:
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(dirpath, name)
                if path in seen:
                    continue
                seen.add(path)
                with open(path, encoding="utf-8") as f:
                    text = f.read()
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                for m in INCLUDE.finditer(text):
                    target = m.group(1)
                    if rank_of(target) > level:
                        faults.append(f"{rel} includes {target}/")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
