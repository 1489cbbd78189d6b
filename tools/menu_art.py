"""The main menu's pictures as small PNG files (assets/sprites/), drawn by code so they can be
regenerated: the lock badge, the open badge, the "next level" tile, the selected mark, and the
promotion pictures of our other (made-up) titles. Only the standard library: each pixel is the
coverage of a few shapes, sampled 4 x 4 for smooth edges.
"""
import math
import struct
import zlib


def write_png(path, width, height, rgba_rows):
    raw = b"".join(b"\x00" + bytes(row) for row in rgba_rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def hex_rgba(h, a=255):
    h = h.lstrip("#")
    return (int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16), int(h[6:8], 16) if len(h) == 8 else a)


# ---- shapes: each is (inside(x, y) -> bool, colour); x, y in 0..1 across the picture

def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def rounded(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r0, r1, top_only=False):
    def inside(x, y):
        d = (x - cx) ** 2 + (y - cy) ** 2
        return r0 * r0 <= d <= r1 * r1 and (not top_only or y <= cy)
    return inside


def polygon(points):
    def inside(x, y):
        n, c = len(points), False
        for i in range(n):
            (xa, ya), (xb, yb) = points[i], points[(i + 1) % n]
            if (ya > y) != (yb > y) and x < (xb - xa) * (y - ya) / (yb - ya) + xa:
                c = not c
        return c
    return inside


def render(width, height, shapes, background=(0, 0, 0, 0), gradient=None, samples=4):
    """Paints the shapes in order over the background (or a vertical gradient of two colours)."""
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    x = (px + (sx + 0.5) / samples) / width
                    y = (py + (sy + 0.5) / samples) / height
                    if gradient:
                        a, b = gradient
                        colour = tuple(a[i] + (b[i] - a[i]) * y for i in range(4))
                    else:
                        colour = background
                    for inside, c in shapes:
                        if inside(x, y):
                            alpha = c[3] / 255.0
                            colour = tuple(colour[i] * (1 - alpha) + c[i] * alpha for i in range(3)) + (
                                max(colour[3], c[3]),)
                    for i in range(4):
                        acc[i] += colour[i]
            n = samples * samples
            row.extend(int(round(v / n)) for v in acc)
        rows.append(row)
    return rows


def padlock(open_):
    body = hex_rgba("#f4a261")
    shackle = hex_rgba("#e9ecef")
    shapes = []
    if open_:
        shapes.append((ring(0.66, 0.36, 0.13, 0.2, top_only=True), shackle))
        shapes.append((rect(0.79, 0.36, 0.86, 0.5), shackle))
    else:
        shapes.append((ring(0.5, 0.38, 0.13, 0.2, top_only=True), shackle))
        shapes.append((rect(0.3, 0.38, 0.37, 0.52), shackle))
        shapes.append((rect(0.63, 0.38, 0.7, 0.52), shackle))
    shapes.append((rounded(0.2, 0.48, 0.8, 0.9, 0.08), body))
    shapes.append((circle(0.5, 0.64, 0.07), hex_rgba("#6b3d1d")))
    shapes.append((rect(0.47, 0.66, 0.53, 0.8), hex_rgba("#6b3d1d")))
    return shapes


def check_mark():
    return [(circle(0.5, 0.5, 0.46), hex_rgba("#2a9d8f")),
            (polygon([(0.26, 0.52), (0.36, 0.42), (0.46, 0.54), (0.68, 0.3), (0.78, 0.4), (0.46, 0.72)]),
             hex_rgba("#ffffff"))]


def play_mark():
    """An open level's mark: a white play triangle in a ring (the stars above it are the wins)."""
    return [(ring(0.5, 0.5, 0.36, 0.46), hex_rgba("#ffffff")),
            (polygon([(0.4, 0.3), (0.72, 0.5), (0.4, 0.7)]), hex_rgba("#ffffff"))]


def star(cx, cy, r_out, r_in, colour, points=5):
    pts = []
    for k in range(points * 2):
        r = r_out if k % 2 == 0 else r_in
        a = -math.pi / 2 + k * math.pi / points
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return (polygon(pts), colour)


def next_level_tile():
    """The level tile of the next level to play: amber, with a bright rim."""
    return [(rounded(0.0, 0.0, 1.0, 1.0, 0.18), hex_rgba("#ffd166")),
            (rounded(0.06, 0.06, 0.94, 0.94, 0.14), hex_rgba("#f4a261"))]


# ---- promotion pictures of our own made-up titles (2:1)

