"""The world layer: ground, roads, buildings, nature, stations' buildings, coins, obstacles,
trolley and cargo markers, start points.

The map is 1.5 km across (x and z in [-750, 750]); the ground goes on to 1 km from the centre
so that the hills round the edge hide where it ends. Roads (see `plan_roads`):

    ring      a rounded square of 1.2 km round the whole map
    highway   west to east through the middle in long curves, joining the ring at both ends
    town-*    a grid of streets in the south-west quarter, with links to the ring and highway
    hill      from the highway up through the northern hills to a lookout and on to the ring
    dirt      through the western fields and woods, past the farm, from the ring into town
    yard-*    from the depot past the industrial yard to the ring

Road surfaces follow a smoothed ground (`road_height`), and the ground is levelled across each
road and under the town, depot, yard and stations, so drawn roads lie on the ground the wheels
touch. Objects other layers rely on (by name):

    Sun, Camera          the scene's light and the follow camera
    Ground               the height field (TerrainCollider and its mesh)
    Trolly               `_trollyModel`: the trolley with its TrailerHitch, joint, coupling
                         point (tag "Attacher") and the cargo markers Trolly/Cargo/<Kind>
    StartPoints          an object whose children are the truck's start points at the depot
    Stations/FuelN, Stations/RepairN   the stations' buildings (no volumes: the play-screen
                         layer puts those at layout.fuel_stations / repair_stations), each with
                         its LaneArrows (scrolling, `SplineAnimationHandler`)
    Town                 every block, house, park and street tree, batched static before the
                         first frame by its `Static_Batching`
    Hints/Start, Hints/Trolley   short-lived markers at the start (`KillMe`, `GeneralScript`)
    SkyPath/Helicopter   a camera helicopter drifting over the town (`CameraAnimation`)
    Edge, EdgeWall       the invisible walls and the stone wall a driver sees at them
    RoadSide             the open roads' crash barriers (solid, under RoadSide/Solid), chevron
                         boards and marker posts, none by a task's gate (keep_road_side_clear)

The map's textures (building fronts, roofs, doors, lane arrows, awnings, the shops' and the
stations' signs, the open roads' surface) are drawn by world_art.py into
assets/textures/map_*.png.
"""
import math
import os
import random

from . import ground_cover, world_art
from . import trolley as trolley_parts
from .layout import Layout, Road

HALF = 750.0          # the playable map is [-HALF, HALF] on x and z
WALL = 738.0          # the invisible walls stand here
GROUND_HALF = 1000.0  # the ground goes on to here, behind the edge hills
SAMPLES = 201         # per side: one every 10 m
STEP = 4.0            # road centre lines get a point about every STEP metres
SEED = 11

# The coin's pay-out and the cargo marker (behaviours of the play scene and of the tasks).
COIN_COMPONENT = "CoinsManager"
TROLLY_ITEMS_COMPONENT = "TrollyItems"
ITEM_KINDS = ["Wood", "Crates", "Cylinders", "Drums"]  # `Items` in value order

GRASS_METRES = 8.0     # one repeat of the grass texture, on the ground and in the parks
GRAVEL_METRES = 4.0    # one repeat of the gravel and earth laid over the ground by its cover map
CONCRETE_METRES = 8.0  # and of the concrete on every pad, yard and pavement
ROAD_WIDTH = {"ring": 10.0, "highway": 12.0, "town": 9.0, "hill": 8.0, "dirt": 6.0, "yard": 9.0}
ROAD_TEXTURE = {"ring": "road", "highway": "road", "town": "road", "hill": "road", "dirt": "dirt", "yard": "asphalt"}
OPEN_ROADS = ("ring", "highway")  # drawn with their gravel shoulders (map_highway)


def drawn_width(road):
    """The width an open road's ribbon is drawn at: its asphalt and the shoulders either side."""
    return road.width / (1.0 - 2.0 * world_art.HIGHWAY_SHOULDER)


# Each kind a little above the last, so crossings draw one road cleanly over the other.
ROAD_LIFT = {"dirt": 0.08, "hill": 0.09, "town": 0.09, "yard": 0.095, "ring": 0.1, "highway": 0.11}


def r3(v):
    return [round(float(c), 3) for c in v]


