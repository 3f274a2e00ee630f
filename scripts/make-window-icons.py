#!/usr/bin/env python3
# Draws the window icons of ui/icons (the groups AAA, BBB and CCC at 16, 32,
# 48 and 64 pixels) as PNG files; run it again after changing a design.
import os
import math, struct, zlib
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "ui", "icons")

def png(path, w, h, px):
    raw = b''.join(b'\0' + bytes(px[y*w*4:(y+1)*w*4]) for y in range(h))
    def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    open(path, 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0))
                           + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))

def rounded(x, y, r=0.18):
    # unit square 0..1 with rounded corners
    cx = min(max(x, r), 1 - r); cy = min(max(y, r), 1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r and 0 <= x <= 1 and 0 <= y <= 1

def in_poly(x, y, pts):
    inside = False
    for i in range(len(pts)):
        (x1, y1), (x2, y2) = pts[i], pts[i - 1]
        if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
            inside = not inside
    return inside

def sync(x, y):
    top = in_poly(x, y, [(0.2, 0.3), (0.6, 0.3), (0.6, 0.2), (0.82, 0.37), (0.6, 0.54), (0.6, 0.44), (0.2, 0.44)])
    bottom = in_poly(x, y, [(0.8, 0.56), (0.4, 0.56), (0.4, 0.46), (0.18, 0.63), (0.4, 0.8), (0.4, 0.7), (0.8, 0.7)])
    return top or bottom

def clock_face(x, y): return (x - 0.5) ** 2 + (y - 0.5) ** 2 <= 0.33 ** 2
def clock_hands(x, y):
    return (abs(x - 0.5) <= 0.045 and 0.24 <= y <= 0.53) or (abs(y - 0.5) <= 0.045 and 0.47 <= x <= 0.72)

def gear(x, y):
    dx, dy = x - 0.5, y - 0.5
    r = math.hypot(dx, dy)
    if r <= 0.11: return False
    if r <= 0.25: return True
    if r > 0.38: return False
    a = (math.atan2(dy, dx) + math.pi / 8) % (math.pi / 4)
    return abs(a - math.pi / 8) <= 0.2

LAYERS = {
    'AAA': [((0x1e, 0x63, 0xc8), rounded), ((255, 255, 255), sync)],
    'BBB': [((0x2e, 0x8b, 0x46), rounded), ((255, 255, 255), clock_face), ((0x20, 0x30, 0x28), clock_hands)],
    'CCC': [((0xd9, 0x6a, 0x12), rounded), ((255, 255, 255), gear)],
}

S = 4
for name, layers in LAYERS.items():
    for size in (16, 32, 48, 64):
        px = []
        for py in range(size):
            for pxl in range(size):
                acc = [0.0, 0.0, 0.0, 0.0]  # premultiplied
                for sy in range(S):
                    for sx in range(S):
                        x = (pxl + (sx + 0.5) / S) / size; y = (py + (sy + 0.5) / S) / size
                        col = None
                        for c, f in layers:
                            if f(x, y): col = c
                        if col:
                            acc[0] += col[0]; acc[1] += col[1]; acc[2] += col[2]; acc[3] += 1
                a = acc[3] / (S * S)
                if acc[3]:
                    px += [round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(a * 255)]
                else:
                    px += [0, 0, 0, 0]
        png(os.path.join(OUT, "%s_%d.png" % (name, size)), size, size, px)
