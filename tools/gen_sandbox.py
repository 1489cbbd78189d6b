#!/usr/bin/env python3
"""Writes assets/scenes/Sandbox.scene.json: the drivable test map.

A loop road of about 1.1 km (a rounded rectangle) on a grass plain, a concrete yard with the
four loads on display and a warehouse, a side lane with barriers to knock over, a small town
inside the loop and trees around it. The truck starts on the loop's west straight heading
north (+Z) with the trolley coupled behind it. A guidance path ("Route") follows the road from
the start round the first bend to the north straight, with four checkpoint gates on it; a
projector on the path fires them as the truck passes, which updates the HUD text and hides
the gate's banner.

The output is deterministic (seeded), so the committed file regenerates byte for byte:

    tools/gen_sandbox.py --out assets/scenes/Sandbox.scene.json
"""
import argparse
import json
import math
import random

ROAD_WIDTH = 9.0
# The loop: x in [X0, X1], z in [Z0, Z1], corners of radius R.
X0, X1, Z0, Z1, R = 0.0, 240.0, -80.0, 260.0, 50.0
TRUCK_START = (0.0, 0.95, 0.0)
TROLLEY_OFFSET = -7.4  # metres behind the truck's origin: the hitch points meet there


def r3(v):
    return [round(float(c), 3) for c in v]


