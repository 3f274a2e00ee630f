#!/usr/bin/env python3
"""Holds a program at the system calls a check names, so that the check acts
at the exact moment of a call however fast or slow the machine is.

The program is started through this file (its "exec" mode): that installs a
seccomp filter whose listener it hands to the check over a Unix socket, then
becomes the program. Each call of the names then waits in the kernel until
the check lets it go on; the check sees the call's arguments and reads the
names it passes from the program's memory.

  with Gate(["renameat2", "unlinkat"]) as gate:
      p = subprocess.Popen(gate.command(program_argv), ...)
      for call in gate.calls(p):
          ...               # the program waits in the call meanwhile
          gate.go_on(call)
"""
import ctypes
import os
import select
import socket
import struct
import sys
import tempfile

# x86_64 system call numbers.
NUMBERS = {"rename": 82, "unlink": 87, "openat": 257, "unlinkat": 263, "renameat": 264, "renameat2": 316,
           "openat2": 437}
AUDIT_ARCH_X86_64 = 0xC000003E
AT_FDCWD = -100
RENAME_NOREPLACE, RENAME_EXCHANGE = 1, 2

SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER = 1, 8
SECCOMP_RET_ALLOW, SECCOMP_RET_USER_NOTIF = 0x7FFF0000, 0x7FC00000
SECCOMP_USER_NOTIF_FLAG_CONTINUE = 1
# _IOWR('!', 0, struct seccomp_notif) and _IOWR('!', 1, struct seccomp_notif_resp)
NOTIF_RECV, NOTIF_SEND = 0xC0502100, 0xC0182101
NOTIF_SIZE, RESP_SIZE = 80, 24
SYS_SECCOMP = 317
PR_SET_NO_NEW_PRIVS = 38


class Call:
    __slots__ = ("id", "thread", "number", "args", "name")

    def __init__(self, raw):
        self.id, self.thread, _flags, self.number, _arch, _ip = struct.unpack_from("QIIiIQ", raw, 0)
        self.args = struct.unpack_from("6Q", raw, 32)
        self.name = next((n for n, v in NUMBERS.items() if v == self.number), str(self.number))

    def fd(self, i):
        """Argument i as a folder descriptor (AT_FDCWD as it is)."""
        return struct.unpack("i", struct.pack("I", self.args[i] & 0xFFFFFFFF))[0]

    def text(self, i):
        """The NUL-ended name argument i points to in the program's memory."""
        try:
            with open("/proc/%d/mem" % self.thread, "rb", buffering=0) as mem:
                mem.seek(self.args[i])
                return mem.read(4096).split(b"\0", 1)[0]
        except OSError:
            return b""

    def folder(self, i):
        """The folder descriptor argument i names, as a path."""
        fd = self.fd(i)
        try:
            return os.fsencode(os.readlink("/proc/%d/cwd" % self.thread if fd == AT_FDCWD
                                           else "/proc/%d/fd/%d" % (self.thread, fd)))
        except OSError:
            return b""

    def path(self, fd_arg, name_arg):
        name = self.text(name_arg)
        return name if name.startswith(b"/") else os.path.join(self.folder(fd_arg), name)

    def renames(self):
        """(from, to, flags) of a rename, else None."""
        if self.name == "renameat2":
            return self.path(0, 1), self.path(2, 3), self.args[4]
        if self.name == "renameat":
            return self.path(0, 1), self.path(2, 3), 0
        if self.name == "rename":
            return self.path_cwd(0), self.path_cwd(1), 0
        return None

    def unlinks(self):
        """The path an unlink removes, else None."""
        if self.name == "unlinkat":
            return self.path(0, 1)
        if self.name == "unlink":
            return self.path_cwd(0)
        return None

    def path_cwd(self, name_arg):
        name = self.text(name_arg)
        return name if name.startswith(b"/") else os.path.join(self.folder_cwd(), name)

    def folder_cwd(self):
        try:
            return os.fsencode(os.readlink("/proc/%d/cwd" % self.thread))
        except OSError:
            return b""


