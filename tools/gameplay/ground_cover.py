"""The ground's cover map (assets/textures/map_ground.png): what lies over the grass, texel by
texel across the whole height field (row j runs along x at the j-th step of z, from the -z
edge). The terrain shader blends the gravel texture's stones and its bare earth over the grass
by these weights:

    red    gravel: the shoulders of the paved roads, a metre or so past the asphalt, and the
           edges of the yards and station pads, thinning into the grass over a few metres
    green  bare earth: the dirt track and its worn edges, steep banks, and worn patches in the
           meadows
    blue   rough verge grass: a band beside every road outside the town, paler and drier than
           the meadow

Deterministic: the file regenerates byte for byte.
"""
import math

from .world_art import write_png_rows

SIZE = 1024  # texels a side: about 2 m each over the 2 km of ground

# Past the asphalt's edge: metres of full gravel (or bare earth on the dirt track), then the
# metres over which it thins into the grass, then the rough verge grass's reach.
# The ring and the highway draw gravel shoulders of their own (a tenth of their ribbon's width
# either side: 1.25 m and 1.5 m); the cover's gravel carries on from there.
SHOULDER = {"ring": 2.45, "highway": 3.0, "hill": 1.0, "town": 0.9, "yard": 1.0, "dirt": 1.2}
THIN = 3.2
APRON = 1.5  # metres of full gravel round a pad
VERGE_REACH = 10.0


def _hash(i, j, seed):
    n = (i * 374761393 + j * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFFFF) / 65535.0


def _value_noise(x, z, seed):
    i, j = math.floor(x), math.floor(z)
    u, v = x - i, z - j
    u, v = u * u * (3 - 2 * u), v * v * (3 - 2 * v)
    a = _hash(i, j, seed) + (_hash(i + 1, j, seed) - _hash(i, j, seed)) * u
    b = _hash(i, j + 1, seed) + (_hash(i + 1, j + 1, seed) - _hash(i, j + 1, seed)) * u
    return a + (b - a) * v


def _smooth(e0, e1, x):
    t = min(max((x - e0) / (e1 - e0), 0.0), 1.0)
    return t * t * (3 - 2 * t)


def _edge_distances(roads, half_ground, in_town):
    """Per texel, the least distance past the shoulder of any road of each class (gravel, earth);
    1e9 where no road is near."""
    n = SIZE
    cell = 2 * half_ground / n
    far = 1e9
    gravel = [far] * (n * n)
    earth = [far] * (n * n)
    for road in roads:
        target = earth if road.kind == "dirt" else gravel
        half = road.width / 2 + SHOULDER.get(road.kind, 1.0)
        reach = half + VERGE_REACH
        pts = road.points
        # Every third point: the chords of the curves stray a few centimetres at most.
        keep = pts[::3]
        if keep[-1] != pts[-1]:
            keep.append(pts[-1])
        for (ax, az), (bx, bz) in zip(keep, keep[1:]):
            if in_town((ax + bx) / 2, (az + bz) / 2):
                continue  # inside the town the streets meet pavements, not grass
            dx, dz = bx - ax, bz - az
            ll = dx * dx + dz * dz
            if ll <= 0:
                continue
            i0 = max(int((min(ax, bx) - reach + half_ground) / cell), 0)
            i1 = min(int((max(ax, bx) + reach + half_ground) / cell) + 1, n)
            j0 = max(int((min(az, bz) - reach + half_ground) / cell), 0)
            j1 = min(int((max(az, bz) + reach + half_ground) / cell) + 1, n)
            for j in range(j0, j1):
                z = -half_ground + (j + 0.5) * cell
                pz = z - az
                row = j * n
                for i in range(i0, i1):
                    px = -half_ground + (i + 0.5) * cell - ax
                    t = (px * dx + pz * dz) / ll
                    t = 0.0 if t < 0.0 else (1.0 if t > 1.0 else t)
                    ex, ez = px - dx * t, pz - dz * t
                    e = math.sqrt(ex * ex + ez * ez) - half
                    if e < target[row + i]:
                        target[row + i] = e
    return gravel, earth


