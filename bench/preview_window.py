#!/usr/bin/env python3
"""Times the copy preview in the main window: starts the program with
"Profile -r" (the preview in the window, which stays up), waits for the
program log's line that the preview is finished and then for the window to fall
idle (no CPU time used for IDLE_MS), and ends the program with SIGHUP.
Printed per round: seconds to the log line, seconds until idle (the grids
filled and drawn), and the peak resident set in MB (VmHWM).

  preview_window.py [--rounds N] PROGRAM PROFILE

DORADER_DATA names the program's data folder (its profile folder holds the
profile); QT_QPA_PLATFORM defaults to offscreen.
"""
import argparse
import os
import signal
import subprocess
import sys
import time

IDLE_MS = 400
DONES = [t.encode("utf-16-le") for t in ("Kopiervorschau beendet.", "Copy preview finished.")]


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def peak_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return 0.0


def one_round(program, profile, log):
    size_before = os.path.getsize(log) if os.path.exists(log) else 0
    start = time.monotonic()
    child = subprocess.Popen([program, profile, "-r"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    logged = None
    while logged is None:
        if child.poll() is not None:
            sys.exit(f"the program ended early with exit code {child.returncode}")
        if os.path.exists(log) and os.path.getsize(log) > size_before:
            with open(log, "rb") as f:
                f.seek(size_before)
                text = f.read()
                if any(d in text for d in DONES):
                    logged = time.monotonic() - start
        time.sleep(0.01)
    # Idle: the CPU time stands still for IDLE_MS; the last change ends it.
    ticks, changed = cpu_ticks(child.pid), time.monotonic()
    while time.monotonic() - changed < IDLE_MS / 1000:
        time.sleep(0.02)
        now = cpu_ticks(child.pid)
        if now != ticks:
            ticks, changed = now, time.monotonic()
    idle = changed - start
    peak = peak_mb(child.pid)
    child.send_signal(signal.SIGHUP)
    child.wait(timeout=120)
    return logged, max(idle, logged), peak


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--rounds", type=int, default=1)
    ap.add_argument("program")
    ap.add_argument("profile")
    a = ap.parse_args()
    data = os.environ.get("DORADER_DATA")
    if not data:
        sys.exit("set DORADER_DATA")
    os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
    log = os.path.join(data, "Log", "dorader.txt")
    for _ in range(a.rounds):
        logged, idle, peak = one_round(a.program, a.profile, log)
        print(f"{a.profile}: logged {logged:.2f} s, idle {idle:.2f} s, peak {peak:.1f} MB", flush=True)


if __name__ == "__main__":
    main()
