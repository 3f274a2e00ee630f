#!/usr/bin/env python3
"""Give about 1% of the files under a tree new content and a new modification time.

change-some.py ROOT SALT

The files whose path, salted, hashes to 0 modulo 100 change (at least one);
another salt picks another 1%. The walk streams: nothing holds the whole
tree. Prints the number of files changed.
"""
import os, sys, time, zlib

root, salt = sys.argv[1], sys.argv[2].encode()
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
        if zlib.crc32(salt + os.fsencode(p)) % 100 == 0:
            change(p)
            changed += 1
if changed == 0 and first:
    change(first)
    changed = 1
print(changed)
