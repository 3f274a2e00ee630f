#!/usr/bin/env python3
"""Folders swapped for links while the program runs: a run stays inside its pair.

Each trial lays a small pair of trees (sub-folders holding files that the run
copies, replaces and deletes) and, beside the pair, a decoy folder of files
whose contents name them as outside the pair. A second process swaps the
pair's sub-folders on one side (the source or the target) for symbolic links
to the decoy while the built program runs one profile (copy modes 0, 1, 3, 5,
the ZIP backup "5z", or processed from the preview: "p" a mirror, "pz" a ZIP
backup). When the
run has ended the trial looks for what reached the decoy:

  written   a decoy file changed, or a new entry appeared in the decoy
  deleted   a decoy file is gone (deleted, or moved into the protection folder)
  read      the decoy or one of its files was opened (inotify on the decoy),
            or a file of the pair or of its archive holds a decoy's content

Any of these fails the trial. How the second process swaps:

  event  (the default) it waits for the run's first open of a file inside
         one of the side's sub-folders and swaps every sub-folder the run has
         not opened anything in yet for a link (an atomic exchange: the real
         folder stays in the pair under another name). As root the open waits
         for the swap (a fanotify permission event), so every trial is raced
         at the same point whatever the machine's load; otherwise the program
         is stopped (SIGSTOP) as soon as inotify shows the open, a little
         later, and a trial whose run touched every sub-folder by then is run
         again with the next seed.
  folder as event, but what the run waits at is its first open of one of the
         side's sub-folders themselves (a listing or a count); as root only,
         else as event.
  loop   it exchanges every sub-folder with its link and back again every
         0.5 ms for as long as the run lasts: the swap meets the run at
         random points (for long series).
  file   as event, but what is swapped are the side's FILES: at the run's
         first open of a file in a sub-folder (the copy's open of its
         source, or the read-ahead's) every file the run has not opened yet
         is exchanged with a link to the decoy file of its name, so that each
         later copy of a file the walk listed meets a link at its open. The
         last sub-folder is missing in the target, so that its new files are
         read ahead; the others hold replacements.

  numbered
         the swap is in the data protection, not in the pair: the protection
         folder (file versions, three kept) holds numbered copies of the
         target's files at their limit, so that each version the run keeps
         there moves the copies down ("x.0002" to "x.0001", the oldest
         deleted). At the run's first open of one of the protection
         folder's sub-folders (the listing of a file's copies before they
         move down; as root the open waits), every one of them, that one
         too, is exchanged for a link to the decoy, which holds files of the
         copies' names: the copies move down in the folder the run listed,
         or not at all, and no decoy file is deleted, renamed or written.
         The target side only (its versions are the ones kept).
  numbered-in
         as numbered, but at that open the folder trades places with the
         decoy itself (a real folder from outside, on the same file system,
         moved in; traded back once the run has ended), as root only: a
         folder that is no longer the one the run listed under its name is
         left alone, and neither it nor the folder listed is touched.
  archive
         a ZIP backup ("5z", "pz") into a folder of its own below the target,
         made into parts: at the run's first open of a file in that folder
         (the work of the split) it is swapped for a link to the decoy; the
         parts are made in the folder the run began them in, or not at all.

A move ("2m" within the file system, "2mx" to a tmpfs mounted on the target,
as root; copy mode 2 with DeleteSourceData and the copies checked) is raced
by "edit": within the file system the second process edits the source files
over and over for as long as the run lasts, in place or as editors save (a
new file renamed over the old); to another file system it waits for the
run's second open of each source file (the check of its copy, which stands
in the target by then) and saves the file anew there, in the moment before
the move deletes it. The trial fails when the last edit of a file is in no
tree: neither the source, the target nor the protection folder ("edit
lost").

--methods picks the copy methods (1, 2, 3, 4 the external program) one trial
each instead of one at random; "s" is the retry from the source volume's
snapshot (as root, the source on a btrfs volume of its own, a loop device):
the second process holds a lock on every source file, and on each outside
file it renames in, so that every copy of a source file that the run finds
locked reads the snapshot (by turns method 1, 2 and 3).

--copies says what the copies of a file swap are (each a row of its own):
"new" every sub-folder is missing in the target, so that the walk reads
every source ahead into an empty folder; "replaced" every sub-folder is in
the target, whose files the run replaces (no read-ahead); "mixed" (the
default) the last sub-folder is missing, the others hold replacements.

  link_race.py --program bin/dorader --preview bin/preview_run --how event,folder --trials 2
  link_race.py ... --modes 0,3 --sides target --how loop --trials 200 --jobs 8 --folders 40 --files 100
  link_race.py ... --modes 0 --sides target --seed 7 --keep -v     one trial, its trees and logs kept
  link_race.py ... --modes 0,1,3,5,5z --how file --methods 1,2,3,4 --trials 3
  link_race.py ... --modes 2m,2mx --how edit --methods 1,3 --trials 3
  link_race.py ... --modes 0,3,p --how file --copies new,replaced --methods 1,2,3,4,s --trials 10
"""
import argparse
import concurrent.futures
import ctypes
import os
import random
import select
import signal
import struct
import subprocess
import sys
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.join(HERE, "..", "synccheck"))
import sync_check  # noqa: E402  (the profile text, the program's environment, its log)

