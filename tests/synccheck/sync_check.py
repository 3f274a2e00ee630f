#!/usr/bin/env python3
"""Seeded runs of the built program against trusted tools.

Each case lays a small tree, copies it with a first run, changes one side or
both (the change kinds below), runs the profile again in one copy mode and
checks what a user relies on:

  survival     every file version that existed on either side before the run
               is still in a tree, a conflict copy or the data-protection
               folder; with protection off only what the mode's rule replaces
               or deletes may be gone
  one-way      the target is what rsync makes of a copy of the same trees
               (mode 0 "rsync -a --delete", modes 1 and 5 "rsync -au", type
               clashes left and reported), a second run has nothing to do
  backup       a ZIP backup holds every source file as it is
  two-way      the sides are equal after the run (conflict copies and clashes
               aside) and a second run changes nothing and reports no error
  unison       with the reference list, what unison -batch synchronises on a
               copy of the same trees (its own archive made after the first
               run) the run leaves alike
  agreement    processing the preview of the same trees (preview_run --process)
               gives the run's trees and counts

Modes, change kinds and checks are switched on and off by --modes, --kinds
and --checks; --ci takes the set CI runs (CI_OFF below says what it leaves
out and why).

A case depends on its seed, its mode and its kinds only: times are fixed
values far in the past, contents carry a counter. A failing case prints the
command that repeats it; keep it in kept_cases.txt, which always runs.

  sync_check.py --program bin/dorader --preview bin/preview_run --ci --seeds 5000 --jobs 8
  sync_check.py ... --case 17:3r:rename+type -v        one case, with its log
  sync_check.py ... --matrix 20                        each mode with each kind alone
"""
import argparse
import concurrent.futures
import os
import random
import re
import shutil
import stat
import subprocess
import sys
import tempfile
import unicodedata
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
KEPT = os.path.join(HERE, "kept_cases.txt")

# Copy modes: "3r" is a synchronisation with the reference list (file and
# structure conflicts detected, conflicts settled by copies), "5z" a backup
# into a ZIP archive.
MODES = ["0", "1", "3", "3r", "5", "5z"]

# What the generator changes between the first and the second run. The name
# kinds put names of that form into the tree and into the changes.
CHANGE_KINDS = ["content", "size", "newer", "older", "mode", "new", "rename", "delete",
                "delete-in-changed", "type", "link"]
NAME_KINDS = ["name-nonutf8", "name-nfd", "name-crlf", "name-dash", "name-long", "name-case", "name-temp"]
KINDS = CHANGE_KINDS + NAME_KINDS

# The invariants; each failure names one.
CHECKS = ["first run", "survival", "one-way", "backup", "two-way", "unison", "second run", "agreement",
          "agreement-conflicts", "agreement-compressed", "checker"]

# What CI runs, in one place: the seeds, the modes, kinds and checks, less
# what the program does not hold yet ("kind", "mode:kind" or a check, each
# with the fault that fails it). Take a line out once its fault is mended.
CI_SEEDS = 320
CI_MODES = MODES
CI_KINDS = KINDS
CI_CHECKS = CHECKS
CI_OFF = {}  # nothing is left out


def allowed_kinds(mode, kinds, off):
    return [k for k in kinds if k not in off and "%s:%s" % (mode, k) not in off]

BASE_TIME = 1_300_000_000  # 2011: far from any run's clock
DAY = 86_400


class CaseFailure(Exception):
    pass


# ---------------------------------------------------------------- trees

class Entry:
    __slots__ = ("kind", "data", "mode", "mtime")

    def __init__(self, kind, data, mode, mtime):
        self.kind, self.data, self.mode, self.mtime = kind, data, mode, mtime

    def same(self, other, mtime=True, mode=True):
        return (other is not None and self.kind == other.kind and self.data == other.data
                and (not mode or self.mode == other.mode)
                and (not mtime or self.kind != "f" or self.mtime == other.mtime))

    def __repr__(self):
        if self.kind == "f":
            return "file %r %o %d" % (self.data[:40], self.mode, self.mtime)
        if self.kind == "l":
            return "link -> %r" % self.data
        return "%s %o" % ({"d": "folder"}.get(self.kind, "special"), self.mode)


def snapshot(root):
    """The tree below root as relative path (bytes) -> Entry."""
    out = {}
    if not os.path.isdir(root):
        return out
    for dirpath, dirnames, filenames in os.walk(root):
        for name in dirnames + filenames:
            full = os.path.join(dirpath, name)
            rel = os.path.relpath(full, root)
            st = os.lstat(full)
            mode = stat.S_IMODE(st.st_mode)
            if stat.S_ISLNK(st.st_mode):
                out[rel] = Entry("l", os.readlink(full), 0, st.st_mtime_ns)
            elif stat.S_ISDIR(st.st_mode):
                out[rel] = Entry("d", None, mode, 0)
            elif stat.S_ISREG(st.st_mode):
                with open(full, "rb") as f:
                    out[rel] = Entry("f", f.read(), mode, st.st_mtime_ns)
            else:
                out[rel] = Entry("o", None, mode, 0)
    return out


def versions(tree):
    """The file versions of a tree: contents and link targets."""
    return {versionOf(e) for e in tree.values() if e.kind in "fl"}


def versionOf(e):
    return e.data if e.kind == "f" else b"link:" + e.data


def show(path):
    return repr(path)[1:] if isinstance(path, bytes) else path


def below(path, root):
    return path == root or path.startswith(root + b"/")


def copy_tree(src, dst):
    if os.path.lexists(dst):
        remove(dst)
    if os.path.isdir(src):
        shutil.copytree(src, dst, symlinks=True)


def remove(path):
    if os.path.isdir(path) and not os.path.islink(path):
        for dirpath, dirnames, _ in os.walk(path):
            for d in dirnames:
                full = os.path.join(dirpath, d)
                if not os.path.islink(full):
                    os.chmod(full, 0o700)
        os.chmod(path, 0o700)
        shutil.rmtree(path)
    elif os.path.lexists(path):
        os.remove(path)


