#!/usr/bin/env python3
"""Makes a profile folder for the profile list benchmark: PROFILES profiles
spread over FOLDERS folders (two levels: 25 top folders, the rest below
them), each profile a settings file as the program writes it (UTF-16LE with
its mark, CR LF) with a copy mode, a last start, notes, two folder pairs and
a few filters.

Usage: make-profile-folder.py <profile folder> [profiles] [folders]
"""
import os
import sys


def main():
    root = sys.argv[1]
    profiles = int(sys.argv[2]) if len(sys.argv) > 2 else 10000
    folders = int(sys.argv[3]) if len(sys.argv) > 3 else 500
    top = 25
    paths = []
    for f in range(folders):
        if f < top:
            paths.append(os.path.join(root, "Bereich %02d" % f))
        else:
            paths.append(os.path.join(root, "Bereich %02d" % (f % top), "Ordner %03d" % f))
    for p in paths:
        os.makedirs(p, exist_ok=True)
    for i in range(profiles):
        folder = paths[i % folders]
        text = (
            "[General]\r\nCopyMode=%d\r\nLastStart=%d.5\r\nNotes=Sicherung Nummer %d°^zweite Zeile\r\n"
            "[SourceFolder]\r\nQ0=/home/anna/Daten/Projekt %d\r\nQ0Check=1\r\nQ1=/home/anna/Bilder/%d\r\nQ1Check=1\r\n"
            "[DestFolder]\r\nZ0=/media/sicherung/Projekt %d\r\nZ0Check=1\r\nZ1=/media/sicherung/Bilder %d\r\nZ1Check=1\r\n"
            "[Filter]\r\nF1Text=*.tmp\r\nF1Param=1|0|0|1|0|0|0|0|0|0|0|0\r\nF2Text=Thumbs.db\r\n"
            "F2Param=1|0|0|1|0|0|0|0|0|0|0|0\r\n" % (i % 6, 45000 + i, i, i, i, i, i)
        )
        with open(os.path.join(folder, "Profil %05d.v4p" % i), "wb") as out:
            out.write(b"\xff\xfe" + text.encode("utf-16-le"))


if __name__ == "__main__":
    main()
