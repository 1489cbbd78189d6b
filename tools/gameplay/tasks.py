"""The task points of the map: the template "AllPoints" that becomes `_allPointsPrefeb`.

Every task is one object "AllPoints/Task<Name>" holding:
    Start      the start volume (tag "Triggers", hidden while any task runs) with the task's
               behaviour (CheckPointsManager or PickableItems) and a TriggerEvent relay; a
               beacon (a tall lit column and a turning sign with the task's icon) that shows
               from afar
    Path       inactive until the task starts: the guidance path (PathSpline, PathProjector,
               ArrowFollowTargetManager, MissedGateHelp) with its gates G<i> (all but the first
               disabled; each with its posts and its looks, see `gate_object`) and the
               complete point Complete, whose volume ends the task
    (parking)  the bay's lines, the dock, the two cars at the kerb

Routes follow the world layer's roads: a small graph of every road's centre line, joined where
roads meet and across the depot's and yard's aprons, searched for the shortest way between the
places a task names. The line is smoothed so street corners become curves, and no route on the
roads turns tighter than `MIN_RADIUS`; every gate is at least as wide as the widest road near
it, so each truck, with the trolley too, can take each task. Rewards grow with the length of
the route. A parking route leaves the road for its manoeuvre; where it doubles back (the dock)
the truck reverses.

Also writes the task icons (assets/sprites/task_*.png for the popup, assets/textures/task_*.png
for the beacons' signs, assets/textures/gate_*.png for the gates' shape cues).

Names other layers and the play scripts rely on: the template "AllPoints"
(layout.extra["all_points_template"]), "AllPoints/Task<Name>/Start", ".../Path",
".../Path/G<i>", ".../Path/Complete", and the missed-gate notice "AllPoints/TaskNotices/Missed".
"""
import bisect
import heapq
import json
import math
import os

from . import hud_icons

# ---- what the tasks are
#
# Each route is a list of places on the map (x, z); between two places the route follows the
# roads (the shortest way along the road graph), so a route only says where it turns. Parking
# routes end off the road in a bay, at a dock or at the kerb: their last places are joined by
# straight lines.

CHECKPOINTS = [
    # name, title, road kind, gates, places along the way
    ("TownRun", "Town Run", "town", 8,
     [(-262.0, -100.0), (-210.0, -100.0), (-210.0, -340.0), (-120.0, -340.0), (-120.0, -180.0), (-40.0, -180.0)]),
    ("HighwayDash", "Highway Dash", "highway", 10, [(-470.0, 60.0), (-330.0, 35.0), (-180.0, 5.0), (90.0, 38.0)]),
    ("HillClimb", "Hill Climb", "hill", 9, [(-75.0, 40.0), (-10.0, 170.0), (70.0, 240.0), (-40.0, 380.0), (5.0, 445.0)]),
    ("DirtTrack", "Dirt Track", "dirt", 6, [(-575.0, -460.0), (-473.0, -372.0), (-500.0, -253.0), (-401.0, -188.0)]),
]
PARKING = [
    # name, title, gates, places on the roads, then the manoeuvre's own places (straight lines)
    ("BayParking", "Depot Bay Parking", 5, [(180.0, -20.0), (180.0, -95.0)],
     [(180.0, -120.0), (180.0, -150.0), (178.0, -172.0), (176.0, -188.0), (176.0, -204.0)]),
    ("DockReverse", "Reverse to the Dock", 5, [(400.0, -470.0), (400.0, -380.0)],
     [(400.0, -360.0), (403.0, -343.0), (412.0, -336.0), (428.0, -335.0), (445.0, -335.0),
      # the truck stops here and backs round into the dock
      (436.0, -333.5), (428.0, -328.5), (423.0, -321.0), (421.0, -312.0), (420.5, -303.0)]),
    ("ParallelPark", "Parallel Parking", 4, [(60.0, -300.0), (60.0, -180.0), (100.0, -180.0)],
     [(106.0, -179.5), (112.0, -179.5),
      # past the gap: the truck backs into it, tail first
      (104.0, -180.2), (97.0, -181.6), (91.0, -183.0), (86.0, -183.6), (82.0, -183.7)]),
]
# The harder the manoeuvre, the more it pays.
PARKING_BONUS = {"BayParking": 0, "ParallelPark": 50, "DockReverse": 100}
DELIVERIES = [
    # name, title, Items kind, places from the pick-up to the drop-off
    ("WoodRun", "Timber to Town", "Wood",
     [(400.0, -332.0), (400.0, -310.0), (375.0, -270.0), (350.0, -250.0), (250.0, -155.0), (180.0, -165.0),
      (110.0, -180.0), (60.0, -180.0), (-95.0, -180.0)]),
    ("CratesRun", "Crates to the Farm", "Crates",
     [(165.0, -170.0), (110.0, -180.0), (60.0, -180.0), (-300.0, -180.0), (-440.0, -200.0), (-500.0, -253.0),
      (-491.0, -291.0)]),
    ("CylindersRun", "Gas to the East Station", "Cylinders",
     [(400.0, -520.0), (400.0, -600.0), (440.0, -600.0), (600.0, -440.0), (600.0, -330.0)]),
    ("DrumsRun", "Drums down the Highway", "Drums",
     [(215.0, -160.0), (180.0, -165.0), (180.0, -140.0), (180.0, -95.0), (180.0, 70.0), (332.0, 168.0), (482.0, 164.0)]),
]

