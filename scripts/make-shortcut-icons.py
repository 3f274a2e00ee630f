#!/usr/bin/env python3
# Lays the icons the shortcut wizard offers into a folder "icons" (one .ico
# file per icon, named by its place in the wizard's list: 1.ico the program,
# 2.ico the scheduler, 3.ico the service tool), made from the window icons of
# ui/icons at every size drawn there. Each image is stored as a 32-bit bitmap
# with its alpha channel, which every reader of .ico files takes.
#
#   make-shortcut-icons.py --icons ui/icons --out build/bin [--out ...] [--stamp FILE]
import argparse
import os
import struct
import zlib

GROUPS = ["AAA", "BBB", "CCC"]
SIZES = [16, 32, 48, 64]


def read_png(path):
    """The RGBA rows of an 8-bit RGBA or RGB PNG without interlacing."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit("%s: not a PNG file" % path)
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise SystemExit("%s: only 8-bit RGB or RGBA PNG files without interlacing are read" % path)
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for x in range(stride):
            left = line[x - channels] if x >= channels else 0
            up = previous[x]
            corner = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                near = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[x] = (line[x] + near) & 0xFF
        previous = line
        if channels == 3:
            line = bytearray(b"".join(bytes(line[i:i + 3]) + b"\xff" for i in range(0, stride, 3)))
        rows.append(bytes(line))
    return width, height, rows


def bitmap(width, height, rows):
    """One image of an .ico file: the header, the BGRA rows bottom up and an empty mask."""
    mask_stride = ((width + 31) // 32) * 4
    pixels = b"".join(bytes(row[i + 2:i + 3] + row[i + 1:i + 2] + row[i:i + 1] + row[i + 3:i + 4])
                      for row in reversed(rows) for i in range(0, width * 4, 4))
    mask = bytes(mask_stride * height)
    head = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    return head + pixels + mask


def icon_file(images):
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    bodies = []
    for width, height, body in images:
        out += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(body), offset)
        offset += len(body)
        bodies.append(body)
    return out + b"".join(bodies)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--icons", required=True, help="the folder of the window icons (ui/icons)")
    parser.add_argument("--out", action="append", required=True, help="a folder to lay the folder 'icons' into")
    parser.add_argument("--stamp", help="a file touched once every folder is laid")
    args = parser.parse_args()
    files = {}
    for n, group in enumerate(GROUPS, start=1):
        images = []
        for size in SIZES:
            width, height, rows = read_png(os.path.join(args.icons, "%s_%d.png" % (group, size)))
            images.append((width, height, bitmap(width, height, rows)))
        files["%d.ico" % n] = icon_file(images)
    for folder in args.out:
        target = os.path.join(folder, "icons")
        os.makedirs(target, exist_ok=True)
        for name, content in files.items():
            path = os.path.join(target, name)
            if not os.path.exists(path) or open(path, "rb").read() != content:
                with open(path + ".tmp", "wb") as f:
                    f.write(content)
                os.replace(path + ".tmp", path)
    if args.stamp:
        open(args.stamp, "w").close()


if __name__ == "__main__":
    main()
