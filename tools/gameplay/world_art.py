"""The map's own textures, drawn by code into assets/textures/map_*.png: building fronts, roofs,
doors, the lane arrows and the stations' signs. Walls and frames are near white so that the
renderer's per-piece colour tints them (one texture serves every wall colour, and every piece
with it merges into one batch). Deterministic: the files regenerate byte for byte.

    map_facade      one storey's bay of an office or flat block: wall, framed window, sill
                    (3.2 m square: the world lays it with uvMetres 3.2)
    map_brick       one storey's bay of a brick block: courses of red brick round a tall white
                    sash window under a stone lintel, on a stone sill (3.2 m square, as
                    map_facade; in its own colours, a tint only shades it)
    map_shopfront   a ground-floor bay: a shop window over a low wall, under a fascia
    map_roof        roof tiles in rows (one repeat 2 m)
    map_shutter     a ribbed roller door, a workshop's or a warehouse's
    map_arrows      yellow chevrons on dark paint, pointing along the texture's second axis
                    towards larger v: a ribbon's v grows along its points, and a scroll by a
                    falling offset moves the pattern that way, so the arrows run forwards
    map_sign_fuel   a fuel station's board: a pump on red, "FUEL" below it
    map_sign_repair a workshop's board: a spanner and "REPAIRS" on blue
    map_sign_depot  the depot's board: a box truck on dark blue, "DEPOT" below it
    map_signs       the town's shop boards, a cell each (see SIGN_BOARDS)
    map_fascia      a fuel station's canopy band: "FUEL" and a pump on red
    map_highway     the highway's and the ring's surface, shoulders and paint
    map_awning      a shop awning's stripes and its scalloped valance
"""
import math
import os
import struct
import zlib


def write_png_rows(path, w, h, rows, channels):
    """rows: h byte strings of w * channels bytes each (3: RGB, 4: RGBA), top row first."""
    raw = bytearray()
    for row in rows:
        raw.append(0)
        raw += row

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    colour_type = 6 if channels == 4 else 2
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, colour_type, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(data)


def _png(path, w, h, pixels):
    """pixels: rows of (r, g, b) floats 0..1, top row first."""
    write_png_rows(path, w, h, (b"".join(bytes((_q(r), _q(g), _q(b), 255)) for r, g, b in row) for row in pixels), 4)


def _q(v):
    return max(0, min(255, int(round(v * 255.0))))


def _noise(x, y, seed):
    """A repeatable hash in [0, 1) of an integer pixel."""
    n = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFFFF) / 65536.0


def _grey(v):
    return (v, v, v)


def _mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def _inside(x, y, x0, y0, x1, y1):
    return x0 <= x < x1 and y0 <= y < y1


GLASS_TOP = (0.20, 0.29, 0.40)
GLASS_LOW = (0.42, 0.53, 0.64)
FRAME = (0.30, 0.32, 0.35)


def _glass(x, y, x0, y0, x1, y1):
    t = (y - y0) / max(1, y1 - y0 - 1)
    c = _mix(GLASS_TOP, GLASS_LOW, t)
    # A pale streak of sky reflected across the pane.
    u = (x - x0) + (y - y0) * 0.8
    if 0.18 * (x1 - x0) < u < 0.3 * (x1 - x0):
        c = _mix(c, (0.75, 0.82, 0.9), 0.35)
    return c


def facade(size=64):
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            c = _grey(0.93 + 0.05 * (_noise(x, y, 1) - 0.5))
            if _inside(x, y, 9, 12, 55, 49):
                if not _inside(x, y, 11, 14, 53, 47):
                    c = FRAME
                elif 31 <= x < 33:
                    c = FRAME  # the mullion
                else:
                    c = _glass(x, y, 11, 14, 53, 47)
                    if y < 18 or x < 14:
                        c = _mix(c, (0.08, 0.09, 0.1), 0.45)  # the reveal's shadow: the pane sits back
            elif _inside(x, y, 7, 49, 57, 52):
                c = _grey(0.78)  # the sill
            elif _inside(x, y, 9, 52, 55, 53):
                c = _grey(0.72)  # its shadow
            elif y >= size - 3:
                c = _grey(0.84)  # a band between storeys
            row.append(c)
        rows.append(row)
    return size, size, rows