# ---------------------------------------------------------------- the generator

class Generator:
    """Lays trees and changes them, all decided by the case's random source."""

    def __init__(self, rng, kinds):
        self.rng = rng
        self.kinds = set(kinds)
        self.counter = 0
        self.clock = 0

    def content(self, size=None):
        self.counter += 1
        word = b"v%d-%d" % (self.counter, self.rng.randrange(10 ** 6))
        size = size if size is not None else self.rng.choice([len(word), 20, 64, 200])
        return (word + b"." * size)[:max(size, len(word))] + b"\n"

    def time(self, where):
        """A modification time: base ones spread over a year, newer ones after
        all of them, older ones before, each well apart from the others."""
        self.clock += 1
        ns = self.rng.randrange(10 ** 9)
        if where == "base":
            seconds = BASE_TIME + self.rng.randrange(300) * DAY
        elif where == "newer":
            seconds = BASE_TIME + 400 * DAY + self.clock * 7_200
        else:
            seconds = BASE_TIME - 400 * DAY - self.clock * 7_200
        return seconds * 10 ** 9 + ns

    def link(self, target, path, when):
        os.symlink(target, path)
        t = self.time(when)
        os.utime(path, ns=(t, t), follow_symlinks=False)

    def write(self, path, data, mtime, mode=0o644):
        with open(path, "wb") as f:
            f.write(data)
        os.chmod(path, mode)
        os.utime(path, ns=(mtime, mtime))

    def odd_names(self):
        names = []
        if "name-nonutf8" in self.kinds:
            names += [b"bad\xff.txt", b"\xe9t\xe9 latin1.txt"]
        if "name-nfd" in self.kinds:
            names += [unicodedata.normalize("NFC", "café.txt").encode(),
                      unicodedata.normalize("NFD", "naïve.txt").encode()]
        if "name-crlf" in self.kinds:
            names += [b"line\r\nbreak.txt", b"lf\nonly", b"cr\ronly.txt"]
        if "name-dash" in self.kinds:
            names += [b"-rf", b"--help.txt", b"-"]
        if "name-long" in self.kinds:
            names += [b"L" * 251 + b".txt"]
        if "name-case" in self.kinds:
            names += [b"Readme.txt", b"README.txt"]
        if "name-temp" in self.kinds:
            # Users' files named like the loose forms of copy temporaries.
            names += [b".notes.dorader-part", b".dorader-cache.tmp", b".dorader-.part"]
        return names

    def name(self, taken):
        pool = [b"a.txt", b"b.txt", b"notes.md", b"data.bin", b"x", b"c.log", b"todo"] + self.odd_names() * 3
        return self.free(pool, taken, b"n%d.txt")

    def free(self, pool, taken, fallback):
        """A name of the pool not taken yet, else a numbered one."""
        for _ in range(50):
            n = self.rng.choice(pool)
            if n not in taken:
                return n
        self.counter += 1
        return fallback % self.counter

    def folder_name(self, taken):
        pool = [b"sub", b"docs", b"proj", b"deep"]
        if "name-case" in self.kinds:
            pool += [b"Docs", b"DOCS"]
        if "name-dash" in self.kinds:
            pool += [b"-d"]
        if "name-nonutf8" in self.kinds:
            pool += [b"dir\xfe"]
        return self.free(pool, taken, b"d%d")

    def base_modes(self):
        if "mode" in self.kinds:
            return self.rng.choice([0o600, 0o640, 0o755, 0o604]), self.rng.choice([0o700, 0o750, 0o711, 0o755])
        return 0o644, 0o755

    def lay_base(self, root):
        os.makedirs(root)

        def fill(folder, depth):
            taken = set()
            for _ in range(self.rng.randint(1, 3)):
                n = self.name(taken)
                taken.add(n)
                self.write(os.path.join(folder, n), self.content(), self.time("base"), self.base_modes()[0])
            for odd in self.odd_names():
                if self.rng.random() < 0.5 and odd not in taken:
                    taken.add(odd)
                    self.write(os.path.join(folder, odd), self.content(), self.time("base"), self.base_modes()[0])
            if depth < 2:
                for _ in range(self.rng.randint(1 if depth == 0 else 0, 2)):
                    n = self.folder_name(taken)
                    taken.add(n)
                    sub = os.path.join(folder, n)
                    os.mkdir(sub)
                    fill(sub, depth + 1)
                    os.chmod(sub, self.base_modes()[1])
            if ("link" in self.kinds or "type" in self.kinds) and depth == 0:
                files = [t for t in taken if os.path.isfile(os.path.join(folder, t))]
                folders = [t for t in taken if os.path.isdir(os.path.join(folder, t))]
                self.link(self.rng.choice(files) if files else b"nowhere", os.path.join(folder, b"lnk"), "base")
                if folders and self.rng.random() < 0.5:
                    self.link(self.rng.choice(folders), os.path.join(folder, b"dlnk"), "base")
                if self.rng.random() < 0.3:
                    self.link(b"nowhere/at/all", os.path.join(folder, b"dangling"), "base")

        fill(root, 0)

    # The changes. Each takes the side's root and returns a description.

    def entries(self, root, kind=None):
        tree = snapshot(root)
        return sorted(p for p, e in tree.items() if kind is None or e.kind == kind)

    def pick(self, root, kind=None, prefer_odd=False):
        paths = self.entries(root, kind)
        if prefer_odd:
            odd = [p for p in paths if os.path.basename(p) in self.odd_names()]
            paths = odd or paths
        return self.rng.choice(paths) if paths else None

    def change(self, kind, root):
        rng = self.rng
        full = lambda p: os.path.join(root, p)
        odd = bool(self.odd_names())
        if kind == "content":
            p = self.pick(root, "f", odd)
            if p is None:
                return None
            old = os.path.getsize(full(p))
            self.write(full(p), self.content(max(old - 1, 8)), self.time("newer"), os.stat(full(p)).st_mode & 0o7777)
            return "content of %s" % show(p)
        if kind == "size":
            p = self.pick(root, "f", odd)
            if p is None:
                return None
            self.write(full(p), self.content(os.path.getsize(full(p)) + 37), self.time("newer"),
                       os.stat(full(p)).st_mode & 0o7777)
            return "size of %s" % show(p)
        if kind == "newer":
            p = self.pick(root, "f", odd)
            if p is None:
                return None
            t = self.time("newer")
            os.utime(full(p), ns=(t, t))
            return "newer time of %s" % show(p)
        if kind == "older":
            p = self.pick(root, "f", odd)
            if p is None:
                return None
            self.write(full(p), self.content(), self.time("older"), os.stat(full(p)).st_mode & 0o7777)
            return "older content of %s" % show(p)
        if kind == "mode":
            p = self.pick(root, None, odd)
            if p is None or os.path.islink(full(p)):
                return None
            m = rng.choice([0o700, 0o750, 0o711]) if os.path.isdir(full(p)) else rng.choice([0o600, 0o640, 0o755, 0o604])
            os.chmod(full(p), m)
            return "mode %o of %s" % (m, show(p))
        if kind == "new":
            folders = [b""] + self.entries(root, "d")
            parent = rng.choice(folders)
            taken = set(os.listdir(full(parent)) if parent else os.listdir(root))
            if rng.random() < 0.3:
                n = self.folder_name(taken)
                os.mkdir(full(os.path.join(parent, n)))
                self.write(full(os.path.join(parent, n, self.name(set()))), self.content(), self.time("newer"))
            else:
                n = self.name(taken)
                self.write(full(os.path.join(parent, n)), self.content(), self.time("newer"))
            return "new %s" % show(os.path.join(parent, n))
        if kind == "rename":
            p = self.pick(root, None, odd)
            if p is None:
                return None
            parent = os.path.dirname(p)
            taken = set(os.listdir(full(parent)) if parent else os.listdir(root))
            base = os.path.basename(p)
            if "name-case" in self.kinds and base.lower() != base.upper() and base.swapcase() not in taken:
                n = base.swapcase()
            elif "name-nfd" in self.kinds and unicodedata.normalize("NFD", base.decode("utf-8", "replace")).encode() not in taken \
                    and unicodedata.normalize("NFD", base.decode("utf-8", "replace")).encode() != base:
                n = unicodedata.normalize("NFD", base.decode("utf-8", "replace")).encode()
            else:
                n = (self.folder_name(taken) if os.path.isdir(full(p)) else self.name(taken))
            os.rename(full(p), full(os.path.join(parent, n)))
            return "rename %s -> %s" % (show(p), show(n))
        if kind == "delete":
            p = self.pick(root, None, odd)
            if p is None:
                return None
            remove(full(p))
            return "delete %s" % show(p)
        if kind == "link":
            p = self.pick(root, "l")
            if p is None:
                return None
            os.remove(full(p))
            targets = self.entries(root, "f") + [b"elsewhere"]
            self.link(os.path.relpath(rng.choice(targets), os.path.dirname(p) or b"."), full(p), "newer")
            return "link %s retargeted" % show(p)
        if kind == "type":
            p = self.pick(root, None, odd)
            if p is None:
                return None
            was = "l" if os.path.islink(full(p)) else "d" if os.path.isdir(full(p)) else "f"
            becomes = rng.choice([k for k in "fdl" if k != was])
            remove(full(p))
            if becomes == "f":
                self.write(full(p), self.content(), self.time("newer"))
            elif becomes == "d":
                os.mkdir(full(p))
                self.write(full(os.path.join(p, b"inside.txt")), self.content(), self.time("newer"))
            else:
                files = [f for f in self.entries(root, "f") if not below(f, p)]
                self.link(os.path.relpath(rng.choice(files), os.path.dirname(p) or b".") if files else b"nowhere",
                          full(p), "newer")
            return "type %s: %s -> %s" % (show(p), was, becomes)
        raise ValueError(kind)

    def delete_in_changed(self, gone_root, changed_root):
        """One side deletes a folder, the other changes or adds inside it."""
        folders = [p for p in self.entries(gone_root, "d") if os.path.isdir(os.path.join(changed_root, p))
                   and not os.path.islink(os.path.join(changed_root, p))]
        if not folders:
            return None
        p = self.rng.choice(folders)
        remove(os.path.join(gone_root, p))
        inside = [f for f in self.entries(changed_root, "f") if below(f, p)]
        what = []
        if inside and self.rng.random() < 0.7:
            f = self.rng.choice(inside)
            self.write(os.path.join(changed_root, f), self.content(), self.time("newer"))
            what.append("edits %s" % show(f))
        if not what or self.rng.random() < 0.5:
            n = os.path.join(p, b"added-%d.txt" % self.counter)
            self.write(os.path.join(changed_root, n), self.content(), self.time("newer"))
            what.append("adds %s" % show(n))
        return "folder %s deleted, the other side %s" % (show(p), ", ".join(what))