def promo_harbour():
    water = hex_rgba("#1d4e89")
    return [(rect(0, 0.7, 1, 1), water),
            (rect(0.05, 0.55, 0.55, 0.72), hex_rgba("#6c757d")),
            (rect(0.62, 0.15, 0.66, 0.72), hex_rgba("#ffb703")),        # crane mast
            (rect(0.4, 0.15, 0.95, 0.2), hex_rgba("#ffb703")),          # jib
            (rect(0.5, 0.2, 0.505, 0.45), hex_rgba("#212529")),         # cable
            (rect(0.45, 0.45, 0.56, 0.55), hex_rgba("#e63946")),        # container on the hook
            (rect(0.1, 0.45, 0.22, 0.55), hex_rgba("#2a9d8f")),
            (rect(0.23, 0.45, 0.35, 0.55), hex_rgba("#e9c46a")),
            (circle(0.86, 0.32, 0.07), hex_rgba("#fff3b0"))]


def promo_tractor():
    return [(rect(0, 0.72, 1, 1), hex_rgba("#606c38")),
            (polygon([(0, 0.72), (0.3, 0.55), (0.6, 0.7), (1, 0.5), (1, 0.72)]), hex_rgba("#a3b18a")),
            (rect(0.3, 0.42, 0.62, 0.62), hex_rgba("#d62828")),
            (rect(0.48, 0.28, 0.62, 0.44), hex_rgba("#d62828")),
            (rect(0.5, 0.31, 0.6, 0.41), hex_rgba("#caf0f8")),
            (circle(0.38, 0.66, 0.12), hex_rgba("#212529")),
            (circle(0.38, 0.66, 0.05), hex_rgba("#adb5bd")),
            (circle(0.6, 0.7, 0.07), hex_rgba("#212529")),
            (circle(0.16, 0.24, 0.08), hex_rgba("#ffd166"))]


def promo_snowplough():
    return [(rect(0, 0.7, 1, 1), hex_rgba("#f8f9fa")),
            (polygon([(0, 0.7), (0.25, 0.35), (0.45, 0.7)]), hex_rgba("#dee2e6")),
            (polygon([(0.4, 0.7), (0.7, 0.3), (1, 0.7)]), hex_rgba("#ced4da")),
            (rect(0.3, 0.45, 0.7, 0.66), hex_rgba("#fb8500")),
            (rect(0.56, 0.34, 0.7, 0.47), hex_rgba("#fb8500")),
            (rect(0.58, 0.37, 0.68, 0.45), hex_rgba("#caf0f8")),
            (polygon([(0.7, 0.5), (0.84, 0.46), (0.86, 0.72), (0.7, 0.68)]), hex_rgba("#ffb703")),
            (circle(0.4, 0.7, 0.06), hex_rgba("#212529")),
            (circle(0.6, 0.7, 0.06), hex_rgba("#212529"))]


def promo_rally():
    return [(polygon([(0, 1), (0.45, 0.35), (0.55, 0.35), (1, 1)]), hex_rgba("#bc6c25")),
            (rect(0.36, 0.5, 0.66, 0.64), hex_rgba("#3a86ff")),
            (polygon([(0.42, 0.5), (0.48, 0.4), (0.6, 0.4), (0.64, 0.5)]), hex_rgba("#3a86ff")),
            (rect(0.48, 0.42, 0.58, 0.49), hex_rgba("#caf0f8")),
            (circle(0.42, 0.65, 0.05), hex_rgba("#212529")),
            (circle(0.6, 0.65, 0.05), hex_rgba("#212529")),
            star(0.85, 0.22, 0.09, 0.04, hex_rgba("#ffd166"))]


PROMOS = [
    # (sprite, package name, title, sky top, sky bottom, picture)
    ("promo_harbour", "invalid.haulway.example.harbourcrane", "Harbour Crane Shift", "#89c2d9", "#e0fbfc", promo_harbour),
    ("promo_tractor", "invalid.haulway.example.fieldtractor", "Field Tractor Days", "#8ecae6", "#fefae0", promo_tractor),
    ("promo_snowplough", "invalid.haulway.example.snowplough", "Snow Plough Patrol", "#a9d6e5", "#ffffff", promo_snowplough),
    ("promo_rally", "invalid.haulway.example.canyonrally", "Canyon Rally Run", "#ffb4a2", "#ffe8d6", promo_rally),
]


def write_all(sprite_dir):
    import os
    os.makedirs(sprite_dir, exist_ok=True)
    icons = {
        "menu_lock": (64, 64, padlock(False)),
        "menu_unlock": (64, 64, padlock(True)),
        "menu_check": (64, 64, check_mark()),
        "menu_play": (64, 64, play_mark()),
        "menu_star": (64, 64, [star(0.5, 0.52, 0.46, 0.2, hex_rgba("#ffd166"))]),
        "menu_level_next": (96, 96, next_level_tile()),
    }
    for name, (w, h, shapes) in icons.items():
        write_png(os.path.join(sprite_dir, name + ".png"), w, h, render(w, h, shapes))
    for name, _pkg, _title, top, bottom, draw in PROMOS:
        rows = render(240, 120, draw(), gradient=(hex_rgba(top), hex_rgba(bottom)), samples=2)
        write_png(os.path.join(sprite_dir, name + ".png"), 240, 120, rows)
    return sorted(list(icons) + [p[0] for p in PROMOS])