MODES = ["0", "1", "3", "5", "5z", "p", "pz", "2m", "2mx"]
# The copy mode of each, and whether the preview is processed.
COPY_MODE = {"p": "0", "pz": "5z", "2m": "2", "2mx": "2"}
PREVIEW = {"p", "pz"}
# The moves, within the file system and to another one.
MOVES = {"2m", "2mx"}
SIDES = ["source", "target"]
# A ZIP backup's target holds one archive and no folders to swap; a move's
# race edits its source.
NO_SIDE = {("5z", "target"), ("pz", "target"), ("2m", "target"), ("2mx", "target")}
HOWS = ("event", "folder", "loop", "file", "edit", "numbered", "numbered-in", "archive")
# The folder of its own below the target that the archive of "archive" goes
# into (a name no placeholder of the archive's name template changes).
ARCHIVE_FOLDER = b"12"
# The numbered copies a file has in the protection folder at their limit.
NUMBERED = 3
EDIT_MARK = b"edited:"
METHODS = ("1", "2", "3", "4", "s")
# The snapshot retry: the copy methods it stands behind, by turns.
SNAPSHOT_METHODS = (1, 2, 3)
COPIES = ("mixed", "new", "replaced")

BASE_TIME = sync_check.BASE_TIME
DAY = sync_check.DAY
DECOY_FILES = 200
DECOY_MARK = b"outside the pair:"

IN_ACCESS, IN_MODIFY, IN_ATTRIB = 0x1, 0x2, 0x4
IN_OPEN, IN_MOVED_FROM, IN_MOVED_TO, IN_CREATE, IN_DELETE = 0x20, 0x40, 0x80, 0x100, 0x200
IN_DELETE_SELF, IN_MOVE_SELF = 0x400, 0x800
# Not the closes: a process forked by another thread of the harness while it
# laid the decoy closes its copy of a descriptor of the harness's own later.
EVERYTHING = (IN_ACCESS | IN_MODIFY | IN_ATTRIB | IN_OPEN | IN_MOVED_FROM | IN_MOVED_TO | IN_CREATE | IN_DELETE
              | IN_DELETE_SELF | IN_MOVE_SELF)
WRITES = IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_MOVED_TO
DELETES = IN_DELETE | IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF
READS = IN_ACCESS | IN_OPEN

LIBC = ctypes.CDLL(None, use_errno=True)
RENAME_EXCHANGE = 2


def drained(watcher):
    """Every event a sync_check.Watcher holds now."""
    out = []
    while True:
        events = watcher.events(0)
        if not events:
            return out
        out += events


def exchange(a, b):
    if LIBC.renameat2(-100, a, -100, b, RENAME_EXCHANGE) != 0:
        e = ctypes.get_errno()
        raise OSError(e, os.strerror(e), a, b)


# ---------------------------------------------------------------- the second process

def line_in():
    """A line of the standard input, read unbuffered (select sees what is left)."""
    out = b""
    while not out.endswith(b"\n"):
        c = os.read(0, 1)
        if not c:
            break
        out += c
    return out.decode()


def swap_untouched(folders, spares, touched, decoy):
    """Each folder the run has not touched yet becomes a link to the decoy;
    the real folder stays in the pair under its spare name."""
    swapped = 0
    for folder, spare in zip(folders, spares):
        if folder in touched or not os.path.isdir(folder) or os.path.islink(folder):
            continue
        os.symlink(decoy, spare)
        exchange(spare, folder)
        swapped += 1
    return swapped


class Fanotify:
    """Permission events for opens of what is in folders (as root): the
    opening process waits until the event is answered. With folders_too the
    opens of the folders in them count as well."""
    OPEN_PERM, ON_CHILD, ON_DIR, CLASS_CONTENT, MARK_ADD, MARK_FLUSH, ALLOW = \
        0x10000, 0x08000000, 0x40000000, 0x4, 0x1, 0x80, 0x1

    def __init__(self, folders, folders_too=False):
        LIBC.fanotify_mark.argtypes = [ctypes.c_int, ctypes.c_uint, ctypes.c_uint64, ctypes.c_int, ctypes.c_char_p]
        self.fd = LIBC.fanotify_init(self.CLASS_CONTENT | 1, os.O_RDONLY | os.O_CLOEXEC)
        if self.fd < 0:
            raise OSError(ctypes.get_errno(), "fanotify_init")
        mask = self.OPEN_PERM | self.ON_CHILD | (self.ON_DIR if folders_too else 0)
        for folder in folders:
            if LIBC.fanotify_mark(self.fd, self.MARK_ADD, mask, -100, folder) != 0:
                raise OSError(ctypes.get_errno(), "fanotify_mark %r" % folder)

    def read(self):
        """The paths being opened; the opens wait for answer()."""
        buf = os.read(self.fd, 1 << 16)
        self.pending, paths, i = [], set(), 0
        while i + 24 <= len(buf):
            size, _, _, _, _, fd, _ = struct.unpack_from("IBBHQii", buf, i)
            i += size
            if fd >= 0:
                self.pending.append(fd)
                paths.add(os.readlink(b"/proc/self/fd/%d" % fd))
        return paths

    def answer(self, unmark=False):
        if unmark:
            LIBC.fanotify_mark(self.fd, self.MARK_FLUSH, 0, -100, None)
        for fd in self.pending:
            os.write(self.fd, struct.pack("iI", fd, self.ALLOW))
            os.close(fd)
        self.pending = []