class Gate:
    def __init__(self, names, folder=None):
        self.names = names
        self.dir = tempfile.mkdtemp(prefix="gate-", dir=folder)
        self.address = os.path.join(self.dir, "gate")
        self.server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.server.bind(self.address)
        self.server.listen(1)
        self.listener = None
        self.libc = ctypes.CDLL(None, use_errno=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def close(self):
        if self.listener is not None:
            os.close(self.listener)
            self.listener = None
        self.server.close()
        try:
            os.remove(self.address)
            os.rmdir(self.dir)
        except OSError:
            pass

    def command(self, argv):
        return [sys.executable, os.path.abspath(__file__), "exec", self.address, ",".join(self.names)] + list(argv)

    def calls(self, process, timeout=120):
        """Each held call of the process until it ends; None where the kernel
        holds no calls (the caller runs the check without the gate)."""
        self.server.settimeout(timeout)
        try:
            conn, _ = self.server.accept()
        except OSError:
            return
        with conn:
            _, fds, _, _ = socket.recv_fds(conn, 16, 1)
        if not fds:
            return
        self.listener = fds[0]
        buf = ctypes.create_string_buffer(NOTIF_SIZE)
        while True:
            ready, _, _ = select.select([self.listener], [], [], 0.2)
            if not ready:
                if process.poll() is not None:
                    return
                continue
            ctypes.memset(buf, 0, NOTIF_SIZE)
            if self.libc.ioctl(self.listener, ctypes.c_ulong(NOTIF_RECV), buf) != 0:
                # The program gone (the listener hangs up), or a call whose
                # thread died meanwhile (ENOENT), or a signal (EINTR).
                if process.poll() is not None or ctypes.get_errno() not in (4, 2):
                    return
                continue
            yield Call(buf.raw)

    def go_on(self, call):
        resp = ctypes.create_string_buffer(struct.pack("QqiI", call.id, 0, 0, SECCOMP_USER_NOTIF_FLAG_CONTINUE),
                                           RESP_SIZE)
        self.libc.ioctl(self.listener, ctypes.c_ulong(NOTIF_SEND), resp)


def _exec(address, names, argv):
    """In the program's process: the filter, its listener to the check, then
    the program."""
    libc = ctypes.CDLL(None, use_errno=True)
    numbers = [NUMBERS[n] for n in names.split(",") if n]

    def stmt(code, k):
        return struct.pack("HBBI", code, 0, 0, k)

    def jump(code, k, jt, jf):
        return struct.pack("HBBI", code, jt, jf, k)
    LD_W_ABS, JEQ_K, RET_K = 0x20, 0x15, 0x06
    prog = [stmt(LD_W_ABS, 4), jump(JEQ_K, AUDIT_ARCH_X86_64, 1, 0), stmt(RET_K, SECCOMP_RET_ALLOW), stmt(LD_W_ABS, 0)]
    for nr in numbers:
        prog += [jump(JEQ_K, nr, 0, 1), stmt(RET_K, SECCOMP_RET_USER_NOTIF)]
    prog.append(stmt(RET_K, SECCOMP_RET_ALLOW))
    filt = ctypes.create_string_buffer(b"".join(prog))
    fprog = struct.pack("HxxxxxxQ", len(prog), ctypes.addressof(filt))
    fbuf = ctypes.create_string_buffer(fprog)
    conn = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    conn.connect(address)
    listener = -1
    if libc.prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0:
        listener = libc.syscall(SYS_SECCOMP, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, fbuf)
    # No listener: the kernel holds nothing, and the check learns so.
    socket.send_fds(conn, [b"x"], [listener] if listener >= 0 else [])
    if listener >= 0:
        os.close(listener)
    conn.close()
    env = {k: v for k, v in os.environ.items() if k not in ("QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY")}
    os.execve(argv[0], argv, env)


if __name__ == "__main__" and len(sys.argv) > 3 and sys.argv[1] == "exec":
    _exec(sys.argv[2], sys.argv[3], sys.argv[4:])