def _aprons(gravel, rects, half_ground):
    """Gravel round the paved yards and station pads (x0, z0, x1, z1), as round the roads."""
    n = SIZE
    cell = 2 * half_ground / n
    reach = APRON + VERGE_REACH
    for x0, z0, x1, z1 in rects:
        i0, i1 = max(int((x0 - reach + half_ground) / cell), 0), min(int((x1 + reach + half_ground) / cell) + 1, n)
        j0, j1 = max(int((z0 - reach + half_ground) / cell), 0), min(int((z1 + reach + half_ground) / cell) + 1, n)
        for j in range(j0, j1):
            z = -half_ground + (j + 0.5) * cell
            dz = max(z0 - z, 0.0, z - z1)
            row = j * n
            for i in range(i0, i1):
                x = -half_ground + (i + 0.5) * cell
                dx = max(x0 - x, 0.0, x - x1)
                e = math.sqrt(dx * dx + dz * dz) - APRON
                if e < gravel[row + i]:
                    gravel[row + i] = e


def _open_earth(heights, samples, half_ground):
    """Bare earth of the open ground on the height field's own grid: steep banks, and worn
    patches here and there in the meadows."""
    step = 2 * half_ground / (samples - 1)
    out = [0.0] * (samples * samples)
    for j in range(samples):
        for i in range(samples):
            ia, ib = max(i - 1, 0), min(i + 1, samples - 1)
            ja, jb = max(j - 1, 0), min(j + 1, samples - 1)
            sx = (heights[j * samples + ib] - heights[j * samples + ia]) / ((ib - ia) * step)
            sz = (heights[jb * samples + i] - heights[ja * samples + i]) / ((jb - ja) * step)
            slope = math.hypot(sx, sz)
            x, z = -half_ground + i * step, -half_ground + j * step
            patch = _value_noise(x / 60.0, z / 60.0, 5) * 0.7 + _value_noise(x / 17.0, z / 17.0, 6) * 0.3
            out[j * samples + i] = max(0.8 * _smooth(0.42, 0.75, slope), _smooth(0.75, 0.81, patch))
    return out


def _upsample(grid, samples, half_ground):
    """The grid's values at the texels' centres, bilinearly."""
    n = SIZE
    cell = 2 * half_ground / n
    step = 2 * half_ground / (samples - 1)
    cols = []
    for i in range(n):
        f = min(max((i + 0.5) * cell / step, 0.0), samples - 1.0001)
        cols.append((int(f), f - int(f)))
    out = []
    for j in range(n):
        f = min(max((j + 0.5) * cell / step, 0.0), samples - 1.0001)
        k, fz = int(f), f - int(f)
        a, b = grid[k * samples:(k + 1) * samples], grid[(k + 1) * samples:(k + 2) * samples]
        row = [a[i] + (a[i + 1] - a[i]) * fx for i, fx in cols]
        below = [b[i] + (b[i + 1] - b[i]) * fx for i, fx in cols]
        out += [r + (s - r) * fz for r, s in zip(row, below)]
    return out


def _byte(w):
    return 0 if w <= 0.0 else (255 if w >= 1.0 else int(w * 255.0 + 0.5))


def cover_map(roads, heights, samples, half_ground, in_town, pads=()):
    """RGB bytes, SIZE x SIZE, rows from the -z edge. `pads`: rectangles (x0, z0, x1, z1) of the
    paved yards and station pads, edged with gravel like the roads."""
    gravel_e, earth_e = _edge_distances(roads, half_ground, in_town)
    _aprons(gravel_e, pads, half_ground)
    open_earth = _upsample(_open_earth(heights, samples, half_ground), samples, half_ground)
    red = bytes(0 if e >= THIN else _byte(1.0 - _smooth(0.0, THIN, e)) for e in gravel_e)
    green = bytes(_byte(max(0.0 if e >= THIN else 1.0 - _smooth(0.0, THIN, e), o)) for e, o in zip(earth_e, open_earth))
    blue = bytes(0 if min(g, d) >= VERGE_REACH else _byte(1.0 - _smooth(THIN * 0.5, VERGE_REACH, min(g, d)))
                 for g, d in zip(gravel_e, earth_e))
    rgb = bytearray(SIZE * SIZE * 3)
    rgb[0::3], rgb[1::3], rgb[2::3] = red, green, blue
    return rgb


def write_png(path, rgb):
    n = SIZE
    write_png_rows(path, n, n, (rgb[j * n * 3:(j + 1) * n * 3] for j in range(n)), 3)