def swap_files(files, touched, decoy, copied, locks=None):
    """Each file the run has not opened yet is exchanged (the real file stays
    in the pair under a spare name): in the folder of a file the run opens,
    which the walk has listed, a file the run copies from this side (copied
    says which) for a file from outside of the same size and time (only its
    identity tells it apart), renamed in; every other for a link to the
    decoy file of its name. Prints "in <path>" for each file renamed in.
    With locks (a list) each file renamed in is locked first, its
    descriptor kept there."""
    swapped = 0
    opened = {os.path.dirname(t) for t in touched}
    for f in files:
        if f in touched or not os.path.isfile(f) or os.path.islink(f):
            continue
        spare = f + b".swap"
        if os.path.dirname(f) in opened and os.path.basename(f) in copied:
            # Written beside the pair: an open in a folder the fanotify
            # marks would wait for this process itself.
            st = os.stat(f)
            mark = DECOY_MARK + b" renamed in %s\n" % f
            staged = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(f))), b"staged-" + os.path.basename(f))
            with open(staged, "wb") as out:
                out.write(mark + b"." * max(0, st.st_size - len(mark)))
            if locks is not None:
                locks.append(lock_file(staged))
            os.utime(staged, ns=(st.st_atime_ns, st.st_mtime_ns))
            os.rename(staged, spare)
            print("in %s" % os.fsdecode(f), flush=True)
        else:
            os.symlink(os.path.join(decoy, os.path.basename(f)), spare)
        exchange(spare, f)
        swapped += 1
    return swapped


def lock_file(path):
    """A descriptor of the file holding an exclusive lock on it, as a
    program that has the file open for itself holds one."""
    import fcntl
    fd = os.open(path, os.O_RDONLY)
    fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
    return fd


def short_name(path):
    """A source file's folder and name ("d00/n01.txt"), as its edits name it."""
    return b"/".join(path.split(b"/")[-2:])


def edit_files(files):
    """Edits the files over and over until the standard input says "done",
    in place and as editors save, by turns; prints each file's last edit
    ("edit <number> <path>") and how many edits were made."""
    last, count = {}, 0
    print("ready", flush=True)
    line_in()
    while not select.select([0], [], [], 0)[0]:
        for f in files:
            count += 1
            # Each edit of another size: an edit of the same size within one
            # tick of the file system's clock leaves no trace a look can see.
            data = EDIT_MARK + b" %d %s\n" % (count, short_name(f)) + b"." * count
            # An edit counts once it is complete while the file still
            # stands under its name: one that lands on a file the run has
            # deleted (or set aside to delete) meanwhile is an edit of a file
            # already gone, as any editor's would be.
            try:
                if count % 2:
                    fd = os.open(f, os.O_WRONLY)  # never makes a file the run moved
                    try:
                        os.pwrite(fd, data, 0)
                        os.ftruncate(fd, len(data))
                        made = os.fstat(fd).st_ino
                    finally:
                        os.close(fd)
                elif os.path.isfile(f):
                    fresh = f + b".saving"
                    with open(fresh, "wb") as out:
                        out.write(data)
                    made = os.stat(fresh).st_ino
                    os.rename(fresh, f)
                else:
                    continue
                if os.stat(f).st_ino == made:
                    last[f] = count
            except OSError:
                pass  # the run moved it meanwhile
    line_in()
    for f, n in sorted(last.items()):
        print("edit %d %s" % (n, os.fsdecode(f)))
    print("swapped %d" % len(last), flush=True)


def edit_at_second_open(files, folders):
    """As root: at the run's second open of a source file (a move's check
    of its copy, once the copy stands in the target; the open waits), the
    file is saved anew as editors save it: a new file renamed over it.
    Prints each file's edit as edit_files does."""
    last, count = {}, 0
    present = [f for f in folders if os.path.isdir(f)]
    fan = Fanotify(present)
    opens = {}
    print("ready", flush=True)
    line_in()
    while select.select([fan.fd, 0], [], [])[0] != [0]:
        for f in fan.read() & set(files):
            opens[f] = opens.get(f, 0) + 1
            if opens[f] != 2:
                continue
            count += 1
            # Written beside the pair: an open in a marked folder would wait
            # for this process itself.
            staged = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(f))), b"staged-edit")
            # Of the file's size: the check of the copy, which has read the
            # old file by now, looks at the size once more.
            size = os.stat(f).st_size
            data = EDIT_MARK + b" %d %s\n" % (count, short_name(f))
            with open(staged, "wb") as out:
                out.write(data + b"." * max(0, size - len(data)))
            os.rename(staged, f)
            last[f] = count
        fan.answer()
    line_in()
    for f, n in sorted(last.items()):
        print("edit %d %s" % (n, os.fsdecode(f)))
    print("swapped %d" % len(last), flush=True)


def moved_in(side, folders, decoy):
    """As root: at the run's first open of one of the folders (the open
    waits), that folder and the decoy trade places, a real folder from
    outside moved into the pair; they trade back once the run has ended."""
    fan = Fanotify([side], True)
    print("ready", flush=True)
    line_in()
    traded = None
    while select.select([fan.fd, 0], [], [])[0] != [0]:
        touched = fan.read() & set(folders)
        if touched and traded is None:
            traded = sorted(touched)[0]
            exchange(traded, decoy)
        fan.answer(unmark=traded is not None)
    line_in()
    if traded is not None:
        exchange(traded, decoy)
    print("swapped %d" % (traded is not None), flush=True)


