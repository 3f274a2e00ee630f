#!/usr/bin/env python3
"""Writes a ZIP archive for the import tests from a JSON list of entries.

Each entry: {"name": stored name, "data": text, "raw": bytes to put in place
of the name after writing (same length, may hold a NUL), "link": true for a
symbolic link entry, "folder": true for a folder entry, "stored": true for
method 0, "flip": true to damage one byte of the stored data}.
"""
import json
import sys
import zipfile

out, entries = sys.argv[1], json.loads(sys.argv[2])
with zipfile.ZipFile(out, "w") as z:
    for e in entries:
        info = zipfile.ZipInfo(e["name"], date_time=(2026, 3, 15, 14, 5, 8))
        info.create_system = 3
        info.compress_type = zipfile.ZIP_STORED if e.get("stored") or e.get("flip") else zipfile.ZIP_DEFLATED
        if e.get("link"):
            info.external_attr = (0o120777 << 16)
        elif e.get("folder"):
            info.external_attr = (0o040755 << 16) | 0x10
        else:
            info.external_attr = (0o100644 << 16)
        z.writestr(info, e.get("data", ""))
blob = bytearray(open(out, "rb").read())
for e in entries:
    if "raw" in e:
        old, new = e["name"].encode(), e["raw"].encode("latin-1")
        assert len(old) == len(new)
        blob = bytearray(bytes(blob).replace(old, new))
    if e.get("flip"):
        at = bytes(blob).find(e["data"].encode())
        blob[at] ^= 0x20
open(out, "wb").write(bytes(blob))
