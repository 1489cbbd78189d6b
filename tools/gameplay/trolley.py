"""The trolley a truck tows and the four loads it carries: assets/templates/Trolley.json (the
sandbox's trolley), the trolley of the play map (world.py places it) and the loads
assets/templates/CargoWood, CargoCrates, CargoCylinders and CargoDrums.json.

Both trolleys share one body: a deck with side rails and a headboard, an A-frame drawbar, four
wheels with rims and hubs, mudflaps, and at the back a light cluster at each corner (tail and
brake, indicator, reversing), a number plate and reflectors. TruckLamps on the trolley lights
its brake, reversing and indicator lamps as the truck towing it brakes, backs and turns.

Each load reads as what it is from the follow camera: logs between stakes with their pale cut
ends at the back, framed wooden crates, upright gas bottles in a cage, and oil drums on pallets.
A load's origin is the deck top; it is visual only (the trolley's collider covers it). Every
unlit piece casts a shadow, so the trolley's merged mesh keeps to two draws (lit and unlit)."""
import json
import math
import os

from .trucks import (AMBER, BLACK, DARK, IND_DIM, LENS, PLATE, REVERSE, STEEL, TAIL, TAIL_DIM, TYRE, box, cyl,
                             lamp)

DECK = "#1d3557"
RAIL = "#f4a261"
REAR_Z = -2.5        # the deck's back face
WHEEL_R = 0.45
WHEEL_W = 0.34
WHEELS = [(-1.0, -1.3), (1.0, -1.3), (-1.0, 1.1), (1.0, 1.1)]
LAMP_Y = 0.1


def body():
    """The trolley's deck, drawbar, wheels and unlit rear: its own parts under "Body"."""
    parts = [box([2.3, 0.2, 5.0], [0, 0.1, 0], DECK),
             box([0.9, 0.25, 4.6], [0, -0.12, 0], BLACK),
             box([0.08, 0.3, 5.0], [-1.13, 0.35, 0], RAIL),
             box([0.08, 0.3, 5.0], [1.13, 0.35, 0], RAIL),
             box([2.3, 0.7, 0.08], [0, 0.55, 2.46], RAIL),
             box([2.2, 0.06, 0.1], [0, 0.72, 2.46], DARK),
             box([2.2, 0.06, 0.1], [0, 0.42, 2.46], DARK),
             # The A-frame drawbar to the coupling eye.
             box([0.16, 0.14, 0.95], [0, 0.42, 2.92], BLACK),
             box([0.1, 0.1, 1.2], [-0.35, 0.3, 2.95], DARK, rotation=[0, 20, 0]),
             box([0.1, 0.1, 1.2], [0.35, 0.3, 2.95], DARK, rotation=[0, -20, 0]),
             cyl(0.1, 0.08, [0, 0.42, 3.35], STEEL, segments=10),
             # The rear cross member with its lamps, plate and reflectors.
             box([2.2, 0.2, 0.06], [0, LAMP_Y, REAR_Z - 0.03], "#2f3136"),
             box([0.5, 0.13, 0.02], [0, LAMP_Y, REAR_Z - 0.07], PLATE)]
    for k in range(5):
        parts.append(box([0.045, 0.08, 0.004], [-0.17 + k * 0.085, LAMP_Y, REAR_Z - 0.082], BLACK))
    for side in (-1, 1):
        parts += [box([0.62, 0.18, 0.03], [side * 0.72, LAMP_Y, REAR_Z - 0.075], "#141416"),
                  lamp([0.2, 0.13, 0.04], [side * 0.92, LAMP_Y, REAR_Z - 0.09], TAIL_DIM),
                  box([0.14, 0.13, 0.04], [side * 0.72, LAMP_Y, REAR_Z - 0.09], IND_DIM),
                  box([0.12, 0.13, 0.04], [side * 0.56, LAMP_Y, REAR_Z - 0.09], LENS),
                  box([0.1, 0.1, 0.012], [side * 1.05, -0.06, REAR_Z - 0.01], "#b71c1c")]
        # Stake pockets along the rails.
        for z in (-1.8, 0.0, 1.8):
            parts.append(box([0.1, 0.34, 0.1], [side * 1.16, 0.3, z], DARK))
        # A mudflap behind each rear wheel.
        parts.append(box([0.4, 0.5, 0.03], [side * 1.0, -0.3, -1.3 - WHEEL_R - 0.1], "#202124"))
    return parts


def wheels():
    parts = []
    for x, z in WHEELS:
        side = 1 if x > 0 else -1
        face = x + side * (WHEEL_W / 2 * 1.12 + 0.02)
        parts += [{"type": "MeshRenderer", "fields": {"shape": "wheel", "radius": WHEEL_R, "height": WHEEL_W,
                                                       "segments": 12, "offset": [x, -0.34, z], "colour": TYRE}},
                  cyl(WHEEL_R * 0.6, 0.04, [face, -0.34, z], "#d0d4d9", rotation=[0, 0, 90], segments=12),
                  cyl(WHEEL_R * 0.24, 0.07, [face + side * 0.03, -0.34, z], DARK, rotation=[0, 0, 90], segments=8)]
    return parts


