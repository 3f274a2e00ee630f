"""The layers of the library folders as cmake/Layers.txt declares them.

levels(root) gives the levels from the bottom up, each as (kind, folders);
kind is "data", "window" or "driver".
"""
import os

KINDS = ("data", "window", "driver")


def levels(root):
    path = os.path.join(root, "cmake", "Layers.txt")
    found = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            words = line.split("#", 1)[0].split()
            if not words:
                continue
            if words[0] not in KINDS or len(words) < 2:
                raise SystemExit(f"{path}:{number}: no level: {line.strip()}")
            found.append((words[0], words[1:]))
    return found


def folders(root, *kinds):
    """The folders of the given kinds (all when none is given), bottom up."""
    return [folder for kind, names in levels(root) if not kinds or kind in kinds for folder in names]