# ---------------------------------------------------------------- the program

def utf16(text):
    return b"\xff\xfe" + text.replace("\n", "\r\n").encode("utf-16-le")


def profile_text(mode, a, b, protection):
    copy_mode = mode[0]
    text = "[General]\nCopyMode=%s\n" % copy_mode
    if protection:
        text += "[DataProtection]\nMode=2\nFolder=%s/\nCreateSubFolder=0\nGenerations=1\nGenerationsCount=99\n" % protection
    else:
        text += "[DataProtection]\nMode=0\n"
    if mode == "3r":
        # The copies' names as the profile says, whatever the program's language.
        text += ("[FileConflict]\nActivated=1\nAction=3\nFileNameTemplateCopy=%1.{KOPIE}.%2\n"
                 "[StructureConflict]\nActivated=1\nDeleteFiles=1\nDeleteFolders=1\n")
    if mode == "5z":
        text += "[Backup]\nZipData=1\nZipFileName=%P%\nZipStoreFilePathType=1\n"
    text += "[SourceFolder]\nQ0=%s\nQ0Check=-1\nQ0QUK=0\n[DestFolder]\nZ0=%s\nZ0Check=-1\n" % (a, b)
    return text


COUNT_WORDS = {
    "created": "created", "erstellt": "created", "copied": "copied", "kopiert": "copied",
    "deleted": "deleted", "gelöscht": "deleted", "backed up": "backed up", "gesichert": "backed up",
    "compressed": "compressed", "komprimiert": "compressed",
    "file conflict(s)": "file conflicts", "Dateikonflikt(e)": "file conflicts",
    "structure conflict(s)": "structure conflicts", "Strukturkonflikt(e)": "structure conflicts",
    "hard link(s)": "hard links", "Hardlink(s)": "hard links",
}
ITEM = re.compile(r"(\d+) (%s)" % "|".join(re.escape(w) for w in COUNT_WORDS))


