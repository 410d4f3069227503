#!/usr/bin/env python3
"""Draws the application icon as PNGs at the hicolor sizes and as SVG, from one 16-unit design.

The design is laid out on the 16-pixel grid so that the box and the tick fall on whole pixels at
16, 24, 32 and 48 px; a downscaled 128 px drawing turns the tick into a blob at 16 px.
Run: python3 dist/icons/draw.py dist/icons
"""
import math
import struct
import sys
import zlib

BACKGROUND = (0x2F, 0x5D, 0x8A)
BRACE = (0xDF, 0xE9, 0xF3)
BOX_EDGE = (0x1B, 0x3A, 0x57)
BOX = (0xFF, 0xFF, 0xFF)
TICK = (0x2E, 0x8B, 0x3D)

LEFT_BRACE = [(3.6, 2.4), (2.6, 3.4), (2.6, 6.9), (1.5, 8.0), (2.6, 9.1), (2.6, 12.6), (3.6, 13.6)]
RIGHT_BRACE = [(16 - x, y) for x, y in LEFT_BRACE]
BRACE_WIDTH = 1.3
TICK_LINE = [(6.2, 8.1), (7.7, 9.7), (10.2, 6.3)]
TICK_WIDTH = 1.9
# At 16 px the tick is set pixel by pixel: any smoothing there leaves a green smudge.
TICK_PIXELS_16 = {(10, 6), (9, 7), (10, 7), (5, 8), (8, 8), (9, 8), (5, 9), (6, 9), (7, 9), (8, 9), (6, 10), (7, 10)}


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return x0 <= x <= x1 and y0 <= y <= y1 and (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


def stroke(points, width):
    def inside(x, y):
        return any(segment_distance(x, y, *a, *b) <= width / 2 for a, b in zip(points, points[1:]))
    return inside


def layers(size):
    # The box's edges fall on whole pixels at every size, so its outline stays sharp.
    def snap(v):
        return round(v * size / 16) * 16 / size
    return [
        (rounded_rect(0.0, 0.0, 16.0, 16.0, 3.0), BACKGROUND),
        (stroke(LEFT_BRACE, BRACE_WIDTH), BRACE),
        (stroke(RIGHT_BRACE, BRACE_WIDTH), BRACE),
        (rounded_rect(4.0, 4.0, 12.0, 12.0, 0.6), BOX_EDGE),
        (rounded_rect(snap(5.0), snap(5.0), snap(11.0), snap(11.0), 0.3), BOX),
        (pixels(TICK_PIXELS_16) if size == 16 else stroke(TICK_LINE, TICK_WIDTH), TICK),
    ]


def pixels(cells):
    return lambda x, y: (int(x), int(y)) in cells


def render(size, samples=6):
    scale = 16 / size
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            r = g = b = a = 0.0
            for colour_inside, colour in layers(size):
                hits = 0
                for sy in range(samples):
                    for sx in range(samples):
                        x = (px + (sx + 0.5) / samples) * scale
                        y = (py + (sy + 0.5) / samples) * scale
                        hits += colour_inside(x, y)
                cover = hits / samples ** 2
                if cover:
                    r = r * (1 - cover) + colour[0] * cover
                    g = g * (1 - cover) + colour[1] * cover
                    b = b * (1 - cover) + colour[2] * cover
                    a = a * (1 - cover) + cover
            # Colours above were mixed premultiplied; store them straight.
            if a:
                row += bytes((round(r / a), round(g / a), round(b / a), round(a * 255)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def png(rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    size = len(rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    raw = b"".join(b"\0" + row for row in rows)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def svg():
    def colour(c):
        return "#%02x%02x%02x" % c

    def path(points):
        return "M" + " L".join("%g %g" % (x * 8, y * 8) for x, y in points)
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" viewBox="0 0 128 128">
  <rect width="128" height="128" rx="24" fill="{colour(BACKGROUND)}"/>
  <g fill="none" stroke="{colour(BRACE)}" stroke-width="{BRACE_WIDTH * 8:g}" stroke-linecap="round" stroke-linejoin="round">
    <path d="{path(LEFT_BRACE)}"/>
    <path d="{path(RIGHT_BRACE)}"/>
  </g>
  <rect x="32" y="32" width="64" height="64" rx="5" fill="{colour(BOX_EDGE)}"/>
  <rect x="40" y="40" width="48" height="48" rx="2.5" fill="{colour(BOX)}"/>
  <path d="{path(TICK_LINE)}" fill="none" stroke="{colour(TICK)}" stroke-width="{TICK_WIDTH * 8:g}" stroke-linecap="round" stroke-linejoin="round"/>
</svg>
"""


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    for size in (16, 24, 32, 48):
        with open(f"{out}/org.tarnwick.CorvalaOptions-{size}.png", "wb") as f:
            f.write(png(render(size)))
    with open(f"{out}/org.tarnwick.CorvalaOptions.svg", "w") as f:
        f.write(svg())
