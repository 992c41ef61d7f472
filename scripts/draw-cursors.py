#!/usr/bin/env python3
"""Draws the window layer's own cursors: 32 x 32 ARGB pictures, written as cursor files (a ".cur"
directory with one PNG picture and its hot spot) into Platform/UI/resources/CURSOR, with the empty
"NOCURSOR".

    scripts/draw-cursors.py            # from the repository's root

Shapes are polygons and circles filled with 4 x 4 samples a pixel; only the standard library is used.
"""

import math
import os
import struct
import sys
import zlib

SIZE = 32
SAMPLES = 4

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
RED = (200, 30, 30)
SHADOW = (0, 0, 0)


class Picture:
    def __init__(self):
        # Straight (not premultiplied) RGBA floats.
        self.pixels = [[(0.0, 0.0, 0.0, 0.0)] * SIZE for _ in range(SIZE)]

    def cover(self, inside, colour, alpha=1.0):
        """Paints colour over the pixels, weighted by the share of their samples that inside(x, y) holds."""
        for y in range(SIZE):
            for x in range(SIZE):
                hits = 0
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        if inside(x + (sx + 0.5) / SAMPLES, y + (sy + 0.5) / SAMPLES):
                            hits += 1
                if not hits:
                    continue
                a = alpha * hits / (SAMPLES * SAMPLES)
                r, g, b, da = self.pixels[y][x]
                out = a + da * (1 - a)
                mix = lambda s, d: (s * a + d * da * (1 - a)) / out
                self.pixels[y][x] = (mix(colour[0], r), mix(colour[1], g), mix(colour[2], b), out)

    def png(self):
        rows = b""
        for row in self.pixels:
            rows += b"\0" + b"".join(
                struct.pack("BBBB", round(r), round(g), round(b), round(a * 255)) for r, g, b, a in row)
        chunk = lambda kind, data: struct.pack(">I", len(data)) + kind + data + struct.pack(
            ">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
        header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
        return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(
            b"IEND", b"")


def polygon(points):
    def inside(x, y):
        odd = False
        j = len(points) - 1
        for i in range(len(points)):
            (xi, yi), (xj, yj) = points[i], points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                odd = not odd
            j = i
        return odd
    return inside


def grown(points, by):
    """The polygon pushed out by `by` along the bisector of each corner (an outline around it)."""
    cx = sum(p[0] for p in points) / len(points)
    cy = sum(p[1] for p in points) / len(points)
    out = []
    n = len(points)
    for i, (x, y) in enumerate(points):
        px, py = points[i - 1]
        nx, ny = points[(i + 1) % n]
        def normal(ax, ay, bx, by_):
            dx, dy = bx - ax, by_ - ay
            length = math.hypot(dx, dy) or 1
            return dy / length, -dx / length
        n1 = normal(px, py, x, y)
        n2 = normal(x, y, nx, ny)
        mx, my = n1[0] + n2[0], n1[1] + n2[1]
        length = math.hypot(mx, my) or 1
        mx, my = mx / length, my / length
        # Outwards: away from the centre.
        if (x + mx - cx) ** 2 + (y + my - cy) ** 2 < (x - cx) ** 2 + (y - cy) ** 2:
            mx, my = -mx, -my
        cos = max(0.35, (n1[0] * mx + n1[1] * my))
        out.append((x + mx * by / cos, y + my * by / cos))
    return out


def rect(l, t, r, b):
    return lambda x, y: l <= x < r and t <= y < b


def ring(cx, cy, outer, inner):
    return lambda x, y: inner ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 < outer ** 2


def disc(cx, cy, radius):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 < radius ** 2


def bar(ax, ay, bx, by, half):
    """A band of half-width `half` from A to B."""
    def inside(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - (ax + t * dx), y - (ay + t * dy)) < half
    return inside


def shape(picture, points, fill=WHITE, edge=BLACK):
    """A white shape with a black edge and a soft shadow, the way desktop cursors are drawn."""
    shadow = [(x + 1, y + 1) for x, y in grown(points, 1.0)]
    picture.cover(polygon(shadow), SHADOW, 0.3)
    picture.cover(polygon(grown(points, 1.0)), edge)
    picture.cover(polygon(points), fill)


ARROW = [(1.5, 1.5), (1.5, 18.5), (5.5, 14.8), (8.6, 21.5), (11.2, 20.4), (8.2, 13.8), (13.5, 13.8)]


def arrow(picture):
    shape(picture, ARROW)


def sheet(picture, left, top, width=9, height=7):
    """A small sheet: the thing being dragged."""
    picture.cover(rect(left, top, left + width, top + height), BLACK)
    picture.cover(rect(left + 1, top + 1, left + width - 1, top + height - 1), WHITE)


def badge(picture, draw):
    """A round badge at the bottom right, where the drop effect shows."""
    picture.cover(disc(24.5, 24.5, 6.5), BLACK)
    picture.cover(disc(24.5, 24.5, 5.5), WHITE)
    draw()


def plus(picture):
    picture.cover(rect(21.5, 24, 27.5, 25), BLACK)
    picture.cover(rect(24, 21.5, 25, 27.5), BLACK)


def link_arrow(picture):
    picture.cover(bar(22, 27, 27, 22, 0.6), BLACK)
    picture.cover(polygon([(27.8, 21.2), (27.8, 25.0), (24.0, 21.2)]), BLACK)


def no_sign(picture, cx, cy, outer):
    picture.cover(disc(cx, cy, outer + 1), BLACK)
    picture.cover(ring(cx, cy, outer, outer - 2.6), RED)
    picture.cover(disc(cx, cy, outer - 2.6), WHITE)
    picture.cover(bar(cx - (outer - 2) * 0.7, cy - (outer - 2) * 0.7, cx + (outer - 2) * 0.7,
                      cy + (outer - 2) * 0.7, 1.3), RED)


def split(picture, vertical):
    """Two bars with arrows pointing away from them: the splitter cursors (hot spot in the middle)."""
    def turn(points):
        return [(y, x) for x, y in points] if vertical else points
    outline = [(2, 16), (7, 11), (7, 14), (13, 14), (13, 6), (15, 6), (15, 26), (13, 26), (13, 18), (7, 18),
               (7, 21)]
    mirror = [(32 - x, y) for x, y in outline]
    for points in (outline, mirror):
        shape(picture, turn(points))


def hand(picture):
    palm = [(10, 15), (10, 4.5), (11, 3.2), (12.5, 3.2), (13.5, 4.5), (13.5, 11), (14.5, 10), (16, 10),
            (17, 11), (17.5, 10.2), (19, 10.2), (20, 11.2), (20.8, 10.8), (22.3, 10.8), (23.3, 12), (23.5, 20),
            (21.5, 26), (12.5, 26), (7, 19.5), (6.5, 17), (7.5, 15.8), (8.8, 16)]
    shape(picture, palm)
    for x in (16.5, 19.8):
        picture.cover(bar(x, 14.5, x, 19, 0.45), BLACK)


def drawn():
    cursors = {}

    def make(name, hot, *steps):
        p = Picture()
        for step in steps:
            step(p)
        cursors[name] = (p, hot)

    make("CR_DRAG", (1, 1), arrow, lambda p: sheet(p, 13, 18))
    make("CR_MULTIDRAG", (1, 1), arrow, lambda p: sheet(p, 16, 16), lambda p: sheet(p, 13, 19),
         lambda p: sheet(p, 10, 22))
    make("CR_NODROP", (16, 16), lambda p: no_sign(p, 16, 16, 11))
    make("CR_MULTIDROP", (1, 1), arrow, lambda p: sheet(p, 13, 16), lambda p: sheet(p, 10, 19),
         lambda p: no_sign(p, 24.5, 24.5, 6.5))
    make("CR_HSPLIT", (16, 16), lambda p: split(p, False))
    make("CR_VSPLIT", (16, 16), lambda p: split(p, True))
    make("CR_HANDPOINT", (11, 3), hand)
    make("CR_DROPCOPY", (1, 1), arrow, lambda p: badge(p, lambda: plus(p)))
    make("CR_DROPMOVE", (1, 1), arrow, lambda p: sheet(p, 13, 20))
    make("CR_DROPLINK", (1, 1), arrow, lambda p: badge(p, lambda: link_arrow(p)))
    return cursors


def cursor_file(picture, hot):
    data = picture.png()
    entry = struct.pack("<BBBBHHII", 0, 0, 0, 0, hot[0], hot[1], len(data), 6 + 16)
    return struct.pack("<HHH", 0, 2, 1) + entry + data


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    own = os.path.join(root, "Platform", "UI", "resources", "CURSOR")
    os.makedirs(own, exist_ok=True)
    for name, (picture, hot) in drawn().items():
        with open(os.path.join(own, name + ".cur"), "wb") as f:
            f.write(cursor_file(picture, hot))
    with open(os.path.join(own, "NOCURSOR.cur"), "wb") as f:
        f.write(cursor_file(Picture(), (0, 0)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
