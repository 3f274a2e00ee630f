#!/usr/bin/env python3
"""Give about 1% of the files under a tree new content and a new modification time.

change-some.py ROOT SALT [RESIDUE]

The files whose path below ROOT, salted, hashes to RESIDUE (default 0)
modulo 100 change (at least one); another salt picks another 1%, and
another residue with the same salt 1% that shares no file with the first.
Two copies of a tree change the same files. The walk streams: nothing holds
the whole tree. Prints the number of files changed.
"""
import os, sys, time, zlib

root, salt = sys.argv[1], sys.argv[2].encode()
residue = int(sys.argv[3]) if len(sys.argv) > 3 else 0
now = time.time()
changed, first = 0, None


def change(p):
    with open(p, "r+b") as f:
        f.write(os.urandom(64))
    os.utime(p, (now, now))


for d, subdirs, names in os.walk(root):
    subdirs.sort()
    for name in sorted(names):
        p = os.path.join(d, name)
        first = first or p
        if zlib.crc32(salt + os.fsencode(os.path.relpath(p, root))) % 100 == residue:
            change(p)
            changed += 1
if changed == 0 and first:
    change(first)
    changed = 1
print(changed)