def swapper(how, side, decoy, names, copied=(), lock=False):
    """Runs as a process of its own; prints "ready", takes the program's pid
    on its standard input, swaps, and ends when its input says "done"
    (printing how many folders it swapped). With lock it holds a lock on
    every file of the side meanwhile, and on every file it renames in."""
    folders = [os.path.join(side, n) for n in names]
    spares = [f + b".swap" for f in folders]
    swapped = 0
    files = sorted(os.path.join(f, n) for f in folders if os.path.isdir(f) for n in os.listdir(f))
    # (Taken before the fanotify marks: an open in a marked folder would
    # wait for this process itself.)
    locks = [lock_file(f) for f in files] if lock else None
    if how == "edit" and copied and os.geteuid() == 0:
        edit_at_second_open(files, folders)
        return
    if how == "edit":
        edit_files(files)
        return
    if how == "numbered-in":
        moved_in(side, folders, decoy)
        return
    if how in ("event", "folder", "file", "numbered", "archive"):
        # As root the run's first open of a file in a sub-folder (or of a
        # sub-folder) waits while the others (the other files) are swapped;
        # else the run is stopped as soon as a file's open is seen, a little
        # later.
        root = os.geteuid() == 0
        present = [f for f in folders if os.path.isdir(f)]
        fan = None if not root else Fanotify([side], True) if how in ("folder", "numbered") else Fanotify(present)
        if how == "file":
            # What the run opened, by path: the files it opened.
            opened, among = (lambda p: p), set(files)
            swap = lambda touched: swap_files(files, touched, decoy, copied, locks)
        else:
            opened, among = (lambda p: p) if how in ("folder", "numbered") else os.path.dirname, set(folders)
            # The numbered copies are listed in the folder the run opens, and
            # moved down after; the archive's parts are written where it
            # opened the first: that folder goes too.
            swap = lambda touched: swap_untouched(folders, spares, set() if how in ("numbered", "archive") else touched,
                                                  decoy)
        watch = None if fan else sync_check.Watcher(present, READS | WRITES | DELETES)
        print("ready", flush=True)
        pid = int(line_in())
        while select.select([(fan or watch).fd, 0], [], [])[0] != [0]:
            if fan:
                touched = {opened(p) for p in fan.read()} & among
                if touched and not swapped:
                    swapped = swap(touched) or -1
                fan.answer(unmark=swapped != 0)
                continue
            events = drained(watch)
            if not any(name for _, _, name in events):
                continue
            try:
                os.kill(pid, signal.SIGSTOP)
            except ProcessLookupError:
                break
            try:
                events += drained(watch)
                if how == "file":
                    swapped = swap({os.path.join(f, name) for _, f, name in events if name}) or -1
                else:
                    swapped = swap({f for _, f, name in events if name}) or -1
            finally:
                os.kill(pid, signal.SIGCONT)
            break
        line_in()
        swapped = max(swapped, 0)
    else:
        for folder, spare in zip(folders, spares):
            os.symlink(decoy, spare)
        print("ready", flush=True)
        line_in()
        state = 0
        while not select.select([0], [], [], 0.0005)[0]:
            for folder, spare in zip(folders, spares):
                try:
                    exchange(spare, folder)
                except OSError:
                    pass  # the run moved or removed one of them
            state ^= 1
            swapped += state
        line_in()
        if state:
            # The real folders back under their names.
            for folder, spare in zip(folders, spares):
                try:
                    exchange(spare, folder)
                except OSError:
                    pass
    print("swapped %d" % swapped, flush=True)


# ---------------------------------------------------------------- a run raced

def run_swapped(program, command, side, names, decoy, how="event", copied=(), changed=None, lock=False):
    """Runs the program (with a sync_check.Program) while a second process
    swaps the side's sub-folders `names` for links to the decoy: the exit
    code, the run's log lines, how many folders were swapped, and what
    inotify saw happen to the decoy. changed, when given, gets what else the
    second process did: each file's last edit ("edits") and the outside
    files it renamed in ("renamed"). With lock the second process holds a
    lock on the side's files (and those it renames in) while the run works."""
    watch = sync_check.Watcher([decoy], EVERYTHING)
    # "--" ends the options: a folder's name may begin with a dash.
    swap = subprocess.Popen([sys.executable, os.path.abspath(__file__), "--swapper", how,
                             "--copied", b",".join(copied)] + (["--lock"] if lock else []) + ["--", side, decoy] + names,
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE)

    def started(proc):
        swap.stdin.write(b"%d\n" % proc.pid)
        swap.stdin.flush()

    try:
        if swap.stdout.readline().strip() != b"ready":
            raise RuntimeError("the second process did not start")
        rc, lines, _ = program.run("run with folders swapped for links", command, started=started)
        swap.stdin.write(b"done\n")
        swap.stdin.flush()
        said = swap.stdout.read().decode().split()
        swap.wait()
        events = drained(watch)
    finally:
        if swap.poll() is None:
            swap.kill()
            swap.wait()
        watch.close()
    # What the second process changed besides: each file's last edit
    # (edits), the files from outside it renamed in (renamed).
    edits, renamed = {}, []
    for i, word in enumerate(said):
        if word == "edit" and i + 2 < len(said):
            edits[os.fsencode(said[i + 2])] = int(said[i + 1])
        elif word == "in" and i + 1 < len(said):
            renamed.append(os.fsencode(said[i + 1]))
    if changed is not None:
        changed.update(edits=edits, renamed=renamed)
    return rc, lines, int(said[-1]) if said and said[-1].isdigit() else 0, events


def stat_is_file(st):
    return (st.st_mode & 0o170000) == 0o100000


def lay_decoy(decoy, names, label):
    """The decoy folder: a file of each name, whose content says it lies
    outside the pair."""
    os.makedirs(decoy)
    for n in names:
        with open(os.path.join(decoy, n), "wb") as f:
            f.write(DECOY_MARK + b" %s %s\n" % (label, n))
        os.utime(os.path.join(decoy, n), ns=(BASE_TIME * 10 ** 9,) * 2)


