#!/usr/bin/env python3
"""Fails when the library folders break their layers (cmake/Layers.txt).

The folders are stacked from the bottom up; a folder may include its own
headers and those of every folder on a lower level. A nested folder named
there ("scheduler/window") is a library of its own with its own level; the
rest of a folder's tree belongs to the folder. An include is followed as the
compiler finds it: a quoted one beside the including file first, then from
the source root (an include folder of every target), an angled one from the
source root; "../" is resolved. Every folder with sources besides tests/
lies in a level, and the read-me's layout list names the library folders in
the order of the levels.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import layers  # noqa: E402

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)
# Folders of the tree that are no library: the tests, the builds.
NOT_LIBRARIES = ("tests", "build")
README_ITEM = re.compile(r"^- `([a-z/]+)/`", re.MULTILINE)


def rank_table(root):
    return {folder: level for level, (_, folders) in enumerate(layers.levels(root)) for folder in folders}


def rank_of(rank, folder):
    """The level of a folder path: the longest named folder it lies in."""
    parts = folder.split("/")
    for n in range(len(parts), 0, -1):
        level = rank.get("/".join(parts[:n]))
        if level is not None:
            return level
    return -1


def included_folder(root, here, quote, header):
    """The folder (from the root) of the file an include names, or None for
    a header outside the tree."""
    found = layers.included_file(root, here, quote, header)
    if found is not None:
        return os.path.dirname(found)
    # A header not (yet) in the tree: where its name puts it.
    first = os.path.normpath(os.path.join(here, header)) if header.startswith(".") else os.path.normpath(header)
    folder = os.path.dirname(first).replace(os.sep, "/")
    return None if not folder or folder.startswith("..") else folder


def source_folders(root):
    for dirpath, dirs, files in os.walk(root):
        rel = os.path.relpath(dirpath, root).replace(os.sep, "/")
        if rel == ".":
            dirs[:] = [d for d in dirs if not d.startswith(".") and not d.startswith(NOT_LIBRARIES)]
            continue
        dirs.sort()
        yield rel, sorted(n for n in files if n.endswith((".cpp", ".h")))


def readme_faults(root):
    path = os.path.join(root, "README.md")
    if not os.path.isfile(path):
        return []
    with open(path, encoding="utf-8") as f:
        text = f.read()
    start = text.find("\n## Layout")
    end = text.find("\n## ", start + 1)
    section = text[start:end] if start >= 0 else ""
    libraries = layers.folders(root, "data", "window")
    listed = [m.group(1) for m in README_ITEM.finditer(section) if m.group(1) in libraries]
    if listed == libraries:
        return []
    return ["README.md's layout list names " + " ".join(listed) + "; cmake/Layers.txt has " + " ".join(libraries)]


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    rank = rank_table(root)
    faults = []
    for rel, files in source_folders(root):
        level = rank_of(rank, rel)
        if level < 0:
            if files:
                faults.append(f"{rel}/ is in no level of cmake/Layers.txt")
            continue
        for name in files:
            with open(os.path.join(root, rel, name), encoding="utf-8") as f:
                text = f.read()
            for m in INCLUDE.finditer(text):
                target = included_folder(root, rel, m.group(1), m.group(2))
                if target is not None and rank_of(rank, target) > level:
                    faults.append(f"{rel}/{name} includes {m.group(2)} ({target}/)")
    faults.extend(readme_faults(root))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