def brick(size=64):
    """Unlike the other fronts, drawn in its own colours (red brick, pale mortar, white frames):
    a tint only shades it, so the frames stay white on every brick block."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            course = y // 3
            shift = 3 if course % 2 else 0
            mortar = y % 3 == 2 or (x + shift) % 6 == 5
            n = _noise((x + shift) // 6, course, 8) - 0.5
            c = (0.84, 0.81, 0.76) if mortar else (0.7 + 0.14 * n, 0.36 + 0.08 * n, 0.27 + 0.05 * n)
            if _inside(x, y, 17, 8, 47, 12):
                c = _grey(0.9 - 0.04 * _noise(x, y, 9))  # the stone lintel
            elif _inside(x, y, 19, 12, 45, 51):
                if not _inside(x, y, 21, 14, 43, 49) or 31 <= x < 33 or 30 <= y < 32:
                    c = _grey(0.95)  # the white sash frame and its bars
                else:
                    c = _glass(x, y, 21, 14, 43, 49)
                    if y < 17 or x < 24:
                        c = _mix(c, (0.08, 0.09, 0.1), 0.45)  # the deep reveal's shadow
            elif _inside(x, y, 17, 51, 47, 54):
                c = _grey(0.9)  # the stone sill
            elif _inside(x, y, 19, 54, 45, 55):
                c = (0.4, 0.22, 0.17)  # its shadow
            row.append(c)
        rows.append(row)
    return size, size, rows


def shopfront(size=64):
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            c = _grey(0.9 + 0.04 * (_noise(x, y, 2) - 0.5))
            if y < 9:
                c = (0.28, 0.3, 0.34) if y < 8 else _grey(0.2)  # the fascia
            elif _inside(x, y, 3, 12, 61, 54):
                if not _inside(x, y, 5, 14, 59, 52) or 31 <= x < 33:
                    c = _grey(0.25)
                else:
                    c = _glass(x, y, 5, 14, 59, 52)
            elif y >= 54:
                c = _grey(0.55 + 0.05 * _noise(x, y, 3))  # the low wall
            row.append(c)
        rows.append(row)
    return size, size, rows


def roof(size=64):
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            course = y // 8
            shift = 4 if course % 2 else 0
            tile = (x + shift) // 8
            edge = y % 8 >= 6 or (x + shift) % 8 == 0
            v = 0.78 + 0.14 * (_noise(tile, course, 5) - 0.5) - 0.08 * (y % 8) / 8.0
            row.append(_grey(v * (0.7 if edge else 1.0)))
        rows.append(row)
    return size, size, rows


def shutter(size=64):
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            rib = y % 6
            v = 0.78 if rib < 4 else (0.62 if rib == 4 else 0.9)
            v += 0.03 * (_noise(x // 4, y, 6) - 0.5)
            row.append(_grey(v))
        rows.append(row)
    return size, size, rows


def arrows(size=64):
    """Two chevrons a tile, pointing towards larger v (the bottom rows)."""
    rows = []
    paint = (0.98, 0.8, 0.15)
    for y in range(size):
        row = []
        for x in range(size):
            u = (x - size / 2) / (size / 2)  # -1..1 across
            v = (y % (size // 2)) / (size // 2)  # 0..1 along, per chevron
            c = _grey(0.16 + 0.04 * _noise(x, y, 7))
            # A chevron: a band 0.2 thick behind the line 1 - v = 0.2 + |u| * 0.45, within |u| < 0.8.
            d = (1.0 - v) - (0.2 + abs(u) * 0.45)
            if abs(u) < 0.8 and 0.0 <= d < 0.2:
                c = paint
            if abs(u) >= 0.92:
                c = paint  # the lane's edges
            row.append(c)
        rows.append(row)
    return size, size, rows


# A 5 x 7 pixel font for the signs' words and prices.
_FONT = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "G": ["01111", "10000", "10000", "10011", "10001", "10001", "01111"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "I": ["11111", "00100", "00100", "00100", "00100", "00100", "11111"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "W": ["10001", "10001", "10001", "10101", "10101", "11011", "10001"],
    "Y": ["10001", "10001", "01010", "00100", "00100", "00100", "00100"],
    "Z": ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00110", "01000", "10000", "11111"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    "4": ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    "5": ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "7": ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "9": ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
    ".": ["00000", "00000", "00000", "00000", "00000", "01100", "01100"],
    " ": ["00000", "00000", "00000", "00000", "00000", "00000", "00000"],
}


def _text_mask(word, x0, y0, scale):
    cells = set()
    for k, ch in enumerate(word):
        glyph = _FONT[ch]
        for gy, line in enumerate(glyph):
            for gx, bit in enumerate(line):
                if bit == "1":
                    for sy in range(scale):
                        for sx in range(scale):
                            cells.add((x0 + (k * 6 + gx) * scale + sx, y0 + gy * scale + sy))
    return cells


def _sign(w, h, back, word, icon):
    """Drawn mirrored left to right: a plane's u runs along its +x, which a viewer facing the
    plane's front sees running from right to left."""
    scale = 3
    tw = (len(word) * 6 - 1) * scale
    text = _text_mask(word, (w - tw) // 2, h - 7 * scale - 8, scale)
    rows = []
    for y in range(h):
        row = []
        for px in range(w):
            x = w - 1 - px
            c = back
            if x < 3 or y < 3 or x >= w - 3 or y >= h - 3:
                c = (0.96, 0.96, 0.96)
            elif (x, y) in text or icon((x - w / 2) / (h * 0.3), (y - h * 0.36) / (h * 0.3)):
                c = (0.98, 0.98, 0.98)
            row.append(c)
        rows.append(row)
    return w, h, rows


def _pump(u, v):
    """A fuel pump in a unit box round (0, 0)."""
    body = -0.55 <= u <= 0.25 and -0.8 <= v <= 0.85
    screen = -0.4 <= u <= 0.1 and -0.62 <= v <= -0.2
    hose = (0.25 <= u <= 0.75 and -0.45 <= v <= -0.3) or (0.6 <= u <= 0.75 and -0.45 <= v <= 0.45)
    return (body and not screen) or hose


def _spanner(u, v):
    """A spanner laid corner to corner, its open jaw at the top right."""
    a, b = (u - v) / math.sqrt(2), (u + v) / math.sqrt(2)  # along, across the handle
    handle = abs(b) < 0.16 and -0.95 < a < 0.45
    head = math.hypot(u - 0.42, v + 0.42) < 0.42
    jaw = math.hypot(u - 0.6, v + 0.6) < 0.24
    tail = math.hypot(u + 0.68, v - 0.68) < 0.24
    return (handle or head or tail) and not jaw


def _truck(u, v):
    """A box truck seen from the side, facing left, in a unit box round (0, 0)."""
    box = -0.35 <= u <= 0.95 and -0.75 <= v <= 0.35
    cab = -0.95 <= u <= -0.4 and -0.35 <= v <= 0.35 and not (-0.85 <= u <= -0.55 and -0.25 <= v <= 0.0)
    wheel = any(math.hypot(u - wx, v - 0.5) < 0.2 for wx in (-0.65, 0.2, 0.65))
    return box or cab or wheel


FUEL_PRICES = [("95", "1.69", (0.2, 0.65, 0.25)), ("98", "1.79", (0.15, 0.4, 0.75)), ("D", "1.59", (0.2, 0.2, 0.22))]


def sign_fuel():
    """A fuel station's totem face, 1 to 3 (mirrored, as `_sign`): the red board with its pump
    and "FUEL" at the top, under it a price board of three rows (a coloured tag with the grade,
    the price in lit yellow figures) and a dark foot."""
    w, top_h = 128, 96
    _, _, top = _sign(w, top_h, (0.8, 0.13, 0.14), "FUEL", _pump)
    rows = [list(r) for r in top]
    row_h = 64
    for k, (grade, price, tag) in enumerate(FUEL_PRICES):
        g_text, g_len = _text_cells(grade, 2)
        p_text, p_len = _text_cells(price, 3)
        for y in range(row_h):
            row = []
            for px in range(w):
                x = w - 1 - px
                c = (0.07, 0.07, 0.08)
                if y < 3 or y >= row_h - 3 or x < 4 or x >= w - 4:
                    c = (0.32, 0.33, 0.36)  # the board's frame and the rails between rows
                elif 8 <= x < 38 and 14 <= y < 50:
                    c = tag
                    if (x - (23 - g_len // 2), y - 25) in g_text:
                        c = (1.0, 1.0, 1.0)
                elif (x - (84 - p_len // 2), y - 21) in p_text:
                    c = (1.0, 0.85, 0.2)
                row.append(c)
            rows.append(row)
    for y in range(384 - len(rows)):
        rows.append([(0.8, 0.13, 0.14) if 6 <= y < 12 else (0.2, 0.21, 0.23) for _ in range(w)])
    return w, len(rows), rows


def sign_repair():
    """A workshop's board, 4 to 1 (mirrored, as `_sign`): a yellow spanner and "REPAIRS" in
    yellow on blue inside a white rim."""
    w, h = 256, 64
    text, length = _text_cells("REPAIRS", 4)
    x0, y0 = 64 + (w - 64 - length) // 2, (h - 28) // 2
    rows = []
    for y in range(h):
        row = []
        for px in range(w):
            x = w - 1 - px
            c = (0.12, 0.27, 0.52)
            if x < 3 or y < 3 or x >= w - 3 or y >= h - 3:
                c = (0.96, 0.96, 0.96)
            elif (x - x0, y - y0) in text or _spanner((x - 36) / 22.0, (y - 32) / 22.0):
                c = (1.0, 0.84, 0.1)
            row.append(c)
        rows.append(row)
    return w, h, rows


def sign_depot():
    return _sign(128, 96, (0.11, 0.21, 0.34), "DEPOT", _truck)


def _smooth_noise(x, y, period_x, period_y, seed):
    """Value noise in [0, 1) of a lattice that repeats every period_x by period_y cells."""
    ix, iy = math.floor(x), math.floor(y)
    fx, fy = x - ix, y - iy
    fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)

    def at(i, j):
        return _noise(i % period_x, j % period_y, seed)
    a, b = at(ix, iy), at(ix + 1, iy)
    c, d = at(ix, iy + 1), at(ix + 1, iy + 1)
    return a + (b - a) * fx + (c - a) * fy + (a - b - c + d) * fx * fy


HIGHWAY_SHOULDER = 0.1  # of the ribbon's width, the gravel either side of the asphalt
HIGHWAY_METRES = 24.0   # one repeat of map_highway along the road


def highway(w=256, h=256):
    """The open roads' surface across the whole ribbon (u across, v along one repeat of
    HIGHWAY_METRES): gravel shoulders either side, worn asphalt with darker wheel tracks and
    mended patches, white edge lines and yellow centre dashes whose paint has worn thin in
    places (the roads' v grows along them, so this repeats cleanly along). Square, and no
    larger than the renderer's own ground textures: the static pieces' textures share one array
    of the largest one's size."""
    rows = []
    g = HIGHWAY_SHOULDER
    for y in range(h):
        v = y / h
        row = []
        for x in range(w):
            u = (x + 0.5) / w
            n = _smooth_noise(u * 16, v * 64, 16, 64, 31) * 0.6 + _smooth_noise(u * 64, v * 256, 64, 256, 32) * 0.4
            grit = _noise(x, y, 33) - 0.5
            if u < g or u > 1 - g:
                # Gravel: pale stones in darker grit, a few tufts of grass at the outer edge.
                edge = min(u, 1 - u) / g  # 0 outside .. 1 at the asphalt
                stone = _noise(x // 2, y // 2, 34)
                c = _grey(0.44 + 0.18 * n + (0.14 if stone > 0.7 else 0.0) + 0.05 * grit)
                c = (c[0] * 1.06, c[1] * 1.01, c[2] * 0.9)
                if edge < 0.35 and _smooth_noise(u * 48, v * 128, 48, 128, 35) > 0.45 + edge:
                    c = _mix((0.27, 0.4, 0.17), (0.38, 0.5, 0.22), n)
                row.append(c)
                continue
            a = (u - g) / (1 - 2 * g)  # 0..1 across the asphalt
            c = _grey(0.27 + 0.1 * n + 0.06 * grit)
            c = (c[0], c[1], c[2] * 1.03)
            if a < 0.02 or a > 0.98:
                c = _mix(c, _grey(0.2), 0.5)  # the crumbling edge
            for track in (0.2, 0.32, 0.68, 0.8):
                if abs(a - track) < 0.035:
                    c = _mix(c, _grey(0.2), 0.35)  # where the wheels run
            patch = _smooth_noise(u * 6, v * 8, 6, 8, 36)
            if patch > 0.8:
                c = _mix(c, _grey(0.22 + 0.04 * grit), 0.4)  # mended
            wear = max(0.0, min(1.0, 0.35 + 1.1 * _smooth_noise(u * 24, v * 96, 24, 96, 37) + 0.3 * grit))
            if 0.035 < a < 0.05 or 0.95 < a < 0.965:
                c = _mix(c, _grey(0.9), wear)
            if abs(a - 0.5) < 0.009 and (v * 2.0) % 1.0 < 0.5:
                c = _mix(c, (0.93, 0.76, 0.2), wear * 0.9)
            row.append(c)
        rows.append(row)
    return w, h, rows


AWNING_METRES = 1.7  # an awning's slope, from the wall to its front: one height of map_awning


def awning(size=64):
    """A shop awning's canvas (tinted by its colour): two pairs of stripes across, full and
    shaded. Its top fifth is the valance that hangs from the front (a plane of 0.34 m at
    AWNING_METRES a repeat), scalloped at its foot: below each stripe's curve it is dark."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            stripe = (x // 16) % 2
            v = 0.97 if stripe == 0 else 0.7
            v *= 1.0 - 0.12 * y / size  # a little shade down the slope
            cx = (x % 16) + 0.5 - 8.0
            if y < 13 and y >= 7 + math.sqrt(max(0.0, 64.0 - cx * cx)) * 0.75:
                v = 0.18  # between the scallops
            row.append(_grey(v + 0.02 * (_noise(x, y, 41) - 0.5)))
        rows.append(row)
    return size, size, rows


# The town's shop boards, side by side in one texture so every board draws with one material. Each board is one face of a twelve-sided bar (the
# world's `sign_bar`): the bar's faces run round the texture's first axis, one cell each, and a
# board shows its cell by which face is turned to the street. In a cell, the text reads along
# the second axis (down the rows) and its letters' tops are at the cell's left.
SIGN_CELL = 32      # texels across a cell: the board's height
SIGN_LENGTH = 256   # texels along: the board's length (boards are about eight times as long as high)
SIGN_FRAME = 0.14   # of a cell's height, the dark frame above and below the word (what shows of a
                    # neighbouring cell where the bar's next faces turn back into the wall)
SIGN_BOARDS = [
    # (word, board, letters, emblem)
    ("BAKERY", (0.55, 0.33, 0.16), (1.0, 0.93, 0.78), "loaf"),
    ("CAFE", (0.13, 0.3, 0.18), (0.98, 0.95, 0.85), "cup"),
    ("PHARMACY", (0.72, 0.74, 0.72), (0.02, 0.32, 0.12), "cross"),
    ("BOOKS", (0.1, 0.16, 0.32), (0.98, 0.8, 0.3), None),
    ("MARKET", (0.7, 0.08, 0.08), (1.0, 1.0, 1.0), None),
    ("FLOWERS", (0.55, 0.3, 0.6), (1.0, 1.0, 1.0), "flower"),
    ("BARBER", (0.12, 0.12, 0.14), (1.0, 1.0, 1.0), "pole"),
    ("PIZZA", (0.2, 0.45, 0.2), (1.0, 0.96, 0.9), None),
    ("HARDWARE", (0.9, 0.45, 0.12), (1.0, 1.0, 1.0), None),
    ("SHOES", (0.36, 0.22, 0.14), (1.0, 0.9, 0.7), None),
    ("BANK", (0.16, 0.22, 0.3), (0.95, 0.85, 0.55), None),
    ("TOYS", (0.1, 0.45, 0.7), (1.0, 0.85, 0.15), None),
]
SIGN_WORDS = [b[0] for b in SIGN_BOARDS]  # the cell of a word is its index here


def _text_cells(word, scale):
    """The set of (along, down) texels of `word` at `scale`, and its length in texels."""
    cells = set()
    for k, ch in enumerate(word):
        for gy, line in enumerate(_FONT[ch]):
            for gx, bit in enumerate(line):
                if bit == "1":
                    for sy in range(scale):
                        for sx in range(scale):
                            cells.add(((k * 6 + gx) * scale + sx, gy * scale + sy))
    return cells, (len(word) * 6 - 1) * scale


def _emblem(kind, a, d):
    """An emblem in a unit box: `a` along (0..1, left to right), `d` down (0..1)."""
    u, v = a * 2 - 1, d * 2 - 1
    if kind == "cross":
        return (abs(u) < 0.28 and abs(v) < 0.8) or (abs(v) < 0.28 and abs(u) < 0.8)
    if kind == "cup":
        body = -0.6 < u < 0.35 and -0.1 < v < 0.75 and not (-0.4 < u < 0.15 and -0.1 < v < 0.45)
        handle = 0.3 < u < 0.75 and 0.0 < v < 0.45 and not (0.35 < u < 0.6 and 0.12 < v < 0.32)
        steam = v < -0.3 and abs(u + 0.1 + 0.15 * math.sin(v * 6)) < 0.1
        return body or handle or steam
    if kind == "loaf":
        return (u / 0.85) ** 2 + ((v - 0.15) / 0.6) ** 2 < 1 and not (v < 0.1 and abs(math.sin(u * 7)) < 0.25)
    if kind == "flower":
        r = math.hypot(u, v)
        return r < 0.25 or (0.35 < r < 0.85 and math.cos(5 * math.atan2(v, u)) > 0.2)
    if kind == "pole":
        return abs(u) < 0.35 and (math.floor((v + u * 0.8) * 3) % 2 == 0)
    return False


def signs():
    n = len(SIGN_BOARDS)
    w, h = SIGN_CELL * n, SIGN_LENGTH
    frame = (0.12, 0.12, 0.13)
    rows = [[frame] * w for _ in range(h)]
    scale = 3
    for k, (word, board, letters, emblem) in enumerate(SIGN_BOARDS):
        text, length = _text_cells(word, scale)
        inner = SIGN_CELL * (1 - 2 * SIGN_FRAME)
        top = SIGN_CELL * SIGN_FRAME + (inner - 7 * scale) / 2
        mark = 26 if emblem else 0  # texels of emblem before the word
        start = (h - length - mark) // 2 + mark
        for along in range(h):
            for c in range(SIGN_CELL):
                down = c / SIGN_CELL
                if down < SIGN_FRAME or down >= 1 - SIGN_FRAME or along < 4 or along >= h - 4:
                    continue  # the frame
                col = board
                if (along - start, round(c - top)) in text:
                    col = letters
                elif emblem and 0 <= along - (start - mark) < 22:
                    ea = (along - (start - mark)) / 22
                    ed = (c - SIGN_CELL * SIGN_FRAME) / inner
                    if _emblem(emblem, ea, ed):
                        col = (0.85, 0.1, 0.12) if emblem == "pole" and (along + c) % 8 < 4 else letters
                rows[along][k * SIGN_CELL + c] = col
    return w, h, rows


def fascia():
    """A fuel station's canopy band, one of several along each side: a white rim over a red
    band with "FUEL" and a pump in the middle, a yellow stripe under it (7 to 1, as the canopy's
    panels)."""
    w, h = 448, 64
    text, length = _text_cells("FUEL", 5)
    x0, y0 = (w - length) // 2 + 24, 14
    rows = []
    for y in range(h):
        row = []
        for px in range(w):
            x = w - 1 - px  # mirrored, as `_sign`
            if y < 6:
                c = (0.97, 0.97, 0.97)
            elif y >= h - 10:
                c = (1.0, 0.78, 0.1) if y < h - 3 else (0.5, 0.1, 0.1)
            else:
                c = (0.84, 0.1, 0.12)
                if (x - x0, y - y0) in text:
                    c = (1.0, 1.0, 1.0)
                elif _pump((x - (x0 - 34)) / 16.0, (y - 31) / 17.0):
                    c = (1.0, 0.95, 0.6)
            row.append(c)
        rows.append(row)
    return w, h, rows


TEXTURES = {
    "map_facade": facade,
    "map_brick": brick,
    "map_shopfront": shopfront,
    "map_roof": roof,
    "map_shutter": shutter,
    "map_arrows": arrows,
    "map_sign_fuel": sign_fuel,
    "map_sign_repair": sign_repair,
    "map_sign_depot": sign_depot,
    "map_signs": signs,
    "map_fascia": fascia,
    "map_highway": highway,
    "map_awning": awning,
}


def write(texture_dir):
    os.makedirs(texture_dir, exist_ok=True)
    for name, draw in TEXTURES.items():
        w, h, rows = draw()
        _png(os.path.join(texture_dir, name + ".png"), w, h, rows)
