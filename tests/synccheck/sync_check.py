#!/usr/bin/env python3
"""Seeded runs of the built program against trusted tools.

Each case lays a small tree, copies it with a first run, changes one side or
both (the change kinds below), runs the profile again in one copy mode, with
profile options drawn for the case, and checks what a user relies on:

  survival     every file version that existed on either side before the run
               is still in a tree, a conflict copy or the data-protection
               folder; with protection off only what the mode's rule replaces
               or deletes may be gone
  protection   the same run with protection off leaves the same trees, and
               loses only what the mode's rule may lose: protection keeps a
               copy, it never stands in for one the trees must keep
  one-way      the target is what rsync makes of a copy of the same trees
               (mode 0 "rsync -a --delete", modes 1 and 5 "rsync -au", with
               the filter and the time tolerance; type clashes left and
               reported), or, in the user-defined mode and fill-up, what the
               copy rules make of them as this check works them out
  backup       a ZIP backup holds every source file as it is; a differential
               backup holds each file the full backup does not (hard links
               only to a file of the same content, mode and time) and leaves
               the full backup as it was
  generations  a stopped backup never leaves fewer complete generations
  killed backup
               a backup killed at a drawn step beside the generations (taking
               over old data) or in one (removing it) leaves every backup
               folder complete or named by a mark and no mark of a generation
               that is gone; the next backup ends with two complete
               generations and no mark
  backup inside source
               backups into a folder inside their own source each hold the
               source without that folder (and so without the earlier ones)
  current backup
               after the source changed, the next backup (that may take over
               an old generation's data) holds the source as it is now
  two-way      the sides are equal after the run (conflict copies, conflicts
               the action leaves and clashes aside), what one side deleted and
               the other left as listed is gone from both, what the master
               folder lacks is gone, and a second run changes nothing and
               reports no error
  unison       with the reference list, what unison -batch synchronises on a
               copy of the same trees (its own archive made after the first
               run) the run leaves alike
  agreement    processing the preview of the same trees (preview_run --process)
               gives the run's trees and counts
  concurrent   a second process edits a target file (to the size it had) and
               the source file being copied while the run works: the edit
               stays ("concurrent protected" with protection on; not one
               that went in just as the run traded the file for its copy,
               which the last moment runs hold the run for), nothing
               torn is put in place ("torn copy"), and a run after it settles
               the trees ("settle")
  stopped run  a run stopped at a drawn read (SIGINT or SIGTERM) leaves every
               entry as it was or as the complete run leaves it and loses
               nothing ("stopped run protected" with protection on); the run
               after it ends where the complete run did ("resumed run")
  unplugged    a disk unplugged before the run, the source's or the target's
               (a bare mount point, as root, often with a marker file in it)
               is a drive that is not ready: nothing changes
  own folders  the program's own folders inside the target (the protection
               folder with a sub-folder per run, the data folder; as the
               profile names them or as the home folder holds them by
               default): the run ends, leaves them as they were (none nested
               in the protection folder) and makes the trees the run without
               them made; a pair whose target is the protection base is
               refused and nothing changes; the protection folder beside the
               target in one base runs as if it were not there; the source as
               the protection folder is read without this run's folder, and
               refused where the run writes its source
  monitored growth
               an update that waits for each source to settle, with a new
               source appended to by a second process meanwhile: the target
               holds that file as the source held it at one moment (content
               and time), or not at all with an error
  unreadable source
               a copy with "DelDestFileIfError" whose newer source cannot be
               opened (refused through fanotify, as root): the old target is
               kept in the protection folder and its deletion is counted
  edit kept    a file the run is about to delete, edited by a second process
               after the run listed it (while a slow copy before it goes on),
               is never deleted
  moved source a move whose source changes between the listing and its copy
               (the target a mount of its own, as root, so that the move
               copies): every source the move removed is in the target with
               its last content and modification time
  early end    a synchronisation that its error limit ends early (the target
               read-only, as root), then a complete run: nothing the early
               end did not reach is copied back or deleted
  swapped link a second process swaps the sub-folders of one side for links
               to a folder beside the pair while the run works: nothing in
               that folder is written, deleted or read, and nothing of it
               comes into the trees or the archive
  last moment  a file the run replaces or deletes (one of a folder deleted
               whole too), edited by a second process while the run is held
               at the first system call that takes its name away (the
               exchanging rename, the rename that sets it aside for its
               deletion, a plain rename over it, its unlink): the edit stays
  beside the archive
               a ZIP backup with deletions on leaves the user's own files
               beside the archive
  moved in    a real folder from outside the pair, on the same file system,
               moved into the place of a sub-folder at the run's first open
               of it: nothing in it is written or deleted, nothing of it
               comes into the trees
  stopped batch
               a run stopped while it is held at the first rename of a batch
               of replacements in many folders: no thread puts more than the
               one replacement it had under way in place
  trash in target
               the home folder as the target and the trash as the data
               protection: what the trash held stays, nothing of it goes
               into the source
  changed list a second process changes names and a date in the reference
               list file in its place (to the same length: names of files
               new in the target since the list was saved, the date of a
               file the target edited since) while a synchronisation that
               has loaded it is held at its first open of a folder of the
               pair: none of those new files is lost, the edit stays in the
               trees, a deletion the list's unchanged part tells of is still
               made, and the list the run leaves is not the changed one

Modes, change kinds and checks are switched on and off by --modes, --kinds
and --checks; --ci takes the set CI runs (CI_OFF below says what it leaves
out and why).

A case depends on its seed, its mode and its kinds only: times are fixed
values far in the past, contents carry a counter, options come from a random
source of the case's own. A failing case prints the command that repeats it;
keep it in kept_cases.txt, which always runs. mutations.py proves that the CI
set catches the faults the check exists for.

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
import signal
import time
import unicodedata
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
KEPT = os.path.join(HERE, "kept_cases.txt")

# Copy modes: "3r" is a synchronisation with the reference list (file and
# structure conflicts detected, conflicts settled by the drawn action), "3m"
# one whose master folder decides what goes, "5z" a backup into a ZIP
# archive, "5d" a differential backup against a full one, "5g" backup folders
# kept as two generations, one of whose runs is stopped; "2" draws its copy
# rules (what is copied, overwritten, deleted or moved) case by case.
MODES = ["0", "1", "2", "3", "3r", "3m", "4", "5", "5z", "5d", "5g"]

# What the generator changes between the first and the second run. The name
# kinds put names of that form into the tree and into the changes; the run
# kinds disturb the run itself: a second process changes both sides while it
# works, the run is stopped at a drawn point, a side is a disk that is
# unplugged before the run (a tmpfs mounted on the source or the target
# folder, as root), the program's own folders lie inside the target, or a
# second process swaps one side's sub-folders for links while it works.
CHANGE_KINDS = ["content", "size", "newer", "older", "mode", "new", "rename", "delete",
                "delete-in-changed", "delete-edit", "same-time", "nudge", "type", "link"]
NAME_KINDS = ["name-nonutf8", "name-nfd", "name-crlf", "name-dash", "name-long", "name-case", "name-temp",
              "name-glob"]
RUN_KINDS = ["concurrent", "stop", "unplugged", "own-folders", "swapped"]
KINDS = CHANGE_KINDS + NAME_KINDS + RUN_KINDS

# Kinds a mode's expected trees do not model (links and kind changes in the
# modes the check works out itself); a case of such a mode never draws them.
UNMODELLED = {"2": {"link", "type"}, "4": {"concurrent", "stop"}, "3m": {"concurrent", "stop"},
              "5z": {"concurrent", "stop"}, "5d": {"link", "type", "concurrent", "stop"},
              "5g": set(RUN_KINDS)}
# The target of a ZIP backup is its archive, that of a differential backup
# a folder below the target.
for _mode in ("5z", "5d"):
    UNMODELLED[_mode] = UNMODELLED.get(_mode, set()) | {"own-folders"}

# The invariants; each failure names one.
CHECKS = ["first run", "survival", "one-way", "backup", "two-way", "unison", "second run", "agreement",
          "agreement-conflicts", "agreement-compressed", "protection", "concurrent", "concurrent protected", "torn copy",
          "settle",
          "stopped run", "stopped run protected", "resumed run", "unplugged", "own folders", "generations",
          "backup inside source", "swapped link",
          "checker"]
# A backup that takes over an old generation's data holds the source as it is.
CHECKS.append("current backup")
# A backup taking over old data, killed at a step beside the generations.
CHECKS.append("killed backup")
# A copy that waits for its source to settle while another program appends to it.
CHECKS.append("monitored growth")
# A target deleted after its copy failed goes through the data protection.
CHECKS.append("unreadable source")
# What the runs of races and early ends check (Case.race_runs).
CHECKS += ["edit kept", "moved source", "early end"]
# What the runs held at a system call and the ZIP backup's target check
# (Case.last_moment_runs).
CHECKS += ["last moment", "beside the archive", "trash in target", "moved in", "stopped batch"]
# A synchronisation whose reference list file another process changes.
CHECKS.append("changed list")

# What CI runs, in one place: the seeds, the modes, kinds and checks, less
# what the program does not hold yet ("kind", "mode:kind" or a check, each
# with the fault that fails it). Take a line out once its fault is mended.
CI_SEEDS = 480
CI_MODES = MODES
CI_KINDS = KINDS
CI_CHECKS = CHECKS
CI_OFF = {}


def allowed_kinds(mode, kinds, off):
    return [k for k in kinds if k not in off and "%s:%s" % (mode, k) not in off
            and k not in UNMODELLED.get(mode, ())]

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

    def __init__(self, rng, kinds, equal_size=True):
        self.rng = rng
        self.kinds = set(kinds)
        # Whether a change may keep both the time and the size (only where
        # the mode's expected trees say what then happens).
        self.equal_size = equal_size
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
        if "name-glob" in self.kinds:
            # Names holding the characters of wildcard patterns.
            names += [b"*x", b"*.txt", b"a?b.txt", b"[ab].md"]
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

    def lay_base(self, root, exist_ok=False):
        os.makedirs(root, exist_ok=exist_ok)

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
        if kind == "same-time":
            # Other content under the time the file had.
            p = self.pick(root, "f", odd)
            if p is None:
                return None
            st = os.stat(full(p))
            size = st.st_size if self.equal_size and rng.random() < 0.5 else st.st_size + 11
            data = self.content(size)[:size]
            self.write(full(p), data, st.st_mtime_ns, st.st_mode & 0o7777)
            return "content of %s under its time (%s size)" % (show(p), "same" if size == st.st_size else "other")
        if kind == "nudge":
            # A time a few seconds off, around the tolerances a profile may
            # give; the content changes too, of the same size, or not.
            p = self.pick(root, "f", odd)
            if p is None:
                return None
            st = os.stat(full(p))
            shift = rng.choice([-4, -3, -2, -1, 1, 2, 3, 4])
            t = st.st_mtime_ns + shift * 10 ** 9
            data = open(full(p), "rb").read()
            if rng.random() < 0.5:
                data = self.content(len(data))[:len(data)]
            self.write(full(p), data, t, st.st_mode & 0o7777)
            return "time of %s %+d s" % (show(p), shift)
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

    def delete_edit(self, gone_root, changed_root):
        """One side deletes a file or a folder that the other side edits (a
        file) or edits inside (a folder)."""
        both = [p for p in self.entries(gone_root) if os.path.lexists(os.path.join(changed_root, p))
                and os.path.isfile(os.path.join(changed_root, p)) == os.path.isfile(os.path.join(gone_root, p))
                and not os.path.islink(os.path.join(gone_root, p)) and not os.path.islink(os.path.join(changed_root, p))]
        files = [p for p in both if os.path.isfile(os.path.join(gone_root, p))]
        folders = [p for p in both if p not in files]
        odd = [p for p in files if os.path.basename(p) in self.odd_names()]
        if folders and (not files or self.rng.random() < 0.4):
            p = self.rng.choice(folders)
            inside = [f for f in self.entries(changed_root, "f") if below(f, p)]
            if not inside:
                return None
            f = self.rng.choice(inside)
        elif files:
            p = f = self.rng.choice(odd or files)
        else:
            return None
        remove(os.path.join(gone_root, p))
        full = os.path.join(changed_root, f)
        self.write(full, self.content(), self.time("newer" if self.rng.random() < 0.8 else "older"),
                   os.stat(full).st_mode & 0o7777)
        return "%s %s deleted, the other side edits %s" % ("file" if p == f else "folder", show(p), show(f))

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


def kept_sections(path, text):
    """The sections of the profile file at the path that the text does not
    write: what the program keeps there itself stays, as the profile editor
    keeps it."""
    if not os.path.exists(path):
        return ""
    written = set(re.findall(r"^\[([^\]]*)\]", text, re.M))
    old = open(path, "rb").read().decode("utf-16-le", "replace").lstrip("\ufeff").replace("\r\n", "\n")
    kept = [block for block in re.split(r"\n(?=\[)", "\n" + old)
            if block.strip() and re.match(r"\[([^\]]*)\]", block)
            and re.match(r"\[([^\]]*)\]", block).group(1) not in written]
    return "".join(block.rstrip("\n") + "\n" for block in kept)


def profile_text(mode, a, b, protection, opts=None):
    opts = opts or {}
    copy_mode = mode[0]
    text = "[General]\nCopyMode=%s\n" % copy_mode
    if protection:
        text += "[DataProtection]\nMode=2\nFolder=%s/\nCreateSubFolder=0\nGenerations=1\nGenerationsCount=99\n" % protection
    else:
        text += "[DataProtection]\nMode=0\n"
    if mode == "3r":
        # The copies' names as the profile says, whatever the program's language.
        text += ("[FileConflict]\nActivated=1\nAction=%d\nFileNameTemplateCopy=%%1.{KOPIE}.%%2\n"
                 "FileNameTemplateSource=%%1.{QUELLE}.%%2\nFileNameTemplateDest=%%1.{ZIEL}.%%2\n"
                 "FileNameTemplateSourceDest=%%1.{KONFLIKT}.%%2\n"
                 "[StructureConflict]\nActivated=1\nDeleteFiles=1\nDeleteFilesType=%d\n"
                 "DeleteFolders=1\nDeleteFoldersType=%d\n"
                 % (opts.get("action", 3), opts.get("delete files type", 0), opts.get("delete folders type", 0)))
    if mode == "3m" and "master" in opts:
        text += "[SyncMaster]\nActivated=1\nMasterFolder=%d\nType=%d\n" % (opts["master"], opts["master type"])
    if mode == "5z":
        text += "[Backup]\nZipData=1\nZipFileName=%P%\nZipStoreFilePathType=1\n"
    if mode == "5g":
        text += ("[Backup]\nCreateBackupFolder=1\nBackupFolderName=yy_mm_dd hh_mm_ss\nGenerationsActivated=1\n"
                 "GenerationsType=0\nGenerationsCount=2\n")
        if opts.get("UseOldBackupData"):
            text += "UseOldBackupData=1\n"
    options = ""
    for key in ("CopyNonExistData", "DeleteDestData", "DeleteDestDataType", "DeleteSourceData", "CopyFileRule",
                "CopyFileRule2", "CopyFileRule2Type", "IgnoreTimeDiff", "IgnoreTimeDiffValue", "CopyMethod",
                "CopyMethodCbytes", "CopyMethodCpause", "CopyMethodD", "CopyMethodDparam", "CompareFileContent",
                "BackupDifferential", "BackupDifferentialFolder",
                "BackupDifferentialHardlinks", "MonitorFileSize", "MonitorFileSizeInterval", "DelDestFileIfError",
                "VSS"):
        if key in opts:
            options += "%s=%s\n" % (key, opts[key])
    if options:
        text += "[Options]\n" + options
    if opts.get("filter"):
        # Files named *.log are left out on both sides.
        text += "[Filter]\nF1Text=*.log\nF1Param=1|0|0|0|0|0|0|0|0|2|0|0\n"
    text += "[SourceFolder]\nQ0=%s\nQ0Check=-1\nQ0QUK=0\n[DestFolder]\nZ0=%s\nZ0Check=-1\n" % (a, b)
    return text


def draw_options(mode, rng):
    """The profile options of a case, drawn from a source of their own so
    that a mode's trees do not depend on them."""
    o = {}
    if mode in ("0", "1", "2", "5") and rng.random() < 0.25:
        o["IgnoreTimeDiff"], o["IgnoreTimeDiffValue"] = 1, 2
    if mode in ("0", "1", "2", "3", "3r", "5", "5z") and rng.random() < 0.2:
        o["filter"] = True
    if mode == "2":
        o["CopyNonExistData"] = int(rng.random() < 0.8)
        o["DeleteDestData"] = int(rng.random() < 0.5)
        o["DeleteDestDataType"] = rng.choice([0, 1, 2])
        o["DeleteSourceData"] = int(rng.random() < 0.25)
        if o["DeleteSourceData"]:
            # (a move and a deletion of what the source lacks would delete
            # at each run what the run before moved)
            o["DeleteDestData"] = 0
        o["CopyFileRule"] = rng.choice([0, 1, 2, 2, 3, 3, 4, 5])
        if o["CopyFileRule"] in (2, 3) and rng.random() < 0.8:
            o["CopyFileRule2"], o["CopyFileRule2Type"] = 1, rng.choice([0, 1, 2, 3])
    if mode == "3r":
        o["action"] = rng.choice([3, 3, 3, 0, 1, 2, 4, 5])
        if rng.random() < 0.3:
            o["delete files type"], o["delete folders type"] = rng.choice([0, 1, 2]), rng.choice([0, 1, 2])
    if mode == "3m":
        o["master"], o["master type"] = rng.choice([0, 1, 2]), rng.choice([0, 0, 1])
    if mode == "5g":
        # The newest generation due for removal becomes the new backup.
        o["UseOldBackupData"] = int(rng.random() < 0.5)
    if mode == "5d":
        o["BackupDifferential"] = 1
        o["BackupDifferentialHardlinks"] = int(rng.random() < 0.8)
        o["CopyFileRule"] = rng.choice([2, 2, 3])
    return o