def loop_centre_line(step=4.0):
    """Points along the loop, anticlockwise seen from above with +X east: up the west side
    (x = X0) heading +Z, along the north side heading +X, down the east side, back along the
    south side. Starts at the south end of the west straight."""
    pts = []

    def straight(a, b):
        n = max(1, int(math.dist(a, b) // step))
        for i in range(n):
            t = i / n
            pts.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t))

    def arc(cx, cz, a0, a1):
        length = abs(a1 - a0) * R
        n = max(2, int(length // step))
        for i in range(n):
            a = a0 + (a1 - a0) * i / n
            pts.append((cx + R * math.cos(a), cz + R * math.sin(a)))

    straight((X0, Z0 + R), (X0, Z1 - R))
    arc(X0 + R, Z1 - R, math.pi, math.pi / 2)          # north-west corner
    straight((X0 + R, Z1), (X1 - R, Z1))
    arc(X1 - R, Z1 - R, math.pi / 2, 0)                # north-east
    straight((X1, Z1 - R), (X1, Z0 + R))
    arc(X1 - R, Z0 + R, 0, -math.pi / 2)               # south-east
    straight((X1 - R, Z0), (X0 + R, Z0))
    arc(X0 + R, Z0 + R, -math.pi / 2, -math.pi)        # south-west
    pts.append(pts[0])  # close the ribbon
    return pts


def distance_to_polyline(p, line):
    best = 1e9
    for a, b in zip(line, line[1:]):
        ax, az = a
        bx, bz = b
        dx, dz = bx - ax, bz - az
        l2 = dx * dx + dz * dz
        t = 0.0 if l2 == 0 else max(0.0, min(1.0, ((p[0] - ax) * dx + (p[1] - az) * dz) / l2))
        best = min(best, math.hypot(p[0] - (ax + dx * t), p[1] - (az + dz * t)))
    return best


# ---- the guidance path, measured as the engine measures it (uniform Catmull-Rom, open ends
# continuing the end chords, 16 samples per piece)

def catmull_rom(p0, p1, p2, p3, t):
    t2, t3 = t * t, t * t * t
    return tuple(0.5 * ((2 * p1[i]) + (-p0[i] + p2[i]) * t + (2 * p0[i] - 5 * p1[i] + 4 * p2[i] - p3[i]) * t2 +
                        (-p0[i] + 3 * p1[i] - 3 * p2[i] + p3[i]) * t3) for i in range(3))


def spline_samples(controls, per=16):
    n = len(controls)

    def control(k):
        if k < 0:
            return tuple(2 * controls[0][i] - controls[1][i] for i in range(3))
        if k >= n:
            return tuple(2 * controls[-1][i] - controls[-2][i] for i in range(3))
        return controls[k]

    samples = []
    for piece in range(n - 1):
        p = [control(piece - 1 + j) for j in range(4)]
        for j in range(0 if piece == 0 else 1, per + 1):
            samples.append(catmull_rom(*p, j / per))
    cumulative = [0.0]
    for a, b in zip(samples, samples[1:]):
        cumulative.append(cumulative[-1] + math.dist(a, b))
    return samples, cumulative


def fraction_nearest(samples, cumulative, point):
    best = min(range(len(samples)), key=lambda k: (samples[k][0] - point[0]) ** 2 + (samples[k][2] - point[2]) ** 2)
    return cumulative[best] / cumulative[-1]


# ---- objects

def mesh(shape, colour=None, **fields):
    f = {"shape": shape}
    if colour:
        f["colour"] = colour
    f.update(fields)
    return {"type": "MeshRenderer", "fields": f}


def building(name, x, z, w, d, h, wall, roof, yaw=0):
    """A block with window bands and a flat roof, static and solid."""
    comps = [
        {"type": "BoxCollider", "fields": {"center": [0, h / 2, 0], "size": r3([w, h, d])}},
        mesh("box", wall, size=r3([w, h, d]), offset=r3([0, h / 2, 0])),
        mesh("box", roof, size=r3([w + 0.4, 0.35, d + 0.4]), offset=r3([0, h + 0.17, 0])),
    ]
    floors = max(1, int((h - 1.0) // 3.2))
    for f in range(floors):
        y = 1.9 + 3.2 * f
        comps.append(mesh("box", "#2b3a4a", size=r3([w + 0.06, 1.1, d + 0.06]), offset=r3([0, y, 0])))
    return {"name": name, "static": True, "transform": {"position": r3([x, 0, z]), "rotation": [0, yaw, 0]},
            "components": comps}


def hud_button(name, label, row, method):
    """A small button at the top right that calls the trolley's hitch."""
    return {"name": name, "components": [
        {"type": "UiLayout", "fields": {"anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
                                        "anchoredPosition": [-16, 16 + 52 * row], "sizeDelta": [150, 44]}},
        {"type": "Image", "fields": {"sprite": "rounded", "colour": "#1d3557cc"}},
        {"type": "Button", "fields": {"onClick": [{"target": "Trolley", "component": "TrailerHitch", "method": method}]}}],
        "children": [{"name": "Label", "components": [{"type": "Text", "fields": {"text": label, "fontSize": 18, "bold": True}}]}]}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default="assets/scenes/Sandbox.scene.json")
    ap.add_argument("--seed", type=int, default=7)
    args = ap.parse_args()
    rng = random.Random(args.seed)

    road = loop_centre_line()
    spur = [(X0 - 4.5, -30.0), (-100.0, -30.0)]
    objects = []

    # Sun, sky and fog; the sun shines from behind the start, over the driver's left shoulder.
    objects.append({"name": "Sun", "transform": {"rotation": [52, 28, 0]}, "components": [
        {"type": "SceneLighting", "fields": {
            "sunColour": "#f4ead8", "ambient": "#5c6675", "shadows": True, "shadowExtent": 45,
            "fog": True, "fogColour": "#c4d4e6", "fogStart": 140, "fogEnd": 650,
            "skyTop": "#3f7fd6", "skyHorizon": "#c4d4e6"}}]})
    objects.append({"name": "Camera", "transform": {"position": [0, 7, -16]}, "components": [
        {"type": "SceneCamera", "fields": {"fieldOfView": 58, "nearPlane": 0.3, "farPlane": 900}},
        {"type": "FollowCamera", "fields": {"height": 8.5, "distance": 18, "lookHeight": 2.6,
                                            "positionDamping": 4, "headingDamping": 2.5}}]})

    # Ground: an endless solid plane and a large grass field drawn on it.
    objects.append({"name": "Ground", "static": True, "components": [
        {"type": "TerrainCollider"},
        mesh("plane", "#ffffff", size=[1400, 1, 1400], texture="grass", textureTiling=[175, 175], castShadow=False)]})
    objects.append({"name": "Yard", "static": True, "transform": {"position": [-24, 0.012, 6]}, "components": [
        mesh("plane", "#ffffff", size=[32, 1, 56], texture="concrete", textureTiling=[8, 14], castShadow=False)]})
    objects.append({"name": "Road", "static": True, "transform": {"position": [0, 0.02, 0]}, "components": [
        mesh("ribbon", "#ffffff", points=[r3([x, 0, z]) for x, z in road], width=ROAD_WIDTH, uvLength=9,
             texture="road", castShadow=False)]})
    objects.append({"name": "Lane", "static": True, "transform": {"position": [0, 0.016, 0]}, "components": [
        mesh("ribbon", "#ffffff", points=[r3([x, 0, z]) for x, z in spur], width=7, uvLength=7,
             texture="asphalt", castShadow=False)]})

    # The truck and its trolley, coupled from the start.
    tx, ty, tz = TRUCK_START
    objects.append({"template": "Truck", "transform": {"position": [tx, ty, tz]}})
    objects.append({"template": "Trolley", "transform": {"position": [tx, 0.8, tz + TROLLEY_OFFSET]}})
    # Couples the trolley as the map starts: a short start-up tween whose completion calls the
    # hitch (the HUD's couple button makes the same call).
    objects.append({"name": "Coupling", "components": [{"type": "TweenAnimation", "fields": {
        "kind": "Move", "relative": True, "to": [0, 0, 0], "duration": 0.05, "playOnStart": True,
        "onComplete": [{"target": "Trolley", "component": "TrailerHitch", "method": "AttachToActiveVehicle"}]}}]})

    # The yard: the four loads on pallets, a warehouse behind them.
    loads = ["CargoWood", "CargoCrates", "CargoCylinders", "CargoDrums"]
    for i, load in enumerate(loads):
        z = 3.0 + 7.0 * i
        objects.append({"name": f"Pallet{i + 1}", "static": True, "transform": {"position": [-17, 0, z], "rotation": [0, 90, 0]},
                        "components": [mesh("box", "#9c6b3c", size=[2.4, 0.2, 5.2], offset=[0, 0.1, 0])]})
        objects.append({"template": load, "name": f"Display{load[5:]}", "static": True,
                        "transform": {"position": [-17, 0.2, z], "rotation": [0, 90, 0]}})
    objects.append(building("Warehouse", -32, 6, 12, 36, 8.5, "#b7b7a4", "#6b705c"))

    # The barrier lane: a slalom of barriers and a wall of them at the end.
    n = 0
    for i in range(6):
        x = -22.0 - 11.0 * i
        z = -30.0 + (1.6 if i % 2 == 0 else -1.6)
        n += 1
        objects.append({"template": "Barrier", "name": f"Barrier{n}", "transform": {"position": [x, 0.02, z], "rotation": [0, 90, 0]}})
    for k in range(4):
        n += 1
        objects.append({"template": "Barrier", "name": f"Barrier{n}", "transform": {"position": [-98.0, 0.02, -33.3 + 2.2 * k]}})

    # The guidance path: from behind the start round the north-west bend to the north straight.
    route2 = [(X0, z) for z in range(-10, int(Z1 - R) + 1, 10)]
    for i in range(1, 8):
        a = math.pi - (math.pi / 2) * i / 8
        route2.append((X0 + R + R * math.cos(a), Z1 - R + R * math.sin(a)))
    route2 += [(x, Z1) for x in range(int(X0 + R), 181, 10)]
    controls = [(x, 0.0, z) for x, z in route2]
    samples, cumulative = spline_samples(controls)
    gate_points = [(0.0, 60.0, 0), (0.0, 160.0, 0), (95.0, Z1, 90), (160.0, Z1, 90)]
    gates = []
    for i, (gx, gz, yaw) in enumerate(gate_points):
        frac = fraction_nearest(samples, cumulative, (gx, 0.0, gz))
        gates.append(round(frac, 4))
        objects.append({"template": "Gate", "name": f"Gate{i + 1}", "transform": {"position": [gx, 0, gz], "rotation": [0, yaw, 0]}})
    count = len(gates)
    objects.append({"name": "Route", "components": [
        {"type": "PathSpline", "fields": {
            "points": [r3(p) for p in controls],
            "triggerGroups": [{"name": "Checkpoints", "gates": [{"ref": f"Route/Checkpoint{i + 1}"} for i in range(count)]}]}},
        {"type": "PathProjector", "fields": {"target": {"ref": "Truck"}}}],
        "children": [
            {"name": f"Checkpoint{i + 1}", "components": [{"type": "PathGate", "fields": {
                "position": frac,
                "onCross": [
                    {"target": "Canvas/Hud/Checkpoints", "component": "Text", "method": "SetText",
                     "arg": f"Checkpoint {i + 1} of {count}"},
                    {"target": f"Gate{i + 1}/Banner", "component": "GameObjectControl", "method": "SetActive", "arg": False}]}}]}
            for i, frac in enumerate(gates)]})

    # The town inside the loop: a grid of blocks along two streets.
    palette = [("#e9d8a6", "#9b2226"), ("#94d2bd", "#005f73"), ("#ee9b00", "#7f4f24"), ("#d6ccc2", "#495057")]
    b = 0
    for gx in range(3):
        for gz in range(4):
            if rng.random() < 0.2:
                continue
            x = 75 + gx * 45 + rng.uniform(-4, 4)
            z = 10 + gz * 45 + rng.uniform(-4, 4)
            w, d, h = rng.uniform(10, 18), rng.uniform(10, 18), rng.choice([4.5, 7.5, 10.5, 13.5])
            wall, roof = palette[rng.randrange(len(palette))]
            b += 1
            objects.append(building(f"House{b}", x, z, w, d, h, wall, roof, yaw=rng.choice([0, 90])))

    # Trees: never on the roads, the yard or the houses.
    houses = [(o["transform"]["position"][0], o["transform"]["position"][2]) for o in objects if o.get("name", "").startswith("House")]
    placed = 0
    tries = 0
    trees = []
    while placed < 190 and tries < 20000:
        tries += 1
        if placed % 3 != 0:
            # Most trees line the road, some way off the verge.
            ax, az = road[rng.randrange(len(road) - 1)]
            bx, bz = road[road.index((ax, az)) + 1]
            length = math.hypot(bx - ax, bz - az) or 1.0
            side = rng.choice([-1, 1]) * rng.uniform(11, 45)
            x, z = ax - (bz - az) / length * side, az + (bx - ax) / length * side
        else:
            x, z = rng.uniform(-160, 400), rng.uniform(-220, 420)
        if distance_to_polyline((x, z), road) < ROAD_WIDTH / 2 + 5:
            continue
        if distance_to_polyline((x, z), spur) < 8:
            continue
        if -52 < x < -4 and -30 < z < 40:
            continue  # the yard and warehouse
        if any(math.hypot(x - hx, z - hz) < 14 for hx, hz in houses):
            continue
        if any(math.hypot(x - px, z - pz) < 5 for px, pz in trees):
            continue
        trees.append((x, z))
        placed += 1
        kind = "Pine" if (x < -40 or z > 300 or rng.random() < 0.3) else "Tree"
        s = round(rng.uniform(0.8, 1.35), 2)
        objects.append({"template": kind, "name": f"{kind}{placed}",
                        "transform": {"position": r3([x, 0, z]), "rotation": [0, rng.randrange(0, 360, 15), 0], "scale": [s, s, s]}})

    # The HUD: which checkpoint was passed last, and the keys.
    objects.append({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Hud", "components": [{"type": "UiLayout", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0], "sizeDelta": [0, 90]}}],
         "children": [
             {"name": "Checkpoints", "components": [
                 {"type": "UiLayout", "fields": {"anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0], "anchoredPosition": [0, 14], "sizeDelta": [520, 40]}},
                 {"type": "Text", "fields": {"text": f"Checkpoints: 0 of {count}", "fontSize": 28, "bold": True, "colour": "#ffffff"}}]},
             ]},
        {"name": "Keys", "components": [
            {"type": "UiLayout", "fields": {"anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1], "anchoredPosition": [0, -10], "sizeDelta": [560, 30]}},
            {"type": "Image", "fields": {"sprite": "rounded", "colour": "#0d1b2a88", "raycastTarget": False}}],
         "children": [{"name": "Label", "components": [
             {"type": "Text", "fields": {"text": "W/S drive   A/D steer   Space handbrake   H couple   C controls",
                                         "fontSize": 16, "colour": "#f1faee"}}]}]},
        hud_button("Couple", "COUPLE", 0, "AttachToActiveVehicle"),
        hud_button("Uncouple", "UNCOUPLE", 1, "Detach")]})

    doc = {"objects": objects}
    header = ("// The drivable test map, written by tools/gen_sandbox.py (edit that, then run it again).\n"
              "// A loop road with a guidance path and four checkpoint gates, a yard with the four loads,\n"
              "// a barrier lane, a small town and trees; the truck starts coupled to the trolley.\n")
    with open(args.out, "w") as f:
        f.write(header)
        json.dump(doc, f, indent=1, separators=(",", ": "))
        f.write("\n")


if __name__ == "__main__":
    main()