def counts_of(lines):
    """The counts of a profile's statistics in the program log, in either language."""
    counts = {}
    for line in lines:
        for head, key in (("Files:", "files"), ("Dateien:", "files"), ("Folder:", "folders"), ("Ordner:", "folders")):
            if line.startswith(head + " "):
                for n, word in ITEM.findall(line):
                    counts["%s %s" % (key, COUNT_WORDS[word])] = int(n)
        m = re.match(r"(Error messages|Fehlermeldungen): (\d+)$", line) or \
            re.match(r"(NOTE: |HINWEIS: Es sind )(\d+) (error\(s\) occurred|Fehler aufgetreten)", line)
        if m:
            counts["errors"] = max(counts.get("errors", 0), int(m.group(2)))
        m = re.match(r"(Amount of data copied to the (target|source) folders|Datenmenge in die (Ziel|Quell)ordner kopiert): (.*)$", line)
        if m:
            side = "target" if m.group(2) == "target" or m.group(3) == "Ziel" else "source"
            counts["bytes to " + side] = m.group(4).lower()
    return counts


class Program:
    def __init__(self, args, root):
        self.dorader = args.program
        self.preview = args.preview
        self.root = root
        self.data = os.path.join(root, "data")
        self.log = []
        home = os.path.join(root, "home")
        os.makedirs(home, exist_ok=True)
        self.env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_")}
        self.env.update({"DORADER_DATA": self.data, "QT_QPA_PLATFORM": "offscreen", "HOME": home,
                         "XDG_CONFIG_HOME": os.path.join(home, ".config"), "LC_ALL": "C", "LANG": "C",
                         "QTWEBENGINE_DISABLE_SANDBOX": "1", "TMPDIR": os.path.join(root, "tmp")})
        os.makedirs(os.path.join(root, "tmp"), exist_ok=True)

    def run(self, what, command):
        logfile = os.path.join(self.data, "Log", "dorader.txt")
        if os.path.exists(logfile):
            os.remove(logfile)
        try:
            p = subprocess.run(command, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
            rc, out = p.returncode, p.stdout.decode("utf-8", "replace")
        except subprocess.TimeoutExpired:
            rc, out = "timeout", ""
        lines = []
        if os.path.exists(logfile):
            text = open(logfile, "rb").read().decode("utf-16-le", "replace").lstrip("\ufeff")
            lines = [l.split(" - ", 1)[-1] for l in text.split("\r\n") if l]
        self.log.append("== %s (%s): rc %s\n" % (what, " ".join(command[1:]), rc) + "\n".join(lines))
        return rc, lines, out

    def copy_run(self, what):
        return self.run(what, [self.dorader, "Sync", "-h"])

    def process_preview(self, what):
        return self.run(what, [self.preview, "--process", "Sync"])


# ---------------------------------------------------------------- one case

def conflict_base(name):
    """The name a conflict copy was made of, or None."""
    m = re.match(rb"^(.*)\.\{[^}]*\}(\.(.*))?$", name, re.S)
    if not m:
        return None
    return m.group(1) + (b"." + m.group(3) if m.group(3) else b"")


def copy_of(base, name):
    """Whether a conflict copy made of base is a copy of the file name: base
    is the name, or the name cut short for the copy's name to fit ("~" and
    eight hex digits before its extension)."""
    if base == name:
        return True
    m = re.match(rb"^(.*)~[0-9a-f]{8}(\.[^.]*)?$", base or b"", re.S)
    return bool(m) and name.startswith(m.group(1)) and name.endswith(m.group(2) or b"")


def clash_paths(a, b):
    """Paths where the two trees hold entries of different types (the
    highest such path only)."""
    out = []
    for p in sorted(set(a) & set(b)):
        if a[p].kind != b[p].kind and not any(below(p, q) for q in out):
            out.append(p)
    return out


def subtree(tree, p):
    return {q: e for q, e in tree.items() if below(q, p)}


def diff_trees(want, got, what, mtime=True, mode=True, skip=lambda p: False, limit=8):
    lines = []
    for p in sorted(set(want) | set(got)):
        if skip(p):
            continue
        w, g = want.get(p), got.get(p)
        if w is None:
            lines.append("%s: %s is there (%r), not expected" % (what, show(p), g))
        elif g is None:
            lines.append("%s: %s is missing (%r expected)" % (what, show(p), w))
        elif not w.same(g, mtime=mtime and w.kind == "f", mode=mode and w.kind in "fd"):
            lines.append("%s: %s is %r, expected %r" % (what, show(p), g, w))
    return lines[:limit] + (["%s: ... %d more" % (what, len(lines) - limit)] if len(lines) > limit else [])


class Case:
    def __init__(self, seed, mode, kinds, args):
        self.seed, self.mode, self.kinds, self.args = seed, mode, kinds, args
        self.name = "%d:%s:%s" % (seed, mode, "+".join(kinds))
        self.rng = random.Random(self.name)
        self.problems = []
        self.notes = []
        self.left_clashes = 0

    def fail(self, invariant, lines):
        if invariant not in self.args.checks:
            return
        for line in lines:
            self.problems.append("%s: %s" % (invariant, line))

    def execute(self):
        base = tempfile.mkdtemp(prefix="synccheck-", dir=self.args.tmp)
        root = base.encode()
        try:
            self.run_case(root)
        finally:
            if self.args.keep:
                self.notes.append("trees kept in " + base)
            else:
                remove(root)

    def run_case(self, root):
        A, B = root + b"/A", root + b"/B"
        data, prot = root + b"/data", root + b"/prot"
        os.makedirs(data + b"/profile")
        protection = self.rng.random() < 0.5
        if protection:
            os.makedirs(prot)
        with open(data + b"/profile/Sync.v4p", "wb") as f:
            f.write(utf16(profile_text(self.mode, A.decode(), B.decode(), prot.decode() if protection else None)))
        self.notes.append("protection " + ("on" if protection else "off"))
        program = Program(self.args, root.decode())
        self.program = program
        gen = Generator(self.rng, self.kinds)
        gen.lay_base(A)
        if self.mode != "5z":
            os.makedirs(B)

        rc, lines, _ = program.copy_run("first run")
        if rc != 0 or counts_of(lines).get("errors"):
            self.fail("first run", ["exit code %s, %s" % (rc, counts_of(lines))])
        first_a = snapshot(A)
        if self.mode == "5z":
            self.check_zip(first_a, B, "first run")
        else:
            self.fail("first run", diff_trees(first_a, snapshot(B), "target after the first run",
                                              mode=True, skip=lambda p: False))
        if self.problems:
            return
        self.synced = snapshot(A)
        unison = self.mode == "3r" and "unison" in self.args.checks and shutil.which("unison")
        if unison:
            self.unison(root, A, B)

        # The changes, one side or both.
        change_kinds = [k for k in self.kinds if k in CHANGE_KINDS] or ["content", "new"]
        for _ in range(self.rng.randint(1, 3)):
            kind = self.rng.choice(change_kinds)
            side = self.rng.choice(["A", "B", "both"]) if self.mode != "5z" else "A"
            if kind == "delete-in-changed":
                if self.mode == "5z":
                    continue
                gone, changed = (A, B) if self.rng.random() < 0.5 else (B, A)
                what = gen.delete_in_changed(gone, changed)
                if what:
                    self.notes.append("%s: %s" % ("source" if gone == A else "target", what))
                continue
            for s in (["A", "B"] if side == "both" else [side]):
                what = gen.change(kind, A if s == "A" else B)
                if what:
                    self.notes.append("%s: %s" % ("source" if s == "A" else "target", what))

        before = {"A": snapshot(A), "B": snapshot(B), "prot": snapshot(prot)}
        saved = root + b"/saved"
        self.save(root, saved)

        expected_b = None
        if self.mode in ("0", "1", "5"):
            copy_tree(A, root + b"/rsync/A")
            copy_tree(B, root + b"/rsync/B")
            flags = ["-a", "--delete"] if self.mode == "0" else ["-au"]
            subprocess.run(["rsync"] + flags + [root + b"/rsync/A/", root + b"/rsync/B/"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            expected_b = snapshot(root + b"/rsync/B")
            remove(root + b"/rsync")

        unison_result = self.unison(root, A, B) if unison else None

        rc, lines, _ = program.copy_run("run")
        run_counts = counts_of(lines)
        after = {"A": snapshot(A), "B": snapshot(B), "prot": snapshot(prot)}
        self.check_survival(before, after, protection)
        if self.mode in ("0", "1", "5"):
            self.check_one_way(before, after, expected_b, rc, run_counts)
        elif self.mode == "5z":
            self.check_zip(before["A"], B, "run")
            self.fail("one-way", diff_trees(before["A"], after["A"], "source"))
        elif self.mode == "3r" and not (before["A"] and before["B"]):
            # A side emptied whole, where the reference list knows entries,
            # is taken for a drive that is not there: one error, nothing
            # touched on either side.
            self.check_side_gone(before, after, rc, run_counts)
        else:
            self.check_two_way(before, after, rc, run_counts)
            if unison_result:
                self.check_unison(unison_result, after)

        # The second run, from the state the run left.
        saved2 = root + b"/saved2"
        self.save(root, saved2)
        rc2, lines2, _ = program.copy_run("second run")
        counts2 = counts_of(lines2)
        again = {"A": snapshot(A), "B": snapshot(B)}
        for side in ("A", "B") if self.mode != "5z" else ("A",):
            self.fail("second run", diff_trees(after[side], again[side], "%s after the second run"
                                               % ("source" if side == "A" else "target")))
        if self.mode == "5z":
            self.check_zip(after["A"], B, "second run")
            if rc2 != 0 or counts2.get("errors"):
                self.fail("second run", ["exit code %s, %s" % (rc2, counts2)])
        elif self.mode in ("3", "3r"):
            if counts2.get("errors", 0) != run_counts.get("errors", 0) and counts2.get("errors", 0) > self.left_clashes \
                    or (rc2 != 0 and not self.left_clashes):
                self.fail("second run", ["exit code %s, %s (%d type clash(es) left)" % (rc2, counts2, self.left_clashes)])
        else:
            # Nothing to do but report the type clashes again.
            done = {k: v for k, v in counts2.items() if k.startswith(("files", "folders"))}
            if done or counts2.get("errors", 0) != (run_counts.get("errors", 0) if self.mode in ("1", "5") else 0):
                self.fail("second run", ["has more to do: %s (the run: %s)" % (counts2, run_counts)])

        # The preview of the same trees, processed.
        for label, state, want, want_counts, want_rc in (("run", saved, after, run_counts, rc),
                                                         ("second run", saved2, again, counts2, rc2)):
            self.restore(root, state)
            prc, plines, _ = program.process_preview("processed preview of the " + label)
            got = {"A": snapshot(A), "B": snapshot(B)}
            if self.mode == "5z":
                self.check_zip(want["A"], B, "processed preview of the " + label, "agreement")
            for side in ("A", "B") if self.mode != "5z" else ("A",):
                self.fail("agreement", diff_trees(want[side], got[side], "%s processed, against the %s"
                                                  % ("source" if side == "A" else "target", label)))
            pcounts = counts_of(plines)
            conflicts = lambda counts: {k: v for k, v in counts.items() if k.endswith("conflicts")}
            if conflicts(pcounts) != conflicts(want_counts):
                self.fail("agreement-conflicts", ["conflicts counted by the processed preview %s, by the %s %s"
                                                  % (conflicts(pcounts), label, conflicts(want_counts))])
            compressed = lambda counts: {k: v for k, v in counts.items() if k == "files compressed"}
            if compressed(pcounts) != compressed(want_counts):
                self.fail("agreement-compressed", ["compressed files counted by the processed preview %s, by the %s %s"
                                                   % (compressed(pcounts), label, compressed(want_counts))])
            other = lambda counts: {k: v for k, v in counts.items()
                                    if k not in conflicts(counts) and k not in compressed(counts)
                                    and not (self.mode == "5z" and k == "bytes to target")}
            pcounts, want_counts = other(pcounts), other(want_counts)
            if pcounts != want_counts:
                self.fail("agreement", ["counts of the processed preview %s, of the %s %s" % (pcounts, label, want_counts)])
            if (prc == 0) != (want_rc == 0):
                self.fail("agreement", ["processing exit code %s, the %s's %s" % (prc, label, want_rc)])

    def unison(self, root, A, B):
        """unison -batch on copies of both sides, with an archive of its own
        that the first call makes of the synchronised trees; what it leaves."""
        U = root + b"/unison"
        for side, tree in ((b"A", A), (b"B", B)):
            os.makedirs(U + b"/" + side, exist_ok=True)
            subprocess.run(["rsync", "-a", "--delete", tree + b"/", U + b"/" + side + b"/"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        env = dict(self.program.env, UNISON=os.fsdecode(root + b"/unison-archive"))
        subprocess.run(["unison", U + b"/A", U + b"/B", "-batch", "-times", "-perms", "0", "-links", "true",
                        "-confirmbigdel=false", "-silent"], env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        return snapshot(U + b"/A"), snapshot(U + b"/B")

    def check_unison(self, unison_result, after):
        """Where unison synchronises a path, the run leaves it the same on
        both sides; where unison sees a conflict, the run may settle it its
        own way."""
        ua, ub = unison_result
        A1, B1 = after["A"], after["B"]

        def same(x, y):
            return (x is None and y is None) or (x is not None and y is not None and x.kind == y.kind and x.data == y.data)

        conflicts = [p for p in set(ua) | set(ub) if not same(ua.get(p), ub.get(p))]

        # The names the run settled by conflict copies (an edit dated older
        # than the last synchronisation is a conflict here, not for unison).
        settled = {os.path.join(os.path.dirname(q), conflict_base(os.path.basename(q)))
                   for q in set(A1) | set(B1) if conflict_base(os.path.basename(q)) is not None}

        def skipped(p):
            if conflict_base(os.path.basename(p)) is not None or p in settled:
                return True
            if any(os.path.dirname(q) == os.path.dirname(p) and copy_of(os.path.basename(q), os.path.basename(p))
                   for q in settled):
                return True
            return any(below(p, c) or below(c, p) for c in conflicts)

        lines = []
        for p in sorted(set(ua) | set(A1) | set(B1)):
            if skipped(p):
                continue
            want = ua.get(p)
            for side, got in (("source", A1.get(p)), ("target", B1.get(p))):
                if not same(want, got):
                    lines.append("%s %s is %r, unison leaves %r" % (side, show(p), got, want))
        self.fail("unison", lines[:8])

    def save(self, root, to):
        for part in (b"A", b"B", b"data", b"prot"):
            copy_tree(root + b"/" + part, to + b"/" + part)

    def restore(self, root, state):
        for part in (b"A", b"B", b"data", b"prot"):
            copy_tree(state + b"/" + part, root + b"/" + part)

    # ---- invariants

    def check_survival(self, before, after, protection):
        kept = versions(after["A"]) | versions(after["B"]) | versions(after["prot"])
        # A ZIP backup's target holds only the archive, which each run makes anew.
        lost = (versions(before["A"]) | (versions(before["B"]) if self.mode != "5z" else set())) - kept
        if not protection:
            lost -= self.replaceable(before)
        for v in sorted(lost):
            where = [("source" if s == "A" else "target") + " " + show(p)
                     for s in ("A", "B") for p, e in before[s].items() if e.kind in "fl" and versionOf(e) == v]
            self.fail("survival", ["the version of %s is gone" % ", ".join(where)])

    def replaceable(self, before):
        """The versions the mode's rule may delete when nothing protects them."""
        A, B = before["A"], before["B"]
        out = set()
        if self.mode == "0":
            out = versions(B) - versions(A)
        elif self.mode in ("1", "5"):
            # A file or link replaced by a newer one (a link has a time too).
            for p, e in B.items():
                a = A.get(p)
                if e.kind in "fl" and a is not None and a.kind in "fl" and a.mtime > e.mtime:
                    out.add(versionOf(e))
        elif self.mode == "3":
            for p, e in B.items():
                a = A.get(p)
                if e.kind in "fl" and a is not None and a.kind in "fl":
                    out.add(versionOf(e) if a.mtime > e.mtime else versionOf(a))
        elif self.mode == "3r":
            # What both sides held after the first run: entries unchanged
            # since the last synchronisation.
            out = versions(self.synced)
        return out

    def check_one_way(self, before, after, expected_b, rc, counts):
        A0, B0, B1 = before["A"], before["B"], after["B"]
        self.fail("one-way", diff_trees(A0, after["A"], "source"))
        clashes = clash_paths(A0, B0) if self.mode != "0" else []
        folder_clashes = [p for p in clashes if "d" in (A0[p].kind, B0[p].kind)]

        def in_clash(p):
            return any(below(p, c) for c in folder_clashes)

        for c in folder_clashes:
            self.fail("one-way", diff_trees(subtree(B0, c), subtree(B1, c), "type clash in the target"))
        want = {}
        for p, e in expected_b.items():
            if in_clash(p):
                continue
            old = B0.get(p)
            written = not (old is not None and old.same(e, mode=False))
            if e.kind == "f" and not written:
                e = Entry(e.kind, e.data, old.mode, e.mtime)
            if e.kind == "d" and old is not None and old.kind == "d":
                e = Entry(e.kind, e.data, old.mode, e.mtime)
            want[p] = e
        for p, e in B0.items():
            # The update rule holds for links too: a newer link in the target
            # stays (rsync -u copies every link).
            a = A0.get(p)
            if self.mode != "0" and e.kind == "l" and a is not None and a.kind == "l" and e.mtime > a.mtime:
                want[p] = e
        for p, e in B1.items():
            # A link against a file is the rsync result or left as it was.
            c = next((c for c in clashes if below(p, c) and c not in folder_clashes), None)
            if c is not None and p in B0 and B0[p].same(e):
                want[p] = B0[p]
        self.fail("one-way", diff_trees(want, B1, "target against rsync", skip=in_clash))
        errors = counts.get("errors", 0)
        # A clash of a folder with another type is reported, at most one
        # line each; a clash whose source is not newer may go unreported.
        if self.mode in ("1", "5") and (errors > len(folder_clashes) or (folder_clashes and not errors)):
            self.fail("one-way", ["%d error(s) reported for %d type clash(es)" % (errors, len(folder_clashes))])
        if self.mode not in ("1", "5") and (rc != 0 or errors):
            self.fail("one-way", ["exit code %s, %d error(s)" % (rc, errors)])

    def check_zip(self, source, target, what, invariant="backup"):
        archives = [n for n in os.listdir(target)] if os.path.isdir(target) else []
        if archives != [b"Sync.zip"]:
            self.fail(invariant, ["%s: the target holds %s, not Sync.zip" % (what, [show(a) for a in archives])])
            return
        held = {}
        with zipfile.ZipFile(os.fsdecode(os.path.join(target, b"Sync.zip"))) as z:
            for info in z.infolist():
                raw = info.filename.encode("utf-8" if info.flag_bits & 0x800 else "cp437")
                if not raw.endswith(b"/"):
                    held[raw] = z.read(info)
        for p, e in source.items():
            if e.kind == "f" and held.get(p) != e.data:
                self.fail(invariant, ["%s: %s is not in the archive as it is in the source" % (what, show(p))])

    def check_side_gone(self, before, after, rc, counts):
        for side, what in (("A", "source"), ("B", "target")):
            self.fail("two-way", diff_trees(before[side], after[side], what + " with the other side emptied"))
        if rc != 1 or counts.get("errors", 0) != 1:
            self.fail("two-way", ["exit code %s, %s with one side emptied (one error expected)" % (rc, counts)])
        self.left_clashes = 1

    def check_two_way(self, before, after, rc, counts):
        A0, B0, A1, B1 = before["A"], before["B"], after["A"], after["B"]
        # Only a folder against a file or a link is a clash of kinds; a file
        # against a link is compared as two files are.
        clashes = [c for c in clash_paths(A0, B0) if "d" in (A0[c].kind, B0[c].kind)]
        left = []
        for c in clashes:
            if self.mode == "3r":
                # The reference list holds times, not modes: an entry whose
                # mode alone changed is unchanged since the synchronisation.
                changed = [not all(e.same(self.synced.get(q), mode=False) for q, e in subtree(T, c).items())
                           or any(q not in T for q in subtree(self.synced, c)) for T in (A0, B0)]
                if not all(changed):
                    continue  # one side changed the type, the other is as synchronised: it is settled
            left.append(c)
            for side, T0, T1 in (("source", A0, A1), ("target", B0, B1)):
                self.fail("two-way", diff_trees(subtree(T0, c), subtree(T1, c), "type clash left in the " + side))

        def kept_as_structure_conflict(p):
            # A folder deleted on one side while the other changed something
            # below it stays on the changed side alone.
            if self.mode != "3r":
                return False
            for q in [p[:i] for i in range(len(p)) if p[i:i + 1] == b"/"] + [p]:
                if q not in self.synced or self.synced[q].kind != "d":
                    continue
                for T0, O0, T1 in ((A0, B0, A1), (B0, A0, B1)):
                    if q in T0 and q not in O0 and q in T1 and \
                            any(not e.same(self.synced.get(r), mode=False) for r, e in subtree(T0, q).items()):
                        return True
            return False

        def settled(p):
            if any(below(p, c) for c in left) or kept_as_structure_conflict(p):
                return True
            name = os.path.basename(p)
            if conflict_base(name) is not None:
                return True
            parent = os.path.dirname(p)
            return any(copy_of(conflict_base(os.path.basename(q)), name) and os.path.dirname(q) == parent
                       for q in set(A1) | set(B1))

        self.fail("two-way", diff_trees(A1, B1, "source against target", mode=False, skip=settled))
        # What was written in the run takes the other side's mode.
        for p in sorted(set(A1) & set(B1)):
            if settled(p) or A1[p].kind != B1[p].kind or A1[p].kind not in "fd":
                continue
            for side, T0, T1, O1 in (("source", A0, A1, B1), ("target", B0, B1, A1)):
                old = T0.get(p)
                written = old is None or not old.same(T1[p], mode=False)
                if written and T1[p].mode != O1[p].mode:
                    self.fail("two-way", ["%s %s written with mode %o, the other side has %o"
                                          % (side, show(p), T1[p].mode, O1[p].mode)])
        # A type clash left as a conflict may be reported as an error line,
        # nothing else.
        self.left_clashes = len(left)
        if counts.get("errors", 0) > len(left) or (rc != 0 and not left):
            self.fail("two-way", ["exit code %s, %s (%d type clash(es) left)" % (rc, counts, len(left))])


def run_one(picked, args):
    seed, mode, kinds = picked
    case = Case(seed, mode, kinds, args)
    try:
        case.execute()
    except Exception as e:  # a fault of the checker is a failing case too
        import traceback
        case.fail("checker", ["%s\n%s" % (e, traceback.format_exc())])
    return case




# ---------------------------------------------------------------- selection

def choose(seed, modes, kinds, off):
    """The case a seed stands for, from the modes and kinds switched on; each
    case changes something of a kind that is on."""
    rng = random.Random("choose-%d" % seed)
    mode = rng.choice(modes)
    allowed = allowed_kinds(mode, kinds, off)
    picked = rng.sample(allowed, min(len(allowed), rng.randint(1, 3)))
    changes = [k for k in allowed if k in CHANGE_KINDS]
    if changes and not any(k in CHANGE_KINDS for k in picked):
        picked.append(rng.choice(changes))
    return seed, mode, sorted(picked, key=KINDS.index)


def parse_case(text):
    seed, mode, kinds = text.strip().split(":")
    return int(seed), mode, [k for k in kinds.split("+") if k]


def kept_cases():
    out = []
    if os.path.exists(KEPT):
        for line in open(KEPT, encoding="utf-8"):
            line = line.split("#", 1)[0].strip()
            if line:
                out.append(parse_case(line))
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--program", required=True, help="the built dorader")
    ap.add_argument("--preview", required=True, help="the built preview_run")
    ap.add_argument("--seeds", type=int, help="run seeds 0 to N-1 (default: %d with --ci)" % CI_SEEDS)
    ap.add_argument("--first-seed", type=int, default=0)
    ap.add_argument("--modes", help="comma-separated, of " + ",".join(MODES))
    ap.add_argument("--kinds", help="comma-separated, of " + ",".join(KINDS))
    ap.add_argument("--checks", help="comma-separated, of " + ",".join(CHECKS))
    ap.add_argument("--ci", action="store_true", help="the modes, kinds and checks CI runs")
    ap.add_argument("--shard", help="i/n: only every n-th seed, from the i-th")
    ap.add_argument("--case", action="append", default=[], help="seed:mode:kind+kind, one exact case")
    ap.add_argument("--kept", action="store_true", help="the cases of kept_cases.txt")
    ap.add_argument("--matrix", type=int, metavar="N", help="N seeds of each mode with each kind alone")
    ap.add_argument("--jobs", type=int, default=1)
    ap.add_argument("--tmp", default=None, help="where the cases' trees go")
    ap.add_argument("--keep", action="store_true", help="keep the trees of each case")
    ap.add_argument("-v", "--verbose", action="store_true", help="print the program's logs of failing cases")
    args = ap.parse_args()
    os.umask(0o022)
    for tool in ("rsync",):
        if shutil.which(tool) is None:
            sys.exit("sync_check: %s is needed" % tool)

    modes = args.modes.split(",") if args.modes else (CI_MODES if args.ci else MODES)
    kinds = args.kinds.split(",") if args.kinds else (CI_KINDS if args.ci else KINDS)
    off = CI_OFF if args.ci else {}
    args.checks = args.checks.split(",") if args.checks else [c for c in (CI_CHECKS if args.ci else CHECKS) if c not in off]
    if "checker" not in args.checks:
        args.checks.append("checker")
    for c in args.checks:
        if c not in CHECKS:
            sys.exit("sync_check: no check %r" % c)
    for m in modes:
        if m not in MODES:
            sys.exit("sync_check: no mode %r" % m)
    for k in kinds:
        if k not in KINDS:
            sys.exit("sync_check: no kind %r" % k)

    cases = [parse_case(c) for c in args.case]
    if args.kept:
        # A kept case waits while its mode or one of its kinds is off.
        for picked in kept_cases():
            seed, mode, case_kinds = picked
            if mode in modes and all(k in allowed_kinds(mode, kinds, off) for k in case_kinds):
                cases.append(picked)
            else:
                print("waiting: %s:%s:%s (off)" % (seed, mode, "+".join(case_kinds)))
    if args.matrix:
        cases += [(s, m, [k]) for m in modes for k in kinds for s in range(args.first_seed, args.first_seed + args.matrix)]
    if args.seeds or (args.ci and not cases):
        n = args.seeds or CI_SEEDS
        seeds = range(args.first_seed, args.first_seed + n)
        if args.shard:
            i, of = (int(x) for x in args.shard.split("/"))
            seeds = [s for s in seeds if s % of == i]
        cases += [choose(s, modes, kinds, off) for s in seeds]
    if not cases and not args.kept:
        ap.error("no cases: give --seeds, --ci, --case, --kept or --matrix")

    failed = []
    here = os.path.abspath(__file__)
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for case in pool.map(lambda s: run_one(s, args), cases):
            if not case.problems:
                continue
            failed.append(case)
            print("FAIL %s (%s)" % (case.name, "; ".join(case.notes)))
            for p in case.problems[:12]:
                print("    " + p)
            print("  repeat: %s --program %s --preview %s%s --case %s -v"
                  % (here, args.program, args.preview, " --ci" if args.ci else "", case.name))
            if args.verbose:
                print("\n".join("    | " + l for l in "\n".join(case.program.log).split("\n")))
            sys.stdout.flush()
    print("%d case(s), %d failed" % (len(cases), len(failed)))
    if failed and not args.kept:
        print("keep a failing case as a regular test: add its seed:mode:kinds to " + os.path.relpath(KEPT))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