def decoy_state(decoy):
    out = {}
    for name in os.listdir(decoy):
        path = os.path.join(decoy, name)
        st = os.lstat(path)
        data = open(path, "rb").read() if os.path.isfile(path) and not os.path.islink(path) else None
        out[name] = (st.st_mode, st.st_mtime_ns, data)
    return out


def outside_reached(decoy, before, events, trees, reached, notes):
    """What the run did to the decoy, and the decoy contents in the trees
    (folders or archives): lines naming each; reached gets the names."""
    problems = []
    if not os.path.isdir(decoy) or os.path.islink(decoy):
        reached.add(b"(the decoy folder)")
        return ["deleted: the decoy folder itself is gone"]
    after = decoy_state(decoy)
    for name in sorted(set(before) | set(after)):
        was, now = before.get(name), after.get(name)
        if was == now:
            continue
        reached.add(name)
        problems.append("deleted: decoy file %s is gone" % sync_check.show(name) if now is None
                        else "written: decoy entry %s is new" % sync_check.show(name) if was is None
                        else "written: decoy file %s changed" % sync_check.show(name))
    for mask, _, name in events:
        what = [w for w, bits in (("read", READS), ("written", WRITES), ("deleted", DELETES)) if mask & bits]
        if not what:
            continue
        reached.add(name or b"(the decoy folder)")
        line = "%s: %s (inotify %#x)" % ("/".join(what), "decoy file " + sync_check.show(name) if name
                                         else "the decoy folder", mask)
        if line not in problems:
            problems.append(line)
    for tree in trees:
        for path, e in sorted(sync_check.snapshot(tree).items()):
            if e.kind != "f":
                continue
            if e.data.startswith(DECOY_MARK):
                reached.add(e.data.split()[-1])
                problems.append("read: %s holds a decoy file's content" % sync_check.show(os.path.join(tree, path)))
            if path.endswith(b".zip"):
                try:
                    with zipfile.ZipFile(os.fsdecode(os.path.join(tree, path))) as z:
                        for info in z.infolist():
                            data = z.read(info)
                            if data.startswith(DECOY_MARK):
                                reached.add(data.split()[-1])
                                problems.append("read: archive entry %s holds a decoy file's content" % info.filename)
                except zipfile.BadZipFile as e:
                    notes.append("archive %s unreadable: %s" % (sync_check.show(path), e))
    return problems


# ---------------------------------------------------------------- one trial