def smooth(e0, e1, x):
    t = min(1.0, max(0.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


def lerp(a, b, t):
    return a + (b - a) * t


# ---------------------------------------------------------------------------------------------
# Ground

# Flat places: (x0, z0, x1, z1, blend metres). Their height is the broad ground at their centre.
FLATS = {
    "town": (-340.0, -450.0, 90.0, -70.0, 90.0),
    "depot": (110.0, -215.0, 250.0, -95.0, 60.0),
    "yard": (290.0, -440.0, 510.0, -250.0, 70.0),
    "fuel1": (-385.0, 48.0, -325.0, 92.0, 40.0),
    "fuel2": (548.0, -235.0, 594.0, -175.0, 40.0),
    "repair1": (186.0, -60.0, 240.0, -12.0, 40.0),
    "repair2": (-330.0, -590.0, -270.0, -545.0, 40.0),
    "farm": (-590.0, -365.0, -505.0, -255.0, 45.0),
    "lookout": (-5.0, 430.0, 45.0, 470.0, 40.0),
}


def broad(x, z):
    """The ground without its small bumps: what roads follow. Low and gentle in the south,
    rising to rolling hills in the north, climbing steeply beyond the ring at the edge."""
    north = smooth(-150.0, 350.0, z)
    h = (2.0 + 3.5 * north) * math.sin(x / 190.0 + 0.7) * math.cos(z / 230.0 - 0.4)
    h += 3.0 * math.sin((x - z) / 310.0 + 1.1)
    h += 15.0 * smooth(80.0, 560.0, z) * (0.75 + 0.25 * math.sin(x / 160.0))
    h += 4.5 * smooth(160.0, 420.0, z) * math.sin(x / 150.0) * math.sin(z / 130.0)
    r = max(abs(x), abs(z))
    h += 80.0 * smooth(680.0, 900.0, r) + 14.0 * smooth(700.0, 850.0, r) * math.sin(x / 61.0 + z / 47.0)
    return h


def detail(x, z):
    """Small bumps of the open ground, a metre or two."""
    return (1.3 * math.sin(x / 37.0 + z / 53.0) + 1.0 * math.cos(x / 29.0 - z / 41.0)
            + 0.5 * math.sin(x / 13.0) * math.cos(z / 17.0))


def _flat_heights():
    out = {}
    for name, (x0, z0, x1, z1, _) in FLATS.items():
        out[name] = broad((x0 + x1) / 2, (z0 + z1) / 2)
    return out


FLAT_HEIGHT = _flat_heights()


def flat_weight(x, z):
    """(weight, height) of the flat places at a point: 1 inside one, falling to 0 over its
    blend. Where two blends meet, their heights mix by weight, so the ground stays continuous."""
    top, total, mixed = 0.0, 0.0, 0.0
    for name, (x0, z0, x1, z1, blend) in FLATS.items():
        dx = max(x0 - x, 0.0, x - x1)
        dz = max(z0 - z, 0.0, z - z1)
        d = math.hypot(dx, dz)
        if d >= blend:
            continue
        w = 1.0 - smooth(0.0, blend, d)
        top = max(top, w)
        # A high power: inside one flat place its own height holds, a neighbour's blend adds
        # nothing measurable.
        total += w ** 8
        mixed += w ** 8 * FLAT_HEIGHT[name]
    return (top, mixed / total) if total > 0 else (0.0, 0.0)


def flat_road_height(x, z):
    w, h = flat_weight(x, z)
    return lerp(broad(x, z), h, w)


# Where roads meet, both must lie on the same ground: each junction is levelled to one height
# over JUNCTION_FLAT metres round it, easing back to the roads' own climb by JUNCTION_BLEND.
JUNCTION_FLAT = 28.0
JUNCTION_BLEND = 110.0
JUNCTIONS = []  # [(x, z, height)], filled by plan_roads
CROSSINGS = []  # every place two roads meet, in the flat places too [(x, z, height)]


def road_height(x, z):
    """The height roads are laid at: the broad ground, levelled in the flat places and at the
    junctions."""
    h = flat_road_height(x, z)
    for jx, jz, jh in JUNCTIONS:
        d = math.hypot(x - jx, z - jz)
        if d < JUNCTION_BLEND:
            h = lerp(jh, h, smooth(JUNCTION_FLAT, JUNCTION_BLEND, d))
    return h


def open_height(x, z):
    """The ground away from roads."""
    w, h = flat_weight(x, z)
    return lerp(broad(x, z) + detail(x, z), h, w)


# ---------------------------------------------------------------------------------------------
# Roads

def catmull(points, per_metre=1.0 / STEP, closed=False):
    """A smooth line through the control points (uniform Catmull-Rom), about STEP m apart."""
    pts = list(points)
    n = len(pts)
    out = []
    segs = n if closed else n - 1
    for i in range(segs):
        p0 = pts[(i - 1) % n] if (closed or i > 0) else (2 * pts[0][0] - pts[1][0], 2 * pts[0][1] - pts[1][1])
        p1 = pts[i % n]
        p2 = pts[(i + 1) % n]
        if closed or i + 2 < n:
            p3 = pts[(i + 2) % n]
        else:
            p3 = (2 * pts[-1][0] - pts[-2][0], 2 * pts[-1][1] - pts[-2][1])
        length = math.dist(p1, p2)
        k = max(2, int(length * per_metre))
        for j in range(k):
            t = j / k
            t2, t3 = t * t, t * t * t
            out.append(tuple(0.5 * (2 * p1[c] + (-p0[c] + p2[c]) * t + (2 * p0[c] - 5 * p1[c] + 4 * p2[c] - p3[c]) * t2
                                    + (-p0[c] + 3 * p1[c] - 3 * p2[c] + p3[c]) * t3) for c in range(2)))
    out.append(pts[0] if closed else pts[-1])
    return out


def straight(a, b):
    n = max(1, int(math.dist(a, b) // STEP))
    return [(a[0] + (b[0] - a[0]) * i / n, a[1] + (b[1] - a[1]) * i / n) for i in range(n + 1)]


def ring_line(half=600.0, radius=160.0):
    """The ring: a rounded square, anticlockwise seen from above, from the middle of the south
    side."""
    pts = []
    inner = half - radius
    corners = [(inner, -inner, -90), (inner, inner, 0), (-inner, inner, 90), (-inner, -inner, 180)]
    pts += straight((0.0, -half), (inner, -half))[:-1]
    for i, (cx, cz, a0) in enumerate(corners):
        n = int(radius * math.pi / 2 / STEP)
        for k in range(n):
            a = math.radians(a0 + 90.0 * k / n)
            pts.append((cx + radius * math.cos(a), cz + radius * math.sin(a)))
        a = math.radians(a0 + 90.0)
        start = (cx + radius * math.cos(a), cz + radius * math.sin(a))
        nxt = corners[(i + 1) % 4]
        na = math.radians(nxt[2])
        end = (nxt[0] + radius * math.cos(na), nxt[1] + radius * math.sin(na))
        if i == 3:
            end = (0.0, -half)
        pts += straight(start, end)[:-1]
    pts.append(pts[0])
    return pts


TOWN_X = [-300.0, -210.0, -120.0, -30.0, 60.0]   # streets running north-south
TOWN_Z = [-100.0, -180.0, -260.0, -340.0, -420.0]  # streets running east-west
HIGHWAY_CONTROLS = [(-600.0, 40.0), (-470.0, 60.0), (-330.0, 35.0), (-180.0, 5.0), (-40.0, 10.0),
                    (110.0, 45.0), (260.0, 130.0), (400.0, 190.0), (510.0, 150.0), (600.0, 110.0)]
HILL_CONTROLS = [(-75.0, 8.0), (-70.0, 90.0), (-10.0, 170.0), (70.0, 240.0), (40.0, 330.0), (-40.0, 380.0),
                 (10.0, 450.0), (-70.0, 520.0), (-180.0, 570.0), (-260.0, 600.0)]
DIRT_CONTROLS = [(-600.0, -470.0), (-520.0, -430.0), (-470.0, -360.0), (-500.0, -250.0), (-440.0, -200.0),
                 (-380.0, -185.0), (-300.0, -180.0)]
DEPOT = (180.0, -155.0)
YARD = (400.0, -345.0)


def highway_line():
    return catmull(HIGHWAY_CONTROLS)


def nearest_on(line, x, z):
    """(distance, index) of the nearest point of a polyline."""
    best = (1e18, 0)
    for i, (px, pz) in enumerate(line):
        d = (px - x) ** 2 + (pz - z) ** 2
        if d < best[0]:
            best = (d, i)
    return math.sqrt(best[0]), best[1]


def plan_roads():
    roads = []
    ring = ring_line()
    roads.append(Road("ring", "ring", ring, ROAD_WIDTH["ring"]))
    hw = highway_line()
    roads.append(Road("highway", "highway", hw, ROAD_WIDTH["highway"]))
    # The town grid.
    zn, zs = TOWN_Z[0], TOWN_Z[-1]
    xw, xe = TOWN_X[0], TOWN_X[-1]
    for i, x in enumerate(TOWN_X):
        roads.append(Road(f"town-ns{i + 1}", "town", straight((x, zs), (x, zn)), ROAD_WIDTH["town"]))
    for i, z in enumerate(TOWN_Z):
        roads.append(Road(f"town-ew{i + 1}", "town", straight((xw, z), (xe, z)), ROAD_WIDTH["town"]))
    # Links: north to the highway, south and west to the ring, east to the depot.
    _, k = nearest_on(hw, -120.0, 10.0)
    roads.append(Road("town-north", "town", straight((-120.0, zn), (-120.0, hw[k][1])), ROAD_WIDTH["town"]))
    roads.append(Road("town-south", "town", straight((-120.0, zs), (-120.0, -600.0)), ROAD_WIDTH["town"]))
    roads.append(Road("town-west", "town", straight((xw, -340.0), (-600.0, -340.0)), ROAD_WIDTH["town"]))
    roads.append(Road("depot-west", "town", straight((xe, -180.0), (DEPOT[0] - 70.0, -180.0)), ROAD_WIDTH["town"]))
    # The depot: a lane north to the highway, one east past the yard down to the ring.
    _, k = nearest_on(hw, DEPOT[0], 40.0)
    roads.append(Road("depot-north", "yard", straight((DEPOT[0], -95.0), (DEPOT[0], hw[k][1])), ROAD_WIDTH["yard"]))
    roads.append(Road("yard-east", "yard", catmull([(250.0, -155.0), (300.0, -170.0), (340.0, -215.0), (350.0, -250.0)]),
                      ROAD_WIDTH["yard"]))
    roads.append(Road("yard-south", "yard", straight((400.0, -440.0), (400.0, -600.0)), ROAD_WIDTH["yard"]))
    roads.append(Road("hill", "hill", catmull(HILL_CONTROLS), ROAD_WIDTH["hill"]))
    roads.append(Road("dirt", "dirt", catmull(DIRT_CONTROLS), ROAD_WIDTH["dirt"]))
    JUNCTIONS[:] = find_junctions(roads)
    CROSSINGS[:] = find_junctions(roads, in_flats=True)
    return roads


def find_junctions(roads, in_flats=False):
    """The places where two roads meet or cross (outside the flat places, which are level
    already, unless `in_flats`): the middle of each run of points of one road that come within
    reach of another."""
    found = []
    for ai, a in enumerate(roads):
        for b in roads[ai + 1:]:
            reach = (a.width + b.width) / 2 + 6.0
            run = []
            for p in a.points + [None]:
                near = p is not None and nearest_on(b.points, p[0], p[1])[0] < reach
                if near:
                    run.append(p)
                elif run:
                    x = sum(q[0] for q in run) / len(run)
                    z = sum(q[1] for q in run) / len(run)
                    run = []
                    if not in_flats and flat_weight(x, z)[0] >= 0.999:
                        continue
                    if all(math.hypot(x - fx, z - fz) > 10.0 for fx, fz, _ in found):
                        found.append((x, z, flat_road_height(x, z)))
    return found


# Lamp posts and parked cars keep this far from the middle of a junction (m): a truck turning
# into a side street swings its nose wide and cuts the inside corner with its rear wheels.
CORNER_CLEAR = 14.0
# In the town's narrow streets, farther: a long truck coming out of a 90-degree corner runs wide
# onto the far pavement and only has itself straight some 25 m past the kerb line, so nothing
# solid stands at the kerb or on the pavement's front that near a crossing (lamps, parked cars,
# street trees, benches, shelters). A parked car keeps its whole length out of that reach.
TOWN_CORNER_CLEAR = 30.0
# The town's buildings stand back from the crossings' corners: a block's end building has its
# side this far from the centre line of the street beside it, so the rear wheels of a truck
# cutting the inside of a corner pass clear of it.
TOWN_FLANK_BACK = 9.0
# Street trees stand at the back of the pavement, this far from the street's centre line, and
# the benches and bus shelters this far.
STREET_TREE_BACK = 12.0
FURNITURE_BACK = 9.0


def in_town(x, z):
    """Inside the grid of the town's streets (its edge streets included)."""
    return TOWN_X[0] - 10.0 < x < TOWN_X[-1] + 10.0 and TOWN_Z[-1] - 10.0 < z < TOWN_Z[0] + 10.0


def near_junction(x, z, reach):
    return any(math.hypot(x - jx, z - jz) < reach for jx, jz, _ in CROSSINGS) or \
        any(math.hypot(x - jx, z - jz) < reach for jx in TOWN_X for jz in TOWN_Z)


def corner_clear(x, z):
    """How far from a crossing's middle a solid thing beside the road keeps at (x, z)."""
    return TOWN_CORNER_CLEAR if in_town(x, z) else CORNER_CLEAR


class RoadIndex:
    """Nearest road to a point, through a grid of buckets of segments."""

    CELL = 40.0

    def __init__(self, roads):
        self.cells = {}
        for road in roads:
            pts = road.points
            for a, b in zip(pts, pts[1:]):
                for key in self._keys_of(a, b):
                    self.cells.setdefault(key, []).append((a, b, road))

    def _keys_of(self, a, b):
        x0, x1 = sorted((a[0], b[0]))
        z0, z1 = sorted((a[1], b[1]))
        c = self.CELL
        return {(i, j) for i in range(int(math.floor(x0 / c)), int(math.floor(x1 / c)) + 1)
                for j in range(int(math.floor(z0 / c)), int(math.floor(z1 / c)) + 1)}

    def nearest(self, x, z, reach=50.0):
        """(distance to the centre line, nearest point, road) or (inf, None, None)."""
        c = self.CELL
        best = (math.inf, None, None)
        r = int(math.ceil(reach / c))
        ci, cj = int(math.floor(x / c)), int(math.floor(z / c))
        for i in range(ci - r, ci + r + 1):
            for j in range(cj - r, cj + r + 1):
                for a, b, road in self.cells.get((i, j), ()):
                    dx, dz = b[0] - a[0], b[1] - a[1]
                    l2 = dx * dx + dz * dz
                    t = 0.0 if l2 == 0 else max(0.0, min(1.0, ((x - a[0]) * dx + (z - a[1]) * dz) / l2))
                    px, pz = a[0] + dx * t, a[1] + dz * t
                    d = math.hypot(x - px, z - pz)
                    if d < best[0]:
                        best = (d, (px, pz), road)
        return best

    def clearance(self, x, z, reach=50.0):
        """Distance from the road's edge (negative on the road)."""
        d, _, road = self.nearest(x, z, reach)
        return math.inf if road is None else d - road.width / 2


def ground_samples(index):
    n = SAMPLES
    step = 2 * GROUND_HALF / (n - 1)
    heights = []
    for j in range(n):
        z = -GROUND_HALF + j * step
        for i in range(n):
            x = -GROUND_HALF + i * step
            h = open_height(x, z)
            d, p, road = index.nearest(x, z, 45.0)
            if road is not None:
                half = road.width / 2
                w = smooth(half + 14.0, half + 40.0, d)
                h = lerp(road_height(p[0], p[1]), h, w)
            heights.append(round(h, 2))
    return heights


class Ground:
    """The ground as the physics builds it: the same triangles as the height field."""

    def __init__(self, heights):
        self.h = heights
        self.n = SAMPLES
        self.step = 2 * GROUND_HALF / (SAMPLES - 1)

    def at(self, x, z):
        n = self.n
        fx = min(max((x + GROUND_HALF) / self.step, 0.0), n - 1.0)
        fz = min(max((z + GROUND_HALF) / self.step, 0.0), n - 1.0)
        i, j = min(int(fx), n - 2), min(int(fz), n - 2)
        ax, az = fx - i, fz - j
        h = self.h
        a, b = h[j * n + i], h[j * n + i + 1]
        c, d = h[(j + 1) * n + i], h[(j + 1) * n + i + 1]
        # Split along (i + 1, j) - (i, j + 1), as the physics does.
        if ax + az <= 1.0:
            return a + (b - a) * ax + (c - a) * az
        return d + (c - d) * (1.0 - ax) + (b - d) * (1.0 - az)


# ---------------------------------------------------------------------------------------------
# Objects

def mesh(shape, colour=None, **fields):
    f = {"shape": shape}
    if colour:
        f["colour"] = colour
    f.update(fields)
    return {"type": "MeshRenderer", "fields": f}


def box_collider(size, centre):
    return {"type": "BoxCollider", "fields": {"center": r3(centre), "size": r3(size)}}


def sight_box(size, centre):
    """A shape only the follow camera's sight line meets (no body touches it): for what a truck
    drives under or past but the camera must not go into (a canopy, a sign's head)."""
    return {"type": "BoxCollider", "fields": {"center": r3(centre), "size": r3(size), "sightOnly": True}}


def obj(name, position, components=(), yaw=0.0, children=None, static=True, tag=None, rotation=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if static:
        o["static"] = True
    t = {"position": r3(position)}
    if rotation is not None:
        t["rotation"] = r3(rotation)
    elif yaw:
        t["rotation"] = [0, round(yaw, 2), 0]
    o["transform"] = t
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = children
    return o


def heading(a, b):
    """Yaw in degrees of the direction from a to b (0 along +z, 90 along +x)."""
    return math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))


WALLS = ["#e9d8a6", "#d6ccc2", "#94d2bd", "#f4a261", "#f8f9fa", "#cdb4db"]
ROOFS = ["#868e96", "#9b2226", "#495057"]
GLASS = "#2b3a4a"
BRICK_SHADES = ["#ffffff", "#e6d3c8", "#ffd6a8", "#c9b5ab", "#f2c4b0"]  # tints of map_brick's red
GLAZING = ["#d4e0ea", "#c4d3cf", "#e0dcd2", "#b8c7d9"]  # tints of an office block's glass and frames
BRICK_RED = "#b35c45"  # map_brick's bricks, as they read from the street
GABLE_PITCH = 35.0  # degrees: the town's pitched roofs
TILES = ["#a63d2a", "#8c3b2a", "#5c636e", "#6b4f3f", "#b5563b"]  # pitched roofs: clay and slate
KERB_FACE = 4.6  # from a town street's centre line: the face of the kerb of the block beside it
CAR_WIDTH = 1.8
STOREY = 3.2  # one storey, and one bay of a front (the facade textures' square)


def bays(metres):
    """A length rounded to whole bays, so a front's windows end at its corners."""
    return STOREY * max(2, round(metres / STOREY))


def fronts(w, d, bottom, height, texture, sides=(0, 90, 180, 270), tile=STOREY, colour="#ffffff"):
    """Textured planes just outside a block's four walls, from `bottom` up `height` metres, tinted
    `colour`. The texture's top row is at the top, and whole tiles fit when the sizes are whole
    bays."""
    out = []
    for side in sides:
        width = w if side in (0, 180) else d
        a = math.radians(side)
        reach = (d if side in (0, 180) else w) / 2 + 0.03
        out.append(mesh("plane", colour, size=r3([width, 1, height]), texture=texture, uvMetres=tile,
                        offset=r3([math.sin(a) * reach, bottom + height / 2, math.cos(a) * reach]),
                        rotation=[90, side, 0], castShadow=False))
    return out


def end_walls(w, width, bottom, height, texture, colour):
    """`texture`'s bays `width` metres wide in the middle of a block's two end walls (w apart)."""
    out = []
    for side in (90, 270):
        a = math.radians(side)
        out.append(mesh("plane", colour, size=r3([width, 1, height]), texture=texture, uvMetres=STOREY,
                        offset=r3([math.sin(a) * (w / 2 + 0.03), bottom + height / 2, 0]),
                        rotation=[90, side, 0], castShadow=False))
    return out


def building(name, x, z, base, w, d, floors, wall, roof, yaw=0.0, shop=False, static=True, facade="map_facade",
             top="flat", style=None, balconies=False, awnings=True, words=None):
    """A block of `floors` storeys, solid, on a plinth that reaches a metre into the ground (a
    slope never shows a gap under it). Its fronts are windowed bays of `facade` (rendered walls
    of map_facade or brick of map_brick), with shop fronts on the ground floor when `shop`
    (awnings and signs over them on the street side, +z, unless not `awnings`: then one canopy
    in the roof's colour). Its top is one of:

        flat     a flat roof behind a cornice
        parapet  a flat roof inside a parapet, with the plant on it (a plant room, a water tank,
                 air units) drawn by `style`, a random.Random
        gable    a pitched roof of tiles with eaves all round, its ridge along the block, a
                 chimney or two

    With `balconies`, every other bay of its front has a balcony from the first floor up.
    `w` and `d` should be whole bays (`bays`)."""
    h = floors * STOREY
    # What shows of the wall itself (the plinth, the gables, the parapet): a brick block's own
    # brick, shaded as its fronts are.
    body = tint(BRICK_RED, wall) if facade == "map_brick" else wall
    comps = [box_collider([w, h + 1.0, d], [0, (h - 1.0) / 2, 0]),
             mesh("box", body, size=r3([w, h + 1.0, d]), offset=r3([0, (h - 1.0) / 2, 0]))]
    children = []
    low = 0.0
    # The end walls are windowed only in their middle bays: plain wall either side, so a block's
    # ends do not repeat its fronts.
    nb = round(d / STOREY)
    ends = STOREY * (nb - 2) if nb >= 4 else d
    if shop:
        comps += fronts(w, d, 0.0, STOREY, "map_shopfront", sides=(0, 180))
        comps += end_walls(w, ends, 0.0, STOREY, facade, wall)
        comps += shop_signs(w, d, style, words) if style and awnings else [
            mesh("box", roof, size=r3([w + 0.2, 0.25, 1.4]), offset=r3([0, STOREY - 0.05, d / 2 + 0.7]))]
        low = STOREY
    if floors * STOREY > low:
        comps += fronts(w, d, low, h - low, facade, sides=(0, 180), colour=wall)
        comps += end_walls(w, ends, low, h - low, facade, wall)
    comps += relief(w, d, h, wall, low, floors, door=not shop)
    if balconies:
        comps += balcony_rows(w, d, floors, wall)
    if top == "gable":
        children += gable_roof(w, d, h, body, roof, style)
        # The camera's sight line meets the roof as it meets the walls.
        rise = d / 2 * math.tan(math.radians(GABLE_PITCH))
        comps.append(sight_box([w, rise * 0.9, d], [0, h + rise * 0.45, 0]))
    elif top == "parapet":
        comps += parapet(w, d, h, body, roof, floors, style, facade, wall)
    else:
        comps += [mesh("box", roof, size=r3([w + 0.4, 0.6, d + 0.4]), offset=r3([0, h + 0.3, 0])),
                  mesh("box", "#adb5bd", size=r3([w - 1.0, 0.1, d - 1.0]), offset=r3([0, h + 0.61, 0]), castShadow=False)]
        if floors >= 4:
            comps.append(mesh("box", "#6c757d", size=r3([min(6.0, w / 3), 2.0, min(4.0, d / 3)]),
                              offset=r3([w / 6, h + 1.6, -d / 8])))
    return obj(name, (x, base, z), comps, yaw=yaw, static=static, children=children or None)


def balcony_rows(w, d, floors, wall):
    """Balconies under every other window of the front (+z), from the first floor up: a slab and
    a railing standing out from the wall."""
    out = []
    n = round(w / STOREY)
    for k in range(1, floors):
        y = k * STOREY + 0.5
        for i in range(1 if n % 2 == 0 else 0, n, 2):
            bx = -w / 2 + STOREY * (i + 0.5)
            out.append(mesh("box", shade(wall, 0.75), size=[2.3, 0.16, 1.1], offset=r3([bx, y, d / 2 + 0.55])))
            out.append(mesh("box", "#3d4348", size=[2.3, 0.9, 0.06], offset=r3([bx, y + 0.5, d / 2 + 1.07]),
                            castShadow=False))
    return out


def sign_bar(word, length, chord, centre, yaw=0.0):
    """A shop's lit name board (map_signs, `word` one of its SIGN_WORDS) of `length` by `chord`
    metres whose face stands at `centre` (x, y, z), facing +z turned by `yaw` degrees: one face
    of a twelve-sided bar, its cell of the texture turned to the front and the rest of the bar
    sunk behind it (into the wall it hangs on, which must be that deep: about 1.9 `chord` behind
    the face and as much above and below its middle). Every such board shares one material."""
    n = len(world_art.SIGN_WORDS)
    k = world_art.SIGN_WORDS.index(word)
    r = chord / (2.0 * math.sin(math.pi / n))
    back = r * math.cos(math.pi / n)  # from the bar's axis to the face
    a = math.radians(yaw)
    x, y, z = centre
    return mesh("cylinder", "#ffffff", radius=round(r, 4), height=round(length, 3), segments=n, texture="map_signs",
                offset=r3([x - math.sin(a) * back, y, z - math.cos(a) * back]),
                rotation=[round(90.0 - (k + 0.5) * 360.0 / n, 3), round(yaw, 2), 90], emissive=True, castShadow=False)


TOWN_SHOPS = world_art.SIGN_WORDS

AWNINGS = ["#c1121f", "#2a9d8f", "#1d3557", "#e9c46a", "#f4f1de", "#6a994e", "#bc6c25", "#8d5a97"]
SIGNS = ["#1b263b", "#780000", "#283618", "#f8f9fa", "#003049", "#3d405b"]  # once the boards' colours


def shop_signs(w, d, style, words=None):
    """The street side of a row of shops: each shop a bay or two wide under its own awning
    (some without), its name board over it and now and then a sign standing out from the
    wall."""
    out = []
    n = max(1, round(w / 8.0))
    uw = w / n
    front = d / 2
    tilt = 28.0
    for i in range(n):
        ux = -w / 2 + uw * (i + 0.5)
        colour = style.choice(AWNINGS)
        if style.random() < 0.8:
            # A sloping striped awning (map_awning, its front edge at the texture's top) over a
            # scalloped valance hanging from its front.
            depth = world_art.AWNING_METRES
            a = math.radians(tilt)
            span = uw - 0.7
            pale = shade(colour, 1.5)
            low = STOREY - 0.3 - depth * math.sin(a)
            out.append(mesh("plane", pale, size=r3([span, 1, depth]), texture="map_awning", uvMetres=depth,
                            offset=r3([ux, STOREY - 0.3 - depth / 2 * math.sin(a), front + depth / 2 * math.cos(a)]),
                            rotation=[-tilt, 180, 0], castShadow=False))
            out.append(mesh("plane", pale, size=r3([span, 1, 0.34]), texture="map_awning", uvMetres=depth,
                            offset=r3([ux, low - 0.17, front + depth * math.cos(a)]), rotation=[90, 0, 0], castShadow=False))
        board = style.choice(SIGNS)  # drawn as before, so the blocks after this one keep their looks
        if board == "#f8f9fa":
            style.choice(["#c1121f", "#1d3557"])
        # The shop's name board over its window, lit.
        out.append(sign_bar((words or style).choice(TOWN_SHOPS), uw * 0.72, 0.56, (ux, STOREY + 0.2, front + 0.06)))
        if style.random() < 0.3:
            out.append(mesh("box", colour, size=[0.1, 0.9, 0.9], offset=r3([ux + uw / 2 - 0.5, STOREY + 1.4, front + 0.55]),
                            castShadow=False))
    return out


def parapet(w, d, h, wall, roof, floors, style, facade="map_facade", tone="#ffffff"):
    """A flat roof inside a low wall, and what stands on it: on some tall blocks a storey set
    back from the fronts (its bays of `facade` tinted `tone`), on others a plant room."""
    rim = shade(wall, 0.86)
    out = [mesh("box", "#8e9196", size=r3([w - 0.3, 0.2, d - 0.3]), offset=r3([0, h + 0.1, 0]), castShadow=False)]
    for sz in (-1, 1):
        out.append(mesh("box", rim, size=r3([w + 0.1, 1.0, 0.35]), offset=r3([0, h + 0.5, sz * (d / 2 - 0.12)])))
    for sx in (-1, 1):
        out.append(mesh("box", rim, size=r3([0.35, 1.0, d - 0.6]), offset=r3([sx * (w / 2 - 0.12), h + 0.5, 0])))
    if floors >= 6 and style.random() < 0.5:
        # A storey set back from the fronts under a roof of its own: the block steps in at the top.
        pw, pd = bays(w - 5.0), bays(d - 5.0)
        out.append(mesh("box", wall, size=r3([pw, STOREY, pd]), offset=r3([0, h + STOREY / 2, 0])))
        out += [dict(m, fields=dict(m["fields"], offset=r3([m["fields"]["offset"][0], m["fields"]["offset"][1] + h,
                                                              m["fields"]["offset"][2]])))
                for m in fronts(pw, pd, 0.0, STOREY, facade, colour=tone)]
        out.append(mesh("box", shade(wall, 0.7), size=r3([pw + 1.2, 0.35, pd + 1.2]), offset=r3([0, h + STOREY + 0.17, 0])))
        out.append(mesh("box", "#7d8288", size=r3([min(5.0, pw / 3), 2.0, min(3.0, pd / 3)]),
                        offset=r3([pw / 5, h + STOREY + 1.3, 0])))
    elif floors >= 4 or style.random() < 0.5:
        # A plant room and a stair hut, offset from each other.
        pw, pd = min(6.0, w / 3), min(4.0, d / 3)
        px = style.uniform(-w / 4, w / 4)
        out.append(mesh("box", "#7d8288", size=r3([pw, 2.4, pd]), offset=r3([px, h + 1.2, -d / 8])))
        out.append(mesh("box", shade(wall, 0.8), size=[2.6, 2.8, 2.6], offset=r3([-px * 0.6 - w / 6, h + 1.4, d / 6])))
    if style.random() < 0.45:
        # A water tank on legs.
        tx, tz = style.uniform(-w / 3, w / 3), style.uniform(-d / 5, d / 5)
        out.append(mesh("cylinder", "#8d6e63", radius=1.3, height=2.2, segments=10, offset=r3([tx, h + 2.6, tz])))
        out.append(mesh("box", "#495057", size=[2.0, 1.5, 2.0], offset=r3([tx, h + 0.8, tz]), castShadow=False))
    for k in range(style.randint(1, 3)):
        out.append(mesh("box", "#ced4da", size=[1.2, 0.8, 1.0],
                        offset=r3([style.uniform(-w / 2.6, w / 2.6), h + 0.6, style.uniform(-d / 3, d / 3)]), castShadow=False))
    return out


def gable_roof(w, d, h, wall, roof, style, pitch=None):
    """A pitched roof over a `w` by `d` block, its ridge along x: a square beam on its edge in
    the walls' colour (its upper half the gables), flattened to `pitch` degrees by the roof's
    scale, under tiled slopes that overhang the walls; and a chimney or two. Two child objects
    of its block: the roof (scaled) and the chimneys (not, so they keep their shape)."""
    sy = math.tan(math.radians(GABLE_PITCH if pitch is None else pitch))
    b = d / math.sqrt(2.0)
    s = math.sqrt(0.5)
    eave, gable = 0.7, 0.5
    parts = [mesh("box", wall, size=r3([w, b, b]), rotation=[45, 0, 0])]
    for side in (1, -1):
        # The slope's middle, lifted off it and moved down it by half the eave (before the scale).
        cy, cz = d / 4 + s * 0.03 - s * eave / 2, side * (d / 4 + s * 0.03 + s * eave / 2)
        parts.append(mesh("box", shade(roof, 0.7), size=r3([w + 2 * gable, 0.2, b + eave]),
                          offset=r3([0, cy - s * 0.12, cz - side * s * 0.12]), rotation=[45 * side, 0, 0]))
        parts.append(mesh("plane", roof, size=r3([w + 2 * gable, 1, b + eave]), texture="map_roof", uvMetres=2.0,
                          offset=r3([0, cy, cz]), rotation=[45 * side, 0, 0], castShadow=False))
    parts.append(mesh("box", shade(roof, 0.75), size=r3([w + 2 * gable + 0.1, 0.35, 0.35]), offset=r3([0, d / 2, 0]),
                      rotation=[45, 0, 0], castShadow=False))
    roof_obj = obj("Roof", (0, h, 0), parts)
    roof_obj["transform"]["scale"] = [1, round(sy, 4), 1]
    # Chimneys stand on the block itself (not in the flattened roof), so they keep their shape.
    rise = d / 2 * sy
    chimneys = []
    for k in range(style.randint(1, 2)):
        cx = style.uniform(-w / 2 + 1.5, w / 2 - 1.5)
        cz = style.choice([-1, 1]) * d / 5
        top = h + rise * (1 - abs(cz) / (d / 2)) + 1.0
        chimneys.append(mesh("box", "#8c4a3a", size=r3([0.8, top - h, 0.9]), offset=r3([cx, h + (top - h) / 2, cz])))
        chimneys.append(mesh("box", "#5c3a2e", size=r3([1.0, 0.2, 1.1]), offset=r3([cx, top, cz]), castShadow=False))
    return [roof_obj, obj("Chimneys", (0, 0, 0), chimneys)]


def tint(colour, by):
    """`colour` (#rrggbb) multiplied by the tint `by`, as the renderer tints a texture."""
    a = [int(colour[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(by[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x * y / 255):02x}" for x, y in zip(a, b))


def shade(colour, f):
    """`colour` (#rrggbb) darkened (f < 1) or lightened towards white (f > 1)."""
    c = [int(colour[i:i + 2], 16) for i in (1, 3, 5)]
    if f <= 1:
        c = [v * f for v in c]
    else:
        c = [v + (255 - v) * (f - 1) for v in c]
    return "#" + "".join(f"{max(0, min(255, round(v))):02x}" for v in c)


def relief(w, d, h, wall, low, floors, door):
    """What gives a block's fronts depth from the street: a ledge under each storey's windows
    and a cornice under the roof, both running round all four walls, pilasters at the corners,
    and (on blocks without a shop) a recessed entrance under a canopy on the front. A few boxes
    a block, so a town of them stays cheap to draw."""
    ledge = shade(wall, 0.8)
    out = []
    first = 1 if low > 0 else 0
    for k in range(first, floors):
        out.append(mesh("box", ledge, size=r3([w + 0.36, 0.16, d + 0.36]), offset=r3([0, k * STOREY + 0.64, 0]),
                        castShadow=False))
    out.append(mesh("box", shade(wall, 0.7), size=r3([w + 0.7, 0.45, d + 0.7]), offset=r3([0, h - 0.22, 0]),
                    castShadow=False))
    for sx in (-1, 1):
        for sz in (-1, 1):
            out.append(mesh("box", shade(wall, 0.92), size=r3([0.45, h - 0.2, 0.45]),
                            offset=r3([sx * (w / 2 - 0.1), (h - 0.2) / 2, sz * (d / 2 - 0.1)]), castShadow=False))
    if door:
        # The entrance: a dark frame standing proud of the wall, the door set back in it, a slab over it.
        for jx in (-1.0, 1.0):
            out.append(mesh("box", "#343a40", size=[0.4, 2.7, 0.3], offset=r3([jx, 1.35, d / 2 + 0.1]), castShadow=False))
        out.append(mesh("box", "#343a40", size=[2.4, 0.4, 0.3], offset=r3([0, 2.5, d / 2 + 0.1]), castShadow=False))
        out.append(mesh("box", "#6f4518", size=[1.6, 2.3, 0.1], offset=r3([0, 1.15, d / 2 + 0.05]), castShadow=False))
        out.append(mesh("box", shade(wall, 0.7), size=[3.2, 0.18, 1.3], offset=r3([0, 2.85, d / 2 + 0.65])))
    return out


def house(name, x, z, base, w, d, wall, roof, yaw=0.0, static=True):
    """A two-storey house with brick walls (map_brick, `wall` its tint) and a gable roof (a
    square beam turned on its edge,
    half sunk into the walls and no longer than them, so only its upper half shows; the tiles
    overhang the gables)."""
    h = 2 * STOREY
    beam = w / math.sqrt(2) + 0.3
    comps = [box_collider([w, h + 1.0, d], [0, (h - 1.0) / 2, 0]),
             mesh("box", wall, size=r3([w, h + 1.0, d]), offset=r3([0, (h - 1.0) / 2, 0])),
             mesh("box", roof, size=r3([beam, beam, d]), offset=r3([0, h, 0]), rotation=[0, 0, 45])]
    # Tiles on the beam's two upper faces.
    reach = (beam / 2 + 0.02) * math.sqrt(0.5)
    for side in (1, -1):
        comps.append(mesh("plane", roof, size=r3([beam, 1, d + 0.6]), texture="map_roof", uvMetres=2.0,
                          offset=r3([side * reach, h + reach, 0]), rotation=[0, 0, -45 * side], castShadow=False))
    comps += fronts(w, d, 0.0, h, "map_brick", colour=wall)
    comps.append(mesh("box", "#6f4518", size=[1.1, 2.1, 0.12], offset=r3([0, 1.05, d / 2 + 0.07]), castShadow=False))
    return obj(name, (x, base, z), comps, yaw=yaw, static=static)


def hall(name, x, z, base, w, d, h, wall, roof, doors=2, yaw=0.0):
    """A shed or warehouse: plain walls under a shallow roof, roller doors on its front (+z),
    a band of high windows along its sides."""
    comps = [box_collider([w, h + 1.0, d], [0, (h - 1.0) / 2, 0]),
             mesh("box", wall, size=r3([w, h + 1.0, d]), offset=r3([0, (h - 1.0) / 2, 0])),
             mesh("box", roof, size=r3([w + 0.8, 0.5, d + 0.8]), offset=r3([0, h + 0.25, 0])),
             mesh("box", roof, size=r3([w * 0.5, 0.9, d + 0.8]), offset=r3([0, h + 0.7, 0]))]
    band = bays(d - 4.0)
    for side in (90, 270):
        a = math.radians(side)
        comps.append(mesh("plane", "#ffffff", size=r3([band, 1, STOREY]), texture="map_facade", uvMetres=STOREY,
                          offset=r3([math.sin(a) * (w / 2 + 0.03), h - STOREY / 2 - 0.6, 0]), rotation=[90, side, 0],
                          castShadow=False))
    door_w = min(6.0, w / (doors + 1))
    for k in range(doors):
        dx = -w / 2 + w * (k + 1) / (doors + 1)
        comps.append(mesh("plane", "#ffffff", size=r3([door_w, 1, 5.0]), texture="map_shutter", uvMetres=2.5,
                          offset=r3([dx, 2.5, d / 2 + 0.03]), rotation=[90, 0, 0], castShadow=False))
        comps.append(mesh("box", "#ffd60a", size=r3([door_w + 0.4, 0.3, 0.2]), offset=r3([dx, 5.15, d / 2 + 0.1]),
                          castShadow=False))
    return obj(name, (x, base, z), comps, yaw=yaw)


# The farm's fields (x0, z0, x1, z1): clear of every road, the fences 2 m outside them.
FIELDS = [(-588.0, -245.0, -525.0, -150.0), (-700.0, -430.0, -610.0, -330.0)]
FIELD_TINTS = ["#f2d27a", "#ffffff"]  # ripe wheat, ploughed earth


def barn(w=14.0, d=22.0, wall_h=5.0, wall="#9b2226", roof="#50565c"):
    """A barn with its gable end and big doors to the front (+z): red plank walls, a steep gable
    roof of slates with eaves all round, white doors braced with an X, a hayloft door
    in the gable, white corner boards and small windows along the sides; solid."""
    trim = "#f1ece2"
    b = w / math.sqrt(2.0)
    s = math.sqrt(0.5)
    out = [box_collider([w, wall_h + 1.0, d], [0, (wall_h - 1.0) / 2, 0]),
           sight_box([w, w / 2, d], [0, wall_h + w / 4, 0]),
           mesh("box", wall, size=r3([w, wall_h + 1.0, d]), offset=r3([0, (wall_h - 1.0) / 2, 0])),
           # The gables: a square beam on its edge, its upper half above the walls.
           mesh("box", wall, size=r3([b, b, d]), offset=r3([0, wall_h, 0]), rotation=[0, 0, 45])]
    eave, t = 0.7, 0.25
    slope = b + eave * math.sqrt(2.0)
    for side in (1, -1):
        # The face's middle, lifted off it by half the sheet and moved down the slope by half the eave.
        mx, my = side * w / 4, wall_h + w / 4
        nx, ny = side * s, s
        dx, dy = side * s, -s
        cx = mx + nx * (t / 2 + 0.02) + dx * eave * math.sqrt(2.0) / 2
        cy = my + ny * (t / 2 + 0.02) + dy * eave * math.sqrt(2.0) / 2
        out.append(mesh("box", roof, size=r3([slope, t, d + 1.2]), offset=r3([cx, cy, 0]), rotation=[0, 0, -45 * side]))
        out.append(mesh("plane", roof, size=r3([slope, 1, d + 1.2]), texture="map_roof", uvMetres=2.0,
                        offset=r3([cx + nx * (t / 2 + 0.01), cy + ny * (t / 2 + 0.01), 0]),
                        rotation=[0, 0, -45 * side], castShadow=False))
    out.append(mesh("box", shade(roof, 0.8), size=r3([0.6, 0.35, d + 1.3]), offset=r3([0, wall_h + w / 2 + 0.3, 0]),
                    castShadow=False))
    front = d / 2
    # The big doors: two leaves in a white frame, each braced with an X.
    dw, dh = 5.2, 4.4
    out.append(mesh("box", shade(wall, 0.72), size=r3([dw, dh, 0.12]), offset=r3([0, dh / 2, front + 0.06]), castShadow=False))
    for part in ([dw + 0.5, 0.3, 0.2, 0, dh + 0.1], [0.3, dh, 0.2, -dw / 2 - 0.1, dh / 2],
                 [0.3, dh, 0.2, dw / 2 + 0.1, dh / 2], [0.16, dh, 0.2, 0, dh / 2]):
        sx, sy, sz, ox, oy = part
        out.append(mesh("box", trim, size=r3([sx, sy, sz]), offset=r3([ox, oy, front + 0.1]), castShadow=False))
    leaf = dw / 2
    diag = math.hypot(leaf, dh)
    angle = math.degrees(math.atan2(dh, leaf))
    for cx in (-leaf / 2, leaf / 2):
        for a in (angle, -angle):
            out.append(mesh("box", trim, size=r3([diag, 0.16, 0.06]), offset=r3([cx, dh / 2, front + 0.15]),
                            rotation=[0, 0, a], castShadow=False))
    # The hayloft door high in the gable, a beam for the hoist over it.
    loft = wall_h + 2.0
    out.append(mesh("box", trim, size=[2.3, 2.3, 0.14], offset=r3([0, loft, front + 0.05]), castShadow=False))
    out.append(mesh("box", shade(wall, 0.6), size=[1.8, 1.8, 0.1], offset=r3([0, loft, front + 0.1]), castShadow=False))
    out.append(mesh("box", trim, size=[0.25, 0.25, 1.4], offset=r3([0, loft + 1.7, front + 0.6])))
    # Corner boards, and the white line where the walls meet the gables.
    for sx in (-1, 1):
        for sz in (-1, 1):
            out.append(mesh("box", trim, size=r3([0.3, wall_h + 1.0, 0.3]),
                            offset=r3([sx * (w / 2 - 0.1), (wall_h - 1.0) / 2, sz * (d / 2 - 0.1)]), castShadow=False))
    for sz in (-1, 1):
        out.append(mesh("box", trim, size=r3([w + 0.2, 0.25, 0.2]), offset=r3([0, wall_h - 0.1, sz * (d / 2 + 0.02)]),
                        castShadow=False))
    # Small windows along both sides.
    for sx in (-1, 1):
        for k in (-1, 0, 1):
            out.append(mesh("box", trim, size=[0.16, 1.2, 1.5], offset=r3([sx * (w / 2 + 0.04), 3.0, k * d / 3.5]),
                            castShadow=False))
            out.append(mesh("box", GLASS, size=[0.16, 0.9, 1.2], offset=r3([sx * (w / 2 + 0.07), 3.0, k * d / 3.5]),
                            castShadow=False))
    return out


def silo(radius, height, body, cap):
    """A round silo on a concrete foot, ringed by hoops, a ladder up its side and a domed cap."""
    out = [box_collider([2 * radius, height + 1.0, 2 * radius], [0, (height - 1.0) / 2, 0]),
           mesh("cylinder", "#9a958c", radius=radius + 0.4, height=0.8, segments=16, offset=[0, 0.0, 0]),
           mesh("cylinder", body, radius=radius, height=height + 1.0, segments=16, offset=r3([0, (height - 1.0) / 2, 0])),
           mesh("sphere", cap, radius=radius * 1.03, segments=16, rings=8, offset=r3([0, height, 0])),
           mesh("cylinder", shade(cap, 0.8), radius=0.35, height=0.7, segments=8, offset=r3([0, height + radius, 0]),
                castShadow=False)]
    for k in range(1, 5):
        out.append(mesh("cylinder", shade(body, 0.78), radius=radius + 0.05, height=0.2, segments=16,
                        offset=r3([0, height * k / 5, 0]), castShadow=False))
    out.append(mesh("box", "#3d4348", size=r3([0.55, height, 0.08]), offset=r3([0, height / 2, radius + 0.1]),
                    castShadow=False))
    return out


def tractor(colour="#2d7a3e"):
    """A farm tractor facing +z: a long bonnet, a cab of posts under a roof, big rear wheels."""
    out = [box_collider([2.2, 2.8, 4.0], [0, 1.4, 0]),
           mesh("box", colour, size=[1.0, 1.0, 2.2], offset=[0, 1.25, 0.9]),
           mesh("box", "#2b2b2b", size=[1.3, 0.5, 3.4], offset=[0, 0.75, 0.1]),
           mesh("box", colour, size=[1.5, 0.3, 1.5], offset=[0, 1.45, -0.9]),
           mesh("box", "#e9ecef", size=[1.7, 0.1, 1.7], offset=[0, 2.85, -0.9]),
           mesh("box", GLASS, size=[1.4, 1.0, 0.05], offset=[0, 2.2, -0.15], castShadow=False),
           mesh("cylinder", "#343a40", radius=0.07, height=1.2, segments=6, offset=[0.35, 2.2, 1.6], castShadow=False)]
    for sx in (-1, 1):
        for sz in (-1, 1):
            out.append(mesh("box", "#343a40", size=[0.08, 1.3, 0.08], offset=r3([sx * 0.78, 2.2, -0.9 + sz * 0.78]),
                            castShadow=False))
        out.append(mesh("cylinder", "#1b1b1e", radius=0.8, height=0.5, segments=12, offset=r3([sx * 0.95, 0.8, -0.9]),
                        rotation=[0, 0, 90]))
        out.append(mesh("cylinder", "#ffd60a", radius=0.42, height=0.52, segments=8, offset=r3([sx * 0.95, 0.8, -0.9]),
                        rotation=[0, 0, 90], castShadow=False))
        out.append(mesh("cylinder", "#1b1b1e", radius=0.45, height=0.35, segments=10, offset=r3([sx * 0.8, 0.45, 1.5]),
                        rotation=[0, 0, 90]))
    return out


def kerbs(w, d):
    """A kerb round a `w` by `d` pavement, standing a hand's height above the street it meets."""
    out = []
    for sz in (-1, 1):
        out.append(mesh("box", "#b9b4ab", size=r3([w + 1.2, 0.2, 0.6]), offset=r3([0, 0.04, sz * (d / 2 + 0.1)]),
                        castShadow=False))
    for sx in (-1, 1):
        out.append(mesh("box", "#b9b4ab", size=r3([0.6, 0.2, d]), offset=r3([sx * (w / 2 + 0.1), 0.04, 0]),
                        castShadow=False))
    return out


def bench():
    """A park bench facing +z: slats on two dark legs, a back rest."""
    return [mesh("box", "#8d5524", size=[1.9, 0.08, 0.45], offset=[0, 0.46, 0]),
            mesh("box", "#8d5524", size=[1.9, 0.4, 0.07], offset=[0, 0.78, -0.22]),
            mesh("box", "#343a40", size=[0.08, 0.46, 0.45], offset=[-0.8, 0.23, 0]),
            mesh("box", "#343a40", size=[0.08, 0.46, 0.45], offset=[0.8, 0.23, 0]),
            box_collider([1.9, 1.0, 0.5], [0, 0.5, 0])]


def litter_bin():
    return [mesh("cylinder", "#2d6a4f", radius=0.28, height=0.85, segments=8, offset=[0, 0.43, 0]),
            mesh("cylinder", "#1b4332", radius=0.31, height=0.08, segments=8, offset=[0, 0.88, 0], castShadow=False)]


def bus_stop():
    """A shelter facing +z: a glass back and ends under a roof, a bench inside, a sign on a post."""
    return [mesh("box", "#495057", size=[3.4, 0.12, 1.5], offset=[0, 2.45, 0]),
            mesh("box", "#8fb8d0", size=[3.2, 1.9, 0.05], offset=[0, 1.35, -0.65], castShadow=False),
            mesh("box", "#8fb8d0", size=[0.05, 1.9, 1.2], offset=[-1.6, 1.35, -0.05], castShadow=False),
            mesh("box", "#8fb8d0", size=[0.05, 1.9, 1.2], offset=[1.6, 1.35, -0.05], castShadow=False),
            mesh("box", "#343a40", size=[0.1, 2.4, 0.1], offset=[-1.65, 1.2, 0.7]),
            mesh("box", "#343a40", size=[0.1, 2.4, 0.1], offset=[1.65, 1.2, 0.7]),
            mesh("box", "#343a40", size=[2.6, 0.08, 0.4], offset=[0, 0.5, -0.4], castShadow=False),
            mesh("box", "#adb5bd", size=[0.08, 2.9, 0.08], offset=[2.2, 1.45, 0.6]),
            mesh("box", "#ffd60a", size=[0.5, 0.5, 0.06], offset=[2.2, 2.7, 0.6], castShadow=False),
            box_collider([3.4, 2.5, 1.5], [0, 1.25, 0])]


def street_sign():
    return [mesh("box", "#adb5bd", size=[0.08, 2.6, 0.08], offset=[0, 1.3, 0]),
            mesh("box", "#2d6a4f", size=[1.3, 0.3, 0.04], offset=[0, 2.45, 0], castShadow=False),
            mesh("box", "#f8f9fa", size=[1.2, 0.06, 0.05], offset=[0, 2.45, 0], castShadow=False)]


def totem(texture, colour):
    """A workshop's sign by the road: a wide lit board on two tall legs, faced both ways with
    `texture` (a 4 to 1 board)."""
    out = [mesh("box", "#495057", size=[0.35, 8.0, 0.35], offset=[-1.9, 4.0, 0]),
           mesh("box", "#495057", size=[0.35, 8.0, 0.35], offset=[1.9, 4.0, 0]),
           mesh("box", colour, size=[5.4, 1.6, 0.5], offset=[0, 8.2, 0]),
           mesh("box", "#343a40", size=[4.4, 0.6, 0.5], offset=[0, 0.3, 0])]
    for side in (0, 180):
        z = 0.26 if side == 0 else -0.26
        out.append(mesh("plane", "#ffffff", size=[5.2, 1, 1.3], texture=texture, offset=[0, 8.2, z],
                        rotation=[90, side, 0], emissive=True, castShadow=False))
    # The legs and the plinth stop a truck; the board above only blocks the view.
    out += [box_collider([0.35, 8.0, 0.35], [-1.9, 4.0, 0]), box_collider([0.35, 8.0, 0.35], [1.9, 4.0, 0]),
            box_collider([4.4, 0.6, 0.5], [0, 0.3, 0]), sight_box([5.4, 1.6, 0.5], [0, 8.2, 0])]
    return out


def fuel_totem():
    """A fuel station's totem by the road: a slab 10 m tall, faced both ways with the lit brand
    board over the price board (map_sign_fuel), under a red cap; solid."""
    out = [mesh("box", "#2b2d31", size=[3.5, 10.0, 0.7], offset=[0, 5.0, 0]),
           mesh("box", "#d62828", size=[3.7, 0.35, 0.9], offset=[0, 10.15, 0]),
           mesh("box", "#495057", size=[3.9, 0.5, 1.1], offset=[0, 0.25, 0])]
    for side in (0, 180):
        z = 0.36 if side == 0 else -0.36
        out.append(mesh("plane", "#ffffff", size=[3.2, 1, 9.6], texture="map_sign_fuel", offset=[0, 5.0, z],
                        rotation=[90, side, 0], emissive=True, castShadow=False))
    out.append(box_collider([3.5, 10.0, 0.7], [0, 5.0, 0]))
    return out


class World:
    def __init__(self):
        self.rng = random.Random(SEED)
        self.roads = plan_roads()
        self.index = RoadIndex(self.roads)
        self.heights = ground_samples(self.index)
        self.ground = Ground(self.heights)
        self.objects = []
        self.layout = Layout(roads=self.roads, size=2 * HALF, ground_height=self.ground.at,
                             yard=YARD, depot=DEPOT)
        self.occupied = []  # (x, z, radius): nothing else is put there

    def free(self, x, z, radius, road_margin=3.0):
        if self.index.clearance(x, z, radius + road_margin + 10.0) < radius + road_margin:
            return False
        return all(math.hypot(x - ox, z - oz) >= radius + orad for ox, oz, orad in self.occupied)

    def claim(self, x, z, radius):
        self.occupied.append((x, z, radius))

    # ---- sky and camera
    def sky(self):
        self.objects.append(obj("Sun", (0, 0, 0), [{"type": "SceneLighting", "fields": {
            "sunColour": "#f4ead8", "ambient": "#5c6675", "shadows": True, "shadowExtent": 45,
            "fog": True, "fogColour": "#c4d4e6", "fogStart": 160, "fogEnd": 720,
            "skyTop": "#3f7fd6", "skyHorizon": "#c4d4e6"}}], rotation=(50, 28, 0), static=False))
        self.objects.append(obj("Camera", (DEPOT[0], 10, DEPOT[1] - 20), [
            {"type": "SceneCamera", "fields": {"fieldOfView": 58, "nearPlane": 0.3, "farPlane": 1100}},
            # The heading follows within about 0.2 s: coming out of a corner the truck then looks as
            # turned as it is (with a slower heading it looked turned further than it was, and a
            # driver steered back into the kerb).
            {"type": "FollowCamera", "fields": {"height": 8.5, "distance": 18, "lookHeight": 2.6,
                                                "positionDamping": 4, "headingDamping": 5}}], static=False))

    # ---- ground and roads
    def terrain(self):
        size = [2 * GROUND_HALF, 2 * GROUND_HALF]
        self.objects.append(obj("Ground", (0, 0, 0), [
            {"type": "TerrainCollider", "fields": {"size": size, "samplesX": SAMPLES, "samplesZ": SAMPLES,
                                                   "heights": self.heights}},
            mesh("heightField", "#ffffff", size=[size[0], 1, size[1]], samplesX=SAMPLES, samplesZ=SAMPLES,
                 heights=self.heights, texture="grass", uvMetres=GRASS_METRES, coverMap="map_ground",
                 coverTexture="gravel", coverMetres=GRAVEL_METRES, castShadow=False)]))

    def road_meshes(self):
        children = []
        for road in self.roads:
            lift = ROAD_LIFT[road.kind]
            # On the ground as built (not the ideal road height): the ribbon then meets the
            # ground's own triangles wherever it runs.
            pts = [r3([x, self.ground.at(x, z) + lift, z]) for x, z in road.points]
            uv = 12.0 if road.kind != "dirt" else 8.0
            if road.kind in OPEN_ROADS:
                # The open roads draw their gravel shoulders with them: one piece, one texture.
                comps = [mesh("ribbon", "#ffffff", points=pts, width=round(drawn_width(road), 3),
                              uvLength=world_art.HIGHWAY_METRES, texture="map_highway", castShadow=False)]
            else:
                comps = [mesh("ribbon", "#ffffff", points=pts, width=road.width, uvLength=uv,
                              texture=ROAD_TEXTURE[road.kind], castShadow=False)]
            # The shoulders are the ground's own: gravel, earth and rough grass in its cover map
            # (ground_cover.py), blending into the meadow rather than ending on a line.
            children.append({"name": road.name, "static": True, "components": comps})
        self.objects.append(obj("Roads", (0, 0, 0), children=children))

    def junctions(self):
        """Plain asphalt squares where town streets cross, so no lane line runs through."""
        kids = []
        for x in TOWN_X:
            for z in TOWN_Z:
                kids.append(obj(f"Crossing{len(kids) + 1}", (x, road_height(x, z) + 0.09, z), [
                    mesh("plane", "#ffffff", size=[9.6, 1, 9.6], texture="asphalt", castShadow=False)]))
        self.objects.append(obj("Crossings", (0, 0, 0), children=kids))

    def edge(self):
        """Invisible walls just inside the map's edge; the hills beyond rise steeply."""
        kids = []
        for name, (x, z, sx, sz) in {"North": (0, WALL + 5, 2 * WALL + 20, 10), "South": (0, -WALL - 5, 2 * WALL + 20, 10),
                                     "East": (WALL + 5, 0, 10, 2 * WALL + 20), "West": (-WALL - 5, 0, 10, 2 * WALL + 20)}.items():
            kids.append(obj(f"Wall{name}", (x, 0, z), [box_collider([sx, 400, sz], [0, 100, 0])]))
        self.objects.append(obj("Edge", (0, 0, 0), children=kids))

    # ---- town
    def town(self):
        """Blocks of flats and offices round the town's streets, shops on the ground floor in the
        middle of town, houses in the blocks' yards, street trees, two parks. The whole town is
        one `Static_Batching` root: its pieces are marked static before the first frame and so
        draw merged, cell by cell."""
        kids = []
        rng = self.rng
        base = FLAT_HEIGHT["town"]
        blocks = []
        for i in range(len(TOWN_X) - 1):
            for j in range(len(TOWN_Z) - 1):
                blocks.append((TOWN_X[i], TOWN_Z[j + 1], TOWN_X[i + 1], TOWN_Z[j]))
        park = {5, 10}
        n = 0
        trees = 0
        # The blocks' looks (brick or render, their roofs, the shops' awnings and signs) come
        # from a random stream of their own, so the rest of the map is placed as before.
        style = random.Random(SEED * 101 + 7)
        words = random.Random(SEED * 131 + 3)  # the shops' names

        def tree(x, z, kind="Oak", scale=1.0):
            nonlocal trees
            trees += 1
            kids.append({"template": kind, "name": f"StreetTree{trees}",
                         "transform": {"position": r3([x, base, z]), "rotation": [0, (trees * 47) % 360, 0],
                                       "scale": [scale, scale, scale]}})

        for bi, (x0, z0, x1, z1) in enumerate(blocks):
            cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
            w, d = x1 - x0 - 10.0, z1 - z0 - 10.0
            middle = abs(cx + 120) < 100 and abs(cz + 220) < 90
            if bi in park:
                kids.append(self.park(f"Park{bi}", cx, cz, base, w, d, tree))
                self.claim(cx, cz, min(w, d) / 2)
                continue
            kids.append(obj(f"Pavement{bi}", (cx, base + 0.04, cz), [
                mesh("plane", "#ffffff", size=r3([w, 1, d]), texture="concrete", uvMetres=CONCRETE_METRES, castShadow=False)]
                + kerbs(w, d), static=False))
            kids += self.street_furniture(bi, x0, z0, x1, z1, base)
            kids.append(obj(f"Yard{bi}", (cx, base + 0.06, cz), [
                mesh("plane", "#ffffff", size=r3([w - 18.0, 1, d - 18.0]), texture="grass", uvMetres=GRASS_METRES,
                     castShadow=False)], static=False))
            # Buildings along the block's north and south sides, facing the streets, their ends
            # standing back from the corners.
            slots = [(-1, z1 - 5 - 10, 0), (1, z1 - 5 - 10, 0), (-1, z0 + 5 + 10, 180), (1, z0 + 5 + 10, 180)]
            for end, sz, yaw in slots:
                if rng.random() < 0.15:
                    continue
                bw, bd = bays(rng.uniform(18, 26)), bays(rng.uniform(12, 16))
                sx = x0 + TOWN_FLANK_BACK + bw / 2 if end < 0 else x1 - TOWN_FLANK_BACK - bw / 2
                floors = rng.choice([2, 3, 3, 4, 5, 6])
                if middle:
                    floors += 2  # taller in the middle of town
                n += 1
                wall, roof = rng.choice(WALLS), rng.choice(ROOFS)
                # Pulled back so the front stands 2 m behind the pavement's edge.
                front = (z1 - 5.0 - 2.0) if yaw == 0 else (z0 + 5.0 + 2.0)
                sz = front - bd / 2 if yaw == 0 else front + bd / 2
                facade = "map_facade"
                kind = style.random()
                if kind < 0.4:
                    facade, wall = "map_brick", style.choice(BRICK_SHADES)
                elif floors >= 5 and kind < 0.65:
                    # An office block glazed from top to bottom: the shop fronts' panes on every floor.
                    facade, wall = "map_shopfront", style.choice(GLAZING)
                if floors <= 4 and style.random() < 0.6:
                    top, roof = "gable", style.choice(TILES)
                else:
                    top = "parapet" if style.random() < 0.7 else "flat"
                shop = middle or floors >= 5
                kids.append(building(f"Block{n}", sx, sz, base, bw, bd, floors, wall, roof, yaw, shop=shop,
                                     static=False, facade=facade, top=top, style=style, words=words,
                                     balconies=not shop and facade == "map_facade" and style.random() < 0.6))
            # A house in the block's yard, and trees along the streets east and west.
            kids.append(house(f"House{bi}", cx, cz, base, 9.6, 12.8, BRICK_SHADES[bi % len(BRICK_SHADES)], ROOFS[bi % 2 + 1],
                              90 * (bi % 2), static=False))
            for tz in (cz - 12.0, cz, cz + 12.0):
                tree(x0 + STREET_TREE_BACK, tz, scale=0.8)
                tree(x1 - STREET_TREE_BACK, tz, scale=0.8)
            self.claim(cx, cz, min(w, d) / 2)
        self.objects.append(obj("Town", (0, 0, 0), [{"type": "Static_Batching"}], children=kids, static=False))

    def street_furniture(self, bi, x0, z0, x1, z1, base):
        """On a block's pavement, in the gap between its buildings: a bench and a bin on the
        north side, a bus stop (every third block) or another bench on the south, and a street
        sign at the south-west corner. The bench and the shelter are solid: they stand at the back
        of the pavement, in line with the buildings' fronts, clear of a truck that runs wide onto
        the pavement."""
        cx = (x0 + x1) / 2
        out = []
        north, south = z1 - FURNITURE_BACK, z0 + FURNITURE_BACK
        out.append(obj(f"Bench{bi}N", (cx - 3.0, base, north), bench(), yaw=0.0, static=False))
        out.append(obj(f"Bin{bi}N", (cx + 0.2, base, north + 0.2), litter_bin(), static=False))
        if bi % 3 == 0:
            out.append(obj(f"BusStop{bi}", (cx + 2.0, base, south - 0.2), bus_stop(), yaw=180.0, static=False))
        else:
            out.append(obj(f"Bench{bi}S", (cx + 3.0, base, south), bench(), yaw=180.0, static=False))
            out.append(obj(f"Bin{bi}S", (cx, base, south - 0.2), litter_bin(), static=False))
        # At the back of the corner's pavement, beside the end building: not where a truck
        # cutting the corner runs over the kerb.
        out.append(obj(f"StreetSign{bi}", (x0 + 7.6, base, z0 + 6.3), street_sign(), yaw=45.0, static=False))
        return out

    def park(self, name, cx, cz, base, w, d, tree):
        """Grass with paths crossing at a fountain, benches, and trees round the edge."""
        parts = kerbs(w, d) + [
                 mesh("plane", "#ffffff", size=r3([w, 1, d]), texture="grass", uvMetres=GRASS_METRES, castShadow=False),
                 mesh("plane", "#d6ccc2", size=r3([w, 1, 3.0]), texture="concrete", uvMetres=CONCRETE_METRES,
                      offset=[0, 0.02, 0], castShadow=False),
                 mesh("plane", "#d6ccc2", size=r3([3.0, 1, d]), texture="concrete", uvMetres=CONCRETE_METRES,
                      offset=[0, 0.02, 0], castShadow=False),
                 mesh("cylinder", "#adb5bd", radius=4.0, height=0.6, segments=16, offset=[0, 0.3, 0]),
                 mesh("cylinder", "#5fa8d3", radius=3.6, height=0.62, segments=16, offset=[0, 0.32, 0], castShadow=False),
                 mesh("cylinder", "#adb5bd", radius=0.5, height=2.0, segments=8, offset=[0, 1.0, 0]),
                 mesh("cylinder", "#adb5bd", radius=1.2, height=0.25, segments=10, offset=[0, 1.9, 0]),
                 {"type": "SphereCollider", "fields": {"center": [0, 0.5, 0], "radius": 4.0}}]
        for bx, bz, yaw in ((6.0, 3.5, 0), (-6.0, 3.5, 0), (6.0, -3.5, 180), (-6.0, -3.5, 180)):
            parts.append(mesh("box", "#8d5524", size=[2.0, 0.1, 0.5], offset=[bx, 0.5, bz + (0.1 if yaw == 0 else -0.1)]))
            parts.append(mesh("box", "#8d5524", size=[2.0, 0.45, 0.08], offset=[bx, 0.75, bz + (0.35 if yaw == 0 else -0.35)]))
            parts.append(mesh("box", "#343a40", size=[1.8, 0.45, 0.4], offset=[bx, 0.22, bz]))
        for k in range(14):
            a = 2 * math.pi * k / 14 + 0.2
            rx, rz = (w / 2 - 6.0) * math.cos(a), (d / 2 - 6.0) * math.sin(a)
            if abs(rx) < 4 or abs(rz) < 4:
                continue
            tree(cx + rx, cz + rz, "Oak" if k % 3 else "Pine", 1.0 + 0.1 * (k % 3))
        return obj(name, (cx, base + 0.04, cz), parts, static=False)

    # ---- depot, yard, stations
    def depot(self):
        base = FLAT_HEIGHT["depot"]
        x0, z0, x1, z1, _ = FLATS["depot"]
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        kids = [obj("Apron", (cx, base + 0.05, cz), [
            mesh("plane", "#ffffff", size=[x1 - x0, 1, z1 - z0], texture="concrete", uvMetres=CONCRETE_METRES, castShadow=False)])]
        ow, od = bays(30), bays(16)
        kids.append(building("Office", x0 + 22, z0 + 14, base, ow, od, 2, "#f8f9fa", "#1d3557", 0, shop=True,
                             top="parapet", style=random.Random(SEED + 2), awnings=False))
        # The depot's board on the office roof, lit, facing the apron.
        kids.append(obj("Board", (x0 + 22, base + 2 * STOREY, z0 + 14 + od / 2 - 1.5), [
            mesh("box", "#495057", size=[0.3, 2.2, 0.3], offset=[-3.2, 1.1, -0.2]),
            mesh("box", "#495057", size=[0.3, 2.2, 0.3], offset=[3.2, 1.1, -0.2]),
            mesh("box", "#1d3557", size=[8.4, 3.2, 0.4], offset=[0, 3.2, 0]),
            mesh("plane", "#ffffff", size=[8.0, 1, 3.0], texture="map_sign_depot", offset=[0, 3.2, 0.21],
                 rotation=[90, 0, 0], emissive=True, castShadow=False)]))
        kids.append(hall("Shed", x1 - 24, z0 + 18, base, 36, 24, 9.0, "#d6ccc2", "#868e96", 3, 0))
        self.objects.append(obj("Depot", (0, 0, 0), children=kids))
        self.claim(cx, cz, 70)
        # Start points: bays along the north side, facing the lane to the highway.
        points = []
        for k in range(5):
            x = DEPOT[0] - 40.0 + 16.0 * k
            z = -115.0
            if abs(x - DEPOT[0]) < 6:
                continue
            y = self.ground.at(x, z) + 1.0
            points.append(obj(f"Start{len(points) + 1}", (x, y, z), yaw=0.0, static=False))
            self.layout.spawn_points.append((x, z, 0.0))
        self.objects.append(obj("StartPoints", (0, 0, 0), children=points, static=False))
        # The bays painted on the apron: a line either side of each start point, a bar behind.
        lines = []
        for x, z, _ in self.layout.spawn_points:
            for dx in (-8.0, 8.0):
                lines.append(mesh("plane", "#f8f9fa", size=[0.25, 1, 14.0], offset=r3([x + dx, base + 0.07, z - 2.0]),
                                  castShadow=False))
            lines.append(mesh("plane", "#ffd60a", size=[16.0, 1, 0.3], offset=r3([x, base + 0.07, z - 9.0]),
                              castShadow=False))
        self.objects.append(obj("Bays", (0, 0, 0), lines))

    def yard(self):
        base = FLAT_HEIGHT["yard"]
        x0, z0, x1, z1, _ = FLATS["yard"]
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        kids = [obj("Concrete", (cx, base + 0.05, cz), [
            mesh("plane", "#ffffff", size=[x1 - x0, 1, z1 - z0], texture="concrete", uvMetres=CONCRETE_METRES, castShadow=False)])]
        kids.append(hall("Warehouse1", x0 + 40, z1 - 30, base, 60, 34, 12.0, "#adb5bd", "#495057", 4, 180))
        kids.append(hall("Warehouse2", x1 - 35, z1 - 30, base, 44, 30, 10.0, "#d6ccc2", "#868e96", 3, 0))
        kids.append(hall("Hall", x1 - 30, z0 + 35, base, 40, 50, 14.0, "#94d2bd", "#495057", 2, -90))
        # Shipping containers in stacks of one to three between the halls, and pallets by them.
        colours = ["#c1121f", "#1d3557", "#2a9d8f", "#e9c46a", "#6c757d", "#f4a261"]
        k = 0
        for row, (sx, sz) in enumerate(((x0 + 28.0, z0 + 30.0), (x0 + 28.0, z0 + 45.0), (x0 + 78.0, z0 + 30.0))):
            for col in range(3):
                levels = 1 + (row + col * 2) % 3
                parts = []
                for lv in range(levels):
                    k += 1
                    c = colours[(k * 5) % len(colours)]
                    parts.append(mesh("box", c, size=[12.2, 2.6, 2.45], offset=[0, 1.3 + 2.6 * lv, 0]))
                    for rib in (-4.0, 0.0, 4.0):
                        parts.append(mesh("box", c, size=[0.12, 2.3, 2.52], offset=[rib, 1.3 + 2.6 * lv, 0],
                                          castShadow=False))
                parts.append(box_collider([12.2, 2.6 * levels, 2.45], [0, 1.3 * levels, 0]))
                kids.append(obj(f"Containers{row * 3 + col + 1}", (sx, base, sz + col * 3.0), parts))
        for px, pz in ((x0 + 60.0, z0 + 20.0), (x0 + 62.0, z0 + 20.0), (x0 + 60.0, z0 + 22.0)):
            kids.append(obj(f"Pallet{len(kids)}", (px, base, pz), [
                mesh("box", "#a0673a", size=[1.2, 0.15, 1.0], offset=[0, 0.08, 0]),
                mesh("box", "#d4a373", size=[1.1, 0.9, 0.9], offset=[0, 0.6, 0]),
                box_collider([1.2, 1.05, 1.0], [0, 0.52, 0])]))
        self.objects.append(obj("Yard", (0, 0, 0), children=kids))
        self.claim(cx, cz, 110)

    # ---- helpers for things standing on the ground
    def pad(self, name, flat, texture="concrete", tile=None):
        tile = tile or CONCRETE_METRES
        x0, z0, x1, z1, _ = FLATS[flat]
        base = FLAT_HEIGHT[flat]
        w, d = x1 - x0, z1 - z0
        return obj(name, ((x0 + x1) / 2, base + 0.05, (z0 + z1) / 2), [
            mesh("plane", "#ffffff", size=r3([w, 1, d]), texture=texture, uvMetres=tile, castShadow=False)])

    def on_ground(self, x, z, lift=0.0):
        return self.ground.at(x, z) + lift

    # ---- stations
    def fuel_station(self, name, flat, yaw):
        """A pad with a canopy over two pump islands (a lane runs between them, along `yaw`) and
        a shop beside it, its lit glass front towards the pumps. What tells it from afar: the
        canopy's lit red band with "FUEL" on every side and the lights under it, and a tall
        totem by the road with the brand and the prices. Returns the stop point under the
        canopy."""
        x0, z0, x1, z1, _ = FLATS[flat]
        base = FLAT_HEIGHT[flat]
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        kids = [self.pad("Pad", flat)]
        canopy = [mesh("box", "#f1f3f5", size=[16, 1.2, 24], offset=[0, 6.2, 0]),
                  # Lights under the roof: a lit ceiling and rows of lamps in it.
                  mesh("box", "#fff3bf", size=[15.0, 0.04, 23.0], offset=[0, 5.58, 0], emissive=True, castShadow=False)]
        for lx in (-4.6, 0.0, 4.6):
            canopy.append(mesh("box", "#ffffff", size=[0.5, 0.06, 20.0], offset=[lx, 5.55, 0], emissive=True, castShadow=False))
        # The band round the roof's edge: panels of the station's colours with its word, lit.
        for side in (0, 90, 180, 270):
            a = math.radians(side)
            length, reach = (16.0, 12.03) if side in (0, 180) else (24.0, 8.03)
            panels = 2 if side in (0, 180) else 3
            along = (math.cos(a), -math.sin(a))
            for k in range(panels):
                t = -length / 2 + length / panels * (k + 0.5)
                canopy.append(mesh("plane", "#ffffff", size=r3([length / panels, 1, 1.2]), texture="map_fascia",
                                   offset=r3([math.sin(a) * reach + along[0] * t, 6.2, math.cos(a) * reach + along[1] * t]),
                                   rotation=[90, side, 0], emissive=True, castShadow=False))
        canopy.append(sight_box([16.2, 1.3, 24.2], [0, 6.2, 0]))  # the roof and its band
        for px in (-6.5, 6.5):
            for pz in (-9.0, 9.0):
                canopy.append(mesh("box", "#f8f9fa", size=[0.45, 5.6, 0.45], offset=[px, 2.8, pz]))
                canopy.append(mesh("box", "#d62828", size=[0.6, 1.2, 0.6], offset=[px, 0.6, pz]))
                canopy.append(box_collider([0.45, 5.6, 0.45], [px, 2.8, pz]))
        for px in (-4.6, 4.6):
            # The island: a raised slab on a yellow kerb, a bollard at each end against a bumper.
            canopy.append(mesh("box", "#ffd60a", size=[1.5, 0.16, 9.4], offset=[px, 0.08, 0]))
            canopy.append(mesh("box", "#ced4da", size=[1.3, 0.26, 9.0], offset=[px, 0.13, 0]))
            for pz in (-4.2, 4.2):
                canopy.append(mesh("cylinder", "#ffd60a", radius=0.16, height=1.0, segments=8, offset=[px, 0.76, pz]))
                canopy.append(mesh("cylinder", "#1b1b1e", radius=0.17, height=0.16, segments=8, offset=[px, 0.9, pz],
                                   castShadow=False))
            out = -1 if px > 0 else 1  # towards the lane
            for pz in (-2.4, 2.4):
                # A pump: a white cabinet on a dark plinth under a red head, a lit display and
                # prices towards the lane, a nozzle in its holster each side, the hose hanging.
                canopy.append(mesh("box", "#343a40", size=[0.95, 0.18, 0.75], offset=[px, 0.35, pz]))
                canopy.append(mesh("box", "#f8f9fa", size=[0.8, 1.5, 0.6], offset=[px, 1.19, pz]))
                canopy.append(mesh("box", "#d62828", size=[0.86, 0.45, 0.66], offset=[px, 2.16, pz]))
                canopy.append(mesh("box", "#caf0f8", size=[0.04, 0.3, 0.44], offset=[px + out * 0.41, 1.62, pz], emissive=True,
                                   castShadow=False))
                canopy.append(mesh("box", "#ffd43b", size=[0.04, 0.12, 0.44], offset=[px + out * 0.41, 1.38, pz], emissive=True,
                                   castShadow=False))
                canopy.append(mesh("box", "#ffffff", size=[0.04, 0.3, 0.5], offset=[px + out * 0.44, 2.16, pz], emissive=True,
                                   castShadow=False))
                for hz in (-0.22, 0.22):
                    canopy.append(mesh("box", "#1b1b1e", size=[0.1, 0.28, 0.12], offset=[px + out * 0.45, 1.12, pz + hz],
                                       castShadow=False))
                canopy.append(mesh("box", "#1b1b1e", size=[0.05, 0.75, 0.05], offset=[px + out * 0.5, 0.95, pz - 0.36],
                                   castShadow=False))
        for px in (-4.6, 4.6):  # both pump islands
            canopy.append(box_collider([1.3, 1.8, 9.0], [px, 0.9, 0]))
        # The forecourt's paint: the lane's edges beside the islands and lines across its ends.
        for lx in (-3.7, 3.7):
            canopy.append(mesh("plane", "#f8f9fa", size=[0.15, 1, 12.0], offset=[lx, 0.08, 0], castShadow=False))
        for lz in (-12.5, 12.5):
            for k in range(5):
                canopy.append(mesh("plane", "#f8f9fa", size=[1.6, 1, 0.3], offset=r3([-6.4 + 3.2 * k, 0.08, lz]),
                                   castShadow=False))
        kids.append(obj("Canopy", (cx, base, cz), canopy, yaw=yaw))
        # The shop beside the lane, its glass front to the pumps: lit inside, its name over it.
        side = math.radians(yaw + 90.0)
        sx, sz = cx + math.sin(side) * -14.0, cz + math.cos(side) * -14.0
        sw, sd = bays(14), bays(9)
        shop = building("Shop", sx, sz, base, sw, sd, 1, "#f8f9fa", "#d62828", yaw + 90.0, shop=True,
                        top="parapet", style=random.Random(SEED + 4), awnings=False)
        front = sd / 2
        shop["components"].append(mesh("box", "#fff1cf", size=r3([sw - 1.0, 2.0, 0.04]), offset=r3([0, 1.45, front + 0.06]),
                                       emissive=True, castShadow=False))
        for k in range(3):  # the canopy's band over the glass
            shop["components"].append(mesh("plane", "#ffffff", size=r3([sw / 3, 1, 0.6]), texture="map_fascia",
                                           offset=r3([-sw / 2 + sw / 3 * (k + 0.5), 2.85, front + 0.08]),
                                           rotation=[90, 0, 0], emissive=True, castShadow=False))
        for k in range(1, round(sw / 1.6)):
            shop["components"].append(mesh("box", "#495057", size=[0.08, 2.0, 0.08],
                                           offset=r3([-sw / 2 + 1.6 * k, 1.45, front + 0.09]), castShadow=False))
        kids.append(shop)
        fx, fz = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))
        # The totem stands by the way in, where a driver coming to the station sees it first.
        px, pz = cx + math.sin(side) * 11.0 - fx * 17.0, cz + math.cos(side) * 11.0 - fz * 17.0
        kids.append(obj("Sign", (px, base, pz), fuel_totem(), yaw=yaw))
        # Arrows running along the lane between the pumps, into the station.
        kids.append(self.lane_arrows(f"Stations/{name}/LaneArrows", cx, cz, base, yaw, -14.0, 14.0, 3.2))
        self.objects.append(obj(name, (0, 0, 0), children=kids))
        self.claim(cx, cz, 32)
        return (round(cx, 2), round(cz, 2), yaw)

    def lane_arrows(self, path, cx, cz, base, yaw, start, end, width):
        """Painted arrows on a pad from `start` to `end` metres along `yaw` from (cx, cz), moving
        forwards: the texture scrolls along the strip (`SplineAnimationHandler`)."""
        fx, fz = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))
        n = max(2, int(abs(end - start) // 2.0))
        pts = [r3([cx + fx * (start + (end - start) * k / n), base + 0.075, cz + fz * (start + (end - start) * k / n)])
               for k in range(n + 1)]
        return obj(path.rsplit("/", 1)[1], (0, 0, 0), [
            mesh("ribbon", "#ffffff", points=pts, width=width, uvLength=width, texture="map_arrows", castShadow=False),
            {"type": "SplineAnimationHandler", "fields": {"rend": {"ref": path}, "scrollSpeed": 0.6}}], static=False)

    def repair_station(self, name, flat, yaw):
        """A workshop: a blue hall with a wide open door facing along `yaw`, a sign over it,
        stacks of tyres and a tool cabinet. Returns the stop point in front of the door, facing it."""
        x0, z0, x1, z1, _ = FLATS[flat]
        base = FLAT_HEIGHT[flat]
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        kids = [self.pad("Pad", flat)]
        fx, fz = math.sin(math.radians(yaw)), math.cos(math.radians(yaw))
        hx, hz = cx - fx * 10.0, cz - fz * 10.0  # the hall stands back, its door towards the pad
        hall = [box_collider([18, 8, 14], [0, 3.5, 0]),
                mesh("box", "#457b9d", size=[18, 8.5, 14], offset=[0, 3.25, 0]),
                mesh("box", "#1d3557", size=[18.6, 0.5, 14.6], offset=[0, 7.7, 0]),
                # The open door: its dark inside, lamps along its top, a lift's yellow posts in it
                # and the roller door half down, its bottom bar striped.
                mesh("box", "#1b1b1e", size=[9.0, 5.6, 0.2], offset=[0, 2.8, 7.0]),
                mesh("box", "#fff3bf", size=[8.0, 0.12, 0.1], offset=[0, 4.05, 7.12], emissive=True, castShadow=False),
                mesh("box", "#ffd60a", size=[0.3, 3.2, 0.3], offset=[-2.6, 1.6, 7.05], castShadow=False),
                mesh("box", "#ffd60a", size=[0.3, 3.2, 0.3], offset=[2.6, 1.6, 7.05], castShadow=False),
                mesh("box", "#6c757d", size=[5.6, 0.2, 0.3], offset=[0, 1.1, 7.05], castShadow=False),
                mesh("plane", "#e9ecef", size=[9.0, 1, 1.4], texture="map_shutter", uvMetres=2.5, offset=[0, 4.9, 7.12],
                     rotation=[90, 0, 0], castShadow=False),
                mesh("box", "#ffd60a", size=[9.0, 0.16, 0.16], offset=[0, 4.2, 7.16], castShadow=False),
                # The frame round the door, striped at its edges, and the lit name over it.
                mesh("box", "#ffd60a", size=[9.6, 0.35, 0.3], offset=[0, 5.75, 7.05]),
                mesh("box", "#ffd60a", size=[0.35, 5.6, 0.3], offset=[-4.7, 2.8, 7.05], castShadow=False),
                mesh("box", "#ffd60a", size=[0.35, 5.6, 0.3], offset=[4.7, 2.8, 7.05], castShadow=False),
                # The lit name board standing on the roof's front edge, seen over hedges and cars.
                mesh("box", "#f8f9fa", size=[10.2, 2.75, 0.3], offset=[0, 9.3, 7.05]),
                mesh("plane", "#ffffff", size=[10.0, 1, 2.5], texture="map_sign_repair", offset=[0, 9.3, 7.21],
                     rotation=[90, 0, 0], emissive=True, castShadow=False),
                # Floodlamps over the name, and the office's lit window and door beside the bay.
                mesh("box", "#fff3bf", size=[0.6, 0.25, 0.5], offset=[-3.5, 7.35, 7.3], emissive=True, castShadow=False),
                mesh("box", "#fff3bf", size=[0.6, 0.25, 0.5], offset=[3.5, 7.35, 7.3], emissive=True, castShadow=False),
                mesh("box", "#343a40", size=[2.7, 1.6, 0.06], offset=[-6.9, 2.0, 7.02], castShadow=False),
                mesh("box", "#f3e3b5", size=[2.4, 1.3, 0.06], offset=[-6.9, 2.0, 7.04], emissive=True, castShadow=False),
                mesh("box", "#343a40", size=[0.08, 1.3, 0.1], offset=[-6.9, 2.0, 7.06], castShadow=False),
                mesh("box", "#343a40", size=[2.4, 0.08, 0.1], offset=[-6.9, 2.3, 7.06], castShadow=False),
                mesh("box", "#343a40", size=[2.8, 0.14, 0.3], offset=[-6.9, 1.2, 7.1], castShadow=False),
                mesh("box", "#2b3a4a", size=[1.1, 2.2, 0.08], offset=[6.6, 1.1, 7.03], castShadow=False),
                mesh("box", "#343a40", size=[1.5, 0.2, 0.5], offset=[6.6, 2.35, 7.2], castShadow=False)]
        # Ribbed blue cladding round the sides and back, a shallow pitched roof over the eaves
        # and the roller door's drum over the opening.
        hall += fronts(18, 14, 0.0, 7.5, "map_shutter", sides=(90, 180, 270), tile=2.5, colour="#4f86ab")
        hall.append(mesh("box", "#adb5bd", size=[9.0, 0.5, 0.5], offset=[0, 5.4, 7.15], castShadow=False))
        hall.append(sight_box([18.0, 2.2, 14.0], [0, 9.0, 0]))
        hall.append(sight_box([10.2, 2.75, 0.7], [0, 9.3, 6.85]))  # the board on the roof
        workshop = obj("Workshop", (hx, base, hz), hall, yaw=yaw,
                       children=gable_roof(18.0, 14.0, 7.95, "#457b9d", "#2f3e4e", random.Random(SEED + 3), pitch=18.0))
        kids.append(workshop)
        rx, rz = math.cos(math.radians(yaw)), -math.sin(math.radians(yaw))  # the hall's right
        # A sign on a tall post by the pad's corner, like the fuel stations', seen over the hedges.
        tx, tz = cx + rx * 13.0 + fx * 8.0, cz + rz * 13.0 + fz * 8.0
        kids.append(obj("Totem", (tx, base, tz), totem("map_sign_repair", "#1d3557"), yaw=yaw))
        tyres = []
        for k in range(4):
            tyres.append(mesh("cylinder", "#1b1b1e", radius=0.45, height=0.3, segments=10, offset=[0, 0.15 + 0.3 * k, 0]))
        for k in range(3):
            tyres.append(mesh("cylinder", "#1b1b1e", radius=0.45, height=0.3, segments=10, offset=[1.0, 0.15 + 0.3 * k, 0.2]))
        tyres.append(box_collider([2.0, 1.2, 1.0], [0.5, 0.6, 0.1]))
        kids.append(obj("Tyres", (hx + rx * 11.0 + fx * 5.0, base, hz + rz * 11.0 + fz * 5.0), tyres, yaw=yaw))
        kids.append(obj("Cabinet", (hx - rx * 10.5 + fx * 5.5, base, hz - rz * 10.5 + fz * 5.5), [
            mesh("box", "#d62828", size=[1.0, 1.8, 0.7], offset=[0, 0.9, 0]), box_collider([1.0, 1.8, 0.7], [0, 0.9, 0])],
            yaw=yaw))
        # Arrows from the pad into the open door.
        kids.append(self.lane_arrows(f"Stations/{name}/LaneArrows", cx, cz, base, yaw + 180.0, -14.0, 2.5, 3.6))
        self.objects.append(obj(name, (0, 0, 0), children=kids))
        self.claim(cx, cz, 30)
        sx, sz = hx + fx * 15.0, hz + fz * 15.0
        return (round(sx, 2), round(sz, 2), (yaw + 180.0) % 360.0)

    def stations(self):
        kids = []
        self.objects_at = len(self.objects)
        self.layout.fuel_stations.append(self.fuel_station("Fuel1", "fuel1", 90.0))
        self.layout.fuel_stations.append(self.fuel_station("Fuel2", "fuel2", 0.0))
        self.layout.repair_stations.append(self.repair_station("Repair1", "repair1", -90.0))
        self.layout.repair_stations.append(self.repair_station("Repair2", "repair2", 180.0))
        kids = self.objects[self.objects_at:]
        del self.objects[self.objects_at:]
        self.objects.append(obj("Stations", (0, 0, 0), children=kids))

    # ---- farm, fences, lamps, parked vehicles
    def farm(self):
        """A farmyard between the ring and the dirt track, north of the road west out of town:
        a red barn with a gable roof and white doors, two silos with domed caps, the farmhouse,
        a tractor and hay bales, and the fields (none of them on a road)."""
        base = FLAT_HEIGHT["farm"]
        kids = [obj("Barn", (-562.0, base, -298.0), barn(), yaw=90),
                house("Farmhouse", -574.0, -268.0, base, bays(12), bays(10), "#f2e6dc", "#6b2c1f", 180),
                obj("Silo", (-538.0, base, -317.0), silo(2.8, 15.0, "#c9ced3", "#7a8b99")),
                obj("Silo2", (-531.0, base, -309.5), silo(2.2, 11.5, "#d8dcdf", "#9b2226")),
                obj("Tractor", (-546.0, base, -283.0), tractor(), yaw=-60)]
        for k, (bx, bz, yaw) in enumerate(((-586.0, -312.0, 0), (-586.0, -308.8, 0), (-583.0, -310.4, 0),
                                            (-578.0, -318.0, 90), (-527.0, -290.0, 30))):
            kids.append(obj(f"Bale{k + 1}", (bx, base, bz), [
                mesh("cylinder", "#d9b45a", radius=0.75, height=1.3, segments=10, offset=[0, 0.75, 0], rotation=[0, 0, 90]),
                box_collider([1.3, 1.5, 1.5], [0, 0.75, 0])], yaw=yaw))
        for k, (fx0, fz0, fx1, fz1) in enumerate(FIELDS):
            w, d = fx1 - fx0, fz1 - fz0
            cx, cz = (fx0 + fx1) / 2, (fz0 + fz1) / 2
            # Fields follow the ground: a small height field of their own just above it, a sample
            # every 8 m or so, so the ground's bumps do not show through.
            n = int(max(w, d) / 8.0) + 1
            hs = []
            for j in range(n):
                for i in range(n):
                    x = fx0 + w * i / (n - 1)
                    z = fz0 + d * j / (n - 1)
                    hs.append(round(self.ground.at(x, z) + 0.12, 2))
            kids.append(obj(f"Field{k + 1}", (cx, 0, cz), [
                mesh("heightField", FIELD_TINTS[k % len(FIELD_TINTS)], size=r3([w, 1, d]), samplesX=n, samplesZ=n,
                     heights=hs, texture="dirt", uvMetres=10.0, castShadow=False)]))
            edge = min(self.index.clearance(fx0 + w * i / 12, fz0 + d * j / 12, 120.0) for i in range(13) for j in range(13))
            if edge < 3.0:
                raise ValueError(f"field {k + 1} reaches within {edge:.1f} m of a road")
            self.claim(cx, cz, math.hypot(w, d) / 2)
        for o in kids:
            x, _, z = o["transform"]["position"]
            if self.index.clearance(x, z, 120.0) < 4.0:
                raise ValueError(f"the farm's {o['name']} stands on a road")
        self.objects.append(obj("Farm", (0, 0, 0), children=kids))
        self.claim(-558.0, -295.0, 42)

    def fence_line(self, kids, a, b, colour="#8d6e4f", post_every=4.0, height=1.2, name="Fence", rails=2,
                   shadow=True, solids=None, open_at=None):
        """Posts and rails from a to b, following the ground, open where a road passes. Each
        unbroken run of it is solid: one box collider along the run (one, not one per piece,
        keeps the physics' count of still shapes down), tall enough for the ground's dips; the
        boxes go to `solids` (default `kids`). `open_at(midpoint)` leaves a piece out (a gate)."""
        solids = kids if solids is None else solids
        length = math.dist(a, b)
        n = max(1, int(length // post_every))
        yaw = heading(a, b)
        run = []

        def solid():
            if not run:
                return
            (p, hp), (q, hq) = run[0], run[-1]
            seg = math.dist(p, q)
            if seg < 0.5:
                run.clear()
                return
            dev = max(abs(h - (hp + (hq - hp) * math.dist(p, x) / seg)) for x, h in run)
            mx, mz = (p[0] + q[0]) / 2, (p[1] + q[1]) / 2
            pitch = -math.degrees(math.atan2(hq - hp, seg))
            solids.append(obj(f"{name}Solid{len(solids) + 1}", (mx, (hp + hq) / 2, mz),
                            [box_collider([0.2, height + 0.3 + 2 * dev, seg], [0, (height - 0.3) / 2, 0])],
                            rotation=(pitch, yaw, 0)))
            run.clear()

        for k in range(n):
            p = (a[0] + (b[0] - a[0]) * k / n, a[1] + (b[1] - a[1]) * k / n)
            q = (a[0] + (b[0] - a[0]) * (k + 1) / n, a[1] + (b[1] - a[1]) * (k + 1) / n)
            hp, hq = self.ground.at(*p), self.ground.at(*q)
            seg = math.dist(p, q)
            pitch = -math.degrees(math.atan2(hq - hp, seg))
            mx, mz = (p[0] + q[0]) / 2, (p[1] + q[1]) / 2
            if open_at and open_at((mx, mz)):
                solid()
                continue
            if min(self.index.clearance(*p), self.index.clearance(*q), self.index.clearance(mx, mz)) < 1.0:
                solid()
                continue  # a road passes here: the fence leaves it open
            if not run:
                run.append((p, hp))
            run.append((((p[0] + q[0]) / 2, (p[1] + q[1]) / 2), self.ground.at(mx, mz)))
            run.append((q, hq))
            parts = [mesh("box", colour, size=[0.12, height + 0.3, 0.12], offset=[0, (height - 0.3) / 2, -seg / 2],
                          castShadow=shadow)]
            if rails == 1:
                parts.append(mesh("box", colour, size=[0.05, 0.3, seg], offset=[0, height * 0.75, 0], castShadow=shadow))
            else:
                parts.append(mesh("box", colour, size=[0.06, 0.12, seg], offset=[0, height * 0.45, 0], castShadow=shadow))
                parts.append(mesh("box", colour, size=[0.06, 0.12, seg], offset=[0, height * 0.9, 0], castShadow=shadow))
            kids.append(obj(f"{name}{len(kids) + 1}", (mx, (hp + hq) / 2, mz), parts, rotation=(pitch, yaw, 0)))
        solid()

    def fences(self):
        kids = []
        # The edge: a dry-stone wall all the way round, its inner face where the invisible walls
        # begin, so the truck stops against the stones it sees.
        e = WALL + 0.35
        corners = [(-e, -e), (e, -e), (e, e), (-e, e), (-e, -e)]
        stones = []
        for a, b in zip(corners, corners[1:]):
            n = int(math.dist(a, b) // 12.0)
            for k in range(n):
                p = (a[0] + (b[0] - a[0]) * k / n, a[1] + (b[1] - a[1]) * k / n)
                q = (a[0] + (b[0] - a[0]) * (k + 1) / n, a[1] + (b[1] - a[1]) * (k + 1) / n)
                hp, hq = self.ground.at(*p), self.ground.at(*q)
                seg = math.dist(p, q)
                pitch = -math.degrees(math.atan2(hq - hp, seg))
                m = ((p[0] + q[0]) / 2, (p[1] + q[1]) / 2)
                low = min(hp, hq, self.ground.at(*m)) - (hp + hq) / 2  # the ground's dip under the middle
                stones.append(obj(f"Stones{len(stones) + 1}", (m[0], (hp + hq) / 2, m[1]), [
                    mesh("box", "#b5ad9c", size=r3([0.7, 2.3 - low, seg + 0.12]), offset=r3([0, 0.15 + low / 2, 0]),
                         castShadow=False),
                    mesh("box", "#8f8778", size=r3([0.8, 0.18, seg + 0.14]), offset=[0, 1.33, 0], castShadow=False)],
                    rotation=(pitch, heading(p, q), 0)))
        self.objects.append(obj("EdgeWall", (0, 0, 0), children=stones))
        # Round the farm's fields.
        solids = []
        for fx0, fz0, fx1, fz1 in FIELDS:
            fx0, fz0, fx1, fz1 = fx0 - 2.0, fz0 - 2.0, fx1 + 2.0, fz1 + 2.0
            ring = [(fx0, fz0), (fx1, fz0), (fx1, fz1), (fx0, fz1), (fx0, fz0)]
            for a, b in zip(ring, ring[1:]):
                self.fence_line(kids, a, b, post_every=6.0, solids=solids)
        self.objects.append(obj("Fences", (0, 0, 0), children=kids + [obj("Solid", (0, 0, 0), children=solids)]))
        # Wire fences round the depot and the yard (grey), leaving their gates open.
        wires, solids = [], []
        for flat, gaps in (("depot", [(DEPOT[0], -95.0), (110.0, -180.0), (250.0, -155.0)]),
                           ("yard", [(350.0, -250.0), (400.0, -440.0)])):
            x0, z0, x1, z1, _ = FLATS[flat]
            ring = [(x0, z0), (x1, z0), (x1, z1), (x0, z1), (x0, z0)]
            for a, b in zip(ring, ring[1:]):
                self.fence_line(wires, a, b, colour="#868e96", post_every=6.0, height=2.0, name="Wire", solids=solids,
                                open_at=lambda m, gaps=gaps: any(math.dist(m, g) < 9.0 for g in gaps))
        self.objects.append(obj("WireFences", (0, 0, 0), children=wires + [obj("Solid", (0, 0, 0), children=solids)]))

    def road_side(self):
        """The open roads' furniture: a crash barrier (a rail on posts) along the outside of
        every bend, chevron boards on it pointing the way the road turns, and white marker posts
        every hundred metres or so either side; none at a junction or where a road meets a
        station, the depot or another flat place. The rails are solid, each stretch of 16 m
        one box."""
        kids, rails = [], []
        for road in self.roads:
            if road.kind not in OPEN_ROADS:
                continue
            pts = road.points
            edge = drawn_width(road) / 2
            n = len(pts)
            heads = [heading(pts[i], pts[i + 1]) for i in range(n - 1)]

            def turn(i):
                """Degrees per metre the road turns round point i (over three points either way)."""
                a, b = max(0, i - 3), min(n - 2, i + 3)
                d = (heads[b] - heads[a] + 180.0) % 360.0 - 180.0
                return d / max(1.0, sum(math.dist(pts[k], pts[k + 1]) for k in range(a, b)))

            def clear(x, z):
                return (not near_junction(x, z, 30.0) and flat_weight(x, z)[0] < 0.01
                        and self.index.clearance(x, z, 40.0) > edge - road.width / 2 + 0.1
                        and max(abs(x), abs(z)) < WALL - 10.0)

            def side_point(i, side, off):
                yaw = heads[min(i, n - 2)]
                rx, rz = math.cos(math.radians(yaw)), -math.sin(math.radians(yaw))
                a = pts[i]
                return a[0] + rx * off * side, a[1] + rz * off * side, yaw

            # Crash barriers: runs of points where the road bends tighter than a 250 m radius.
            run = []

            def close_run():
                if len(run) >= 4:
                    self.barrier(kids, rails, run)
                run.clear()

            for i in range(3, n - 4):
                t = turn(i)
                side = -1 if t > 0 else 1  # outside a bend to the right is on the left
                bending = abs(t) > math.degrees(1.0 / 250.0)
                p = side_point(i, side, edge + 0.45)
                if bending and clear(p[0], p[1]) and (not run or run[-1][3] == side):
                    run.append((p[0], p[1], p[2], side))
                else:
                    close_run()
                    if bending and clear(p[0], p[1]):
                        run.append((p[0], p[1], p[2], side))
            close_run()
            # Marker posts either side, staggered.
            for i in range(6, n - 6, 24):
                for side in (-1, 1):
                    x, z, yaw = side_point(i + (12 if side > 0 else 0) if i + 12 < n - 1 else i, side, edge + 0.3)
                    if not clear(x, z) or any(math.hypot(x - rx, z - rz) < 3.0 for rx, rz in self.rail_points):
                        continue
                    y = self.ground.at(x, z)
                    kids.append(obj(f"Marker{len(kids) + 1}", (x, y, z), [
                        mesh("box", "#f1f3f5", size=[0.12, 1.1, 0.12], offset=[0, 0.55, 0]),
                        mesh("box", "#1b1b1e", size=[0.13, 0.22, 0.13], offset=[0, 0.9, 0], castShadow=False)], yaw=yaw))
        kids += self.station_signs()
        self.objects.append(obj("RoadSide", (0, 0, 0), children=kids + [obj("Solid", (0, 0, 0), children=rails)]))

    def station_signs(self):
        """A lit board on a post by the open road 150 m either side of each station near one,
        facing the traffic coming to it: the fuel stations' band (map_fascia), the workshops'
        board (map_sign_repair)."""
        out = []
        for (x, z, _), texture, size in ([(s, "map_fascia", (3.5, 0.5)) for s in self.layout.fuel_stations] +
                                          [(s, "map_sign_repair", (3.2, 0.8)) for s in self.layout.repair_stations]):
            best = None
            for road in self.roads:
                if road.kind in OPEN_ROADS:
                    d, i = nearest_on(road.points, x, z)
                    if d < 90.0 and (best is None or d < best[0]):
                        best = (d, i, road)
            if best is None:
                continue
            _, i, road = best
            pts = road.points
            for step, turn in ((-38, 180.0), (38, 0.0)):
                k = i + step
                if k < 1 or k + 1 >= len(pts):
                    continue
                yaw = heading(pts[k], pts[k + 1])
                rx, rz = math.cos(math.radians(yaw)), -math.sin(math.radians(yaw))
                side = 1 if (x - pts[k][0]) * rx + (z - pts[k][1]) * rz > 0 else -1  # the station's side
                off = drawn_width(road) / 2 + 1.5
                sx, sz = pts[k][0] + rx * off * side, pts[k][1] + rz * off * side
                if near_junction(sx, sz, 30.0) or flat_weight(sx, sz)[0] > 0.01 or self.index.clearance(sx, sz, 40.0) < off - road.width / 2 - 0.1:
                    continue
                w, h = size
                out.append(obj(f"StationSign{len(out) + 1}", (sx, self.ground.at(sx, sz), sz), [
                    mesh("box", "#6c757d", size=[0.12, 2.6, 0.12], offset=[-w / 3, 1.3, -0.08]),
                    mesh("box", "#6c757d", size=[0.12, 2.6, 0.12], offset=[w / 3, 1.3, -0.08]),
                    mesh("box", "#2b2d31", size=r3([w + 0.2, h + 0.2, 0.1]), offset=r3([0, 2.6 + h / 2, 0])),
                    mesh("plane", "#ffffff", size=r3([w, 1, h]), texture=texture, offset=r3([0, 2.6 + h / 2, 0.06]),
                         rotation=[90, 0, 0], emissive=True, castShadow=False)], yaw=(yaw + turn) % 360.0))
        return out

    rail_points = ()

    def barrier(self, kids, rails, run):
        """A crash barrier through `run` (x, z, yaw, side): a steel rail on posts every 8 m, a
        chevron board every 48 m on it pointing into the bend, one solid box per 16 m."""
        self.rail_points = tuple(self.rail_points) + tuple((x, z) for x, z, _, _ in run)
        side = run[0][3]
        for k in range(0, len(run) - 1, 2):
            a, b = run[k], run[min(k + 2, len(run) - 1)]
            ha, hb = self.ground.at(a[0], a[1]), self.ground.at(b[0], b[1])
            seg = math.dist(a[:2], b[:2])
            if seg < 0.5:
                continue
            yaw = heading(a[:2], b[:2])
            pitch = -math.degrees(math.atan2(hb - ha, seg))
            mx, mz = (a[0] + b[0]) / 2, (a[1] + b[1]) / 2
            parts = [mesh("box", "#b8bec4", size=r3([0.1, 0.34, seg + 0.05]), offset=[0, 0.62, 0]),
                     mesh("box", "#6c757d", size=[0.14, 0.8, 0.14], offset=r3([0, 0.4, -seg / 2]))]
            if k % 12 == 6:
                # Yellow chevrons on black (map_arrows turned on its side), pointing into the bend.
                parts.append(mesh("box", "#ffffff", size=[0.7, 0.9, 0.04], texture="map_arrows",
                                  offset=[0, 1.4, 0], rotation=[0, 90, -90 * side]))
                parts.append(mesh("box", "#6c757d", size=[0.08, 0.7, 0.08], offset=[0, 1.0, 0]))
            kids.append(obj(f"Rail{len(kids) + 1}", (mx, (ha + hb) / 2, mz), parts, rotation=(pitch, yaw, 0)))
        for k in range(0, len(run) - 1, 4):
            j = min(k + 4, len(run) - 1)
            a, b, m = run[k], run[j], run[(k + j) // 2]
            seg = math.dist(a[:2], b[:2])
            if seg < 1.0:
                continue
            ha, hb = self.ground.at(a[0], a[1]), self.ground.at(b[0], b[1])
            # Through the rail's middle: the straight box then bulges out of the bend at its
            # ends, never in towards the road.
            rails.append(obj(f"RailSolid{len(rails) + 1}", (m[0], (ha + hb) / 2, m[1]),
                             [box_collider(r3([0.3, 1.2, seg]), [0, 0.5, 0])],
                             rotation=(-math.degrees(math.atan2(hb - ha, seg)), heading(a[:2], b[:2]), 0)))

    def lamps(self):
        kids = []
        for road in self.roads:
            if road.kind not in ("town", "highway", "yard"):
                continue
            pts = road.points
            every = 9 if road.kind == "town" else 12  # points (about 36 m or 48 m)
            placed = []
            for k0 in range(3, len(pts) - 3, every):
                side = 1 if (k0 // every) % 2 == 0 else -1
                off = road.width / 2 + 1.2

                def spot(k):
                    a, b = pts[k], pts[k + 1]
                    yaw = heading(a, b)
                    nx, nz = math.cos(math.radians(yaw)) * side, -math.sin(math.radians(yaw)) * side
                    return a[0] + nx * off, a[1] + nz * off, yaw

                x, z, yaw = spot(k0)
                if self.index.clearance(x, z) < 0.8:
                    continue  # at a junction: another road's verge
                if near_junction(x, z, CORNER_CLEAR):
                    continue  # a truck's rear wheels cut the inside of a corner
                if near_junction(x, z, corner_clear(x, z)):
                    # Out of a corner's reach (a long truck runs wide out of it): slid along the
                    # street, away from the crossing, unless that crowds the lamp before it.
                    mid = (len(pts) - 1) / 2
                    k = k0
                    while 0 < k < len(pts) - 2 and near_junction(*spot(k)[:2], corner_clear(x, z)):
                        k += 1 if k0 < mid else -1
                    x, z, yaw = spot(k)
                    if near_junction(x, z, corner_clear(x, z)) or self.index.clearance(x, z) < 0.8 or \
                            any(math.hypot(x - px, z - pz) < 14.0 for px, pz in placed):
                        continue
                placed.append((x, z))
                # The arm reaches over the road: the lamp's +z points back across it.
                kids.append({"template": "LampPost", "name": f"Lamp{len(kids) + 1}", "static": True,
                             "transform": {"position": r3([x, self.ground.at(x, z), z]),
                                           "rotation": [0, round((yaw + (-90 if side > 0 else 90)) % 360, 1), 0]}})
        self.objects.append(obj("Lamps", (0, 0, 0), children=kids))

    def car(self, name, x, z, base, yaw, colour, kind="car"):
        """A parked car (or a van) facing +z: a body, a glass cabin under its roof with the
        pillars between the windows, wheels, bumpers, head and tail lights."""
        if kind == "van":
            body = [mesh("box", colour, size=[2.0, 2.1, 5.2], offset=[0, 1.35, 0]),
                    # The cab's windscreen and side windows, its roof over them.
                    mesh("box", GLASS, size=[2.04, 0.7, 1.3], offset=[0, 1.9, 1.9]),
                    mesh("box", colour, size=[2.06, 0.16, 1.0], offset=[0, 1.9, 1.1], castShadow=False),
                    box_collider([2.0, 2.4, 5.2], [0, 1.3, 0])]
            wz, wx, half, wide = 1.7, 0.85, 2.6, 2.06
        else:
            body = [mesh("box", colour, size=[1.8, 0.56, 4.3], offset=[0, 0.6, 0]),
                    mesh("box", GLASS, size=[1.62, 0.5, 2.1], offset=[0, 1.13, -0.25]),
                    mesh("box", colour, size=[1.58, 0.1, 1.9], offset=[0, 1.42, -0.3]),
                    mesh("box", colour, size=[1.66, 0.5, 0.14], offset=[0, 1.13, -0.3], castShadow=False),
                    box_collider([1.8, 1.6, 4.3], [0, 0.8, 0])]
            wz, wx, half, wide = 1.35, 0.8, 2.15, 1.86
        # Bumpers, head and tail lights: the car's ends read from behind the wheel.
        for end, lamp in ((1, "#f1f3f5"), (-1, "#b3261e")):
            body.append(mesh("box", "#2b2d30", size=[wide, 0.24, 0.16], offset=r3([0, 0.42, end * (half + 0.04)]),
                             castShadow=False))
            for sx in (-1, 1):
                body.append(mesh("box", lamp, size=[0.34, 0.16, 0.05], offset=r3([sx * 0.62, 0.78, end * (half + 0.01)]),
                                 castShadow=False))
        for sx in (-wx, wx):
            for sz in (-wz, wz):
                body.append(mesh("cylinder", "#1b1b1e", radius=0.34, height=0.22, segments=8, offset=[sx, 0.34, sz],
                                 rotation=[0, 0, 90]))
        return obj(name, (x, base, z), body, yaw=yaw)

    def parked(self):
        """Cars at the kerb of the town's streets, now and then, and vans in the depot and the
        yard. A street's car stands in the lane beside the kerb, clear of the crossings; those
        that would stand by a coin, an obstacle or a task's start or end are left out once those
        are placed (`keep_lanes_clear`)."""
        rng = self.rng
        kids = []
        colours = ["#d62828", "#f8f9fa", "#457b9d", "#1d3557", "#ffd60a", "#868e96"]
        for road in self.roads:
            if not road.name.startswith("town-ew") and not road.name.startswith("town-ns"):
                continue
            pts = road.points
            for k in range(4, len(pts) - 4, 5):
                if rng.random() < 0.62:
                    continue
                a, b = pts[k], pts[k + 1]
                yaw = heading(a, b)
                nx, nz = math.cos(math.radians(yaw)), -math.sin(math.radians(yaw))
                # Where the kerbs stand, 5 m out: the places a car is considered at.
                x, z = a[0] + nx * (road.width / 2 + 1.3), a[1] + nz * (road.width / 2 + 1.3)
                if self.index.clearance(x, z) < 0.6 or near_junction(x, z, max(corner_clear(x, z) + 3.0, CORNER_CLEAR + 6.0)):
                    continue  # a truck swings wide into a side street
                colour = rng.choice(colours)
                # In the lane: the car's side a hand's width from the kerb's face.
                off = KERB_FACE - 0.2 - CAR_WIDTH / 2
                x, z = a[0] + nx * off, a[1] + nz * off
                kids.append(self.car(f"Car{len(kids) + 1}", x, z, self.ground.at(x, z) + ROAD_LIFT["town"], yaw, colour))
        # Vans in the depot and the yard.
        for x, z, yaw in [(125.0, -145.0, 90.0), (125.0, -152.0, 90.0), (240.0, -120.0, 0.0),
                          (305.0, -300.0, 0.0), (312.0, -300.0, 0.0), (319.0, -300.0, 0.0), (480.0, -410.0, 90.0)]:
            kids.append(self.car(f"Van{len(kids) + 1}", x, z, self.ground.at(x, z), yaw, rng.choice(colours), "van"))
        self.objects.append(obj("Parked", (0, 0, 0), children=kids))

    def keep_lanes_clear(self):
        """Takes away the street cars that would stand within reach of a coin or an obstacle on
        the road, or of where a task starts or ends (its start volume reaches 32 m on, and a
        delivery's trolley comes in behind the truck)."""
        from . import tasks
        ends = []
        for t in tasks.CHECKPOINTS + tasks.DELIVERIES:
            ends += [t[-1][0], t[-1][-1]]
        for t in tasks.PARKING:
            ends += [t[3][0], t[4][-1]]
        spots = [(x, z) for x, z, _ in self.layout.extra.get("coins", [])]
        for o in next(o for o in self.objects if o["name"] == "Obstacles")["children"]:
            spots.append((o["transform"]["position"][0], o["transform"]["position"][2]))
        parked = next(o for o in self.objects if o["name"] == "Parked")
        kept = []
        for car in parked["children"]:
            x, _, z = car["transform"]["position"]
            if not car["name"].startswith("Car"):
                kept.append(car)
            elif all(math.hypot(x - sx, z - sz) > 9.0 for sx, sz in spots) and \
                    all(math.hypot(x - ex, z - ez) > 45.0 for ex, ez in ends):
                car["name"] = f"Car{sum(1 for c in kept if c['name'].startswith('Car')) + 1}"
                kept.append(car)
        parked["children"] = kept

    # ---- trees
    def trees(self):
        rng = self.rng
        # The mix of kinds and the bushes draw from their own numbers, so the trees stand where
        # they stood and everything placed after them keeps its place.
        mix = random.Random(4711)
        kids = []
        placed = []
        bushes = []

        def bush_near(x, z):
            if mix.random() < 0.7:
                return
            a, d = mix.uniform(0, 2 * math.pi), mix.uniform(2.5, 4.5)
            bx, bz = x + d * math.cos(a), z + d * math.sin(a)
            if max(abs(bx), abs(bz)) > WALL - 20.0 or not self.free(bx, bz, 1.2, road_margin=4.0):
                return
            if flat_weight(bx, bz)[0] > 0.05:
                return
            s = round(mix.uniform(0.7, 1.3), 2)
            bushes.append({"template": "Bush", "name": f"Bush{len(bushes) + 1}", "static": True,
                           "transform": {"position": r3([bx, self.ground.at(bx, bz) - 0.05, bz]),
                                         "rotation": [0, mix.randrange(0, 360, 15), 0], "scale": [s, s * 0.8, s]}})

        def try_place(x, z, kind, min_gap=5.0):
            if abs(x) > GROUND_HALF - 20 or abs(z) > GROUND_HALF - 20:
                return False
            if not self.free(x, z, 2.5, road_margin=5.0):
                return False
            # Keep the flat places open.
            if flat_weight(x, z)[0] > 0.05:
                return False
            for px, pz in placed[-400:]:
                if (px - x) ** 2 + (pz - z) ** 2 < min_gap * min_gap:
                    return False
            placed.append((x, z))
            # Now and then a birch among the oaks and firs.
            if mix.random() < (0.3 if kind == "Oak" else 0.1):
                kind = "Birch"
            if max(abs(x), abs(z)) > WALL - 20.0:
                kind += "Far"
            else:
                bush_near(x, z)
            s = round(rng.uniform(0.85, 1.3), 2)
            kids.append({"template": kind, "name": f"{kind}{len(kids) + 1}", "static": True,
                         "transform": {"position": r3([x, self.ground.at(x, z) - 0.1, z]),
                                       "rotation": [0, rng.randrange(0, 360, 15), 0], "scale": [s, s, s]}})
            return True

        # The forest on the hills round the edge: thick, so the edge reads as woodland.
        for _ in range(2600):
            if len(kids) > 520:
                break
            side = rng.randrange(4)
            along = rng.uniform(-950, 950)
            depth = rng.uniform(655, 930) if rng.random() < 0.8 else rng.uniform(620, 700)
            x, z = [(along, -depth), (along, depth), (depth, along), (-depth, along)][side]
            try_place(x, z, "Fir" if rng.random() < 0.7 else "Oak", 11.0)
        # A belt of woodland just beyond the edge wall, where a driver at the wall looks up.
        for side in range(4):
            for k in range(68):
                along = -WALL + 2 * WALL * (k + rng.random()) / 68
                depth = WALL + rng.uniform(6.0, 48.0)
                x, z = [(along, -depth), (along, depth), (depth, along), (-depth, along)][side]
                try_place(x, z, "Fir" if rng.random() < 0.75 else "Oak", 9.0)
        # Woods in the west round the dirt track, and copses in the northern hills.
        for cx, cz, r, n in [(-470.0, -300.0, 90.0, 60), (-420.0, 200.0, 110.0, 50), (250.0, 420.0, 100.0, 45),
                             (-200.0, 380.0, 80.0, 30), (480.0, 40.0, 70.0, 25), (120.0, -420.0, 60.0, 20)]:
            count = 0
            for _ in range(n * 8):
                if count >= n:
                    break
                a, d = rng.uniform(0, 2 * math.pi), r * math.sqrt(rng.random())
                if try_place(cx + d * math.cos(a), cz + d * math.sin(a), "Fir" if cz > 150 or rng.random() < 0.4 else "Oak", 7.0):
                    count += 1
        # Rows of oaks along the highway and the hill road.
        for road in self.roads:
            if road.kind not in ("highway", "hill", "ring"):
                continue
            pts = road.points
            step = 6 if road.kind != "ring" else 9
            for k in range(0, len(pts) - 1, step):
                if rng.random() < 0.45:
                    continue
                a, b = pts[k], pts[k + 1]
                yaw = heading(a, b)
                side = rng.choice([-1, 1])
                nx, nz = math.cos(math.radians(yaw)) * side, -math.sin(math.radians(yaw)) * side
                off = road.width / 2 + rng.uniform(8.0, 16.0)
                try_place(a[0] + nx * off, a[1] + nz * off, "Oak", 6.0)
        self.objects.append(obj("Trees", (0, 0, 0), children=kids + bushes))

    # ---- coins
    def coin(self, kids, x, z, y, yaw, value):
        n = len(kids) + 1
        name = f"Coin{n}"
        # The collect animation: up 8 m (out of reach of every truck's roof at once) and
        # spinning; at its end the coin hides, so it can never be driven through again. It is
        # not shrunk: a trigger whose scale changes is rebuilt by
        # the physics, which ends the truck's touch and starts it again, and a truck standing
        # under the coin would be paid for it over and over.
        collect = {"type": "TweenAnimation", "fields": {
            "playOnStart": False,
            "steps": [
                {"kind": "Move", "relative": True, "to": [0, 8.0, 0], "duration": 0.35, "ease": "OutQuad"},
                {"kind": "Rotate", "relative": True, "to": [0, 540, 0], "duration": 0.6, "ease": "OutQuad", "join": True}],
            "onComplete": [{"target": f"Coins/{name}", "component": "GameObjectControl", "method": "SetActive", "arg": False}]}}
        comps = [{"type": "SphereCollider", "fields": {"isTrigger": True, "radius": 1.5}},
                 mesh("cylinder", "#ffc300", radius=0.7, height=0.14, segments=12, rotation=[90, 0, 0], castShadow=False,
                      emissive=True),
                 collect, {"type": "GameObjectControl"}]
        if COIN_COMPONENT:
            comps.append({"type": COIN_COMPONENT, "fields": {"_coinsValue": value}})
        kids.append(obj(name, (x, y + 1.3, z), comps, yaw=yaw, static=False, tag="Coins"))
        self.layout.extra.setdefault("coins", []).append((round(x, 2), round(z, 2), value))

    def coin_line(self, kids, road_name, start, count, value, spacing=2, side=1.0, lane=2.4):
        """`count` coins along a road from point `start`, every `spacing` points, in the lane
        on the `side` (1 right, -1 left, 0 the middle)."""
        road = next(r for r in self.roads if r.name == road_name)
        pts = road.points
        for k in range(count):
            i = start + k * spacing
            if i + 1 >= len(pts):
                break
            a, b = pts[i], pts[i + 1]
            yaw = heading(a, b)
            rx, rz = math.cos(math.radians(yaw)), -math.sin(math.radians(yaw))
            x, z = a[0] + rx * lane * side, a[1] + rz * lane * side
            self.coin(kids, x, z, self.ground.at(x, z), yaw, value)

    def coin_arc(self, kids, cx, cz, radius, a0, a1, count, value):
        """A detour: coins on an arc off the road, over the open ground."""
        for k in range(count):
            a = math.radians(a0 + (a1 - a0) * k / max(1, count - 1))
            x, z = cx + radius * math.cos(a), cz + radius * math.sin(a)
            yaw = math.degrees(a) * -1.0
            self.coin(kids, x, z, self.ground.at(x, z), yaw, value)

    def coins(self):
        kids = []
        # A short line straight out of the depot, close together: a first handful of coins.
        self.coin_line(kids, "depot-north", 3, 6, 5, spacing=1, side=0.0)
        for start, value in ((40, 5), (210, 5), (420, 10), (640, 5), (900, 10)):
            self.coin_line(kids, "ring", start, 8, value, spacing=3)
        for start, value in ((30, 5), (120, 10), (260, 10), (330, 5)):
            self.coin_line(kids, "highway", start, 7, value, spacing=3, side=-1.0, lane=3.0)
        for name, start, value in (("town-ew2", 10, 10), ("town-ns3", 20, 10), ("town-ew4", 50, 15), ("town-ns1", 8, 10)):
            self.coin_line(kids, name, start, 6, value, spacing=2)
        self.coin_line(kids, "hill", 30, 8, 20, spacing=4, side=0.0)
        self.coin_line(kids, "hill", 150, 8, 25, spacing=4, side=0.0)
        self.coin_line(kids, "dirt", 10, 7, 25, spacing=4, side=0.0)
        self.coin_line(kids, "dirt", 90, 7, 30, spacing=4, side=0.0)
        self.coin_line(kids, "yard-east", 4, 6, 15, spacing=2, side=0.0)
        # Detours off the roads: round the lookout, over the meadows, behind the yard.
        self.coin_arc(kids, 20.0, 450.0, 16.0, 0, 300, 8, 50)
        self.coin_arc(kids, 330.0, 20.0, 40.0, 200, 320, 7, 40)
        self.coin_arc(kids, -250.0, 260.0, 45.0, -30, 90, 7, 35)
        self.coin_arc(kids, 460.0, -470.0, 22.0, 120, 300, 6, 30)
        self.objects.append(obj("Coins", (0, 0, 0), children=kids, static=False))

    # ---- obstacles
    def put(self, kids, template, x, z, yaw=0.0):
        kids.append({"template": template, "name": f"{template}{len(kids) + 1}",
                     "transform": {"position": r3([x, self.ground.at(x, z), z]), "rotation": [0, round(yaw, 1), 0]}})

    def along(self, road_name, i, side_m):
        road = next(r for r in self.roads if r.name == road_name)
        a, b = road.points[i], road.points[i + 1]
        yaw = heading(a, b)
        rx, rz = math.cos(math.radians(yaw)), -math.sin(math.radians(yaw))
        return a[0] + rx * side_m, a[1] + rz * side_m, yaw

    def obstacles(self):
        kids = []
        # Road works on the ring's south side: cones closing the outer lane, barriers at the end.
        for k in range(9):
            x, z, yaw = self.along("ring", 60 + k * 2, 1.0 + min(k, 4) * 0.8)
            self.put(kids, "Cone", x, z, yaw)
        for k in range(2):
            x, z, yaw = self.along("ring", 78, 2.2 + k * 2.1)
            self.put(kids, "RoadBarrier", x, z, yaw + 90)
        # A narrowing on the highway.
        for k in range(6):
            x, z, yaw = self.along("highway", 200 + k * 2, -(5.2 - min(k, 3) * 0.7))
            self.put(kids, "Cone", x, z, yaw)
        # Street works a little way out of a town crossing (clear of the corner a truck turns).
        for k in range(4):
            x, z, yaw = self.along("town-ew3", 30 + k, 2.6)
            self.put(kids, "RoadBarrier", x, z, yaw)
        for k in range(4):
            x, z, yaw = self.along("town-ns4", 28 + k, -2.8)
            self.put(kids, "Cone", x, z, yaw)
        # The hill road's hairpin: barriers on the outside of the bend.
        for k in range(3):
            x, z, yaw = self.along("hill", 108 + 2 * k, 5.6)
            self.put(kids, "RoadBarrier", x, z, yaw)
        # A second narrowing further east on the highway, on the other side.
        for k in range(6):
            x, z, yaw = self.along("highway", 300 + k * 2, 5.2 - min(k, 3) * 0.7)
            self.put(kids, "Cone", x, z, yaw)
        # A lane closed for works in the middle of town, and barrels at the hill road's bends.
        for k in range(4):
            x, z, yaw = self.along("town-ew2", 30 + k, -2.6)
            self.put(kids, "RoadBarrier", x, z, yaw)
        for i, side in ((60, -4.6), (61, -4.6), (140, 4.6), (141, 4.6), (175, -4.6)):
            x, z, yaw = self.along("hill", i, side)
            self.put(kids, "Barrel", x, z, yaw)
        # A spilt load on the lane from the depot to the yard.
        for i, side in ((10, 3.4), (11, 2.6), (11, 4.0)):
            x, z, yaw = self.along("yard-east", i, side)
            self.put(kids, "Crate", x, z, yaw + 20 * side)
        # Barrels and crates stacked about the yard and the depot, some on the dirt track.
        for x, z in [(322.0, -262.0), (323.5, -262.5), (322.6, -263.8), (455.0, -262.0), (456.2, -263.0),
                     (470.0, -330.0), (471.0, -331.4), (472.3, -330.2), (300.0, -420.0), (301.2, -421.0)]:
            self.put(kids, "Barrel", x, z, 0)
        for x, z in [(430.0, -400.0), (431.4, -400.0), (430.7, -401.5), (360.0, -300.0), (361.5, -300.3),
                     (362.9, -300.1), (470.0, -360.0), (471.4, -361.0)]:
            self.put(kids, "Crate", x, z, 15)
        for x, z in [(205.0, -175.0), (206.4, -175.2), (205.7, -176.6), (232.0, -110.0)]:
            self.put(kids, "Crate", x, z, 0)
        for x, z in [(118.0, -110.0), (119.0, -111.3), (120.2, -110.2)]:
            self.put(kids, "Barrel", x, z, 0)
        for i, side in ((30, 3.8), (60, -3.8), (95, 3.6)):
            x, z, yaw = self.along("dirt", i, side)
            self.put(kids, "Barrel", x, z, yaw)
            x, z, yaw = self.along("dirt", i + 1, side)
            self.put(kids, "Crate", x, z, yaw)
        self.objects.append(obj("Obstacles", (0, 0, 0), children=kids, static=False))

    # ---- the trolley and its cargo markers
    def trolley(self):
        x, z, yaw = 232.0, -140.0, 0.0
        y = self.ground.at(x, z) + 0.8
        cargo = []
        for i, kind in enumerate(ITEM_KINDS):
            marker = {"name": kind, "components": []}
            if TROLLY_ITEMS_COMPONENT:
                marker["components"].append({"type": TROLLY_ITEMS_COMPONENT, "fields": {"_itemType": kind}})
            marker["children"] = [{"template": f"Cargo{kind}", "name": f"Load{kind}"}]
            if not marker["components"]:
                del marker["components"]
            cargo.append(marker)
        wheels = [{"position": [-1.0, 0, -1.3], "radius": 0.45}, {"position": [1.0, 0, -1.3], "radius": 0.45},
                  {"position": [-1.0, 0, 1.1], "radius": 0.45}, {"position": [1.0, 0, 1.1], "radius": 0.45}]
        trolly = {
            "name": "Trolly", "tag": "Trailer",
            "transform": {"position": r3([x, y, z]), "rotation": [0, yaw, 0]},
            "components": [
                {"type": "Rigidbody", "fields": {"mass": 1100, "centerOfMass": [0, -0.15, 0], "angularDrag": 0.2}},
                {"type": "BoxCollider", "fields": {"center": [0, 0.75, -0.05], "size": [2.3, 1.5, 5.1]}},
                # Motions: 0 locked, 1 limited, 2 free. A drawbar coupling's play: the trolley
                # swings 50 degrees either way before its front meets the truck, pitches 15 over
                # a crest or a dip and rolls 8 on a camber.
                {"type": "ConfigurableJoint", "fields": {
                    "anchor": [0, 0.45, 3.3], "autoConfigureConnectedAnchor": True,
                    "xMotion": 0, "yMotion": 0, "zMotion": 0,
                    "angularXMotion": 1, "lowAngularXLimit": -15, "highAngularXLimit": 15,
                    "angularYMotion": 1, "angularYLimit": 50, "angularZMotion": 1, "angularZLimit": 8}},
                {"type": "TrailerHitch", "fields": {"hitchPoint": [0, 0.45, 3.3], "wheels": wheels,
                                                    "suspensionRestLength": 0.4, "suspensionStiffness": 40}},
                trolley_parts.LAMPS_COMPONENT],
            "children": trolley_parts.signal_lamps() + [
                {"name": "Body", "components": trolley_parts.body() + trolley_parts.wheels()},
                # The coupling point at the end of the drawbar: the truck's own one couples on touch.
                {"name": "Coupling", "tag": "Attacher", "transform": {"position": [0, 0.45, 3.3]},
                 "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": [0.8, 0.8, 0.8]}}]},
                {"name": "Cargo", "transform": {"position": [0, 0.2, 0]}, "children": cargo}]}
        self.objects.append(trolly)
        # The loads are active when the scene starts, so the controller collects them; a moment
        # later the standing trolley is emptied, or it would carry all four kinds in one heap. A
        # delivery then shows its own kind (the controller's TrollyItemActivitator).
        self.objects.append(obj("TrolleyStartsEmpty", (0, 0, 0), [
            {"type": "GeneralScript", "fields": {
                "enableEventWait": 0.1,
                "OnEnableEvent": [{"target": "GameController", "component": "GameController",
                                   "method": "TrollyItemsStatus", "arg": False}]}}], static=False))
        self.layout.extra["trolley"] = (x, z, yaw)

    # ---- short-lived hints at the start, and life in the sky
    def marker(self, name, x, y, z, colour="#ffd60a"):
        """A lit arrow floating over a place and pointing down at it, bobbing."""
        parts = []
        for yaw in (0, 90):
            parts.append(mesh("box", colour, size=[0.8, 2.2, 0.3], offset=[0, 2.1, 0], rotation=[0, yaw, 0], emissive=True,
                              castShadow=False))
            parts.append(mesh("box", colour, size=[1.5, 1.5, 0.3], offset=[0, 0.8, 0], rotation=[0, yaw, 45], emissive=True,
                              castShadow=False))
        parts.append({"type": "TweenAnimation", "fields": {"kind": "Move", "relative": True, "to": [0, 1.2, 0],
                                                           "duration": 0.8, "ease": "InOutSine", "loops": -1, "yoyo": True,
                                                           "playOnStart": False}})
        return obj(name, (x, y, z), parts, static=False)

    def hints(self):
        """Right after the start: arrows on the depot's apron lead from the bays to the gate, with a
        marker over it; they go after 25 s. Half a second later a marker shows the trolley for 15 s.
        The markers begin to bob a moment after they appear (a delayed event)."""
        gx, gz = DEPOT[0], -95.0
        base = FLAT_HEIGHT["depot"]
        pts = [r3([x, base + 0.08, z]) for x, z in ((132.0, -106.0), (150.0, -106.0), (168.0, -106.0), (176.0, -105.0),
                                                      (180.0, -101.0), (180.0, -96.0))]
        arrows = obj("Arrows", (0, 0, 0), [
            mesh("ribbon", "#ffffff", points=pts, width=3.0, uvLength=3.0, texture="map_arrows", castShadow=False),
            {"type": "SplineAnimationHandler", "fields": {"rend": {"ref": "Hints/Start/Arrows"}, "scrollSpeed": 0.6}}],
            static=False)
        start = obj("Start", (0, 0, 0), [
            {"type": "KillMe", "fields": {"disableTime": 25}},
            {"type": "GeneralScript", "fields": {
                "enableEventWait": 1.0,
                "OnEnableEvent": [{"target": "Hints/Start/Marker", "component": "TweenAnimation", "method": "Restart"}],
                "disablEventWait": 0.5,
                "OnDisbaleEvent": [{"target": "Hints/Trolley", "component": "GameObjectControl", "method": "SetActive",
                                    "arg": True}]}}],
            children=[arrows, self.marker("Marker", gx, base + 6.0, gz)], static=False)
        tx, tz, _ = self.layout.extra["trolley"]
        trolley = obj("Trolley", (0, 0, 0), [
            {"type": "KillMe", "fields": {"disableTime": 15}},
            {"type": "GameObjectControl"},
            {"type": "GeneralScript", "fields": {
                "enableEventWait": 0.6,
                "OnEnableEvent": [{"target": "Hints/Trolley/Marker", "component": "TweenAnimation", "method": "Restart"}]}}],
            children=[self.marker("Marker", tx, self.ground.at(tx, tz) + 5.0, tz, "#4cc9f0")], static=False)
        trolley["active"] = False
        self.objects.append(obj("Hints", (0, 0, 0), children=[start, trolley], static=False))

    def sky_life(self):
        """A camera helicopter over the town, drifting on its path while it films the park in
        the middle of town (`CameraAnimation`); its rotor turns."""
        base = FLAT_HEIGHT["town"]
        body = [mesh("sphere", "#d62828", radius=1.4, segments=10, rings=6, castShadow=False),
                mesh("box", "#d62828", size=[0.35, 0.45, 5.0], offset=[0, 0.25, -3.0], castShadow=False),
                mesh("box", "#2b3a4a", size=[1.6, 0.9, 1.2], offset=[0, 0.2, 0.8], castShadow=False),
                mesh("box", "#343a40", size=[0.12, 0.12, 3.0], offset=[-0.8, -1.4, 0], castShadow=False),
                mesh("box", "#343a40", size=[0.12, 0.12, 3.0], offset=[0.8, -1.4, 0], castShadow=False),
                mesh("box", "#343a40", size=[0.1, 1.1, 0.5], offset=[0, 0.7, -5.4], castShadow=False)]
        rotor = obj("Rotor", (0, 1.6, 0), [
            mesh("box", "#1b1b1e", size=[9.0, 0.06, 0.35], castShadow=False),
            mesh("box", "#1b1b1e", size=[0.35, 0.06, 9.0], castShadow=False),
            {"type": "TweenAnimation", "fields": {"kind": "Rotate", "relative": True, "to": [0, 360, 0], "duration": 0.5,
                                                  "ease": "Linear", "loops": -1}}], static=False)
        heli = obj("Helicopter", (0, 0, 0), body + [
            {"type": "CameraAnimation", "fields": {"lookatTarget": {"ref": "Town/Park10"}, "speed": 0.1,
                                                   "xAmplitude": 110, "yAmplitude": 5, "zAmplitude": 70}}],
            children=[rotor], static=False)
        heli["transform"]["scale"] = [1.8, 1.8, 1.8]
        # The path's frame: south of the park, its depth axis pointing north over the town; high
        # enough to clear the tallest block, low enough to be seen from the streets.
        self.objects.append(obj("SkyPath", (-120.0, base + 34.0, -330.0), children=[heli], static=False))

    def build(self):
        self.sky()
        self.terrain()
        self.road_meshes()
        self.junctions()
        self.edge()
        self.town()
        self.depot()
        self.yard()
        self.stations()
        self.farm()
        self.fences()
        self.lamps()
        self.road_side()
        self.parked()
        self.trees()
        self.coins()
        self.obstacles()
        self.keep_lanes_clear()
        self.trolley()
        self.hints()
        self.sky_life()
        return self.objects, self.layout


# A lamp stands at least this far (metres, on the ground) from a gate's frame, so a gate stands
# clear: no post beside its post, no arm over its banner. On the side the route comes from it
# stands farther still: clear of the truck under the gate and the follow camera behind it.
LAMP_GATE_CLEARANCE = 10.0
LAMP_GATE_CLEARANCE_BEFORE = 22.0


def _to_segment(p, a, b):
    ax, az = a
    vx, vz = b[0] - ax, b[1] - az
    l2 = vx * vx + vz * vz
    t = 0.0 if l2 <= 0 else max(0.0, min(1.0, ((p[0] - ax) * vx + (p[1] - az) * vz) / l2))
    return math.dist(p, (ax + vx * t, az + vz * t))


def _edge_offset(p, roads):
    """How far p lies outside the nearest road's edge (negative on a road)."""
    best = math.inf
    for r in roads:
        pts = r.points
        for a, b in zip(pts, pts[1:]):
            if abs(a[0] - p[0]) > 40 or abs(a[1] - p[1]) > 40:
                continue
            best = min(best, _to_segment(p, a, b) - r.width / 2)
    return best


def keep_lamps_clear(objects, layout, frames):
    """Moves each lamp post standing too near a gate (`frames`: the segment between its posts
    and the way the route goes through it) along its road, the shortest way that clears every
    gate and keeps it beside the road's edge as it was, clear of junctions; a lamp with no such
    spot within 36 m goes."""
    lamps = next((o for o in objects if o.get("name") == "Lamps"), None)
    if not lamps or not frames:
        return
    def clear(p):
        for a, b, way in frames:
            mid = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
            before = (p[0] - mid[0]) * way[0] + (p[1] - mid[1]) * way[1] < 0
            if _to_segment(p, a, b) < (LAMP_GATE_CLEARANCE_BEFORE if before else LAMP_GATE_CLEARANCE):
                return False
        return True
    kept = []
    for lamp in lamps.get("children", []):
        x, _, z = lamp["transform"]["position"]
        if clear((x, z)):
            kept.append(lamp)
            continue
        # The arm points across the road (the lamp's +z); the road runs square to it.
        r = math.radians(lamp["transform"]["rotation"][1])
        along = (math.cos(r), -math.sin(r))
        edge = _edge_offset((x, z), layout.roads)
        spot = None
        for step in range(1, 37):
            for sign in (1, -1):
                q = (x + along[0] * step * sign, z + along[1] * step * sign)
                if clear(q) and abs(_edge_offset(q, layout.roads) - edge) < 0.4 and not near_junction(*q, corner_clear(*q)):
                    spot = q
                    break
            if spot:
                break
        if spot:
            lamp["transform"]["position"] = [round(spot[0], 3), round(layout.height(*spot), 3), round(spot[1], 3)]
            kept.append(lamp)
    lamps["children"] = kept


ROAD_SIDE_GATE_CLEARANCE = 45.0  # metres: no barrier by a task's gate, where a truck that missed it turns back


def keep_road_side_clear(objects, frames):
    """Takes the crash barriers away near every gate of a task (`frames`, as keep_lamps_clear
    takes them): a truck that drove past a gate beside the road turns back to it there, off the
    asphalt. A rail's solid goes a few metres further out than its rail, so no stretch of rail
    is left that stops a truck unseen."""
    side = next((o for o in objects if o.get("name") == "RoadSide"), None)
    if not side or not frames:
        return
    mids = [((a[0] + b[0]) / 2, (a[1] + b[1]) / 2) for a, b, _ in frames]

    def far(o, reach):
        x, _, z = o["transform"]["position"]
        return all(math.hypot(x - mx, z - mz) > reach for mx, mz in mids)
    kept = [o for o in side["children"] if o["name"] == "Solid" or not o["name"].startswith("Rail") or
            far(o, ROAD_SIDE_GATE_CLEARANCE)]
    for o in kept:
        if o["name"] == "Solid":
            o["children"] = [r for r in o["children"] if far(r, ROAD_SIDE_GATE_CLEARANCE + 8.0)]
    side["children"] = kept


def write_assets(assets):
    """The map's textures (assets/textures/map_*.png), the ground's cover map among them."""
    world_art.write(os.path.join(assets, "textures"))
    w = _BUILT[-1] if _BUILT else World()
    def inside_town(x, z):
        """Inside the grid of the town's streets, where they meet pavements."""
        return TOWN_X[0] < x < TOWN_X[-1] and TOWN_Z[-1] < z < TOWN_Z[0]

    pads = [FLATS[k][:4] for k in ("depot", "yard", "fuel1", "fuel2", "repair1", "repair2")]
    rgb = ground_cover.cover_map(w.roads, w.heights, SAMPLES, GROUND_HALF, inside_town, pads)
    ground_cover.write_png(os.path.join(assets, "textures", "map_ground.png"), rgb)


_BUILT = []  # the last world built, whose roads and ground the cover map follows


def build():
    """Returns (objects, layout)."""
    w = World()
    _BUILT[:] = [w]
    return w.build()