def signal_lamps():
    """What TruckLamps switches, a little proud of the lenses they cover."""
    z = REAR_Z - 0.115
    return [
        {"name": "BrakeLamps", "id": "brakelamps", "active": False, "components": [
            lamp([0.22, 0.15, 0.02], [-0.92, LAMP_Y, z], TAIL), lamp([0.22, 0.15, 0.02], [0.92, LAMP_Y, z], TAIL)]},
        {"name": "ReverseLamps", "id": "reverselamps", "active": False, "components": [
            lamp([0.14, 0.15, 0.02], [-0.56, LAMP_Y, z], REVERSE), lamp([0.14, 0.15, 0.02], [0.56, LAMP_Y, z], REVERSE)]},
        {"name": "LeftIndicators", "id": "leftindicators", "active": False, "components": [
            lamp([0.15, 0.15, 0.02], [-0.72, LAMP_Y, z], AMBER)]},
        {"name": "RightIndicators", "id": "rightindicators", "active": False, "components": [
            lamp([0.15, 0.15, 0.02], [0.72, LAMP_Y, z], AMBER)]},
    ]


LAMPS_COMPONENT = {"type": "TruckLamps", "fields": {
    "_brakeLamps": {"ref": "#brakelamps"}, "_reverseLamps": {"ref": "#reverselamps"},
    "_leftIndicators": {"ref": "#leftindicators"}, "_rightIndicators": {"ref": "#rightindicators"}}}


def wood():
    # Six logs (3, 2, 1) between stakes, their pale cut ends showing at the back.
    logs = [(-0.72, 0.34, 0.0, 4.6), (0.0, 0.34, 0.05, 4.5), (0.72, 0.34, -0.05, 4.6),
            (-0.36, 0.96, 0.0, 4.4), (0.36, 0.96, 0.05, 4.5), (0.0, 1.58, 0.0, 4.3)]
    parts = []
    for k, (x, y, z, length) in enumerate(logs):
        parts.append(cyl(0.34, length, [x, y, z], "#8d5524" if k % 2 == 0 else "#a0673a", rotation=[90, 0, 0],
                         segments=12))
        parts.append(cyl(0.29, 0.02, [x, y, z - length / 2 - 0.005], "#e3c08d", rotation=[90, 0, 0], segments=10))
    for side in (-1, 1):
        for z in (-1.8, 0.0, 1.8):
            parts.append(box([0.08, 1.5, 0.08], [side * 1.16, 0.75, z], "#3a3d42"))
    parts.append(box([0.9, 0.04, 0.08], [0, 1.93, 0.9], "#ff7b00"))
    parts.append(box([0.9, 0.04, 0.08], [0, 1.93, -0.9], "#ff7b00"))
    return "A stack of six logs lying along the deck (3, 2, 1) between the stakes, strapped.", parts


def crates():
    # Five wooden crates, each framed with darker battens round its ends; red labels on the back.
    spots = [([1.0, 1.0, 2.2], [-0.54, 0.5, 1.2], 0), ([1.0, 1.0, 2.2], [0.54, 0.5, 1.2], 0),
             ([1.0, 1.0, 2.2], [-0.54, 0.5, -1.15], 0), ([1.0, 1.0, 2.2], [0.54, 0.5, -1.15], 0),
             ([1.1, 0.8, 1.4], [0, 1.4, 0.2], 12)]
    parts = []
    for k, (size, at, yaw) in enumerate(spots):
        sx, sy, sz = size
        rot = [0, yaw, 0] if yaw else None
        parts.append(box(size, at, "#c8a165" if k % 2 == 0 else "#b08850", rotation=rot))
        for end in (-1, 1):
            off = end * (sz / 2 - 0.07)
            # The batten's place along the crate, turned with it.
            dx, dz = math.sin(math.radians(yaw)) * off, math.cos(math.radians(yaw)) * off
            parts.append(box([sx + 0.04, sy + 0.04, 0.1], [at[0] + dx, at[1], at[2] + dz], "#7f5d32", rotation=rot))
        if at[2] < 0:
            parts.append(box([0.5, 0.16, 0.01], [at[0], at[1] + 0.15, at[2] - sz / 2 - 0.025], "#c62828"))
    return "Five wooden crates framed with battens: four on the deck, one on top.", parts