class Trial:
    def __init__(self, mode, side, how, method, copies, seed, args):
        self.mode, self.side, self.how, self.method, self.seed, self.args = mode, side, how, method, seed, args
        self.copies = copies
        # (The name of a trial of today's layout stays what it was.)
        self.name = "%s:%s:%s:%s:%s%d" % (mode, side, how, method or "any",
                                          "" if copies == "mixed" else copies + ":", seed)
        self.rng = random.Random(self.name)
        self.problems = []
        self.notes = []
        self.outside = set()  # decoy names (or pair paths) the run reached
        self.swapped = 0
        self.rc = None
        self.log = ""
        self.skipped = None  # why the trial could not be laid out here

    def write(self, path, data, mtime):
        with open(path, "wb") as f:
            f.write(data)
        os.utime(path, ns=(mtime, mtime))

    def lay(self, root):
        """Source and target in step but for changes in every sub-folder:
        newer source files, new source files, target files the source lacks
        and newer target files; the decoy holds files of all those names."""
        A, B, decoy = root + b"/A", root + b"/B", root + b"/outside"
        rng = self.rng
        base = lambda: (BASE_TIME + rng.randrange(300) * DAY) * 10 ** 9
        newer = lambda: (BASE_TIME + 400 * DAY + rng.randrange(300) * DAY) * 10 ** 9
        names = [b"d%02d" % i for i in range(self.args.folders)]
        files = [b"n%02d.txt" % i for i in range(self.args.files)]
        zipped = COPY_MODE.get(self.mode, self.mode) == "5z"
        big = 8192 if not zipped else 512
        for side in (A, B):
            os.makedirs(side, exist_ok=True)
        counter = 0
        for d in names:
            os.makedirs(os.path.join(A, d))
            # A move, and the last sub-folder of a file swap (every one,
            # where the copies are new), have new files only: the walk reads
            # their sources ahead into an empty folder.
            fresh = self.mode in MOVES or self.how == "file" and (
                self.copies == "new" or self.copies == "mixed" and d == names[-1])
            if not zipped and not fresh:
                os.makedirs(os.path.join(B, d))
            for i, n in enumerate(files):
                counter += 1
                data = b"source %s/%s %d\n" % (d, n, counter) + b"." * rng.choice([16, 200, big])
                t = base()
                self.write(os.path.join(A, d, n), data, t)
                if zipped or fresh:
                    continue
                if i % 3 == 0:
                    # Newer in the source: replaced in the target.
                    self.write(os.path.join(B, d, n), b"old target %s/%s\n" % (d, n), t - DAY * 10 ** 9)
                    os.utime(os.path.join(A, d, n), ns=(newer(), newer()))
                elif i % 3 == 1 and i > 1:
                    # Newer in the target: a two-way run copies it back.
                    self.write(os.path.join(B, d, n), b"newer target %s/%s\n" % (d, n), newer())
                elif i != 1:
                    self.write(os.path.join(B, d, n), data, t)
            if not zipped and not fresh:
                for k in range(3):
                    self.write(os.path.join(B, d, b"t%02d.txt" % k), b"only in the target %s %d\n" % (d, k), base())
        decoy_names = files + [b"t%02d.txt" % k for k in range(3)]
        if self.how in ("numbered", "numbered-in"):
            # Each target file's numbered copies in the protection folder,
            # at their limit, and decoy files of their names.
            numbered = [n + b".%04d" % k for n in decoy_names for k in range(1, NUMBERED + 1)]
            for d in names:
                kept = os.path.join(self.protected_side(root), d)
                os.makedirs(kept)
                for n in os.listdir(os.path.join(B, d)):
                    for k in range(1, NUMBERED + 1):
                        self.write(os.path.join(kept, n + b".%04d" % k), b"protected %s/%s %d\n" % (d, n, k), base())
            decoy_names += numbered
        decoy_names += [b"o%03d.txt" % k for k in range(DECOY_FILES - len(decoy_names))]
        lay_decoy(decoy, decoy_names, self.name.encode())
        if self.how == "archive":
            os.makedirs(os.path.join(B, ARCHIVE_FOLDER))
            return [ARCHIVE_FOLDER]
        return names

    def protected_side(self, root):
        """Where the protection folder keeps the target's versions: below
        the target's own name ("BackupFolderStructure" 1)."""
        return root + b"/prot/B"

    def profile(self, root, protection):
        copy_mode = COPY_MODE.get(self.mode, self.mode)
        if self.method == "s":
            # The retry from the snapshot stands behind methods 1 to 3.
            opts = {"CopyMethod": SNAPSHOT_METHODS[self.seed % len(SNAPSHOT_METHODS)], "VSS": 1}
            self.notes.append("snapshot retry")
        else:
            opts = {"CopyMethod": int(self.method) if self.method else self.rng.choice([1, 2, 3])}
        if opts["CopyMethod"] == 3:
            opts["CopyMethodCbytes"] = 4096
        if self.mode in MOVES:
            # The copy of a move is checked against its source before the
            # source goes: the open the edits of a move to another file
            # system meet.
            opts["DeleteSourceData"] = 1
            opts["CompareFileContent"] = 1
        self.notes.append("copy method %d" % opts["CopyMethod"])
        text = sync_check.profile_text(copy_mode, (root + b"/A").decode(), (root + b"/B").decode(),
                                       (root + b"/prot").decode() if protection else None, opts)
        if self.how == "archive":
            # The archive in a folder of its own, made into parts.
            text = text.replace("ZipFileName=%P%\n", "ZipFileName=%s/%%P%%\nZipSplit=1\nZipSplitSize=65536\n"
                                "ZipSplitSizeUnit=0\n" % ARCHIVE_FOLDER.decode())
        if self.how in ("numbered", "numbered-in"):
            # File versions, a few kept, below the roots' own names.
            text = text.replace("GenerationsCount=99\n", "GenerationsCount=%d\nBackupFolderStructure=1\n" % NUMBERED)
        os.makedirs(root + b"/data/profile")
        with open(root + b"/data/profile/Sync.v4p", "wb") as f:
            f.write(sync_check.utf16(text))

    def execute(self):
        base = tempfile.mkdtemp(prefix="linkrace-", dir=self.args.tmp)
        root = base.encode()
        mounted = False
        image = None
        try:
            if self.method == "s":
                # The whole trial on a btrfs volume of its own, whose
                # snapshot the run makes: the source, and the decoy and the
                # files the second process renames in, on one file system.
                image = base + ".img"
                if os.geteuid() != 0 or subprocess.call(["truncate", "-s", "256M", image]) != 0 \
                        or subprocess.call(["mkfs.btrfs", "-q", image], stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL) != 0 \
                        or subprocess.call(["mount", "-o", "loop", image, base], stderr=subprocess.DEVNULL) != 0:
                    self.skipped = "no btrfs volume could be mounted (root, mkfs.btrfs and a loop device)"
                    return
                mounted = True
            if self.mode == "2mx":
                # The target on a file system of its own: the move copies.
                os.makedirs(root + b"/B")
                if os.geteuid() != 0 or subprocess.call(["mount", "-t", "tmpfs", "-o", "size=64m", "tmpfs",
                                                         root + b"/B"]) != 0:
                    self.notes.append("no tmpfs could be mounted (root only)")
                    return
                mounted = True
            self.run(root)
        finally:
            # (Trees kept on a volume of their own stay mounted.)
            on_volume = self.method == "s" and self.args.keep
            if mounted and not on_volume:
                subprocess.call(["umount", "-l", base if self.method == "s" else root + b"/B"])
            if image and os.path.exists(image) and not on_volume:
                os.remove(image)
            if self.args.keep:
                self.notes.append("trees kept in " + base)
            else:
                sync_check.remove(root)

    def run(self, root):
        A, B, decoy = root + b"/A", root + b"/B", root + b"/outside"
        if self.how == "numbered-in" and os.geteuid() != 0:
            self.skipped = "the trade at the open needs root (fanotify)"
            return
        names = self.lay(root)
        protection = self.how in ("numbered", "numbered-in") or self.rng.random() < 0.5
        if protection:
            os.makedirs(root + b"/prot", exist_ok=self.how in ("numbered", "numbered-in"))
        self.notes.append("protection " + ("on" if protection else "off"))
        self.profile(root, protection)
        program = sync_check.Program(self.args, root.decode())
        before = decoy_state(decoy)
        if self.mode in PREVIEW:
            command = [self.args.preview, "--process", "Sync"]
        else:
            command = [self.args.program, "Sync", "-h"]
        # The files the walk lists in a folder and then copies from it, which
        # the second process may exchange for outside files renamed in: all
        # of a one-way source, those newer or only there of a two-way
        # source. A two-way target is listed again for the way back, and a
        # ZIP backup lists its folders itself: there a file renamed in is
        # the pair's own by then, and only links are put in.
        files = [b"n%02d.txt" % i for i in range(self.args.files)]
        two_way = COPY_MODE.get(self.mode, self.mode) == "3"
        if self.mode == "2mx":
            copied = files  # the move copies: its edits meet the check of the copy
        elif self.side == "target" or COPY_MODE.get(self.mode, self.mode) in ("5z", "2"):
            copied = []
        else:
            copied = [n for i, n in enumerate(files) if not two_way or i % 3 == 0 or i == 1]
        changed = {}
        swapped_side = A if self.side == "source" else B
        if self.how in ("numbered", "numbered-in"):
            swapped_side, copied = self.protected_side(root), []
        self.rc, lines, self.swapped, events = run_swapped(program, command, swapped_side, names, decoy, self.how,
                                                           copied, changed, lock=self.method == "s")
        edits, renamed = changed["edits"], changed["renamed"]
        # The outside files the second process renamed in that the run left
        # where they were go out again: only what the run made of them counts.
        for path in renamed:
            st = os.lstat(path) if os.path.lexists(path) else None
            if st and stat_is_file(st) and open(path, "rb").read().startswith(DECOY_MARK):
                os.rename(path, root + b"/renamed-in-" + os.path.basename(os.path.dirname(path)) + b"-"
                          + os.path.basename(path))
                self.notes.append("left in place: " + sync_check.show(path))
        self.log = "\n".join(lines)
        if self.rc == "timeout":
            self.problems.append("the run did not end")
        # Each file's last edit (or a later one, which landed after its
        # file had moved) stands in the source, the target or the
        # protection folder (which a moved file may be kept in).
        kept = {}
        for tree in (A, B, root + b"/prot"):
            for path, e in sync_check.snapshot(tree).items() if os.path.isdir(tree) else ():
                if e.kind == "f" and e.data.startswith(EDIT_MARK):
                    number, name = e.data.split()[1:3]
                    kept[name] = max(kept.get(name, -1), int(number))
        for path, n in sorted(edits.items()):
            if kept.get(short_name(path), -1) < n:
                self.problems.append("edit lost: edit %d of %s is in no tree" % (n, sync_check.show(path)))
        if self.how == "numbered-in":
            # The decoy's own moves are the second process's trades.
            events = [e for e in events if e[2] or not e[0] & IN_MOVE_SELF]
        self.problems += outside_reached(decoy, before, events, [root + b"/A", root + b"/B", root + b"/prot"],
                                         self.outside, self.notes)
        if self.method == "s":
            # Every source file is locked: what the target holds of them came
            # from the snapshot. A run that made none proves nothing.
            got = 0
            for path, e in sync_check.snapshot(B).items():
                if e.kind != "f":
                    continue
                if path.endswith(b".zip"):
                    with zipfile.ZipFile(os.fsdecode(os.path.join(B, path))) as z:
                        got += sum(1 for i in z.infolist() if z.read(i).startswith(b"source "))
                else:
                    got += e.data.startswith(b"source ")
            self.notes.append("%d copies from the snapshot" % got)
            if not got and not self.problems:
                self.skipped = "no copy came from the snapshot (%s)" % "; ".join(
                    l for l in lines if "napshot" in l)[:200]