# Ways across the depot's and the yard's aprons, which have no road of their own: joined to the
# roads that end at their edges. Clear of the buildings, vans and stacked crates standing there.
APRONS = [
    [(110.0, -180.0), (150.0, -172.0), (180.0, -165.0), (215.0, -160.0), (250.0, -155.0)],
    [(180.0, -165.0), (180.0, -140.0), (180.0, -95.0)],
    [(350.0, -250.0), (375.0, -270.0), (400.0, -310.0), (400.0, -345.0), (400.0, -440.0)],
]

MIN_RADIUS = 11.0      # metres: the tightest turn a route takes on the roads (a truck with the trolley
                       # turns round in a circle of 9.5 m radius at full lock)
SMOOTHING = 14.0       # metres either side that a route's line is averaged over: town corners
                       # become curves of about 12 m radius
# The start volume reaches well ahead of the start point along the route, so a truck that
# enters it at 30 km/h has room to stop inside while the popup shows (driving out withdraws it).
START_SIZE = (14.0, 6.0, 40.0)
START_BEHIND = 8.0     # metres of the volume behind the start point, the rest ahead
COMPLETE_SIZE = (12.0, 5.0, 14.0)
BAY_SIZE = (5.0, 5.0, 12.0)   # a parking task's complete point: the bay itself
BEACON_HEIGHT = 18.0
COLUMN_HIDE_RADIUS = 18.0  # metres from the camera, over the ground
PASSED_GATE_HIDE_RADIUS = 24.0  # the follow camera trails the truck by 18 m or more
COLOURS = {"checkpoint": "#2ec4b6", "parking": "#4361ee", "delivery": "#ff9f1c"}
# The gates' looks: the gate to drive through next, the ones still to come, the ones passed.
GATE_COLOURS = {"Armed": "#38b000", "Waiting": "#ffb703", "Passed": "#6c757d"}
SPACING = 8.0          # metres between a path's control points
LAST_GATE_BEFORE_END = 7.0    # metres; in a parking bay 4.5, so the task ends with the truck in it
LAST_BAY_GATE_BEFORE_END = 4.5
# The first gate stands past the far end of the start volume with a truck's length to spare, so
# a truck that stops late in the volume still has it ahead when the task starts.
FIRST_GATE_AFTER = START_SIZE[2] - START_BEHIND + 10.0


def r3(v):
    return [round(float(c), 3) for c in v]


# ---- the road graph