def two_way_tolerance(mode, rng):
    """A time tolerance for the two-way modes, where the reference list
    decides with it too; from a source of its own, so that the options drawn
    before it stay as they were."""
    if mode in ("3", "3r", "3m") and rng.random() < 0.3:
        return {"IgnoreTimeDiff": 1, "IgnoreTimeDiffValue": 2}
    return {}


def bind_mount(folder, read_only=False):
    """The folder mounted on itself (as root): a mount of its own, read-only
    if asked; False where it could not be."""
    if os.geteuid() != 0 or shutil.which("mount") is None:
        return False
    if subprocess.run(["mount", "--bind", folder, folder], stderr=subprocess.DEVNULL).returncode != 0:
        return False
    if read_only and subprocess.run(["mount", "-o", "remount,ro,bind", folder], stderr=subprocess.DEVNULL).returncode:
        unmount(folder)
        return False
    return True


def unmount(folder):
    if subprocess.run(["umount", folder], stderr=subprocess.DEVNULL).returncode != 0:
        subprocess.run(["umount", "-l", folder], stderr=subprocess.DEVNULL)


def same_size(data, size):
    """data repeated or cut to the size."""
    return (data * (size // max(len(data), 1) + 1))[:size]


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


class Watcher:
    """inotify on every folder below the roots (and on folders made there
    while it watches): what the program opens, reads, creates and writes."""
    ACCESS, MODIFY, OPEN, CREATE, ISDIR = 0x1, 0x2, 0x20, 0x100, 0x40000000

    def __init__(self, roots, mask=None):
        import ctypes
        self.mask = mask or self.ACCESS | self.MODIFY | self.OPEN | self.CREATE
        self.libc = ctypes.CDLL(None, use_errno=True)
        self.fd = self.libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
        if self.fd < 0:
            raise OSError(ctypes.get_errno(), "inotify_init1")
        self.folders = {}
        for root in roots:
            for dirpath, _, _ in os.walk(root):
                self.add(dirpath)

    def add(self, folder):
        wd = self.libc.inotify_add_watch(self.fd, folder, self.mask)
        if wd >= 0:
            self.folders[wd] = folder

    def events(self, timeout):
        """(mask, folder, name) of what happened, waiting up to timeout."""
        import select
        import struct
        out = []
        if not select.select([self.fd], [], [], timeout)[0]:
            return out
        try:
            buf = os.read(self.fd, 65536)
        except BlockingIOError:
            return out
        i = 0
        while i + 16 <= len(buf):
            wd, mask, _, size = struct.unpack_from("iIII", buf, i)
            name = buf[i + 16:i + 16 + size].rstrip(b"\0")
            i += 16 + size
            folder = self.folders.get(wd)
            if folder is None:
                continue
            if mask & self.CREATE and mask & self.ISDIR:
                self.add(os.path.join(folder, name))
            out.append((mask, folder, name))
        return out

    def close(self):
        os.close(self.fd)


class OpenRefusal:
    """fanotify on one file (root only): every open of it by another process
    fails with "permission denied" until close(); refused counts them."""
    FAN_CLASS_CONTENT, FAN_CLOEXEC, FAN_MARK_ADD, FAN_OPEN_PERM = 0x4, 0x1, 0x1, 0x10000
    FAN_ALLOW, FAN_DENY, AT_FDCWD = 0x1, 0x2, -100

    def __init__(self, path):
        import ctypes
        import threading
        self.refused, self.error = 0, None
        libc = ctypes.CDLL(None, use_errno=True)
        libc.fanotify_mark.argtypes = [ctypes.c_int, ctypes.c_uint, ctypes.c_uint64, ctypes.c_int, ctypes.c_char_p]
        self.fd = libc.fanotify_init(self.FAN_CLASS_CONTENT | self.FAN_CLOEXEC, os.O_RDONLY)
        if self.fd < 0 or libc.fanotify_mark(self.fd, self.FAN_MARK_ADD, self.FAN_OPEN_PERM, self.AT_FDCWD, path) != 0:
            self.error = "fanotify: %s" % os.strerror(ctypes.get_errno())
            if self.fd >= 0:
                os.close(self.fd)
            return
        self.stop = threading.Event()
        self.thread = threading.Thread(target=self.answer, daemon=True)
        self.thread.start()

    def answer(self):
        import select
        import struct
        while not self.stop.is_set():
            if not select.select([self.fd], [], [], 0.05)[0]:
                continue
            buf = os.read(self.fd, 4096)
            i = 0
            while i + 24 <= len(buf):
                size, _, _, _, _, fd, pid = struct.unpack_from("IBBHQii", buf, i)
                deny = pid != os.getpid()
                self.refused += deny
                os.write(self.fd, struct.pack("iI", fd, self.FAN_DENY if deny else self.FAN_ALLOW))
                if fd >= 0:
                    os.close(fd)
                i += size

    def close(self):
        self.stop.set()
        self.thread.join()
        os.close(self.fd)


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

    def run(self, what, command, watcher=None, on_event=None, started=None):
        """Runs the program; with a watcher, on_event(process, mask, folder,
        name) sees what it does to the trees while it runs; started(process)
        is told of it as soon as it runs."""
        logfile = os.path.join(self.data, "Log", "dorader.txt")
        if os.path.exists(logfile):
            os.remove(logfile)
        env = self.env
        if command[0] == self.dorader:
            # The run as cron or a server starts it: no display and no
            # platform, so the program runs it without a window.
            env = {k: v for k, v in env.items() if k not in ("QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY")}
        with tempfile.TemporaryFile() as out:
            p = subprocess.Popen(command, env=env, stdout=out, stderr=subprocess.STDOUT)
            if started is not None:
                started(p)
            try:
                if watcher is not None:
                    deadline = time.monotonic() + 120
                    while p.poll() is None and time.monotonic() < deadline:
                        for mask, folder, name in watcher.events(0.05):
                            on_event(p, mask, folder, name)
                rc = p.wait(timeout=120)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
                rc = "timeout"
            out.seek(0)
            text = out.read().decode("utf-8", "replace")
        lines = []
        if os.path.exists(logfile):
            log = open(logfile, "rb").read().decode("utf-16-le", "replace").lstrip("\ufeff")
            lines = [l.split(" - ", 1)[-1] for l in log.split("\r\n") if l]
        self.log.append("== %s (%s): rc %s\n" % (what, " ".join(command[1:]), rc) + "\n".join(lines))
        return rc, lines, text

    def copy_run(self, what, watcher=None, on_event=None):
        return self.run(what, [self.dorader, "Sync", "-h"], watcher, on_event)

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
        self.mounted = None
        try:
            self.run_case(root)
        finally:
            if self.mounted:
                subprocess.run(["umount", self.mounted], stderr=subprocess.DEVNULL)
            if self.args.keep:
                self.notes.append("trees kept in " + base)
            else:
                remove(root)

    def write_profile(self, root, protection, target=None, opts=None):
        A, B = root + b"/A", root + b"/B"
        path = root + b"/data/profile/Sync.v4p"
        text = profile_text(self.mode, A.decode(), (target or self.target).decode(),
                            (root + b"/prot").decode() if protection else None,
                            self.opts if opts is None else opts)
        text += kept_sections(path, text)
        with open(path, "wb") as f:
            f.write(utf16(text))

    def filtered(self, p):
        return bool(self.opts.get("filter")) and p.endswith(b".log")

    def tolerance(self):
        return self.opts.get("IgnoreTimeDiffValue", 0) if self.opts.get("IgnoreTimeDiff") else 0

    def run_case(self, root):
        A, B = root + b"/A", root + b"/B"
        data, prot = root + b"/data", root + b"/prot"
        os.makedirs(data + b"/profile")
        self.opts = draw_options(self.mode, random.Random(self.name + ":options"))
        self.opts.update(two_way_tolerance(self.mode, random.Random(self.name + ":two-way tolerance")))
        disturbed = [k for k in self.kinds if k in ("concurrent", "stop")]
        self.mounted = None
        if "unplugged" in self.kinds:
            if os.geteuid() != 0 or shutil.which("mount") is None:
                self.notes.append("unplugged: skipped, needs root to mount")
            else:
                # The source's disk, or the target's where the target is the
                # pair's folder itself.
                disk = A
                if self.mode not in ("5z", "5d") and random.Random(self.name + ":unplugged").random() < 0.5:
                    disk = B
                os.makedirs(disk)
                subprocess.run(["mount", "-t", "tmpfs", "-o", "size=16m", "tmpfs", disk], check=True)
                self.mounted = disk
        if disturbed or self.mode == "5g":
            # Block copies with a pause after each whole block: a file of
            # many blocks is copied slowly enough to be met while it is.
            self.opts.update(CopyMethod=3, CopyMethodCbytes=4096, CopyMethodCpause=10)
        if self.opts:
            self.notes.append("options %s" % ",".join("%s=%s" % kv for kv in sorted(self.opts.items())))
        protection = self.rng.random() < 0.5
        self.protection = protection
        if protection:
            os.makedirs(prot)
        self.target = B + b"/diff" if self.mode == "5d" else B
        full_backup = B + b"/full"
        # The first run copies everything: the full backup that a
        # differential one then differs from, no file moved.
        first_opts = {k: v for k, v in self.opts.items() if not k.startswith(("BackupDifferential", "master"))}
        if self.mode == "2":
            first_opts.update(CopyNonExistData=1, DeleteSourceData=0)
        self.write_profile(root, protection, full_backup if self.mode == "5d" else None, first_opts)
        self.notes.append("protection " + ("on" if protection else "off"))
        program = Program(self.args, root.decode())
        self.program = program
        gen = Generator(self.rng, self.kinds, equal_size=self.mode not in ("3", "3r", "3m", "5d"))
        gen.lay_base(A, exist_ok=self.mounted == A)
        if self.mode != "5z":
            os.makedirs(full_backup if self.mode == "5d" else B, exist_ok=self.mounted == B)
        if self.mode == "5g":
            self.generations_run(root, gen)
            return

        rc, lines, _ = program.copy_run("first run")
        if rc != 0 or counts_of(lines).get("errors"):
            self.fail("first run", ["exit code %s, %s" % (rc, counts_of(lines))])
        first_a = snapshot(A)
        if self.mode == "5z":
            self.check_zip(first_a, B, "first run")
        else:
            self.fail("first run", diff_trees({p: e for p, e in first_a.items() if not self.filtered(p)},
                                              snapshot(full_backup if self.mode == "5d" else B),
                                              "target after the first run", mode=True))
        if self.problems:
            return
        if self.mode == "5d":
            self.opts["BackupDifferentialFolder"] = full_backup.decode()
        self.write_profile(root, protection)
        self.synced = snapshot(A)
        unison = self.mode == "3r" and "unison" in self.args.checks and shutil.which("unison") \
            and self.opts.get("action") == 3 and not self.opts.get("filter") and not self.tolerance() \
            and not self.opts.get("delete files type") and not self.opts.get("delete folders type")
        if unison:
            self.unison(root, A, B)

        # The changes, one side or both.
        change_kinds = [k for k in self.kinds if k in CHANGE_KINDS] or ["content", "new"]
        one_side = self.mode in ("5z", "5d")
        for _ in range(self.rng.randint(1, 3)):
            kind = self.rng.choice(change_kinds)
            side = self.rng.choice(["A", "B", "both"]) if not one_side else "A"
            if kind in ("delete-in-changed", "delete-edit"):
                if one_side:
                    continue
                gone, changed = (A, B) if self.rng.random() < 0.5 else (B, A)
                what = (gen.delete_in_changed if kind == "delete-in-changed" else gen.delete_edit)(gone, changed)
                if what:
                    self.notes.append("%s: %s" % ("source" if gone == A else "target", what))
                continue
            for s in (["A", "B"] if side == "both" else [side]):
                what = gen.change(kind, A if s == "A" else B)
                if what:
                    self.notes.append("%s: %s" % ("source" if s == "A" else "target", what))
        if self.mode == "5d" and random.Random(self.name + ":same-time").random() < 0.7:
            # Where a differential backup's rules meet: the full backup's
            # time, another size.
            what = gen.change("same-time", A)
            if what:
                self.notes.append("source: " + what)
        if self.tolerance() and random.Random(self.name + ":nudge").random() < 0.7:
            # Where the tolerance decides: a time a few seconds off.
            what = gen.change("nudge", A)
            if what:
                self.notes.append("source: " + what)
        self.listed_within_tolerance(A, B)
        self.filtered_in_target_only(B)
        if "concurrent" in disturbed:
            # A file beside the slow one that the run replaces, for the
            # second process to edit first.
            files = [n for n in sorted(os.listdir(A)) if os.path.isfile(os.path.join(A, n))
                     and not os.path.islink(os.path.join(A, n)) and os.path.isfile(os.path.join(B, n))]
            if files:
                n = random.Random(self.name + ":replaced").choice(files)
                # Of some blocks: its copy takes a while.
                gen.write(os.path.join(A, n), gen.content(20 * 1024), gen.time("newer"),
                          os.stat(os.path.join(A, n)).st_mode & 0o7777)
                self.notes.append("source: content of %s, 20 KiB" % show(n))
        if disturbed:
            # A file of many blocks that the run copies.
            big = b"big%d.bin" % self.rng.randrange(10 ** 6)
            gen.write(os.path.join(A, big), gen.content(64 * 1024), gen.time("newer"))
            self.notes.append("source: new %s of 64 KiB" % show(big))

        if self.mounted:
            self.unplugged_run(root)
            return
        before = {"A": snapshot(A), "B": snapshot(B), "prot": snapshot(prot)}
        saved = root + b"/saved"
        self.save(root, saved)

        expected_b = None
        if self.mode in ("0", "1", "5"):
            copy_tree(A, root + b"/rsync/A")
            copy_tree(B, root + b"/rsync/B")
            flags = ["-a", "--delete"] if self.mode == "0" else ["-au"]
            if self.opts.get("filter"):
                flags.append("--exclude=*.log")
            if self.tolerance():
                flags.append("--modify-window=%d" % self.tolerance())
            subprocess.run(["rsync"] + flags + [root + b"/rsync/A/", root + b"/rsync/B/"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            expected_b = snapshot(root + b"/rsync/B")
            remove(root + b"/rsync")

        unison_result = self.unison(root, A, B) if unison else None

        rc, lines, _ = program.copy_run("run")
        run_counts = counts_of(lines)
        after = {"A": snapshot(A), "B": snapshot(B), "prot": snapshot(prot)}
        self.check_survival(before, after, protection)
        self.check_run(before, after, expected_b, rc, run_counts, unison_result)

        # The second run, from the state the run left.
        saved2 = root + b"/saved2"
        self.save(root, saved2)
        rc2, lines2, _ = program.copy_run("second run")
        counts2 = counts_of(lines2)
        again = {"A": snapshot(A), "B": snapshot(B)}
        if self.mode in ("2", "4"):
            # The rules again, on what the run left (a move and a deletion
            # of what the source lacks take what the run moved).
            self.check_modelled(after, again, self.user_defined(after) if self.mode == "2" else self.fill_up(after),
                                rc2, counts2, "second run")
        else:
            for side in ("A", "B") if self.mode != "5z" else ("A",):
                self.fail("second run", diff_trees(after[side], again[side], "%s after the second run"
                                                   % ("source" if side == "A" else "target")))
        if self.mode in ("2", "4"):
            pass
        elif self.mode == "5z":
            self.check_zip(after["A"], B, "second run")
            if rc2 != 0 or counts2.get("errors"):
                self.fail("second run", ["exit code %s, %s" % (rc2, counts2)])
        elif self.mode in ("3", "3r", "3m"):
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

        if protection and "protection" in self.args.checks:
            # The same run without protection leaves the same trees: what
            # protection keeps is kept in the protection folder too, never
            # instead of in the trees; and what it then loses, only the
            # mode's rule may lose.
            self.restore(root, saved)
            self.write_profile(root, False)
            program.copy_run("run without protection")
            bare = {"A": snapshot(A), "B": snapshot(B), "prot": {}}
            if self.mode == "5z":
                self.check_zip(before["A"], B, "run without protection", "protection")
            for side, what in (("A", "source"), ("B", "target")) if self.mode != "5z" else (("A", "source"),):
                self.fail("protection", diff_trees(after[side], bare[side],
                                                   "%s without protection, against the run with it" % what))
            self.check_survival(before, bare, False, "protection")
            self.write_profile(root, True)

        for kind in disturbed:
            self.restore(root, saved)
            if kind == "concurrent":
                self.concurrent_run(root, before, after, big)
            else:
                self.stopped_run(root, before, after)
        if "own-folders" in self.kinds:
            self.restore(root, saved)
            self.own_folders_run(root, before, after, rc)
        self.race_runs(root, saved, before)
        self.last_moment_runs(root, saved, before, after, rc)
        if "swapped" in self.kinds:
            self.restore(root, saved)
            self.swapped_run(root)

    def check_run(self, before, after, expected_b, rc, counts, unison_result):
        if self.mode in ("0", "1", "5"):
            self.check_one_way(before, after, expected_b, rc, counts)
        elif self.mode == "2":
            self.check_modelled(before, after, self.user_defined(before), rc, counts)
        elif self.mode == "4":
            self.check_modelled(before, after, self.fill_up(before), rc, counts)
        elif self.mode == "5z":
            self.check_zip({p: e for p, e in before["A"].items() if not self.filtered(p)}, self.target, "run")
            self.fail("one-way", diff_trees(before["A"], after["A"], "source"))
        elif self.mode == "5d":
            self.check_differential(before, after, rc, counts)
        elif self.mode == "3r" and not (before["A"] and before["B"]):
            # A side emptied whole, where the reference list knows entries,
            # is taken for a drive that is not there: one error, nothing
            # touched on either side.
            self.check_side_gone(before, after, rc, counts)
        else:
            self.check_two_way(before, after, rc, counts)
            if unison_result:
                self.check_unison(unison_result, after)

    # ---- runs that something disturbs

    def generations_run(self, root, gen):
        """Two complete backups, dated on two days, then one stopped at a
        drawn write and dated on the next day, then a complete one: there
        are never fewer complete generations than the two kept."""
        A, B = root + b"/A", root + b"/B"
        gen.write(os.path.join(A, b"big.bin"), gen.content(64 * 1024), gen.time("base"))
        source = {p: e for p, e in snapshot(A).items() if not self.filtered(p)}
        rng = random.Random(self.name + ":generations")

        def generations():
            return sorted(n for n in os.listdir(B) if not n.startswith(b".") and os.path.isdir(os.path.join(B, n)))

        # A generation is complete when it holds the source as it was at one
        # of the backups.
        sources = [source]

        def complete():
            return [n for n in generations()
                    if any(not diff_trees(s, snapshot(os.path.join(B, n)), "", mode=False) for s in sources)]

        def date_newest(day):
            """The backup this run made gets a name of an earlier day."""
            made = [n for n in generations() if not n.startswith(b"11_01_")]
            for n in made:
                os.rename(os.path.join(B, n), os.path.join(B, b"11_01_%02d 00_00_01" % day))

        for day in (1, 2):
            rc, lines, _ = self.program.copy_run("backup %d" % day)
            if rc != 0 or counts_of(lines).get("errors"):
                self.fail("first run", ["backup %d: exit code %s, %s" % (day, rc, counts_of(lines))])
            date_newest(day)
        if len(complete()) != 2:
            self.fail("first run", ["two complete backups made, the target holds %s" % generations()])
            return
        if self.opts.get("UseOldBackupData"):
            # A backup that takes over old data copies only what changed:
            # the big file changes, so that there is a copy to stop.
            gen.write(os.path.join(A, b"big.bin"), gen.content(64 * 1024), gen.time("newer"))
            sources.append({p: e for p, e in snapshot(A).items() if not self.filtered(p)})
        at = rng.randint(2, 12)
        state = {"reads": 0}

        def on_event(proc, mask, folder, name):
            if mask & Watcher.ACCESS and not mask & Watcher.ISDIR:
                state["reads"] += 1
                if state["reads"] == at:
                    proc.send_signal(signal.SIGINT)

        watcher = Watcher([A])
        try:
            self.program.copy_run("backup stopped at read %d" % at, watcher, on_event)
        finally:
            watcher.close()
        self.notes.append("backup 3 stopped at read %d%s" % (at, "" if state["reads"] >= at else " (ran to its end)"))
        if len(complete()) < 2:
            self.fail("generations", ["after the stopped backup %d complete generation(s): %s" % (len(complete()), generations())])
        # A stopped backup is named by its mark beside it; renaming it would
        # part it from its mark, which no run of the program does.
        if not any(n.startswith(b".dorader-incomplete-") for n in os.listdir(B)):
            date_newest(3)
        rc, lines, _ = self.program.copy_run("backup 4")
        if len(complete()) < 2:
            self.fail("generations", ["after a stopped and a complete backup %d complete generation(s): %s"
                                      % (len(complete()), [show(n) for n in generations()])])
        if rc != 0 or counts_of(lines).get("errors"):
            self.fail("generations", ["backup 4: exit code %s, %s" % (rc, counts_of(lines))])
        if not self.problems:
            date_newest(4)
            if not self.killed_backup_run(A, B, gen, generations, complete, sources):
                return
            self.current_backup_run(A, B, gen, generations)
        if not self.problems:
            self.inside_source_run(root)

    def inside_source_run(self, root):
        """The same backups into a folder inside their own source: the
        folder the profile names holds the dated backups and their marks,
        and each backup holds the source without it, run after run."""
        A = root + b"/A"
        inside = A + b"/Backups"
        self.write_profile(root, self.protection, target=inside)
        for run in (1, 2, 3):
            rc, lines, _ = self.program.copy_run("backup %d into the source" % run)
            if rc != 0 or counts_of(lines).get("errors"):
                self.fail("backup inside source", ["backup %d: exit code %s, %s" % (run, rc, counts_of(lines))])
        source = {p: e for p, e in snapshot(A).items() if not self.filtered(p) and not below(p, b"Backups")}
        made = sorted(n for n in os.listdir(inside)
                      if not n.startswith(b".") and os.path.isdir(os.path.join(inside, n)))
        if len(made) != 2:
            self.fail("backup inside source", ["after three backups kept as two generations: %s"
                                               % [show(n) for n in made]])
        for n in made:
            self.fail("backup inside source", diff_trees(source, snapshot(os.path.join(inside, n)),
                                                         "the backup %s inside the source" % show(n), mode=False))
        self.write_profile(root, self.protection)

    def killed_backup_run(self, A, B, gen, generations, complete, sources):
        """A backup, killed (SIGKILL) at a drawn step that makes, renames or
        removes an entry beside the generations (taking over the older
        generation's data) or in one of them (removing the older one):
        every backup folder is complete or named by a mark, no mark names an
        earlier generation that is gone, and the next backup leaves two
        complete generations and no mark. False when the case ends here."""
        gen.write(os.path.join(A, b"big.bin"), gen.content(64 * 1024), gen.time("newer"))
        sources.append({p: e for p, e in snapshot(A).items() if not self.filtered(p)})
        earlier = set(generations())
        at = random.Random(self.name + ":killed backup").randint(1, 8)
        state = {"steps": 0}
        # Names made, renamed or removed directly in B.
        steps = 0x100 | 0x40 | 0x80 | 0x200

        def on_event(proc, mask, folder, name):
            if (folder == B and mask & steps) or (os.path.dirname(folder) == B and mask & 0x200):
                state["steps"] += 1
                if state["steps"] == at:
                    proc.kill()

        watcher = Watcher([B], mask=steps)
        try:
            self.program.copy_run("backup killed at step %d beside the generations" % at, watcher, on_event)
        finally:
            watcher.close()
        self.notes.append("backup killed at step %d%s" % (at, "" if state["steps"] >= at else " (ran to its end)"))

        def marked():
            names = set()
            for n in os.listdir(B):
                if n.startswith(b".dorader-incomplete-"):
                    with open(os.path.join(B, n), "rb") as f:
                        names.add(f.read().split(b"\n")[0])
            return names

        marks = marked()
        whole = set(complete())
        lines = ["%s is neither complete nor marked" % show(n) for n in generations() if n not in whole and n not in marks]
        lines += ["a mark names %s, which is gone" % show(n) for n in sorted(marks & earlier)
                  if not os.path.isdir(os.path.join(B, n))]
        self.fail("killed backup", lines)
        rc, lines, _ = self.program.copy_run("backup after the kill")
        if rc != 0 or counts_of(lines).get("errors"):
            self.fail("killed backup", ["the backup after the kill: exit code %s, %s" % (rc, counts_of(lines))])
        if len(complete()) != 2 or len(generations()) != 2 or marked():
            self.fail("killed backup", ["after the kill and a complete backup the target holds %s, %d complete, "
                                        "marks for %s" % ([show(n) for n in generations()], len(complete()),
                                                         [show(n) for n in marked()])])
        if self.problems:
            return False
        for day, n in enumerate(n for n in generations() if not n.startswith(b"11_01_")):
            os.rename(os.path.join(B, n), os.path.join(B, b"11_01_%02d 00_00_01" % (5 + day)))
        return True

    def current_backup_run(self, A, B, gen, generations):
        """The source changes by the case's kinds; the next backup holds it
        as it is now, every entry of it with its content, kind and time,
        also where it took over an old generation's data (the older of the
        two). What the source no longer holds may stay there. (A file
        edited under its size and time is taken for the copy it was, as
        every copy rule but the content's takes it.)"""
        changes = [gen.change(k, A) for k in self.kinds
                   if k in CHANGE_KINDS and k not in ("delete-edit", "delete-in-changed", "same-time")]
        changes = [c for c in changes if c]
        if not changes:
            return
        self.notes.append("then the source changes: " + "; ".join(changes))
        now = {p: e for p, e in snapshot(A).items() if not self.filtered(p)}
        root = os.path.dirname(A)
        saved = root + b"/saved5"
        self.save(root, saved)
        rc, lines, _ = self.program.copy_run("backup 5")
        if rc != 0 or counts_of(lines).get("errors"):
            self.fail("current backup", ["backup 5: exit code %s, %s" % (rc, counts_of(lines))])
        made = [n for n in generations() if not n.startswith(b"11_01_")]
        if len(made) != 1 or len(generations()) != 2:
            self.fail("current backup", ["after backup 5 the target holds %s" % [show(n) for n in generations()]])
            return
        got = snapshot(os.path.join(B, made[0]))
        self.fail("current backup", diff_trees(now, {p: e for p, e in got.items() if p in now}, "backup 5",
                                               mode=False))
        if "agreement" not in self.args.checks:
            return
        # The preview of backup 5, processed on the same trees: the backups
        # (the new one by its place among them, its name being the moment
        # it was made), the counts and the exit code are the run's. Where
        # the backup takes over old data, the preview plans against it.
        kept = {n: snapshot(os.path.join(B, n)) for n in generations()}
        order = generations()
        self.restore(root, saved)
        prc, plines, _ = self.program.process_preview("processed preview of backup 5")
        if len(generations()) != len(order):
            self.fail("agreement", ["after the processed preview of backup 5 the target holds %s, after the run %s"
                                    % ([show(n) for n in generations()], [show(n) for n in order])])
            return
        for ran, processed in zip(order, generations()):
            self.fail("agreement", diff_trees(kept[ran], snapshot(os.path.join(B, processed)),
                                              "backup %s processed, against the run" % show(processed)))
        if counts_of(plines) != counts_of(lines):
            self.fail("agreement", ["counts of the processed preview of backup 5 %s, of the run %s"
                                    % (counts_of(plines), counts_of(lines))])
        if (prc == 0) != (rc == 0):
            self.fail("agreement", ["processing exit code %s, the run's %s" % (prc, rc)])

    def unplugged_run(self, root):
        """A side's disk is unplugged: its mount point is a bare folder of
        another file system than the last run found there, empty or with a
        marker file an administrator or a file manager left in it. The pair
        is not run: an error, nothing deleted or made on either side."""
        A, B = root + b"/A", root + b"/B"
        disk = "source" if self.mounted == A else "target"
        if subprocess.run(["umount", self.mounted], stderr=subprocess.DEVNULL).returncode != 0:
            # Busy: a process of the program's left behind fails the case; a
            # process of another program on the machine that looks in (a
            # scan of the temporary folder) is left to a lazy unmount, which
            # leaves the bare mount point as an unplugged disk does.
            held = subprocess.run(["fuser", "-vm", self.mounted], capture_output=True, text=True) \
                if shutil.which("fuser") else None
            holders = (held.stdout + held.stderr).strip() if held else ""
            self.notes.append("the disk was busy at its unmount: %s" % (holders or "(no holder seen)"))
            if re.search(r"\b(dorader|preview_run)\b", holders):
                self.fail("unplugged", ["a process of the program still holds the %s disk: %s" % (disk, holders)])
            subprocess.run(["umount", "-l", self.mounted], check=True)
        marker = random.Random(self.name + ":marker").choice([None, b"NOT_MOUNTED", b"NOT_MOUNTED", b".directory"])
        if marker:
            with open(os.path.join(self.mounted, marker), "wb") as f:
                f.write(b"the disk is not mounted\n")
        self.mounted = None
        unplugged = "the %s disk unplugged%s" % (disk, ", %s in its mount point" % marker.decode() if marker else "")
        self.notes.append(unplugged)
        before = {"A": snapshot(A), "B": snapshot(B)}
        rc, lines, _ = self.program.copy_run("run with the %s unplugged" % disk)
        counts = counts_of(lines)
        for side, what in (("A", "source"), ("B", "target")):
            self.fail("unplugged", diff_trees(before[side], snapshot(root + b"/" + side.encode()),
                                              "%s with %s" % (what, unplugged)))
        if rc != 1 or not counts.get("errors"):
            self.fail("unplugged", ["exit code %s, %s with %s (an error expected)" % (rc, counts, unplugged)])

    def own_folders_run(self, root, before, after, want_rc):
        """The program's own folders lie inside the target: the protection
        base (its folders of earlier runs, this run's sub-folder) and the data
        folder, either where the profile and DORADER_DATA name them or where
        the defaults put them when the home folder is the target. The run ends
        and leaves them alone, and the trees are the run's without them. Where
        the protection base is the target itself, the pair is refused. Two
        layouts beside: the protection folder beside the target in one base
        ("Folder=<root>/%P%", the versions beside the mirror on one backup
        disk), which runs as if it were not there; and the source as the
        protection folder ("Folder=<A>", a copy of the protection folder
        itself), which a one-way run reads without this run's own folder in
        it, and a run that writes its source (two-way, a move) refuses."""
        A, B = root + b"/A", root + b"/B"
        layout = random.Random(self.name + ":own-folders").choice(["named", "home", "target", "beside", "read"])
        base = {"named": B + b"/_prot", "home": B + b"/V4Backup", "target": B, "beside": root, "read": A}[layout]
        # The data folder at the top of the target, or below folders of its
        # own as the home folder's is (where those are surplus in the target,
        # the run empties them around it); drawn from a source of its own, so
        # that every layout meets both.
        held = layout == "home" or random.Random(self.name + ":data holder").random() < 0.5
        if layout == "home":
            data = B + b"/.local/share/Dorader4"
        else:
            data = B + (b"/Programs/Dorader" if held else b"") + b"/.dorader-data"
        self.notes.append("own folders: %s" % {"named": "protection and data folder named inside the target",
                                               "home": "the home folder as the target",
                                               "target": "the target as the protection folder",
                                               "beside": "the protection folder beside the target",
                                               "read": "the source as the protection folder"}[layout])
        if held and layout != "home":
            self.notes.append("the data folder below folders of its own")
        writes_source = self.mode in ("3", "3r", "3m", "4") or bool(self.opts.get("DeleteSourceData"))
        refused = layout == "target" or (layout == "read" and writes_source)
        os.makedirs(os.path.dirname(data), exist_ok=True)
        os.rename(root + b"/data", data)
        kept = base + b"/Sync/000101_000000/kept.txt"  # an earlier run's protection
        if layout not in ("target", "read"):
            os.makedirs(os.path.dirname(kept))
            with open(kept, "wb") as f:
                f.write(b"kept\n")
        # In half the cases the source holds folders of the same names, as a
        # backup of an old home does: nothing of them comes into the
        # program's folders. (In the others a folder that holds the data
        # folder may be surplus in the target.)
        # (Where the source is the protection folder itself, its tree is
        # compared as the run leaves it, so it holds no namesakes.)
        with_namesakes = layout not in ("target", "read") and random.Random(self.name + ":namesakes").random() < 0.5
        namesakes = [] if not with_namesakes else [os.path.relpath(data, B) + b"/profile/Old.v4p"]
        # (A protection base beside the target or in the source has no
        # place in the target for a namesake.)
        if with_namesakes and layout in ("named", "home"):
            namesakes.append(os.path.relpath(base, B) + b"/Old/x.txt")
        if namesakes:
            self.notes.append("the source holds folders of the program's folders' names")
        for rel in namesakes:
            os.makedirs(os.path.dirname(os.path.join(A, rel)), exist_ok=True)
            with open(os.path.join(A, rel), "wb") as f:
                f.write(b"an old home's\n")

        def namesakes_copied(invariant):
            self.fail(invariant, ["the source's %s came into the program's folder" % show(rel)
                                  for rel in namesakes if os.path.lexists(os.path.join(B, rel))])
        text = profile_text(self.mode, A.decode(), self.target.decode(), None, self.opts)
        folder = {"home": "", "read": "Folder=%s/\n" % A.decode()}.get(layout, "Folder=%s/%%P%%\n" % base.decode())
        text = text.replace("[DataProtection]\nMode=0\n", "[DataProtection]\nMode=2\n" + folder)
        profile = data + b"/profile/Sync.v4p"
        with open(profile, "wb") as f:
            f.write(utf16(text))
        own = {"A": snapshot(A), "B": snapshot(B)}
        saved = root + b"/saved-own"
        self.save(root, saved)
        program = self.program
        saved_env, saved_data = program.env, program.data

        def with_own_folders(what, step):
            program.env = dict(saved_env, DORADER_DATA=data.decode())
            if layout == "home":
                program.env["HOME"] = B.decode()
            program.data = data.decode()
            try:
                return step(what)
            finally:
                program.env, program.data = saved_env, saved_data

        rc, lines, _ = with_own_folders("run with the program's folders in the target", program.copy_run)
        if rc == "timeout":
            self.fail("own folders", ["the run did not end"])
            return
        for f, what in ((profile, "the profile"), (data + b"/Log/dorader.txt", "the program log")):
            if not os.path.isfile(f):
                self.fail("own folders", ["%s %s is gone" % (what, show(f))])
        got = {"A": snapshot(A), "B": snapshot(B)}
        if refused:
            for side, what in (("A", "source"), ("B", "target")):
                self.fail("own folders", diff_trees(own[side], got[side], "%s of a pair refused" % what,
                                                    skip=lambda p: below(p, os.path.relpath(data, B))))
            if rc != 1 or not counts_of(lines).get("errors"):
                self.fail("own folders", ["exit code %s, %s (the pair refused: an error expected)"
                                          % (rc, counts_of(lines))])
            return
        # A root is never named as left out.
        for line in lines:
            if "in diesem Ordnerpaar ausgelassen: " in line and any(
                    "'%s'" % r.decode() in line for r in (A, B, self.target)):
                self.fail("own folders", ["a root is named as left out: %s" % line])
        if layout != "read" and not os.path.isfile(kept):
            self.fail("own folders", ["the earlier protection %s is gone" % show(kept)])
        namesakes_copied("own folders")
        name = os.path.basename(base) if layout != "beside" else b"Sync"
        scanned = base if layout != "beside" else base + b"/Sync"
        for p in snapshot(scanned) if layout != "read" else {}:
            if name in p.split(b"/") or os.path.basename(data) in p.split(b"/"):
                self.fail("own folders", ["%s lies in the protection folder" % show(scanned + b"/" + p)])
                break
        inside = [os.path.relpath(f, B) for f in (base, data)]  # (one beside or above B matches nothing)
        holders = {os.path.dirname(inside[1])}
        while os.path.dirname(min(holders, key=len)):
            holders.add(os.path.dirname(min(holders, key=len)))
        stamp = re.compile(rb"^\d{6}_\d{6}(/|$)")

        def skipped(p):
            # What holds the data folder may be made empty on the other side.
            return any(below(p, f) for f in inside) or p in holders
        for side, what in (("A", "source"), ("B", "target")):
            # This run's protection folder in the source keeps what it replaced.
            skip = (lambda p: stamp.match(p) is not None) if side == "A" and layout == "read" else skipped
            self.fail("own folders", diff_trees(after[side], got[side], "%s with the program's folders in the target"
                                                % what, skip=skip))
        if (rc == 0) != (want_rc == 0):
            self.fail("own folders", ["exit code %s, without the program's folders %s" % (rc, want_rc)])
        if "agreement" not in self.args.checks:
            return
        # The preview of the same run, processed on the same trees, leaves
        # out what the run leaves out and empties what the run empties: the
        # trees (the data folder's own files aside) and the exit code are the
        # run's.
        self.restore(root, saved)
        prc, _, _ = with_own_folders("processed preview with the program's folders in the target",
                                     program.process_preview)
        processed = {"A": snapshot(A), "B": snapshot(B)}
        # Where this run's protection folder lies in a tree: in the target
        # below the base, or at the top of the source that is the protection
        # folder itself.
        runs_in = {"A": b"" if layout == "read" else None,
                   "B": inside[0] + b"/Sync/" if layout in ("named", "home") else None}

        def by_run(tree, runs):
            # This run's protection folder is named by the moment it ran.
            out = {}
            for p, e in tree.items():
                if runs is not None and p.startswith(runs) and not p.startswith(runs + b"000101_000000") \
                        and stamp.match(p[len(runs):]):
                    rest = p[len(runs):].split(b"/", 1)
                    p = runs + b"<this run>" + (b"/" + rest[1] if len(rest) > 1 else b"")
                out[p] = e
            return out
        for side, what in (("A", "source"), ("B", "target")):
            self.fail("agreement", diff_trees(by_run(got[side], runs_in[side]), by_run(processed[side], runs_in[side]),
                                              "%s processed with the program's folders in the target, against the "
                                              "run" % what, skip=lambda p: below(p, inside[1])))
        if (prc == 0) != (rc == 0):
            self.fail("agreement", ["processing exit code %s with the program's folders in the target, the run's %s"
                                    % (prc, rc)])
        namesakes_copied("agreement")
    def swapped_run(self, root):
        """A second process swaps the sub-folders of one side for links to a
        folder beside the pair, at the run's first open of a file in one of
        them (those the run has not opened anything in yet): the run writes,
        deletes and reads nothing there, and copies nothing of it into the
        trees, the protection folder or the archive."""
        sys.dont_write_bytecode = True
        sys.path.insert(0, os.path.join(HERE, "..", "linkrace"))
        import link_race
        rng = random.Random(self.name + ":swapped")
        side = rng.choice(["A"] if self.mode == "5z" else ["A", "B"])
        folder = root + b"/A" if side == "A" else self.target
        names = sorted(n for n in os.listdir(folder) if os.path.isdir(os.path.join(folder, n))
                       and not os.path.islink(os.path.join(folder, n))) if os.path.isdir(folder) else []
        if not names:
            self.notes.append("swapped: no sub-folder on the %s side" % ("source" if side == "A" else "target"))
            return
        # The decoy holds a file of each name in the trees: a run that goes
        # through a link finds files it would copy, replace or delete there.
        trees = [root + b"/A", root + b"/B", root + b"/prot"]
        files = {os.path.basename(p) for t in trees[:2] for p, e in snapshot(t).items() if e.kind == "f"}
        decoy = root + b"/outside"
        link_race.lay_decoy(decoy, sorted(files) + [b"decoy%d.txt" % k for k in range(4)], self.name.encode())
        before = link_race.decoy_state(decoy)
        rc, _, swapped, events = link_race.run_swapped(self.program, [self.program.dorader, "Sync", "-h"], folder,
                                                       names, decoy)
        self.notes.append("swapped: %d of %d %s folder(s) for links, rc %s"
                          % (swapped, len(names), "source" if side == "A" else "target", rc))
        self.fail("swapped link", link_race.outside_reached(decoy, before, events, trees, set(), self.notes)[:8])
        if rc == "timeout":
            self.fail("swapped link", ["the run did not end"])

    def concurrent_run(self, root, before, after, big):
        """A second process changes both sides while the run works: the
        source file the run is copying, and a target file that the run
        replaces, once the run has opened it. The run puts nothing torn in
        place, keeps the second process's edit, and a run after it settles
        the trees."""
        A, B = root + b"/A", root + b"/B"
        rng = random.Random(self.name + ":concurrent")
        replaced = sorted(p for p, e in before["B"].items() if e.kind == "f" and p in after["B"]
                          and after["B"][p].kind == "f" and after["B"][p].data != e.data)
        # The biggest of them, whose copy takes longest.
        y = max(replaced, key=lambda p: (len(after["B"][p].data), rng.random())) if replaced else None
        edit = b"edited by a second process %d\n" % rng.randrange(10 ** 6)
        if y is not None:
            # Of the size the file has: only its time tells the edit apart.
            edit = same_size(edit, len(before["B"][y].data))
        fresh = bytes(reversed(before["A"][big].data))
        stamp = (BASE_TIME + 500 * DAY) * 10 ** 9
        state = {"reads": 0, "big": False, "y": False, "y file": None, "aside": False}
        # The file under the target's name before the run: an edit that
        # opens another one came after the run had put its copy in place.
        y_file = os.lstat(os.path.join(B, y)).st_ino if y is not None else None

        def on_event(proc, mask, folder, name):
            if mask & Watcher.ISDIR:
                return
            if not state["big"] and folder == A and name == big and mask & Watcher.ACCESS:
                state["reads"] += 1
                if state["reads"] >= 3:
                    # Three blocks in: the rest of the copy reads other data.
                    state["big"] = True
                    with open(os.path.join(A, big), "r+b") as f:
                        f.write(fresh)
                    os.utime(os.path.join(A, big), ns=(stamp, stamp))
            if y is not None and not state["y"] and mask & Watcher.OPEN \
                    and os.path.join(folder, name) == os.path.join(B, y):
                # The run has looked at the file it is about to replace.
                state["y"] = True
                with open(os.path.join(B, y), "r+b") as f:
                    state["y file"] = os.fstat(f.fileno()).st_ino
                    f.write(edit)
                    f.truncate()
                    f.flush()
                    # The time goes with the file edited, not with whatever
                    # stands under its name by now.
                    os.utime(f.fileno(), ns=(stamp, stamp))
                    # The run may have traded the file for its copy while
                    # the edit went in (a busy machine can make it so): the
                    # edit then went into the file the run took away, after
                    # its last look at it, or before it; which one cannot be
                    # told from here.
                    try:
                        under = os.lstat(os.path.join(B, y)).st_ino
                    except FileNotFoundError:
                        under = None
                    state["aside"] = under != state["y file"] or os.fstat(f.fileno()).st_nlink == 0

        watcher = Watcher([A, B])
        try:
            self.program.copy_run("run with a second process", watcher, on_event)
        finally:
            watcher.close()
        # Late (a busy machine can make it so): the edit went into the run's
        # copy, a change of the target after the run replaced it, which a
        # two-way run may then carry over the source's version.
        late = y is not None and state["y"] and state["y file"] != y_file
        # Written as the run replaced the file: whether the edit came before
        # the run's last look (which must find it) or after it is not known,
        # so its loss proves nothing. (An edit at that very moment is what
        # the last moment runs hold the run for.)
        aside = y is not None and state["y"] and not late and state["aside"]
        if y is not None and state["y"]:
            self.notes.append("second process: edit of target %s%s" % (
                show(y), " (after its replacement)" if late else " (as the run replaced it)" if aside else ""))
        if state["big"]:
            self.notes.append("second process: %s changed while it was read" % show(big))
        got = {"A": snapshot(A), "B": snapshot(B), "prot": snapshot(root + b"/prot")}
        strict = self.mode in ("0", "1", "2", "5") or (self.mode == "3r" and self.opts.get("action") in (3, 4, 5))
        if y is not None and state["y"] and not aside and strict \
                and edit not in versions(got["A"]) | versions(got["B"]):
            # Where the rules would not replace it if the run had seen it,
            # or keep both versions of a conflict.
            self.fail("concurrent protected" if self.protection else "concurrent",
                      ["target %s, edited while the run worked, is %r: the edit is gone" % (show(y), got["B"].get(y))])
        known = versions(before["A"]) | versions(before["B"]) | {edit, fresh}
        for side, what in (("A", "source"), ("B", "target")):
            for p, e in sorted(got[side].items()):
                if e.kind == "f" and e.data not in known:
                    self.fail("torn copy" if os.path.basename(p) == big else "concurrent",
                              ["%s %s holds neither an old nor a new content (%d bytes)" % (what, show(p), len(e.data))])
        # What the second process replaced is gone by its hand.
        kept = {"A": {p: e for p, e in before["A"].items() if p != big}, "B": dict(before["B"])}
        if aside:
            # The file taken away held the old version and then the edit.
            kept["B"].pop(y, None)
        elif state["y"]:
            kept["B"][y] = Entry("f", edit, before["B"][y].mode, stamp)
        if late:
            kept["A"].pop(y, None)
        self.check_survival(kept, got, self.protection, "concurrent")
        self.program.copy_run("run after the second process")
        self.check_settled(root, before)

    def check_settled(self, root, before):
        """After an undisturbed run, a copy that bears its original's time
        and size holds its content too (where they were not alike so before
        the runs); a mirror is its source."""
        A, B = snapshot(root + b"/A"), snapshot(root + b"/B")
        A0, B0 = before["A"], before["B"]
        for p in sorted(set(A) & set(B)):
            a, b = A[p], B[p]
            alike_before = p in A0 and p in B0 and A0[p].kind == B0[p].kind == "f" and A0[p].mtime == B0[p].mtime \
                and len(A0[p].data) == len(B0[p].data)
            if a.kind == b.kind == "f" and a.mtime == b.mtime and len(a.data) == len(b.data) and a.data != b.data \
                    and not self.filtered(p) and not alike_before:
                self.fail("settle", ["%s: source and target hold the same time and size, other contents" % show(p)])
        if self.mode == "0" and not self.tolerance():
            self.fail("settle", diff_trees({p: e for p, e in A.items() if not self.filtered(p)},
                                           {p: e for p, e in B.items() if not self.filtered(p)},
                                           "target against its source, settled"))

    def stopped_run(self, root, before, after):
        """The run stopped (SIGINT or SIGTERM, as Ctrl+C and the stop
        button) at a drawn read: every entry is as it was or as the
        complete run left it, nothing is lost, and a run after it ends where
        the complete run did."""
        A, B = root + b"/A", root + b"/B"
        rng = random.Random(self.name + ":stop")
        at = rng.randint(1, 12)
        sig = rng.choice([signal.SIGINT, signal.SIGTERM])
        # Counted in what the run reads: every folder it reads from is there
        # before it starts, and a file of many blocks is many reads.
        folders = [root + b"/" + s.encode() for s in ("A", "B")]
        state = {"reads": 0, "sent": False}

        def on_event(proc, mask, folder, name):
            if state["sent"] or not mask & Watcher.ACCESS or mask & Watcher.ISDIR:
                return
            if any(below(folder, f) for f in folders):
                state["reads"] += 1
                if state["reads"] == at:
                    proc.send_signal(sig)
                    state["sent"] = True

        watcher = Watcher([A, B])
        try:
            self.program.copy_run("run stopped at read %d by %s" % (at, sig.name), watcher, on_event)
        finally:
            watcher.close()
        self.notes.append("stopped at read %d by %s%s" % (at, sig.name, "" if state["sent"] else " (ran to its end)"))
        invariant = "stopped run protected" if self.protection else "stopped run"
        got = {"A": snapshot(A), "B": snapshot(B), "prot": snapshot(root + b"/prot")}
        for side, what in (("A", "source"), ("B", "target")):
            lines = []
            for p in sorted(set(before[side]) | set(after[side]) | set(got[side])):
                g, old, new = got[side].get(p), before[side].get(p), after[side].get(p)
                alike = lambda x: (x is None and g is None) or (x is not None and g is not None and x.kind == g.kind
                                                                and (x.kind == "d" or x.data == g.data))
                if not alike(old) and not alike(new):
                    lines.append("%s %s is %r, neither as it was (%r) nor as the run leaves it (%r)"
                                 % (what, show(p), g, old, new))
            self.fail(invariant, lines[:8])
        self.check_survival(before, got, self.protection, invariant)
        self.program.copy_run("run after the stop")
        resumed = {"A": snapshot(A), "B": snapshot(B), "prot": snapshot(root + b"/prot")}
        self.check_survival(before, resumed, self.protection, "resumed run")
        if self.mode in ("0", "1", "2", "5"):
            for side, what in (("A", "source"), ("B", "target")):
                self.fail("resumed run", diff_trees(after[side], resumed[side], "%s after the stop and a run" % what))
        else:
            # (A stopped renaming of a conflict's files leaves a name the
            # next run cannot take again: it may report that.)
            self.check_two_way(before, resumed, 0, {})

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

    def check_survival(self, before, after, protection, invariant="survival"):
        kept = versions(after["A"]) | versions(after["B"]) | versions(after.get("prot", {}))
        # A ZIP backup's target holds only the archive, which each run makes anew.
        lost = (versions(before["A"]) | (versions(before["B"]) if self.mode != "5z" else set())) - kept
        if not protection:
            lost -= self.replaceable(before)
        for v in sorted(lost):
            where = [("source" if s == "A" else "target") + " " + show(p)
                     for s in ("A", "B") for p, e in before[s].items() if e.kind in "fl" and versionOf(e) == v]
            self.fail(invariant, ["the version of %s is gone" % ", ".join(where)])

    def conflicts(self, A, B):
        """Files (and links) that differ where both sides changed since the
        last synchronisation, or where one side changed under a time not
        after the one listed: a file conflict either way."""
        def changed(e, s):
            return s is None or not e.same(s, mode=False)

        def odd(e, s):
            return s is not None and s.kind == e.kind and e.mtime // 10 ** 9 <= s.mtime // 10 ** 9

        out = []
        for p in set(A) & set(B):
            a, b, s = A[p], B[p], self.synced.get(p)
            if a.kind != b.kind or a.kind not in "fl" or a.same(b, mode=False):
                continue
            if (changed(a, s) and changed(b, s)) or (changed(a, s) and odd(a, s)) or (changed(b, s) and odd(b, s)):
                out.append(p)
        return out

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
        elif self.mode in ("2", "4"):
            want = self.user_defined(before) if self.mode == "2" else self.fill_up(before)
            out = (versions(A) | versions(B)) - versions(want["A"]) - versions(want["B"])
        elif self.mode in ("3", "3m"):
            for p, e in B.items():
                a = A.get(p)
                if e.kind in "fl" and a is not None and a.kind in "fl":
                    out.add(versionOf(e) if a.mtime > e.mtime else versionOf(a))
                    if a.mtime // 10 ** 9 == e.mtime // 10 ** 9 or self.within_tolerance(a, e):
                        out.add(versionOf(e))
            if self.mode == "3m":
                # What the master lacks goes from the other side.
                master = self.opts["master"]
                for kept_tree, other in ([(A, B)] if master in (0, 2) else []) + ([(B, A)] if master in (1, 2) else []):
                    out |= versions({p: e for p, e in other.items() if p not in kept_tree})
        elif self.mode == "3r":
            # What both sides held after the first run: entries unchanged
            # since the last synchronisation; and a conflict's version that
            # the action overwrites with the other side's.
            out = versions(self.synced)
            # Other content under the time listed: the list, which holds
            # times, takes it for unchanged.
            for T in (A, B):
                out |= {versionOf(e) for p, e in T.items() if e.kind == "f" and p in self.synced
                        and self.synced[p].kind == "f" and self.synced[p].mtime == e.mtime}
                # Within the tolerance of the time listed it is unchanged too.
                out |= {versionOf(e) for p, e in T.items() if e.kind == "f" and p in self.synced
                        and self.synced[p].kind == "f" and self.within_tolerance(e, self.synced[p])}
            action = self.opts.get("action", 3)
            if action in (1, 2):
                loser = B if action == 1 else A
                out |= {versionOf(loser[p]) for p in self.conflicts(A, B)}
        return out

    def decide(self, e, t):
        """Whether the copy rules copy source file e over target file t."""
        o = self.opts
        rule = o.get("CopyFileRule", 2)
        tol = self.tolerance()
        secs = e.mtime // 10 ** 9 - t.mtime // 10 ** 9
        verdict = {0: False, 1: True, 2: secs > tol, 3: abs(secs) > tol,
                   4: len(e.data) != len(t.data), 5: e.data != t.data}[rule]
        if rule in (2, 3) and o.get("CopyFileRule2"):
            other = e.data != t.data if o["CopyFileRule2Type"] in (0, 1) else len(e.data) != len(t.data)
            verdict = verdict or other if o["CopyFileRule2Type"] in (0, 2) else verdict and other
        return verdict

    def user_defined(self, before):
        """The trees copy mode 2 leaves, by the drawn copy rules."""
        A0, B0 = before["A"], before["B"]
        A1, B1 = dict(A0), dict(B0)
        o = self.opts
        clashes = clash_paths(A0, B0)
        skip = lambda p: self.filtered(p) or any(below(p, c) for c in clashes)
        for p in sorted(A0):
            parent = os.path.dirname(p)
            if skip(p) or (parent and parent not in B1):
                continue
            e, t = A0[p], B0.get(p)
            if e.kind == "d":
                if t is None and o["CopyNonExistData"]:
                    B1[p] = Entry("d", None, e.mode, 0)
                continue
            if (o["CopyNonExistData"] if t is None else self.decide(e, t)):
                B1[p] = e
                if o["DeleteSourceData"]:
                    del A1[p]
        if o["DeleteDestData"]:
            kinds = {0: "fdl", 1: "fl", 2: "d"}[o["DeleteDestDataType"]]
            for p in sorted(B0):
                if p in A0 or skip(p) or p not in B1 or B0[p].kind not in kinds:
                    continue
                if kinds == "fl" and os.path.dirname(p) and os.path.dirname(p) not in A0:
                    continue  # files only: the walk does not enter a folder the source lacks
                for q in [q for q in B1 if below(q, p)]:
                    if not self.filtered(q) or B0[p].kind == "d":
                        del B1[q]
        return {"A": A1, "B": B1}

    def fill_up(self, before):
        """The trees copy mode 4 leaves: what one side lacks is copied from
        the other, nothing else changes."""
        A0, B0 = before["A"], before["B"]
        out = {"A": dict(A0), "B": dict(B0)}
        for T0, O0, T1 in ((A0, B0, out["B"]), (B0, A0, out["A"])):
            for p in sorted(T0):
                parent = os.path.dirname(p)
                if p not in O0 and (not parent or (parent in T1 and T1[parent].kind == "d")):
                    T1[p] = T0[p]
        return out

    def check_modelled(self, before, after, want, rc, counts, invariant="one-way"):
        def empty_folder(p):
            # Without "CopyNonExistData" a folder may still be made, with
            # nothing but folders in it.
            e = after["B"].get(p)
            return self.mode == "2" and not self.opts["CopyNonExistData"] and p not in want["B"] \
                and e is not None and e.kind == "d" and not any(below(q, p) and f.kind != "d" for q, f in after["B"].items())

        for side, what in (("A", "source"), ("B", "target")):
            self.fail(invariant, diff_trees(want[side], after[side], "%s against the copy rules" % what,
                                            skip=empty_folder if side == "B" else lambda p: False))
        if not clash_paths(before["A"], before["B"]) and (rc != 0 or counts.get("errors")):
            self.fail(invariant, ["exit code %s, %d error(s)" % (rc, counts.get("errors", 0))])

    def check_differential(self, before, after, rc, counts):
        full0 = {p: e for p, e in before["B"].items() if below(p, b"full")}
        full1 = {p: e for p, e in after["B"].items() if below(p, b"full")}
        self.fail("backup", diff_trees(full0, full1, "full backup"))
        full = {p[5:]: e for p, e in full0.items() if p != b"full"}
        diff = {p[5:]: e for p, e in after["B"].items() if below(p, b"diff") and p != b"diff"}
        lines = []
        for p, e in sorted(before["A"].items()):
            if e.kind != "f" or self.filtered(p):
                continue
            d, f = diff.get(p), full.get(p)
            if d is not None and not self.opts["BackupDifferentialHardlinks"] and f is not None and f.kind == "f" \
                    and not self.decide(e, f):
                lines.append("%s is in the differential backup, the full backup holds it as the rules compare"
                             % show(p))
            elif d is None:
                # Hard links on, every file is in the backup: linked where
                # it equals the full backup's, else copied.
                if self.opts["BackupDifferentialHardlinks"] or f is None or f.kind != "f" or self.decide(e, f):
                    lines.append("%s is not in the differential backup" % show(p))
            elif not e.same(d) and not (f is not None and f.same(d) and f.mtime // 10 ** 9 == e.mtime // 10 ** 9
                                        and len(f.data) == len(e.data) and f.mode == e.mode):
                # (a file of the full backup's size and time is taken for
                # it: its content is not compared)
                lines.append("%s is %r in the differential backup, the source has %r" % (show(p), d, e))
        for p, e in diff.items():
            if e.kind != "d" and (p not in before["A"] or self.filtered(p)):
                lines.append("%s is in the differential backup, not in the source" % show(p))
        self.fail("backup", lines[:8])
        if rc != 0 or counts.get("errors"):
            self.fail("backup", ["exit code %s, %s" % (rc, counts)])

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
            a = A0.get(p)
            if self.mode in ("1", "5") and e.kind == "f" and old is not None and old.kind == "f" and a is not None \
                    and abs(a.mtime // 10 ** 9 - old.mtime // 10 ** 9) <= self.tolerance():
                # The update rule copies a newer file only; rsync copies
                # one of another size under the same time too.
                e = old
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

    def check_structure_deletions(self, A0, B0, A1, B1, clashes):
        """What one side deleted since the last synchronisation and the
        other left as it was listed goes from the other side too (in the
        folder the deletion types name)."""
        def unchanged(T, p):
            listed = subtree(self.synced, p)
            return all(q in T and (T[q].same(e, mode=False) or self.listed_as_is(T[q], e)) for q, e in listed.items()) \
                and all(q in listed for q in subtree(T, p))

        lines = []
        for p, e in sorted(self.synced.items()):
            if self.filtered(p) or any(below(p, c) or below(c, p) for c in clashes) \
                    or any(below(p, q) and q != p for q in self.synced if q not in A0 or q not in B0):
                continue  # what the deletion of a folder above decides
            kind_type = self.opts.get("delete folders type" if e.kind == "d" else "delete files type", 0)
            for T0, O0, other in ((A0, B0, "B"), (B0, A0, "A")):
                if p in T0 or p not in O0 or kind_type == (1 if other == "B" else 2):
                    continue
                if unchanged(O0, p) and (p in A1 or p in B1):
                    lines.append("%s, deleted on one side and listed as it is on the other, is still there" % show(p))
        self.fail("two-way", lines[:8])

    def check_master(self, A0, B0, A1, B1, clashes):
        """What the master folder lacks is gone from both sides: files and
        folders, or files only (in folders the master holds), or folders
        only, as the profile says."""
        master, kinds = self.opts["master"], {0: "fdl", 1: "fl", 2: "d"}[self.opts["master type"]]
        lines = []
        for M0, O0, what in ([(A0, B0, "source")] if master in (0, 2) else []) + \
                ([(B0, A0, "target")] if master in (1, 2) else []):
            for p in sorted(O0):
                parent = os.path.dirname(p)
                if p in M0 or O0[p].kind not in kinds or any(below(p, c) for c in clashes) \
                        or (parent and (parent not in M0 or M0[parent].kind != "d")):
                    continue
                if p in A1 or p in B1:
                    lines.append("%s is not in the master folder (the %s) and still there" % (show(p), what))
        self.fail("two-way", lines[:8])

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
            if e.kind == "f" and held.get(p) != e.data and not self.filtered(p):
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
                # mode alone changed is unchanged since the synchronisation,
                # and so is a file whose time moved within the tolerance.
                def as_listed(q, e):
                    s = self.synced.get(q)
                    return e.same(s, mode=False) or (s is not None and self.listed_as_is(e, s))
                changed = [not all(as_listed(q, e) for q, e in subtree(T, c).items())
                           or any(q not in T for q in subtree(self.synced, c)) for T in (A0, B0)]
                if not all(changed):
                    continue  # one side changed the type, the other is as synchronised: it is settled
            left.append(c)
            for side, T0, T1 in (("source", A0, A1), ("target", B0, B1)):
                self.fail("two-way", diff_trees(subtree(T0, c), subtree(T1, c), "type clash left in the " + side))

        def kept_as_structure_conflict(p):
            # A file or folder deleted on one side while the other changed
            # it or something below it stays on the changed side alone.
            if self.mode != "3r":
                return False
            for q in [p[:i] for i in range(len(p)) if p[i:i + 1] == b"/"] + [p]:
                if q not in self.synced or self.synced[q].kind not in "df":
                    continue
                for T0, O0, T1 in ((A0, B0, A1), (B0, A0, B1)):
                    if q in T0 and q not in O0 and q in T1 and \
                            any(not e.same(self.synced.get(r), mode=False) for r, e in subtree(T0, q).items()):
                        return True
            return False

        unsettled = set()
        if self.mode == "3r" and self.opts.get("action") == 0:
            unsettled = set(self.conflicts(A0, B0))  # "copy no file": both versions stay
        for p in set(A0) & set(B0):
            if self.mode in ("3", "3m") and A0[p].kind == B0[p].kind == "f" \
                    and A0[p].mtime // 10 ** 9 == B0[p].mtime // 10 ** 9:
                unsettled.add(p)  # neither is newer
            if A0[p].kind == B0[p].kind == "f" and A0[p].mtime == B0[p].mtime and len(A0[p].data) == len(B0[p].data):
                unsettled.add(p)  # alike by all but the content, which is not compared
            if A0[p].kind == B0[p].kind == "f" and self.within_tolerance(A0[p], B0[p]):
                unsettled.add(p)  # neither is newer by more than the tolerance

        def settled(p):
            if any(below(p, c) for c in left) or kept_as_structure_conflict(p) or p in unsettled \
                    or self.filtered(p):
                return True
            name = os.path.basename(p)
            if conflict_base(name) is not None:
                return True
            parent = os.path.dirname(p)
            return any(copy_of(conflict_base(os.path.basename(q)), name) and os.path.dirname(q) == parent
                       for q in set(A1) | set(B1))

        self.fail("two-way", diff_trees(A1, B1, "source against target", mode=False, skip=settled))
        if self.mode == "3m":
            self.check_master(A0, B0, A1, B1, clashes)
        if self.mode == "3r":
            self.check_structure_deletions(A0, B0, A1, B1, clashes)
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

    # ---- races and early ends

    def within_tolerance(self, e, other):
        """Whether two files' times lie within the time tolerance (a second
        more, for the rounding of the times the list holds)."""
        t = self.tolerance()
        return bool(t) and e.kind == other.kind == "f" and abs(e.mtime // 10 ** 9 - other.mtime // 10 ** 9) <= t + 1

    def listed_as_is(self, e, listed):
        """Whether the list takes the file for unchanged by its tolerance: the
        same content under a time less than the tolerance off (a second less,
        for the rounding)."""
        t = self.tolerance()
        return bool(t) and e.kind == listed.kind == "f" and e.data == listed.data \
            and abs(e.mtime // 10 ** 9 - listed.mtime // 10 ** 9) < t

    def untouched_files(self, A, B):
        """Files listed at the last synchronisation that both sides hold as
        listed, in folders both sides hold."""
        a, b = snapshot(A), snapshot(B)
        out = []
        for p, e in sorted(self.synced.items()):
            parent = os.path.dirname(p)
            if e.kind == "f" and not self.filtered(p) and e.same(a.get(p), mode=False) and e.same(b.get(p), mode=False) \
                    and (not parent or (a.get(parent) and a[parent].kind == "d" and b.get(parent) and b[parent].kind == "d")):
                out.append(p)
        return out

    def listed_within_tolerance(self, A, B):
        """With a tolerance and the reference list: one side deletes a file
        whose time the other side moves by less than the tolerance, so that
        the list takes it for unchanged and the deletion goes to both."""
        if self.mode != "3r" or not self.tolerance():
            return
        files = self.untouched_files(A, B)
        if not files:
            return
        rng = random.Random(self.name + ":within tolerance")
        p = rng.choice(files)
        os.remove(os.path.join(B, p))
        t = self.synced[p].mtime + 10 ** 9
        os.utime(os.path.join(A, p), ns=(t, t))
        self.notes.append("target: delete %s, source: its time +1 s" % show(p))

    def filtered_in_target_only(self, B):
        """A filtered file that only the target holds, where the delete pass
        deletes what the source lacks: it stays."""
        o = self.opts
        deletes = self.mode == "0" or (self.mode == "2" and o.get("DeleteDestData") and o.get("DeleteDestDataType") in (0, 1))
        if not o.get("filter") or not deletes:
            return
        rng = random.Random(self.name + ":filtered in the target")
        n = b"spared-%d.log" % rng.randrange(10 ** 6)
        t = (BASE_TIME - 10 * DAY) * 10 ** 9
        with open(os.path.join(B, n), "wb") as f:
            f.write(b"only in the target, filtered %d\n" % rng.randrange(10 ** 6))
        os.utime(os.path.join(B, n), ns=(t, t))
        self.notes.append("target: new filtered %s" % show(n))

    def race_runs(self, root, saved, before):
        """Runs from the saved trees where a second process or the error limit
        meets the run at a point the others do not."""
        if self.mode == "3r" and before["A"] and before["B"]:
            self.restore(root, saved)
            self.deletion_race_run(root, before)
            self.restore(root, saved)
            self.early_end_run(root)
        if self.mode == "2" and self.opts.get("DeleteSourceData") and self.opts.get("CopyNonExistData"):
            self.restore(root, saved)
            self.move_race_run(root)
        if self.mode == "1":
            self.restore(root, saved)
            self.monitored_growth_run(root)
        if self.mode == "2":
            self.restore(root, saved)
            self.unreadable_source_run(root)

    def unreadable_source_run(self, root):
        """A copy with "DelDestFileIfError" and the data protection on, whose
        newer source the run cannot open (a second process refuses its opens
        through fanotify, as root): the old target goes, but into the
        protection folder, and the run counts it as deleted."""
        if os.geteuid() != 0:
            self.notes.append("unreadable source: skipped, needs root")
            return
        A, B, prot = root + b"/A", root + b"/B", root + b"/prot"
        rng = random.Random(self.name + ":unreadable source")
        name = b"unreadable-%d.txt" % rng.randrange(10 ** 6)
        old = b"the old target %d\n" % rng.randrange(10 ** 6)
        gen_write = Generator(rng, []).write
        gen_write(os.path.join(B, name), old, (BASE_TIME + 450 * DAY) * 10 ** 9)
        gen_write(os.path.join(A, name), b"newer, unreadable %d\n" % rng.randrange(10 ** 6),
                  (BASE_TIME + 520 * DAY) * 10 ** 9)
        os.makedirs(prot, exist_ok=True)
        self.write_profile(root, True, opts=dict(self.opts, CopyFileRule=2, DelDestFileIfError=1, CopyNonExistData=1,
                                                DeleteSourceData=0))
        refusal = OpenRefusal(os.path.join(A, name))
        if refusal.error:
            self.notes.append("unreadable source: skipped, %s" % refusal.error)
            return
        try:
            rc, lines, _ = self.program.copy_run("copy whose newer source cannot be read")
        finally:
            refusal.close()
        self.notes.append("unreadable source: %s refused %d time(s)" % (show(name), refusal.refused))
        if not refusal.refused:
            return
        problems = []
        if old not in versions(snapshot(B)) | versions(snapshot(prot)):
            problems.append("the old target %s is in neither the target nor the protection folder" % show(name))
        if not os.path.lexists(os.path.join(B, name)) and not counts_of(lines).get("files deleted"):
            problems.append("the old target %s went, and no deletion is counted" % show(name))
        self.fail("unreadable source", problems)

    def monitored_growth_run(self, root):
        """An update that waits for each source's size to settle
        ("MonitorFileSize"); a second process appends to a new source file
        when the run opens another new file to copy it, before or after the
        run copies the growing one: the target holds the growing file as
        the source held it at one moment, content and time together, or not
        at all with an error counted; never the new content under the
        listing's old time."""
        A, B = root + b"/A", root + b"/B"
        rng = random.Random(self.name + ":monitored growth")
        first = b"first-%d.txt" % rng.randrange(10 ** 6)
        grows = b"grows-%d.txt" % rng.randrange(10 ** 6)
        t = (BASE_TIME + 450 * DAY) * 10 ** 9
        for n in (first, grows):
            with open(os.path.join(A, n), "wb") as f:
                f.write(b"%s %d\n" % (n, rng.randrange(10 ** 6)))
            os.utime(os.path.join(A, n), ns=(t, t))
        before = snapshot(A)[grows]
        self.write_profile(root, self.protection, opts=dict(self.opts, MonitorFileSize=1, MonitorFileSizeInterval=100))
        stamp = (BASE_TIME + 520 * DAY) * 10 ** 9
        state = {"grown": False}

        def on_event(proc, mask, folder, name):
            if state["grown"] or folder != A or name != first or not mask & Watcher.OPEN or mask & Watcher.ISDIR:
                return
            with open(os.path.join(A, grows), "ab") as f:
                f.write(b"appended by another program\n")
            os.utime(os.path.join(A, grows), ns=(stamp, stamp))
            state["grown"] = True

        watcher = Watcher([A], mask=Watcher.OPEN)
        try:
            rc, lines, _ = self.program.copy_run("update with a source that grows while the run waits", watcher, on_event)
        finally:
            watcher.close()
        self.notes.append("monitored growth: %s %s" % (show(grows), "appended to" if state["grown"] else "left as it was"))
        after = snapshot(A)[grows]
        got = snapshot(B).get(grows)
        if got is None:
            if not counts_of(lines).get("errors"):
                self.fail("monitored growth", ["%s is not in the target, and no error is counted" % show(grows)])
        elif not (before.same(got, mode=False) or after.same(got, mode=False)):
            self.fail("monitored growth", ["the target holds %r, the source held %r, then %r" % (got, before, after)])

    def slow_profile(self, root):
        """The profile with block copies slow enough to be met while they run."""
        self.write_profile(root, self.protection, opts=dict(self.opts, CopyMethod=3, CopyMethodCbytes=4096,
                                                              CopyMethodCpause=10))

    def edit_at_read(self, folder, slow, edits, stamp, at=3):
        """on_event for a run: at the at-th read of the slow file in the
        folder, each file of edits (path -> content) that is still there gets
        its content and the time. The walk takes a folder's entries in the
        order the file system lists them, so that some may have gone by then:
        state["edited"] holds the paths edited, None before the read."""
        state = {"reads": 0, "edited": None}

        def on_event(proc, mask, f, name):
            if state["edited"] is not None or mask & Watcher.ISDIR or not mask & Watcher.ACCESS \
                    or f != folder or name != slow:
                return
            state["reads"] += 1
            if state["reads"] == at:
                state["edited"] = []
                for path, edit in sorted(edits.items()):
                    try:
                        with open(path, "r+b") as out:
                            out.write(edit)
                            out.truncate()
                        os.utime(path, ns=(stamp, stamp))
                        state["edited"].append(path)
                    except FileNotFoundError:
                        pass
        return state, on_event

    def deletion_race_run(self, root, before):
        """The source deletes a file the target holds as listed; while the
        run copies a slow file to the source that comes before it, a second
        process edits the target's file (after the run listed it): the run,
        about to delete it, keeps it."""
        A, B = root + b"/A", root + b"/B"
        files = [p for p in self.untouched_files(A, B) if b"/" not in p]
        if not files:
            return
        rng = random.Random(self.name + ":deletion race")
        # A few of them: some come after the slow copy in the walk.
        doomed = rng.sample(files, min(3, len(files)))
        for p in doomed:
            os.remove(os.path.join(A, p))
        slow = b"slow-%d.bin" % rng.randrange(10 ** 6)
        t = (BASE_TIME + 450 * DAY) * 10 ** 9
        with open(os.path.join(B, slow), "wb") as f:
            f.write(same_size(b"slow %d\n" % rng.randrange(10 ** 6), 64 * 1024))
        os.utime(os.path.join(B, slow), ns=(t, t))
        self.slow_profile(root)
        edits = {os.path.join(B, p): same_size(b"edited after the listing %d\n" % rng.randrange(10 ** 6),
                                               len(before["B"][p].data)) for p in doomed}
        state, on_event = self.edit_at_read(B, slow, edits, (BASE_TIME + 520 * DAY) * 10 ** 9)
        watcher = Watcher([A, B])
        try:
            self.program.copy_run("run with the target's files edited before their deletion", watcher, on_event)
        finally:
            watcher.close()
        edited = state["edited"] or []
        self.notes.append("deletion race: source deletes %s, the target's %s edited meanwhile"
                          % (", ".join(show(p) for p in doomed), ", ".join(show(os.path.relpath(p, B)) for p in edited)
                             or "none"))
        kept = versions(snapshot(A)) | versions(snapshot(B))
        for path in edited:
            if edits[path] not in kept:
                self.fail("edit kept", ["target %s, edited after the run listed it, is deleted"
                                        % show(os.path.relpath(path, B))])

    def move_race_run(self, root):
        """A move whose source file changes after the listing, before its
        copy (while a slow file before it is copied): every source the move
        removed is in the target with its last content and time. The target
        is a mount of its own, so that the move copies and deletes."""
        if os.geteuid() != 0:
            self.notes.append("move race: skipped, needs root to mount")
            return
        A, B = root + b"/A", root + b"/B"
        rng = random.Random(self.name + ":move race")
        slow = b"slow-%d.bin" % rng.randrange(10 ** 6)
        # A few: some come after the slow copy in the walk.
        moved = [b"moved-%d.txt" % rng.randrange(10 ** 6) for _ in range(3)]
        t = (BASE_TIME + 450 * DAY) * 10 ** 9
        for n in [slow] + moved:
            with open(os.path.join(A, n), "wb") as f:
                f.write(same_size(b"slow %d\n" % rng.randrange(10 ** 6), 64 * 1024) if n == slow
                        else b"to be moved %d\n" % rng.randrange(10 ** 6))
            os.utime(os.path.join(A, n), ns=(t, t))
        self.slow_profile(root)
        last = snapshot(A)
        edits = {os.path.join(A, n): same_size(b"edited after the listing %d\n" % rng.randrange(10 ** 6), len(last[n].data))
                 for n in moved}
        stamp = (BASE_TIME + 520 * DAY) * 10 ** 9
        state, on_event = self.edit_at_read(A, slow, edits, stamp)
        if not bind_mount(B):
            self.notes.append("move race: skipped, the target could not be mounted")
            return
        watcher = Watcher([A, B])
        try:
            self.program.copy_run("move with files edited before their copy", watcher, on_event)
        finally:
            watcher.close()
            unmount(B)
        edited = state["edited"] or []
        self.notes.append("move race: %s edited before the copy" % (", ".join(show(os.path.relpath(p, A)) for p in edited)
                                                                    or "none"))
        for path in edited:
            n = os.path.relpath(path, A)
            last[n] = Entry("f", edits[path], last[n].mode, stamp)
        got = {"A": snapshot(A), "B": snapshot(B)}
        lines = []
        for p, e in sorted(last.items()):
            if e.kind == "f" and p not in got["A"] and not e.same(got["B"].get(p), mode=False):
                lines.append("%s moved: the target holds %r, the source had %r" % (show(p), got["B"].get(p), e))
        self.fail("moved source", lines[:8])

    def early_end_run(self, root):
        """A run that its error limit ends at its first copy (a new file the
        read-only target refuses), with a listed file deleted on one side,
        then a complete run: together they leave what a complete run
        leaves, and lose nothing."""
        A, B, data = root + b"/A", root + b"/B", root + b"/data"
        rng = random.Random(self.name + ":early end")
        first = b"first-%d.txt" % rng.randrange(10 ** 6)
        t = (BASE_TIME + 450 * DAY) * 10 ** 9
        with open(os.path.join(A, first), "wb") as f:
            f.write(b"refused by the target %d\n" % rng.randrange(10 ** 6))
        os.utime(os.path.join(A, first), ns=(t, t))
        files = self.untouched_files(A, B)
        if files:
            p = rng.choice(files)
            os.remove(os.path.join(A, p))
            self.notes.append("early end: source deletes %s" % show(p))
        start = {"A": snapshot(A), "B": snapshot(B), "prot": snapshot(root + b"/prot")}
        settings = data + b"/Dorader.data"
        kept = open(settings, "rb").read() if os.path.exists(settings) else None
        text = kept.decode("utf-16") if kept else ""
        limit = "[Options]\r\nCancelOperationReachErrorCount=1\r\nCancelOperationReachErrorCountNumber=1\r\n"
        text = text.replace("[Options]\r\n", limit, 1) if "[Options]\r\n" in text else text + limit
        with open(settings, "wb") as f:
            f.write(b"\xff\xfe" + text.encode("utf-16-le"))
        mounted = os.geteuid() == 0 and bind_mount(B, read_only=True)
        if os.geteuid() == 0 and not mounted:
            self.notes.append("early end: skipped, the target could not be mounted read-only")
            return
        try:
            if not mounted:
                os.chmod(B, 0o555)
            rc, lines, _ = self.program.copy_run("run its error limit ends")
        finally:
            if mounted:
                unmount(B)
            else:
                os.chmod(B, 0o755)
            if kept is None:
                os.remove(settings)
            else:
                with open(settings, "wb") as f:
                    f.write(kept)
        if rc == 0 or not counts_of(lines).get("errors"):
            self.notes.append("early end: the run did not end early (exit code %s)" % rc)
            return
        self.program.copy_run("complete run after the early end")
        got = {"A": snapshot(A), "B": snapshot(B), "prot": snapshot(root + b"/prot")}
        self.as_invariant("early end", lambda: (self.check_two_way(start, got, 0, {}),
                                               self.check_survival(start, got, self.protection)))

    def as_invariant(self, invariant, check):
        """Runs check(), its failures counted under the invariant."""
        n = len(self.problems)
        check()
        if invariant not in self.args.checks:
            del self.problems[n:]
        self.problems[n:] = ["%s: %s" % (invariant, p.split(": ", 1)[1]) for p in self.problems[n:]]


def run_one(picked, args):
    seed, mode, kinds = picked
    case = Case(seed, mode, kinds, args)
    try:
        case.execute()
    except Exception as e:  # a fault of the checker is a failing case too
        import traceback
        case.fail("checker", ["%s\n%s" % (e, traceback.format_exc())])
    return case




# ---------------------------------------------------------------- runs held at a system call

def _last_moment_runs(self, root, saved, before, after, want_rc):
    """Runs from the saved trees that meet the run at the moment a file's
    name is taken away, and a ZIP backup whose target holds the user's own
    files."""
    if self.mode in ("0", "1", "2", "3", "3r", "5"):
        self.restore(root, saved)
        self.last_moment_run(root, before, after)
    if self.mode == "5z":
        self.restore(root, saved)
        self.beside_archive_run(root, before)
    if self.mode in ("0", "1", "5"):
        self.restore(root, saved)
        self.trash_in_target_run(root, want_rc)
    if self.mode in ("0", "1", "5"):
        self.restore(root, saved)
        self.stopped_batch_run(root)
    # (A two-way run's second pass lists the folder moved in afresh: it is
    # the tree's by then.)
    if self.mode in ("0", "1", "2", "5"):
        self.restore(root, saved)
        self.folder_moved_in_run(root)
    if self.mode == "3r":
        self.restore(root, saved)
        self.changed_list_run(root)


def _last_moment_run(self, root, before, after):
    """A file that the complete run replaces or deletes (a file of a folder
    deleted whole, or one a folder takes the place of, included) is edited
    in place (its size kept, another time) while the run waits in the first
    system call that takes its name away. Whatever the run looked at before
    that call, the edit stays in the trees (or in the protection folder,
    where the run moves the file there)."""
    import syscall_gate
    rng = random.Random(self.name + ":last moment")
    sides = [("A", root + b"/A"), ("B", root + b"/B")]
    taken = [(side, p) for side, _ in sides for p, e in sorted(before[side].items())
             if e.kind == "f" and not self.filtered(p)
             and (p not in after[side] or after[side][p].kind != "f" or after[side][p].data != e.data)]
    if not taken:
        return
    side, y = rng.choice(taken)
    folder = dict(sides)[side]
    file = os.path.join(folder, y)
    edit = same_size(b"edited at the last moment %d\n" % rng.randrange(10 ** 6), len(before[side][y].data))
    stamp = (BASE_TIME + 530 * DAY) * 10 ** 9
    state = {"held": None}

    def hold(process):
        for call in gate.calls(process):
            try:
                if state["held"] is None:
                    # Every call that takes the file's name away: the
                    # exchange over it and the rename that sets it aside
                    # (the run looks again after them), and a plain rename
                    # over it or its unlink, which leave no moment for a
                    # look after them and so must not come first.
                    renamed, unlinked = call.renames(), call.unlinks()
                    if renamed and renamed[1] == file and not renamed[2] & syscall_gate.RENAME_NOREPLACE:
                        state["held"] = ("exchanging rename" if renamed[2] & syscall_gate.RENAME_EXCHANGE
                                         else "rename over it")
                    elif renamed and renamed[0] == file:
                        state["held"] = "rename aside" if renamed[2] & syscall_gate.RENAME_NOREPLACE else "move"
                    elif unlinked == file:
                        state["held"] = "unlink"
                    if state["held"] is not None:
                        try:
                            with open(file, "r+b") as f:
                                f.write(edit)
                                f.truncate()
                            os.utime(file, ns=(stamp, stamp))
                        except OSError as e:
                            state["held"] += " (the edit failed: %s)" % e
            finally:
                gate.go_on(call)

    with syscall_gate.Gate(["rename", "renameat", "renameat2", "unlink", "unlinkat"], root.decode()) as gate:
        rc, _, _ = self.program.run("run held where %s is taken away" % show(y),
                                    gate.command([self.program.dorader, "Sync", "-h"]), started=hold)
    if state["held"] is None:
        self.notes.append("last moment: the run never took %s's name away (rc %s)" % (show(y), rc))
        return
    self.notes.append("last moment: %s of the %s edited at its %s" % (show(y), "source" if side == "A" else "target",
                                                                    state["held"]))
    got = versions(snapshot(root + b"/A")) | versions(snapshot(root + b"/B"))
    if self.protection:
        got |= versions(snapshot(root + b"/prot"))
    if edit not in got:
        self.fail("last moment", ["%s %s, edited while the run was held at its %s, is lost"
                                  % ("source" if side == "A" else "target", show(y), state["held"])])
    if rc == "timeout":
        self.fail("last moment", ["the run did not end"])


def _beside_archive_run(self, root, before):
    """A ZIP backup with deletions on, whose target folder holds the user's
    own files and folders beside the archive: they stay, and the archive
    holds the source."""
    B = root + b"/B"
    rng = random.Random(self.name + ":beside the archive")
    mine = {b"mine-%d.txt" % rng.randrange(10 ** 6): b"the user's own %d\n" % rng.randrange(10 ** 6),
            b"kept/notes.md": b"kept beside the archive %d\n" % rng.randrange(10 ** 6)}
    for p, data in mine.items():
        os.makedirs(os.path.dirname(os.path.join(B, p)), exist_ok=True)
        with open(os.path.join(B, p), "wb") as f:
            f.write(data)
    self.write_profile(root, self.protection, opts=dict(self.opts, DeleteDestData=1))
    try:
        rc, lines, _ = self.program.copy_run("ZIP backup with deletions on, the user's files beside the archive")
    finally:
        self.write_profile(root, self.protection)
    got = snapshot(B)
    for p, data in sorted(mine.items()):
        if got.get(p) is None or got[p].data != data:
            self.fail("beside the archive", ["%s beside the archive is %r after a backup with deletions on"
                                             % (show(p), got.get(p))])
    self.notes.append("beside the archive: %s, rc %s" % (", ".join(show(p) for p in mine), rc))


def _trash_in_target_run(self, root, want_rc):
    """The home folder is the target and the trash the data protection: the
    trash (with what earlier runs and the user put there) lies in the
    target. The run leaves what the trash held where it was, walks nothing
    of it into the source, and ends as the run with its protection
    elsewhere."""
    A, B = root + b"/A", root + b"/B"
    rng = random.Random(self.name + ":trash")
    trash = B + b"/.local/share/Trash"
    old = b"old-%d.txt" % rng.randrange(10 ** 6)
    kept = {b"files/" + old: b"put in the trash before %d\n" % rng.randrange(10 ** 6),
            b"info/" + old + b".trashinfo": b"[Trash Info]\nPath=/somewhere/%s\nDeletionDate=2011-01-01T00:00:00\n" % old}
    for p, data in kept.items():
        os.makedirs(os.path.dirname(os.path.join(trash, p)), exist_ok=True)
        with open(os.path.join(trash, p), "wb") as f:
            f.write(data)
    text = profile_text(self.mode, A.decode(), B.decode(), None, self.opts)
    with open(root + b"/data/profile/Sync.v4p", "wb") as f:
        f.write(utf16(text.replace("[DataProtection]\nMode=0\n", "[DataProtection]\nMode=1\n")))
    saved_env = self.program.env
    self.program.env = dict(saved_env, HOME=B.decode())
    try:
        rc, _, _ = self.program.copy_run("run with the home folder as the target and the trash as protection")
    finally:
        self.program.env = saved_env
        self.write_profile(root, self.protection)
    got = snapshot(trash)
    for p, data in sorted(kept.items()):
        if got.get(p) is None or got[p].data != data:
            self.fail("trash in target", ["%s in the trash is %r after the run" % (show(p), got.get(p))])
    if any(b"Trash" in p.split(b"/") for p in snapshot(A)):
        self.fail("trash in target", ["the trash in the target was copied into the source"])
    if (rc == 0) != (want_rc == 0):
        self.fail("trash in target", ["exit code %s, with the protection elsewhere %s" % (rc, want_rc)])
    self.notes.append("trash in target: rc %s" % rc)


def _folder_moved_in_run(self, root):
    """At the run's first open of a sub-folder it listed, a second process
    moves that folder away and a real folder from outside the pair (on the
    same file system) into its place: the open, which follows no link,
    succeeds, and only the folder's identity tells it from the one listed.
    Nothing in the moved-in folder is written or deleted, and nothing of it
    comes into the trees or the protection folder."""
    import syscall_gate
    rng = random.Random(self.name + ":moved in")
    # Either side. A target's sub-folder is often first opened by the
    # read-ahead of the target's levels, after its listing of the folder
    # above and before the walk's own: what the read-ahead listed there
    # stands for the folder.
    side = rng.choice(("A", "B"))
    folder = root + b"/" + side.encode()
    names = sorted(n for n in os.listdir(folder) if os.path.isdir(os.path.join(folder, n))
                   and not os.path.islink(os.path.join(folder, n))) if os.path.isdir(folder) else []
    if not names:
        return
    files = sorted({os.path.basename(p) for t in (b"A", b"B") for p, e in snapshot(root + b"/" + t).items()
                    if e.kind == "f"})
    outside = root + b"/outside-folder"
    os.makedirs(outside)
    tag = b"from outside the pair %d " % rng.randrange(10 ** 6)
    for n in files[:12] + [b"outside-%d.txt" % k for k in range(3)]:
        with open(os.path.join(outside, n), "wb") as f:
            f.write(tag + n + b"\n")
    laid = snapshot(outside)
    subs = {os.path.join(folder, n) for n in names}
    state = {"swapped": None}

    def hold(process):
        for call in gate.calls(process):
            try:
                if state["swapped"] is None and call.name in ("openat", "openat2"):
                    path = os.path.normpath(call.path(0, 1))
                    if path in subs:
                        os.rename(path, root + b"/moved-away")
                        os.rename(outside, path)
                        state["swapped"] = path
            finally:
                gate.go_on(call)

    with syscall_gate.Gate(["openat", "openat2"], root.decode()) as gate:
        rc, _, _ = self.program.run("run with a folder moved in from outside the pair",
                                    gate.command([self.program.dorader, "Sync", "-h"]), started=hold)
    if state["swapped"] is None:
        self.notes.append("moved in: the run opened no sub-folder of the %s (rc %s)" % (side, rc))
        return
    where = state["swapped"]
    self.notes.append("moved in: a folder from outside the pair in place of %s" % show(os.path.relpath(where, root)))
    now = snapshot(where)
    lines = diff_trees(laid, now, "the folder moved in from outside")
    elsewhere = [(t, p) for t in (b"A", b"B", b"prot") for p, e in snapshot(root + b"/" + t).items()
                 if e.kind == "f" and e.data.startswith(tag) and not below(root + b"/" + t + b"/" + p, where)]
    lines += ["%s/%s holds a file of the folder moved in from outside" % (show(t), show(p)) for t, p in elsewhere]
    self.fail("moved in", lines[:8])
    if rc == "timeout":
        self.fail("moved in", ["the run did not end"])


def _blocked_signals(pid):
    """Each thread's mask of blocked signals (task id: mask)."""
    masks = {}
    try:
        for task in os.listdir("/proc/%d/task" % pid):
            try:
                with open("/proc/%d/task/%s/status" % (pid, task)) as f:
                    for line in f:
                        if line.startswith("SigBlk:"):
                            masks[task] = int(line.split()[1], 16)
            except OSError:
                pass
    except OSError:
        pass
    return masks


def _signal_taken(pid, signum, blocked_before):
    """Whether a thread of the process has taken the signal and its handler
    has run: no thread has a signal pending any more, and no thread blocks
    the signal that did not before (a handler runs with its own signal
    blocked, so a thread still in it, or about to enter it, shows it)."""
    bit = 1 << (signum - 1)
    try:
        for task in os.listdir("/proc/%d/task" % pid):
            with open("/proc/%d/task/%s/status" % (pid, task)) as f:
                for line in f:
                    if line.startswith(("SigPnd:", "ShdPnd:")) and int(line.split()[1], 16):
                        return False
                    if line.startswith("SigBlk:") and int(line.split()[1], 16) & bit \
                            and not blocked_before.get(task, 0) & bit:
                        return False
    except OSError:
        pass
    return True


def _stopped_batch_run(self, root):
    """Replacements in many folders, which the run places as one batch,
    its renames side by side on threads of their own: the run is stopped
    (SIGINT, as Ctrl+C) while it is held at the batch's first exchanging
    rename. From then on no thread puts more than the one replacement it
    may have had under way in place."""
    import syscall_gate
    A, B = root + b"/A", root + b"/B"
    rng = random.Random(self.name + ":stopped batch")
    t = (BASE_TIME + 450 * DAY) * 10 ** 9
    for k in range(12):
        for side, data, when in ((A, b"new %d-%d\n", t + DAY * 10 ** 9), (B, b"old %d-%d .....\n", t)):
            os.makedirs(os.path.join(side, b"batch%02d" % k), exist_ok=True)
            for n in range(4):
                path = os.path.join(side, b"batch%02d/f%d.txt" % (k, n))
                with open(path, "wb") as f:
                    f.write(data % (k, rng.randrange(10 ** 6)))
                os.utime(path, ns=(when, when))
    # Without protection: old versions kept would place the batch one by one.
    self.write_profile(root, False)
    state = {"first": None, "after": {}}

    def hold(process):
        for call in gate.calls(process):
            try:
                renamed = call.renames()
                if not renamed or not renamed[2] & syscall_gate.RENAME_EXCHANGE or not below(renamed[1], B) \
                        or b"/batch" not in renamed[1]:
                    continue
                if state["first"] is None:
                    state["first"] = (call.thread, os.path.relpath(renamed[1], B))
                    blocked = _blocked_signals(process.pid)
                    process.send_signal(signal.SIGINT)
                    while process.poll() is None and not _signal_taken(process.pid, signal.SIGINT, blocked):
                        time.sleep(0.001)  # until a thread has taken the signal and its handler has run
                    continue
                # (A call the signal met while it waited comes again: one name.)
                names = state["after"].setdefault(call.thread, [])
                name = os.path.relpath(renamed[1], B)
                if name not in names:
                    names.append(name)
            finally:
                gate.go_on(call)

    try:
        with syscall_gate.Gate(["renameat2"], root.decode()) as gate:
            rc, _, _ = self.program.run("run stopped at its first batched rename",
                                        gate.command([self.program.dorader, "Sync", "-h"]), started=hold)
    finally:
        self.write_profile(root, self.protection)
    if state["first"] is None:
        self.notes.append("stopped batch: no batched rename (rc %s)" % rc)
        return
    # The held call, taken up again after the signal, comes anew.
    after = state["after"]
    thread, name = state["first"]
    if name in after.get(thread, ()):
        after[thread].remove(name)
    placed = {thread: names for thread, names in after.items() if len(names) > 1}
    self.notes.append("stopped batch: after the stop %d replacement(s) placed by %d thread(s), rc %s"
                      % (sum(len(v) for v in after.values()), len(after), rc))
    if placed:
        self.fail("stopped batch", ["after the stop, thread %d put %s in place" % (thread, ", ".join(show(n) for n in names[:6]))
                                    for thread, names in sorted(placed.items())][:8])


def _changed_list_run(self, root):
    """A synchronisation whose reference list another process changes in
    its place while the run works: after a run that lists a folder of files
    on both sides, both sides delete them and the target gets new files of
    names of the same length (and the times the old ones had), and the
    target edits a listed file of a third folder (to the time of another
    file there); a second process puts the new names in the place of the old
    ones in the list file, and the edit's time in the place of the edited
    file's date, while the next run, which has opened the list, is held at
    its first open of a folder of the pair. Whatever the run makes of the
    list, none of the new files is lost, the edit is in a tree (the list no
    longer telling of the file, the sides differ), a file deleted in the
    source in a folder whose part of the list is unchanged is deleted in the
    target too (not copied back), and the list the run leaves is not the
    changed one: removed, or written by the run."""
    import syscall_gate
    A, B = root + b"/A", root + b"/B"
    rng = random.Random(self.name + ":changed list")
    listed, kept = b"listed-%d" % rng.randrange(10 ** 6), b"kept-%d" % rng.randrange(10 ** 6)
    dated = b"dated-%d" % rng.randrange(10 ** 6)
    t = (BASE_TIME + 470 * DAY) * 10 ** 9
    later = t + 20 * DAY * 10 ** 9
    old = [b"k%02d.txt" % i for i in range(8)]
    new = [b"m%02d.txt" % i for i in range(8)]
    for side in (A, B):
        for folder, names in ((listed, old), (kept, [b"g%d.txt" % i for i in range(3)]),
                              (dated, [b"dated0.txt", b"dated1.txt"])):
            os.makedirs(os.path.join(side, folder), exist_ok=True)
            for i, n in enumerate(names):
                path = os.path.join(side, folder, n)
                with open(path, "wb") as f:
                    f.write(b"listed %s/%s\n" % (folder, n))
                when = later if n == b"dated1.txt" else t + i * 10 ** 9
                os.utime(path, ns=(when, when))
    # Deletions of files and folders alike; a file on both sides that
    # differs, and that the list does not tell of, kept on both (the newer
    # or both as conflicts), not settled for one side.
    opts = dict(self.opts, **{"delete files type": 0, "delete folders type": 0, "action": 3})
    self.write_profile(root, self.protection, opts=opts)
    try:
        rc, _, _ = self.program.copy_run("run that lists the files of %s" % show(listed))
        lst = root + b"/data/profile/Sync.v4r"
        if not os.path.isfile(lst):
            self.notes.append("changed list: no list after the run that lists %s (rc %s)" % (show(listed), rc))
            return
        made = {}
        for i, (o, n) in enumerate(zip(old, new)):
            for side in (A, B):
                os.remove(os.path.join(side, listed, o))
            path = os.path.join(B, listed, n)
            made[n] = b"new in the target %s %d\n" % (n, rng.randrange(10 ** 6))
            with open(path, "wb") as f:
                f.write(made[n])
            os.utime(path, ns=(t + i * 10 ** 9,) * 2)
        gone = os.path.join(kept, b"g1.txt")
        os.remove(os.path.join(A, gone))
        # The target's edit, of the time the list gives dated1.txt.
        edited = os.path.join(dated, b"dated0.txt")
        edit = b"edited in the target %d\n" % rng.randrange(10 ** 6)
        with open(os.path.join(B, edited), "wb") as f:
            f.write(edit)
        os.utime(os.path.join(B, edited), ns=(later, later))
        text = open(lst, "rb").read()
        # (A name of no UTF-8 is kept in the list by units of its own.)
        listing = text.decode("utf-16-le", "surrogatepass")
        changed = listing
        for o, n in zip(old, new):
            changed = changed.replace("\r\n%s\r\n" % o.decode(), "\r\n%s\r\n" % n.decode())
        # A file's record: its folder's number, its date and its name, a
        # line each. dated0.txt takes the date of dated1.txt beside it.
        dates = dict((m.group(2), m.group(1))
                     for m in re.finditer(r"\r\n(\d+)\r\n(dated[01]\.txt)\r\n", changed))
        if len(dates) == 2 and len(dates["dated0.txt"]) == len(dates["dated1.txt"]):
            changed = changed.replace("\r\n%s\r\ndated0.txt\r\n" % dates["dated0.txt"],
                                      "\r\n%s\r\ndated0.txt\r\n" % dates["dated1.txt"])
        else:
            self.notes.append("changed list: dated0.txt's date left as it is (%r)" % dates)
        changed = changed.encode("utf-16-le", "surrogatepass")
        if changed == text or len(changed) != len(text):
            self.notes.append("changed list: the list does not name %s's files" % show(listed))
            return
        state = {"list open": False, "changed": None}

        def hold(process):
            for call in gate.calls(process):
                try:
                    if state["changed"] is not None or call.name not in ("openat", "openat2"):
                        continue
                    path = os.path.normpath(call.path(0, 1))
                    if path == lst:
                        state["list open"] = True
                    elif state["list open"] and any(below(path, side) and path != side for side in (A, B)):
                        # In its place: the file the run holds open changes.
                        with open(lst, "r+b") as f:
                            f.write(changed)
                        state["changed"] = os.path.relpath(path, root)
                finally:
                    gate.go_on(call)

        with syscall_gate.Gate(["openat", "openat2"], root.decode()) as gate:
            rc, _, _ = self.program.run("run whose list is changed in its place",
                                        gate.command([self.program.dorader, "Sync", "-h"]), started=hold)
    finally:
        self.write_profile(root, self.protection)
    if state["changed"] is None:
        self.notes.append("changed list: the run opened no folder of the pair after its list (rc %s)" % rc)
        return
    left = open(lst, "rb").read() if os.path.isfile(lst) else None
    self.notes.append("changed list: changed at the open of %s, the list %s, rc %s"
                      % (show(state["changed"]), "removed" if left is None else "kept", rc))
    lines = []
    got = {"A": snapshot(A), "B": snapshot(B)}
    for n, data in sorted(made.items()):
        p = os.path.join(listed, n)
        if not any(getattr(got[s].get(p), "data", None) == data for s in ("A", "B")):
            lines.append("%s, new in the target, is lost (the list changed to name it)" % show(p))
    trees = versions(got["A"]) | versions(got["B"])
    if edit not in trees:
        lines.append("%s, edited in the target, is in no tree (its date in the list changed to the edit's)"
                     % show(edited))
    if gone in got["B"] or gone in got["A"]:
        lines.append("%s, deleted in the source, is %s (its part of the list was unchanged)"
                     % (show(gone), "copied back" if gone in got["A"] else "left in the target"))
    if left == changed:
        lines.append("the list is left as the other process changed it")
    if rc == "timeout":
        lines.append("the run did not end")
    self.fail("changed list", lines[:8])


Case.changed_list_run = _changed_list_run
Case.stopped_batch_run = _stopped_batch_run
Case.folder_moved_in_run = _folder_moved_in_run
Case.trash_in_target_run = _trash_in_target_run
Case.last_moment_runs = _last_moment_runs
Case.last_moment_run = _last_moment_run
Case.beside_archive_run = _beside_archive_run



# ---------------------------------------------------------------- selection

def choose(seed, modes, kinds, off):
    """The case a seed stands for, from the modes and kinds switched on; each
    case changes something of a kind that is on."""
    rng = random.Random("choose-%d" % seed)
    # The synchronisation with the reference list and the user-defined mode
    # have the most rules: twice the share of the others.
    mode = rng.choice(modes + [m for m in ("3r", "2") if m in modes])
    allowed = allowed_kinds(mode, kinds, off)
    picked = rng.sample(allowed, min(len(allowed), rng.randint(1, 3)))
    changes = [k for k in allowed if k in CHANGE_KINDS]
    if changes and not any(k in CHANGE_KINDS for k in picked):
        picked.append(rng.choice(changes))
    # Odd names where they are deleted and renamed too, which is where a
    # list or a walk that mistakes them loses something.
    moves = [k for k in ("delete", "rename", "delete-edit") if k in allowed]
    if moves and any(k in NAME_KINDS for k in picked) and not any(k in moves for k in picked) and rng.random() < 0.7:
        picked.append(rng.choice(moves))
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
        cases += [(s, m, [k]) for m in modes for k in allowed_kinds(m, kinds, off)
                  for s in range(args.first_seed, args.first_seed + args.matrix)]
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