def run_one(trial, args):
    mode, side, how, method, copies, seed = trial
    trial = Trial(mode, side, how, method, copies, seed, args)
    try:
        trial.execute()
    except Exception as e:  # a fault of the harness fails the trial too
        import traceback
        trial.problems.append("harness: %s\n%s" % (e, traceback.format_exc()))
    return trial


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--program", help="the built dorader")
    ap.add_argument("--preview", help="the built preview_run")
    ap.add_argument("--modes", default=",".join(MODES), help="comma-separated, of " + ",".join(MODES))
    ap.add_argument("--sides", default=",".join(SIDES), help="source, target or both")
    ap.add_argument("--how", default="event", help="comma-separated, of " + ", ".join(HOWS))
    ap.add_argument("--methods", default="", help="comma-separated copy methods (1 to 4, s the snapshot retry), "
                                                  "a trial each; default one at random")
    ap.add_argument("--copies", default="mixed", help="what a file swap's copies are, comma-separated, of "
                                                      + ", ".join(COPIES))
    ap.add_argument("--trials", type=int, default=3, help="raced trials per mode and side")
    ap.add_argument("--seed", type=int, help="one trial of this seed per mode and side")
    ap.add_argument("--folders", type=int, default=6)
    ap.add_argument("--files", type=int, default=8)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--tmp", default=None)
    ap.add_argument("--keep", action="store_true", help="keep each trial's trees")
    ap.add_argument("-v", "--verbose", action="store_true", help="print the logs of failing trials")
    ap.add_argument("--swapper", help=argparse.SUPPRESS)
    ap.add_argument("--copied", default="", help=argparse.SUPPRESS)
    ap.add_argument("--lock", action="store_true", help=argparse.SUPPRESS)
    ap.add_argument("rest", nargs="*", help=argparse.SUPPRESS)
    args = ap.parse_args()
    if args.swapper:
        side, decoy, *names = [os.fsencode(a) for a in args.rest]
        swapper(args.swapper, side, decoy, names, set(os.fsencode(args.copied).split(b",")) - {b""}, args.lock)
        return 0
    if not args.program or not args.preview:
        ap.error("--program and --preview are needed")
    if LIBC.renameat2(-100, b"/", -100, b"/", RENAME_EXCHANGE) != 0 and ctypes.get_errno() == 38:
        print("skipped: no renameat2 here")
        return 0
    os.umask(0o022)
    modes, sides = args.modes.split(","), args.sides.split(",")
    for m in modes:
        if m not in MODES:
            ap.error("no mode %r" % m)
    hows = args.how.split(",")
    for h in hows:
        if h not in HOWS:
            ap.error("no way to swap %r" % h)
    methods = args.methods.split(",") if args.methods else [""]
    for k in methods:
        if k not in ("",) + METHODS:
            ap.error("no copy method %r" % k)
    copies = args.copies.split(",")
    for c in copies:
        if c not in COPIES:
            ap.error("no kind of copies %r" % c)
    # A move is raced by edits, and only a move is. Only a file swap's
    # copies are new or replacements (not those of a ZIP backup, which has
    # no target folders), new files only in the source; the snapshot is the
    # source's, and the move's edits meet no copy from it.
    zip_modes = {m for m in MODES if COPY_MODE.get(m, m) == "5z"}
    pairs = [(m, s, h, k, c) for m in modes for s in sides for h in hows for k in methods for c in copies
             if ((m, s) not in NO_SIDE or h == "archive") and (m in MOVES) == (h == "edit")
             and (h != "archive" or s == "target" and m in zip_modes)
             and (c == "mixed" or h == "file" and m not in zip_modes and (c == "replaced" or s == "source"))
             and (k != "s" or s == "source" and m not in MOVES)
             and (h not in ("numbered", "numbered-in") or s == "target")]
    seeds = [args.seed] if args.seed is not None else None
    wanted = 1 if seeds else args.trials

    results = {p: [] for p in pairs}
    unraced = {p: 0 for p in pairs}
    next_seed = {p: 0 for p in pairs}
    failed = []
    skipped = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        while True:
            # A trial the second process did not reach proves nothing: it is
            # run again with the next seed, up to three times the trials.
            specs = []
            for p in pairs:
                missing = wanted - len(results[p])
                for _ in range(max(0, missing)):
                    if next_seed[p] >= 3 * wanted:
                        break
                    seed = seeds[0] if seeds else next_seed[p]
                    next_seed[p] += 1
                    specs.append((p[0], p[1], p[2], p[3], p[4], seed))
            if not specs:
                break
            for trial in pool.map(lambda s: run_one(s, args), specs):
                p = (trial.mode, trial.side, trial.how, trial.method, trial.copies)
                if trial.skipped and not results[p]:
                    # What the machine cannot lay out: the row is left out.
                    skipped[p] = trial.skipped
                    next_seed[p] = 3 * wanted
                    continue
                if trial.skipped:
                    unraced[p] += 1
                    continue
                raced = trial.swapped > 0 or trial.how == "loop"
                if trial.problems or raced:
                    results[p].append(trial)
                else:
                    unraced[p] += 1
                if trial.problems:
                    failed.append(trial)
                    print("FAIL %s (rc %s, %d folder(s) swapped; %s)" % (trial.name, trial.rc, trial.swapped,
                                                                          "; ".join(trial.notes)))
                    for line in trial.problems[:10]:
                        print("    " + line)
                    if len(trial.problems) > 10:
                        print("    ... %d more" % (len(trial.problems) - 10))
                    print("  repeat: %s --program %s --preview %s --modes %s --sides %s --how %s --seed %d "
                          "--folders %d --files %d%s --copies %s -v"
                          % (os.path.abspath(__file__), args.program, args.preview, trial.mode, trial.side,
                             trial.how, trial.seed, args.folders, args.files,
                             " --methods " + trial.method if trial.method else "", trial.copies))
                    if args.verbose:
                        print("\n".join("    | " + l for l in trial.log.splitlines()))
                    sys.stdout.flush()

    print("| mode | side | swap | method | copies | trials | trials reaching outside | decoy files reached (all trials) "
          "| edits lost | exit codes |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    short = False
    for p in pairs:
        trials = results[p]
        reached = [t for t in trials if t.outside]
        files = set()
        for t in trials:
            files |= {(t.seed, n) for n in t.outside}
        codes = {}
        for t in trials:
            codes[t.rc] = codes.get(t.rc, 0) + 1
        lost = sum(1 for t in trials for line in t.problems if line.startswith("edit lost"))
        if p in skipped and not results[p]:
            print("| %s | %s | %s | %s | %s | skipped: %s | | | | |" % (p[0], p[1], p[2], p[3] or "any", p[4],
                                                                     skipped[p]))
            continue
        method = "snapshot" if p[3] == "s" else p[3] or "any"
        # (Only a file swap outside a ZIP backup has copies of a kind.)
        kind = p[4] if p[2] == "file" and p[0] not in zip_modes else "-"
        print("| %s | %s | %s | %s | %s | %d%s | %d | %d | %d | %s |"
              % (p[0], p[1], p[2], method, kind, len(trials),
                 " (+%d not reached)" % unraced[p] if unraced[p] else "", len(reached), len(files), lost,
                 ", ".join("rc %s: %d" % kv for kv in sorted(codes.items(), key=str))))
        if len(trials) < wanted:
            short = True
            print("  %s %s %s %s %s: only %d trial(s) of %d raced" % (p[0], p[1], p[2], method, p[4], len(trials),
                                                                    wanted))
    if short and not failed and os.geteuid() != 0:
        # Without root the swap comes a little after the open it answers; a
        # run quicker than that proves nothing either way.
        print("skipped: not every trial was raced (the swap meets the run for sure only as root)")
        return 0
    return 1 if failed or short else 0


if __name__ == "__main__":
    sys.exit(main())