class Roads:
    def __init__(self, layout):
        self.layout = layout
        self.points = []  # (x, z)
        self.kind = []
        self.edges = {}
        self.starts = []
        lines = [(road.kind, [(float(p[0]), float(p[1])) for p in road.points]) for road in layout.roads]
        if lines:
            lines += [("apron", densify(a)) for a in APRONS]
        ends = []
        for kind, pts in lines:
            base = len(self.points)
            self.starts.append(base)
            ends += [base, base + len(pts) - 1]
            for i, p in enumerate(pts):
                self.points.append(p)
                self.kind.append(kind)
                if i > 0:
                    self._link(base + i - 1, base + i)
        # Roads meet where their points come close.
        cell = self.cell = {}
        for i, (x, z) in enumerate(self.points):
            cell.setdefault((int(x // 8), int(z // 8)), []).append(i)
        for i, (x, z) in enumerate(self.points):
            cx, cz = int(x // 8), int(z // 8)
            for dx in (-1, 0, 1):
                for dz in (-1, 0, 1):
                    for j in cell.get((cx + dx, cz + dz), []):
                        if j > i and math.dist(self.points[i], self.points[j]) < 5.0:
                            self._link(i, j)
        # A road that ends on another (a T junction) joins it at its nearest point.
        for e in ends:
            near = [j for j in self.within(self.points[e], 12.0) if self.line_of(j) != self.line_of(e)]
            if near:
                self._link(e, min(near, key=lambda j: math.dist(self.points[e], self.points[j])))

    def _link(self, a, b):
        d = math.dist(self.points[a], self.points[b])
        self.edges.setdefault(a, []).append((b, d))
        self.edges.setdefault(b, []).append((a, d))

    def line_of(self, i):
        return bisect.bisect_right(self.starts, i) - 1

    def within(self, p, r):
        cx, cz = int(p[0] // 8), int(p[1] // 8)
        return [j for dx in (-2, -1, 0, 1, 2) for dz in (-2, -1, 0, 1, 2) for j in self.cell.get((cx + dx, cz + dz), [])
                if math.dist(p, self.points[j]) <= r]

    def nearest(self, p):
        best, at = float("inf"), None
        for i, q in enumerate(self.points):
            d = math.dist(p, q)
            if d < best:
                best, at = d, i
        return at, best

    def route(self, a, b):
        """Point indices of the shortest way from a to b."""
        dist = {a: 0.0}
        prev = {}
        todo = [(0.0, a)]
        while todo:
            d, i = heapq.heappop(todo)
            if i == b:
                break
            if d > dist.get(i, float("inf")):
                continue
            for j, w in self.edges.get(i, []):
                nd = d + w
                if nd < dist.get(j, float("inf")):
                    dist[j] = nd
                    prev[j] = i
                    heapq.heappush(todo, (nd, j))
        if b not in dist:
            raise ValueError(f"no road from {self.points[a]} to {self.points[b]}")
        out = [b]
        while out[-1] != a:
            out.append(prev[out[-1]])
        return out[::-1]

    def via(self, places):
        """The road points of a route through `places`, each within 6 m of a road."""
        ids = []
        for p in places:
            at, d = self.nearest(p)
            if d > 6.0:
                raise ValueError(f"{p} is {d:.1f} m from the nearest road")
            ids.append(at)
        out = [self.points[ids[0]]]
        for a, b in zip(ids, ids[1:]):
            out += [self.points[i] for i in self.route(a, b)[1:]]
        return out


def densify(points, step=4.0):
    out = [points[0]]
    for a, b in zip(points, points[1:]):
        if math.dist(a, b) < 1e-6:
            continue
        n = max(1, int(math.ceil(math.dist(a, b) / step)))
        out += [(a[0] + (b[0] - a[0]) * k / n, a[1] + (b[1] - a[1]) * k / n) for k in range(1, n + 1)]
    return out


def thin(points, spacing=SPACING):
    """Control points about `spacing` apart along the line, its ends kept."""
    if len(points) < 2:
        raise ValueError("a route needs two points at least")
    out = [points[0]]
    for p in points[1:-1]:
        if math.dist(p, out[-1]) >= spacing:
            out.append(p)
    if math.dist(points[-1], out[-1]) > spacing / 2 or len(out) == 1:
        out.append(points[-1])
    else:
        out[-1] = points[-1]
    return out


def smooth(points, half=SMOOTHING, step=2.0):
    """The line averaged over `half` metres either way (less near its ends, which stay put):
    right-angled street corners become curves a truck with a trolley can follow."""
    pts = densify(points, step)
    n = len(pts)
    k = max(1, int(round(half / step)))
    out = []
    for i in range(n):
        w = min(k, i, n - 1 - i)
        xs = pts[i - w:i + w + 1]
        out.append((sum(q[0] for q in xs) / len(xs), sum(q[1] for q in xs) / len(xs)))
    return out


def length(points):
    return sum(math.dist(a, b) for a, b in zip(points, points[1:]))


def heading(a, b):
    return math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))


def turn_radius(a, b, c):
    """Radius of the circle through three points (inf on a straight line)."""
    ab, bc, ca = math.dist(a, b), math.dist(b, c), math.dist(c, a)
    cross = abs((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]))
    return float("inf") if cross < 1e-9 else ab * bc * ca / (2 * cross)


def reversals(points):
    """Control point indices where the route doubles back (a reversing manoeuvre starts)."""
    out = []
    for i in range(1, len(points) - 1):
        a, b, c = points[i - 1], points[i], points[i + 1]
        ux, uz, vx, vz = b[0] - a[0], b[1] - a[1], c[0] - b[0], c[1] - b[1]
        if ux * vx + uz * vz < -0.5 * math.hypot(ux, uz) * math.hypot(vx, vz):
            out.append(i)
    return out


# ---- objects

def mesh(shape, colour, **fields):
    f = {"shape": shape, "colour": colour}
    f.update(fields)
    return {"type": "MeshRenderer", "fields": f}


def beacon(kind, icon):
    colour = COLOURS[kind]
    return [
        {"name": "Beacon", "static": True, "components": [
            mesh("cylinder", colour, radius=6.5, height=0.06, offset=[0, -2.45, 0], emissive=True, castShadow=False)]},
        # The column marks the start from afar; once the camera is this close the truck is in it
        # and the column would stand between the camera and the truck.
        {"name": "Column", "components": [
            mesh("cylinder", colour, radius=0.5, height=BEACON_HEIGHT, offset=[0, BEACON_HEIGHT / 2 - 2.5, 0],
                 emissive=True, castShadow=False),
            {"type": "HideNearCamera", "fields": {"radius": COLUMN_HIDE_RADIUS}}]},
        {"name": "Sign", "transform": {"position": [0, BEACON_HEIGHT - 1.0, 0]}, "components": [
            mesh("box", "#ffffff", size=[5, 5, 5], texture="task_" + icon, emissive=True, castShadow=False),
            {"type": "TweenAnimation", "fields": {"kind": "Rotate", "relative": True, "to": [0, 360, 0], "duration": 6,
                                                   "loops": -1, "ease": "Linear", "playOnStart": True}}]},
    ]


def sight_box(size, centre):
    """A shape only the follow camera's sight line meets."""
    return {"type": "BoxCollider", "fields": {"center": [round(v, 3) for v in centre], "size": [round(v, 3) for v in size],
                                              "sightOnly": True}}


def gate_object(i, p, yaw, y, width, fraction, aim, path, last):
    """Gate i of a path: the PathGate, its posts and its three looks. Each look is a banner in
    its colour and a sign whose shape says the same without colour (an arrow down for the gate
    to drive through, a hollow ring for one still to come, a tick for one passed, a chequered
    flag on the last gate while it waits); the signs show when "GateShapeCues" is 1."""
    half = width / 2 + 1.2
    binding = [{"target": path, "component": "ArrowFollowTargetManager", "method": "SetTarget", "arg": aim}]
    fields = {"position": round(fraction, 5), "onCross": binding}
    if i > 0:
        fields["enabled"] = False
    me = f"{path}/G{i}"
    looks, cues = [], []
    signs = {"Armed": "gate_next", "Waiting": "gate_last" if last else "gate_later", "Passed": "gate_passed"}
    for look, colour in GATE_COLOURS.items():
        # The whole gate glows in its look's colour (the posts' sleeves and a broad banner), so
        # the gate stands out from the town's signs and lamps.
        # A gate still to drive through stops the camera's sight line at its banner. A passed
        # one does not, and its look hides while the camera is near: the camera trails the truck
        # under it, and the banner swept across the view and pulled the camera over the truck.
        parts = [
            mesh("box", colour, size=[2 * half + 0.7, 1.3, 0.25], offset=[0, 5.75, 0], emissive=True, castShadow=False),
            mesh("box", colour, size=[0.7, 5.2, 0.7], offset=[-half, 2.6, 0], emissive=True, castShadow=False),
            mesh("box", colour, size=[0.7, 5.2, 0.7], offset=[half, 2.6, 0], emissive=True, castShadow=False)]
        if look == "Passed":
            parts.append({"type": "HideNearCamera", "fields": {"radius": PASSED_GATE_HIDE_RADIUS}})
        else:
            parts.append(sight_box([2 * half + 0.5, 0.9, 0.3], [0, 5.6, 0]))
        looks.append({"name": look, "active": look == ("Armed" if i == 0 else "Waiting"), "components": parts,
            "children": [{"name": "Cue", "active": False, "transform": {"position": [0, 7.6, 0]}, "components": [
                mesh("box", "#ffffff", size=[2.6, 2.6, 0.12], texture=signs[look], emissive=True, castShadow=False),
                sight_box([2.6, 2.6, 0.3], [0, 0, 0])]}]})
        cues.append({"ref": f"{me}/{look}/Cue"})
    marker = {"type": "GateMarker", "fields": {
        "_gate": {"ref": me}, "_manager": {"ref": path}, "_armed": {"ref": f"{me}/Armed"},
        "_waiting": {"ref": f"{me}/Waiting"}, "_passed": {"ref": f"{me}/Passed"}, "_shapeCues": cues}}
    return {"name": f"G{i}", "transform": {"position": r3([p[0], y, p[1]]), "rotation": [0, round(yaw, 2), 0]},
            "components": [{"type": "PathGate", "fields": fields}, marker,
                           mesh("box", "#f1faee", size=[0.5, 6.0, 0.5], offset=[-half, 3.0, 0]),
                           mesh("box", "#f1faee", size=[0.5, 6.0, 0.5], offset=[half, 3.0, 0]),
                           # The camera's sight line stops at the frame; the truck drives through.
                           sight_box([0.5, 6.0, 0.5], [-half, 3.0, 0]), sight_box([0.5, 6.0, 0.5], [half, 3.0, 0])],
            "children": looks}


def gate_points(pts, n, before_end=LAST_GATE_BEFORE_END):
    """Control point indices of n gates spread along the route: the first FIRST_GATE_AFTER in,
    the last `before_end` short of the end (so a truck that stops at the end has passed
    it); none at a point where the route doubles back."""
    along = [0.0]
    for a, b in zip(pts, pts[1:]):
        along.append(along[-1] + math.dist(a, b))
    total = along[-1]
    lo, hi = min(FIRST_GATE_AFTER, total * 0.2), total - before_end
    banned = set()
    for k in reversals(pts):
        banned |= {k - 1, k, k + 1}
    chosen = []
    for g in range(n):
        want = lo + (hi - lo) * g / max(1, n - 1)
        best = min((k for k in range(1, len(pts) - 1) if k not in banned and k not in chosen and along[k] <= hi + 0.01),
                   key=lambda k: abs(along[k] - want))
        chosen.append(best)
    return sorted(chosen), along


def arrival(t, root, complete_events):
    """What reports the arrival at the complete point: the truck for checkpoint and parking
    tasks; for a delivery the trolley, coupled and carrying the task's cargo (a truck that
    comes alone is told to go back for its load)."""
    if t["kind"] != "delivery":
        return {"type": "TriggerEvent", "fields": {"OnEnterTrigger": complete_events}}
    return {"type": "CargoDropOff", "fields": {
        "_task": {"ref": root + "/Start"}, "OnCargoArrived": complete_events,
        "_notice": {"ref": "AllPoints/TaskNotices/Cargo"}, "_noticeText": {"ref": "AllPoints/TaskNotices/Cargo/Text"}}}


def task_object(t, layout):
    H = layout.height
    name, pts = t["name"], t["points"]
    root = "AllPoints/Task" + name  # references inside the template start at its root
    path = root + "/Path"
    gate_k, along = gate_points(pts, t["gates"], LAST_BAY_GATE_BEFORE_END if t["kind"] == "parking" else LAST_GATE_BEFORE_END)
    total = along[-1]
    last = len(pts) - 1
    controls = [r3([x, H(x, z) + 0.3, z]) for x, z in pts]
    gates = []
    for i, k in enumerate(gate_k):
        aim = gate_k[i + 1] if i + 1 < len(gate_k) else last
        a, b = pts[max(0, k - 1)], pts[min(last, k + 1)]
        gates.append(gate_object(i, pts[k], heading(a, b), H(*pts[k]), t["widths"][k], along[k] / total, aim, path,
                                 i + 1 == len(gate_k)))
        # Where its posts stand and the way the route goes through it, for the world to keep
        # its lamps clear of (gen_gameplay.py).
        yaw = math.radians(heading(a, b))
        half = t["widths"][k] / 2 + 1.2
        across = (math.cos(yaw) * half, -math.sin(yaw) * half)
        layout.extra.setdefault("gate_posts", []).append(
            ((pts[k][0] - across[0], pts[k][1] - across[1]), (pts[k][0] + across[0], pts[k][1] + across[1]),
             (math.sin(yaw), math.cos(yaw))))
    end = pts[-1]
    # Facing the way the truck arrives (backwards into a dock: the way its rear goes).
    end_yaw = heading(pts[-2], pts[-1])
    size = BAY_SIZE if t["kind"] == "parking" else COMPLETE_SIZE
    complete_events = [{"target": root + "/Start", "component": t["behaviour"], "method": t["complete"]},
                       {"target": path, "component": "GameObjectControl", "method": "SetActive", "arg": False}]
    complete = {"name": "Complete", "transform": {"position": r3([end[0], H(*end) + 2.5, end[1]]),
                                                  "rotation": [0, round(end_yaw, 2), 0]},
                "components": [
                    {"type": "BoxCollider", "fields": {"size": list(size), "isTrigger": True}},
                    arrival(t, root, complete_events),
                    mesh("box", COLOURS[t["kind"]], size=[size[0], 0.08, size[2]], offset=[0, -2.45, 0],
                         emissive=True, castShadow=False),
                    mesh("cylinder", COLOURS[t["kind"]], radius=0.25, height=5.0, offset=[0, 0, 0],
                         emissive=True, castShadow=False)]}
    path_obj = {"name": "Path", "active": False, "components": [
        {"type": "GameObjectControl"},
        {"type": "PathSpline", "fields": {"points": controls, "triggerGroups": [
            {"name": "Gates", "gates": [{"ref": f"{path}/G{i}"} for i in range(len(gates))]}]}},
        {"type": "PathProjector"},
        {"type": "ArrowFollowTargetManager", "fields": {
            "_isCheckPoint": t["kind"] != "parking", "_startFollowPointNo": gate_k[0],
            "_splineProjector": {"ref": path}, "_splineComputer": {"ref": path},
            "_CompletePoint": {"ref": path + "/Complete"}}},
        {"type": "MissedGateHelp", "fields": {"_notice": {"ref": "AllPoints/TaskNotices/Missed"},
                                              "_noticeText": {"ref": "AllPoints/TaskNotices/Missed/Text"}}}],
        "children": gates + [complete]}
    s = pts[0]
    s_yaw = heading(pts[0], pts[1])
    starts = [{"target": path, "component": "GameObjectControl", "method": "SetActive", "arg": True}]
    fields = {"itemSprite": "task_" + t["icon"], "_itemtitle": t["title"], "brief": brief(t),
              "_itemReward": t["reward"]}
    if t["behaviour"] == "CheckPointsManager":
        fields["_isCheckPoint"] = t["kind"] != "parking"
        fields["OnLevelStart"] = starts
    else:
        fields["_itemsType"] = t["item"]
        fields["OnItemPicked"] = starts
    start = {"name": "Start", "tag": "Triggers",
             "transform": {"position": r3([s[0], H(*s) + 2.5, s[1]]), "rotation": [0, round(s_yaw, 2), 0]},
             "components": [
                 {"type": "BoxCollider", "fields": {"size": list(START_SIZE), "isTrigger": True,
                                                    "center": [0, 0, START_SIZE[2] / 2 - START_BEHIND]}},
                 {"type": t["behaviour"], "fields": fields},
                 {"type": "TriggerEvent", "fields": {
                     "OnEnterTrigger": [{"target": root + "/Start", "component": t["behaviour"], "method": "ShowPopup"}],
                     "OnExitTrigger": [{"target": root + "/Start", "component": t["behaviour"], "method": "DisablePopUp"}]}}],
             "children": beacon(t["kind"], t["icon"]) + start_markings(t["kind"], layout, s, s_yaw)}
    kids = [start, path_obj] + t.get("props", [])
    return {"name": "Task" + name, "children": kids}


# What each task asks, for the line under the popup's title.
BRIEFS = {
    "TownRun": "Drive through {gates} gates round the town's streets",
    "HighwayDash": "Drive through {gates} gates down the highway",
    "HillClimb": "Drive through {gates} gates up the hill road",
    "DirtTrack": "Drive through {gates} gates along the dirt track",
    "BayParking": "Drive into the marked bay at the depot",
    "DockReverse": "Drive past the loading dock, then back round into it",
    "ParallelPark": "Drive past the gap at the kerb, then back into it",
    "WoodRun": "Load timber in the yard and tow it to the town",
    "CratesRun": "Load crates at the depot and tow them to the farm",
    "CylindersRun": "Load gas cylinders in the yard and tow them to the east fuel station",
    "DrumsRun": "Load drums at the depot and tow them down the highway",
}


def distance_text(metres):
    return f"{metres / 1000:.1f} km" if metres >= 995 else f"{int(round(metres / 10.0)) * 10} m"


def brief(t):
    """"Drive through 8 gates round the town's streets: 1.2 km." The route's length, then what
    to do at its end for the parking tasks."""
    text = BRIEFS.get(t["name"], "Follow the arrow through the gates").format(gates=t["gates"])
    return f"{text}: {distance_text(t['metres'])}. Follow the arrow."


def start_markings(kind, layout, s, yaw):
    """The start volume's edge on the ground, lit in the task's colour, so the place to stop
    shows under the beacon; the volume reaches START_BEHIND back from the start point."""
    colour = COLOURS[kind]
    w, _, d = START_SIZE
    mid = d / 2 - START_BEHIND
    y = -2.5 + 0.12  # the start object stands 2.5 m above the ground
    return [{"name": "Markings", "static": True, "components": [
        mesh("box", colour, size=[0.35, 0.04, d], offset=[-w / 2, y, mid], emissive=True, castShadow=False),
        mesh("box", colour, size=[0.35, 0.04, d], offset=[w / 2, y, mid], emissive=True, castShadow=False),
        mesh("box", colour, size=[w, 0.04, 0.35], offset=[0, y, -START_BEHIND], emissive=True, castShadow=False),
        mesh("box", colour, size=[w, 0.04, 0.35], offset=[0, y, d - START_BEHIND], emissive=True, castShadow=False)]}]


def reward(metres, kind, bonus=0):
    """Coins for a task: more for a longer route, a trolley to tow or a harder manoeuvre."""
    base = {"checkpoint": 100, "parking": 150, "delivery": 250}[kind]
    return int(round((base + bonus + metres * 0.4) / 25.0)) * 25


# ---- the parking places' furniture

def bay_lines(layout, p, yaw, width, depth, name):
    """White lines on the ground round a bay (open at the side the truck comes from)."""
    x, z = p
    y = layout.height(x, z) + 0.14
    return {"name": name, "static": True, "transform": {"position": r3([x, y, z]), "rotation": [0, round(yaw, 2), 0]},
            "components": [
                mesh("box", "#f8f9fa", size=[0.25, 0.03, depth], offset=[-width / 2, 0, 0], castShadow=False),
                mesh("box", "#f8f9fa", size=[0.25, 0.03, depth], offset=[width / 2, 0, 0], castShadow=False),
                mesh("box", "#f8f9fa", size=[width, 0.03, 0.25], offset=[0, 0, depth / 2], castShadow=False)]}


def dock(layout, p, yaw):
    """A loading dock: a raised platform with a back wall and rubber bumpers, the bay before it."""
    x, z = p
    y = layout.height(x, z)
    return {"name": "Dock", "static": True, "transform": {"position": r3([x, y, z]), "rotation": [0, round(yaw, 2), 0]},
            "components": [
                {"type": "BoxCollider", "fields": {"center": [0, 0.7, 4.6], "size": [9.0, 1.4, 3.0]}},
                mesh("box", "#adb5bd", size=[9.0, 1.4, 3.0], offset=[0, 0.7, 4.6]),
                mesh("box", "#6c757d", size=[9.0, 5.0, 0.4], offset=[0, 2.5, 6.3]),
                mesh("box", "#1b1b1e", size=[0.5, 0.6, 0.3], offset=[-1.6, 1.0, 3.0]),
                mesh("box", "#1b1b1e", size=[0.5, 0.6, 0.3], offset=[1.6, 1.0, 3.0]),
                mesh("box", "#ffd166", size=[0.2, 0.03, 14.0], offset=[-2.6, 0.14, -4.0], castShadow=False),
                mesh("box", "#ffd166", size=[0.2, 0.03, 14.0], offset=[2.6, 0.14, -4.0], castShadow=False)]}


def parked_car(layout, name, p, yaw, colour):
    x, z = p
    y = layout.height(x, z)
    return {"name": name, "static": True, "transform": {"position": r3([x, y, z]), "rotation": [0, round(yaw, 2), 0]},
            "components": [
                {"type": "BoxCollider", "fields": {"center": [0, 0.8, 0], "size": [1.8, 1.6, 4.3]}},
                mesh("box", colour, size=[1.8, 0.7, 4.3], offset=[0, 0.65, 0]),
                mesh("box", colour, size=[1.6, 0.62, 2.2], offset=[0, 1.3, -0.2]),
                mesh("box", "#2b3a4a", size=[1.64, 0.4, 2.0], offset=[0, 1.32, -0.2])]}


def parking_props(layout, name, pts):
    end, before = pts[-1], pts[-2]
    yaw = heading(before, end)
    if name == "BayParking":
        return [bay_lines(layout, (end[0], end[1] - 2.0), yaw, 4.6, 14.0, "Bay")]
    if name == "DockReverse":
        # The truck backs in: its rear goes the way the last leg goes, the dock is beyond.
        return [dock(layout, end, yaw)]
    # Parallel: the gap at the kerb between two parked cars, the truck's room in it marked. The
    # last leg is driven backwards, so the way it goes points from the car ahead to the one behind.
    dx, dz = end[0] - before[0], end[1] - before[1]
    n = math.hypot(dx, dz) or 1.0
    ux, uz = dx / n, dz / n
    behind = (end[0] + ux * 6.0, end[1] + uz * 6.0)
    ahead = (end[0] - ux * 19.0, end[1] - uz * 19.0)
    room = (end[0] - ux * 2.0, end[1] - uz * 2.0)
    return [parked_car(layout, "CarAhead", ahead, yaw + 180, "#d62828"),
            parked_car(layout, "CarBehind", behind, yaw + 180, "#457b9d"),
            bay_lines(layout, room, yaw, 3.2, 12.0, "Room")]


# ---- choosing the routes

def plan(layout):
    if not layout.roads:
        return []
    roads = Roads(layout)
    width = {r.kind: r.width for r in layout.roads}
    tasks = []

    def add(name, title, kind, icon, pts, gates, behaviour, complete, item=None, props=(), on_road=None, bonus=0):
        on_road = len(pts) if on_road is None else on_road
        for a, b, c in zip(pts[:on_road], pts[1:on_road], pts[2:on_road]):
            r = turn_radius(a, b, c)
            if r < MIN_RADIUS:
                raise ValueError(f"{name}: a turn of {r:.1f} m radius at {b}")
        # Every gate at least as wide as the widest road near it.
        widths = [max([width.get(roads.kind[i], 9.0) for i in roads.within(p, 10.0)] or [9.0]) for p in pts]
        metres = length(pts)
        tasks.append({"name": name, "title": title, "kind": kind, "icon": icon, "points": pts,
                      "gates": min(gates, len(pts) - 2), "behaviour": behaviour, "complete": complete,
                      "item": item, "reward": reward(metres, kind, bonus), "widths": widths, "metres": metres,
                      "props": list(props)})

    def on_roads(places):
        return thin(smooth(roads.via(places)))

    for name, title, kind, gates, places in CHECKPOINTS:
        pts = on_roads(places)
        kinds = {roads.kind[roads.nearest(p)[0]] for p in pts}
        if kind not in kinds:
            raise ValueError(f"{name} never takes a road of kind {kind}")
        add(name, title, "checkpoint", "checkpoint", pts, gates, "CheckPointsManager", "CheckpointLevelComplete")
    for name, title, gates, places, manoeuvre in PARKING:
        road = on_roads(places)
        pts = road[:-1] + [places[-1]] + list(manoeuvre)
        add(name, title, "parking", "parking", pts, gates, "CheckPointsManager", "CheckpointLevelComplete",
            props=parking_props(layout, name, pts), on_road=len(road) - 1, bonus=PARKING_BONUS[name])
    for name, title, item, places in DELIVERIES:
        add(name, title, "delivery", item.lower(), on_roads(places), 8, "PickableItems", "DropItems", item=item)
    return tasks


# ---- icons

def _icon_shapes():
    c, b, s, u = hud_icons.circle, hud_icons.box, hud_icons.segment, hud_icons.union
    return {
        "checkpoint": u(s(-0.45, -0.75, -0.45, 0.8, 0.09), hud_icons.polygon((-0.4, -0.75), (0.65, -0.45), (-0.4, -0.1))),
        "parking": hud_icons.cut(b(0, 0, 0.7, 0.8, 0.2), u(b(-0.1, -0.15, 0.32, 0.3, 0.3), s(-0.3, -0.45, -0.3, 0.6, 0.14))),
        "wood": u(c(-0.42, 0.35, 0.3), c(0.22, 0.35, 0.3), c(-0.1, -0.2, 0.3), c(0.5, -0.2, 0.001)),
        "crates": hud_icons.cut(b(0, 0, 0.7, 0.7, 0.08), u(s(-0.55, -0.55, 0.55, 0.55, 0.07), s(-0.55, 0.55, 0.55, -0.55, 0.07))),
        "cylinders": u(b(-0.35, 0.05, 0.26, 0.72, 0.22), b(0.35, 0.05, 0.26, 0.72, 0.22)),
        "drums": hud_icons.cut(b(0, 0, 0.55, 0.78, 0.15), u(b(0, -0.3, 0.6, 0.05), b(0, 0.3, 0.6, 0.05))),
    }


def _gate_shapes():
    c, b, s, u, ring = hud_icons.circle, hud_icons.box, hud_icons.segment, hud_icons.union, hud_icons.ring
    checks = u(*[b(-0.6 + 0.4 * i + 0.2, -0.6 + 0.4 * j + 0.2, 0.2, 0.2) for i in range(3) for j in range(3) if (i + j) % 2 == 0])
    return {
        # drive through here: a thick arrow pointing down into the gate
        "gate_next": u(b(0, -0.35, 0.22, 0.45), hud_icons.polygon((-0.7, 0.05), (0.7, 0.05), (0, 0.8))),
        # still to come: a hollow ring
        "gate_later": ring(0, 0, 0.55, 0.12),
        # passed: a tick
        "gate_passed": u(s(-0.6, 0.05, -0.2, 0.5, 0.13), s(-0.2, 0.5, 0.65, -0.5, 0.13)),
        # the last gate, still to come: a chequered flag
        "gate_last": u(checks, b(-0.66, 0.2, 0.06, 0.8)),
    }


def _chevrons():
    """One chevron pointing up the texture (the way on along the ribbon)."""
    return hud_icons.union(hud_icons.segment(-0.55, 0.45, 0.0, -0.25, 0.17), hud_icons.segment(0.0, -0.25, 0.55, 0.45, 0.17))


def _draw(f, size, background=None, flip=False):
    """Rows top first; `flip` draws the shape upside down, for the 3D textures, whose first row
    the renderer puts at the bottom."""
    px = 2.0 / size
    rows = []
    for j in range(size):
        row = []
        y = -1.0 + (j + 0.5) * px
        if flip:
            y = -y
        for i in range(size):
            x = -1.0 + (i + 0.5) * px
            a = max(0.0, min(1.0, 0.5 - f(x, y) / (px * 1.5)))
            if background is None:
                row += [255, 255, 255, int(round(a * 255))]
            else:
                br, bg, bb = background
                row += [int(round(br + (255 - br) * a)), int(round(bg + (255 - bg) * a)), int(round(bb + (255 - bb) * a)), 255]
        rows.append(row)
    return rows


def write_assets(assets):
    """The popup icons (white, tinted by the popup) and the beacons' sign textures."""
    sprites = os.path.join(assets, "sprites")
    textures = os.path.join(assets, "textures")
    os.makedirs(sprites, exist_ok=True)
    os.makedirs(textures, exist_ok=True)
    kinds = {"checkpoint": "checkpoint", "parking": "parking", "wood": "delivery", "crates": "delivery",
             "cylinders": "delivery", "drums": "delivery"}
    for name, f in _icon_shapes().items():
        hud_icons._png(os.path.join(sprites, "task_" + name + ".png"), 96, _draw(f, 96))
        colour = COLOURS[kinds[name]].lstrip("#")
        bg = tuple(int(colour[i:i + 2], 16) for i in (0, 2, 4))
        hud_icons._png(os.path.join(textures, "task_" + name + ".png"), 64, _draw(f, 64, bg, flip=True))
    # The route ribbon's chevrons along the way on.
    hud_icons._png(os.path.join(textures, "guide_chevrons.png"), 64, _draw(_chevrons(), 64, (76, 201, 240), flip=True))
    # The gates' signs: white shapes on near black, read without telling colours apart.
    for name, f in _gate_shapes().items():
        hud_icons._png(os.path.join(textures, name + ".png"), 64, _draw(f, 64, (24, 24, 24), flip=True))


# ---- the layer

def notices():
    """A canvas of its own for the missed-gate notice, top centre under the progress, the
    guidance panel (72..160) and the level or goal bar (168..198); the window's notices come
    under it (from 268). Both fit between the gauges and the minimap at 1280 x 720."""
    return {"name": "TaskNotices", "components": [{"type": "Canvas"}], "children": [
        {"name": "Missed", "active": False, "components": [
            {"type": "UiLayout", "fields": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                                            "anchoredPosition": [0, 206], "sizeDelta": [600, 46]}},
            {"type": "Image", "fields": {"sprite": "rounded", "colour": "#e63946dd", "raycastTarget": False}}],
         "children": [{"name": "Text", "components": [
             {"type": "Text", "fields": {"text": "", "fontSize": 20, "bold": True, "colour": "#ffffff", "wrap": True}}]}]},
        # A delivery's truck at the drop-off without its trolley.
        {"name": "Cargo", "active": False, "components": [
            {"type": "UiLayout", "fields": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
                                            "anchoredPosition": [0, 206], "sizeDelta": [620, 56]}},
            {"type": "Image", "fields": {"sprite": "rounded", "colour": "#e76f51ee", "raycastTarget": False}}],
         "children": [{"name": "Text", "components": [
             {"type": "Text", "fields": {"text": "", "fontSize": 21, "bold": True, "colour": "#ffffff", "wrap": True}}]}]}]}


def reversing_aid():
    return {"name": "ReversingAid", "components": [
        {"type": "MeshRenderer", "fields": {"shape": "ribbon", "colour": "#ffd166", "width": 0.35, "uvLength": 1,
                                            "emissive": True, "castShadow": False}},
        {"type": "ReversingAid", "fields": {"lengthMetres": 10}}]}


def build(layout, template_dir=None):
    """Returns the scene objects of this layer; writes the template "AllPoints" into
    `template_dir` when given and tells the play screen its name through the layout."""
    tasks = plan(layout)
    if not tasks:
        return []
    points = {"name": "AllPoints", "children": [task_object(t, layout) for t in tasks] + [notices()]}
    if template_dir:
        with open(os.path.join(template_dir, "AllPoints.json"), "w", encoding="utf-8") as f:
            f.write("// Generated by tools/gen_gameplay.py (tools/gameplay/tasks.py). Do not edit.\n")
            f.write(json.dumps(points, separators=(", ", ": ")) + "\n")
        layout.extra["all_points_template"] = "AllPoints"
    return [reversing_aid()]
