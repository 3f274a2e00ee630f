"""The layers of the library folders as cmake/Layers.txt declares them.

levels(root) gives the levels from the bottom up, each as (kind, folders);
kind is "data", "window" or "driver". included_file(root, here, quote, header)
finds the file an include names as the compiler does.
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


def included_file(root, here, quote, header):
    """The file (from the root, with "/") that an include in folder here names,
    found as the compiler finds it: a quoted one beside the including file
    first, then from the source root (an include folder of every target), an
    angled one from the source root; "../" and "./" are resolved. None for a
    header that is not a file of the tree."""
    candidates = []
    if quote == '"':
        candidates.append(os.path.normpath(os.path.join(here, header)))
    candidates.append(os.path.normpath(header))
    for candidate in candidates:
        if os.path.isfile(os.path.join(root, candidate)):
            return None if candidate.startswith("..") else candidate.replace(os.sep, "/")
    return None