def cylinders():
    # Twelve gas bottles standing in a cage on a steel pallet: green bodies with grey shoulders,
    # each with its valve.
    parts = [box([2.1, 0.12, 4.3], [0, 0.06, 0], "#495057")]
    for x in (-0.65, 0.0, 0.65):
        for k, z in enumerate((-1.55, -0.52, 0.52, 1.55)):
            parts += [cyl(0.26, 1.2, [x, 0.72, z], "#2d6a4f" if (k + int(x * 2)) % 2 == 0 else "#40916c", segments=10),
                      {"type": "MeshRenderer", "fields": {"shape": "sphere", "radius": 0.26, "segments": 10, "rings": 4,
                                                          "offset": [x, 1.32, z], "colour": "#ced4da"}},
                      cyl(0.05, 0.16, [x, 1.62, z], "#343a40", segments=6)]
    for side in (-1, 1):
        for z in (-2.1, 0.0, 2.1):
            parts.append(box([0.06, 1.5, 0.06], [side * 1.02, 0.75, z], "#f2c12e"))
        parts.append(box([0.05, 0.06, 4.26], [side * 1.02, 1.46, 0], "#f2c12e"))
        parts.append(box([0.05, 0.06, 4.26], [side * 1.02, 0.8, 0], "#f2c12e"))
    return "Twelve gas bottles standing in a yellow cage on a steel pallet.", parts


def drums():
    # Six oil drums, blue and yellow, in pairs on pallets: each with its rolling hoops and a lid.
    parts = []
    for k, z in enumerate((1.6, 0.0, -1.6)):
        parts.append(box([2.0, 0.12, 1.1], [0, 0.06, z], "#b58b5a"))
        for j, x in enumerate((-0.5, 0.5)):
            colour = "#1d4e89" if (j + k) % 2 == 0 else "#f6ae2d"
            hoop = "#163d6b" if colour == "#1d4e89" else "#c98a12"
            parts += [cyl(0.4, 1.0, [x, 0.62, z], colour, segments=14),
                      cyl(0.415, 0.04, [x, 0.42, z], hoop, segments=14),
                      cyl(0.415, 0.04, [x, 0.82, z], hoop, segments=14),
                      cyl(0.36, 0.02, [x, 1.125, z], "#adb5bd", segments=14),
                      cyl(0.05, 0.03, [x + 0.2, 1.14, z], DARK, segments=6)]
    return "Six oil drums standing in pairs on pallets, blue and yellow.", parts


LOADS = {"Wood": wood, "Crates": crates, "Cylinders": cylinders, "Drums": drums}


def write_json(path, header, obj):
    with open(path, "w", encoding="utf-8") as f:
        f.write("// Generated by tools/gen_gameplay.py (tools/gameplay/trolley.py): " + header + " Do not edit.\n")
        f.write("{\n")
        keys = list(obj)
        for i, key in enumerate(keys):
            comma = "," if i + 1 < len(keys) else ""
            value = obj[key]
            if isinstance(value, list) and value and isinstance(value[0], dict):
                f.write(f'  "{key}": [\n')
                for j, v in enumerate(value):
                    f.write("    " + json.dumps(v, separators=(", ", ": ")) + ("," if j + 1 < len(value) else "") + "\n")
                f.write(f"  ]{comma}\n")
            else:
                f.write(f'  "{key}": {json.dumps(value, separators=(", ", ": "))}{comma}\n')
        f.write("}\n")


def sandbox_trolley():
    """The sandbox's trolley: the crates on show, the other loads in their slots."""
    cargo = []
    for kind in LOADS:
        slot = {"name": kind, "components": [{"type": "TrollyItems", "fields": {"_itemType": kind}}],
                "children": [{"template": "Cargo" + kind}]}
        if kind != "Crates":
            slot["active"] = False
        cargo.append(slot)
    return {
        "name": "Trolley", "tag": "Trailer",
        "components": [
            {"type": "Rigidbody", "fields": {"mass": 1100, "centerOfMass": [0, -0.15, 0], "angularDrag": 0.2}},
            {"type": "BoxCollider", "fields": {"center": [0, 0.75, -0.05], "size": [2.3, 1.5, 5.1]}},
            {"type": "TrailerHitch", "fields": {
                "hitchPoint": [0, 0.45, 3.3],
                "wheels": [{"position": [x, 0, z], "radius": WHEEL_R} for x, z in WHEELS],
                "suspensionRestLength": 0.4, "suspensionStiffness": 40}},
            LAMPS_COMPONENT],
        "children": signal_lamps() + [
            {"name": "Deck", "components": body()},
            {"name": "Wheels", "components": wheels()},
            {"name": "Cargo", "transform": {"position": [0, 0.2, 0]}, "children": cargo}]}


def write_assets(template_dir):
    for kind, make in LOADS.items():
        text, parts = make()
        write_json(os.path.join(template_dir, f"Cargo{kind}.json"), text, {"name": "Cargo" + kind, "components": parts})
    write_json(os.path.join(template_dir, "Trolley.json"),
               "the sandbox's trolley; its coupling (hitchPoint) is at the end of the drawbar, level with a truck's "
               "tow bar, and one of the four loads shows on the deck.", sandbox_trolley())
