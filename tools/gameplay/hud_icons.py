"""The play screen's own icons, drawn by code into assets/sprites/hud_*.png (white glyphs that
the screen tints). Shapes are signed distances in a unit square [-1, 1]², y down, anti-aliased
by distance, so every size stays crisp. Deterministic: the files regenerate byte for byte."""
import math
import os
import struct
import zlib

SIZE = 96


def _png(path, size, pixels):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(data)


# ---- signed distances (negative inside)

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def box(cx, cy, hw, hh, r=0.0):
    def d(x, y):
        qx, qy = abs(x - cx) - hw + r, abs(y - cy) - hh + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return d


def segment(ax, ay, bx, by, w):
    def d(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * t, py - vy * t) - w
    return d


def polygon(*pts):
    def d(x, y):
        best = float("inf")
        inside = False
        n = len(pts)
        for i in range(n):
            ax, ay = pts[i]
            bx, by = pts[(i + 1) % n]
            vx, vy, px, py = bx - ax, by - ay, x - ax, y - ay
            t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
            best = min(best, math.hypot(px - vx * t, py - vy * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                inside = not inside
        return -best if inside else best
    return d


def ring(cx, cy, r, w):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - w


def union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def cut(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


# ---- the icons

def play():
    return polygon((-0.45, -0.62), (0.65, 0.0), (-0.45, 0.62))


def next_track():
    return union(polygon((-0.7, -0.55), (0.15, 0.0), (-0.7, 0.55)), polygon((-0.1, -0.55), (0.6, 0.0), (-0.1, 0.55)),
                 box(0.68, 0.0, 0.08, 0.55))


def prev_track():
    f = next_track()
    return lambda x, y: f(-x, y)


def video():
    return union(box(-0.2, 0.0, 0.6, 0.45, 0.12), polygon((0.3, 0.0), (0.85, -0.4), (0.85, 0.4)))


def flag():
    cloth = polygon((-0.45, -0.75), (0.75, -0.45), (-0.45, -0.1))
    return union(box(-0.55, 0.05, 0.07, 0.85, 0.05), cloth)


def parking():
    plate = cut(box(0, 0, 0.8, 0.8, 0.2), box(0, 0, 0.66, 0.66, 0.12))
    stem = box(-0.2, 0.0, 0.09, 0.48)
    bowl = cut(circle(0.05, -0.18, 0.32), circle(0.05, -0.18, 0.15))
    bowl = cut(bowl, box(-0.35, -0.18, 0.25, 0.4))
    return union(plate, stem, bowl, box(-0.07, -0.41, 0.13, 0.09), box(-0.07, 0.05, 0.13, 0.09))


def magnifier(plus):
    lens = ring(-0.15, -0.15, 0.48, 0.1)
    handle = segment(0.2, 0.2, 0.72, 0.72, 0.12)
    parts = [lens, handle, box(-0.15, -0.15, 0.28, 0.06)]
    if plus:
        parts.append(box(-0.15, -0.15, 0.06, 0.28))
    return union(*parts)


def gear():
    teeth = [box(0, 0, 0.12, 0.85, 0.04)]
    body = circle(0, 0, 0.6)

    def rotated(f, a):
        c, s = math.cos(a), math.sin(a)
        return lambda x, y: f(c * x + s * y, -s * x + c * y)
    for k in range(1, 4):
        teeth.append(rotated(teeth[0], k * math.pi / 4))
    return cut(union(body, *teeth), circle(0, 0, 0.26))


def warning():
    tri = polygon((0.0, -0.82), (0.85, 0.7), (-0.85, 0.7))
    mark = union(box(0, -0.12, 0.08, 0.32, 0.04), circle(0, 0.42, 0.1))
    return cut(tri, mark)


def speed():
    dial = cut(ring(0, 0.15, 0.72, 0.1), box(0, 0.75, 0.9, 0.42))
    needle = segment(0, 0.15, 0.42, -0.32, 0.09)
    return union(dial, needle, circle(0, 0.15, 0.14))


def check():
    """Do it now: the buy button of the station popup, whichever kind it offers."""
    return union(segment(-0.62, 0.02, -0.18, 0.48, 0.14), segment(-0.18, 0.48, 0.66, -0.46, 0.14))


def star():
    """A level's star on the end panel: five points, lit or dim by its tint."""
    pts = []
    for k in range(10):
        a = math.pi * k / 5 - math.pi / 2
        r = 0.9 if k % 2 == 0 else 0.38
        pts.append((r * math.cos(a), r * math.sin(a) + 0.06))
    return polygon(*pts)


def map_arrow():
    """The truck on the minimap: an arrowhead pointing up (north before it is turned)."""
    return polygon((0.0, -0.86), (0.66, 0.72), (0.0, 0.36), (-0.66, 0.72))


def guide_arrow():
    """The guidance arrow of the play screen: a broad arrow pointing up (the truck's heading
    before it is turned), a thick shaft under a wide head."""
    return union(polygon((0.0, -0.92), (0.78, -0.05), (0.3, -0.05), (0.3, 0.86), (-0.3, 0.86), (-0.3, -0.05),
                         (-0.78, -0.05)))


def map_ring():
    """The next gate on the minimap: a ring round a dot."""
    return union(ring(0, 0, 0.68, 0.15), circle(0, 0, 0.24))


ICONS = {
    "hud_play": play,
    "hud_next": next_track,
    "hud_prev": prev_track,
    "hud_video": video,
    "hud_flag": flag,
    "hud_parking": parking,
    "hud_zoom_in": lambda: magnifier(True),
    "hud_zoom_out": lambda: magnifier(False),
    "hud_settings": gear,
    "hud_warning": warning,
    "hud_speed": speed,
    "hud_check": check,
    "hud_arrow": map_arrow,
    "hud_ring": map_ring,
    "hud_star": star,
    "hud_guide": guide_arrow,
}


def write(sprite_dir):
    """Writes every icon; returns their names."""
    os.makedirs(sprite_dir, exist_ok=True)
    for name, make in ICONS.items():
        f = make()
        px = 2.0 / SIZE
        rows = []
        for j in range(SIZE):
            row = []
            y = -1.0 + (j + 0.5) * px
            for i in range(SIZE):
                x = -1.0 + (i + 0.5) * px
                a = max(0.0, min(1.0, 0.5 - f(x, y) / px))
                row += [255, 255, 255, int(round(a * 255))]
            rows.append(row)
        _png(os.path.join(sprite_dir, name + ".png"), SIZE, rows)
    return list(ICONS)
