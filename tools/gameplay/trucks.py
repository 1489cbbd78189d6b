"""The four truck templates, garage order 0..3: assets/templates/Truck0..3.json.

Each truck is built from primitives by one function below: a chassis with rails, bumpers, fuel
tanks, steps and side guards; a cab with its windscreen and wipers, side windows, door lines,
grille, lamps, roof markers and mirrors; an exhaust stack; tyres (twin on the driven axles) with
rims, hubs, mudguards and mudflaps; the truck's own load body (box van, tanker, dropside flatbed
or tractor); and the rear a driver behind reads: the lamp bar with a light cluster at each end,
the number plate and the under-run bar. TruckLamps switches the brake, reversing and indicator
lamps laid over the clusters' lenses (the indicators at the cab's front corners too). They differ in size,
colour and cab and drive differently: mass, torque, gearing, top speed and thirst.

Every truck carries the tag "Player" and what the play scene needs of it:

    TriggerManager   coins, damage and the follow camera's distances with and without the
                     trolley (further back and higher when towing)
    HeadLightsOnOff  blinks the low beams (PlayerVehicle.lowBeamHeadlights shows "LowBeam");
                     it also puts the truck on its park spot whenever the truck is enabled, so
                     that spot is the depot's first start point (the spawner then moves the
                     truck to its chosen start)
    Hitch            the coupling point on the tow bar: tag "Attacher", a trigger volume with
                     `AttachTriggerManager`; `PlayerVehicle.hitchPoint` sits on it
    TrollyPoint      where the trolley model is placed when cargo is loaded: its own coupling
                     (3.3 m ahead of its origin) then meets the hitch
    Arrow            the guidance arrow above the cab (`ArrowFollowTarget`), hidden until a
                     task guides, and while the camera is pulled in close (`HideNearCamera`)

Every truck, the sandbox's too, carries a `VehicleSound` (src/platform/vehicle/VehicleSound.h):
its engine, tyres, beeper, horn, air brakes, coupling and knocks, from the clips the game makes
in src/content/TruckSounds.cpp, through the effects group "SFX". `voice` below sets how deep the
engine sounds: the revs at which its loops play at their own pitch (bigger is deeper).

The origin is the top of the suspension; forward is +Z. Visual wheels sit where the springs hold
them at rest (they do not spin). The sandbox's "Truck" is truck 0 without the play scene's
behaviours.
"""
import json
import os

# The trolley's coupling lies this far ahead of its origin (assets/templates/Trolley.json), and
# its origin this far above the road.
TROLLEY_HITCH_Z = 3.3
TROLLEY_HEIGHT = 0.8

# The follow camera stands 11 m or more behind the truck, 12.5 m or more from the arrow over the
# ground. Where a wall or a crown pulls it in, the arrow would fill the view from inside: it hides
# while the camera is nearer than this.
ARROW_HIDE_RADIUS = 8.0

GLASS = "#1c2b3a"
BLACK = "#1b1b1e"
DARK = "#2b2d31"
STEEL = "#8d99ae"
CHROME = "#c9d1d9"
LAMP = "#fff3c4"
TAIL = "#ff2b2b"
AMBER = "#ffa62b"
TYRE = "#2a2b2f"      # a shade off black, so a tyre's shape reads against the shadow under the truck
FRAME = "#a7adb5"     # the aluminium of door frames and rails
PLATE = "#f2c12e"     # the rear number plate
IND_DIM = "#9a5f16"   # an indicator's lens while it is dark


def r(v):
    return [round(float(c), 3) for c in v]


def box(size, offset, colour, rotation=None, **extra):
    f = {"shape": "box", "size": r(size), "offset": r(offset), "colour": colour}
    if rotation:
        f["rotation"] = r(rotation)
    f.update(extra)
    return {"type": "MeshRenderer", "fields": f}


def cyl(radius, height, offset, colour, rotation=None, **extra):
    f = {"shape": "cylinder", "radius": round(float(radius), 3), "height": round(float(height), 3), "offset": r(offset),
         "colour": colour}
    if rotation:
        f["rotation"] = r(rotation)
    f.update(extra)
    return {"type": "MeshRenderer", "fields": f}


def lamp(size, offset, colour):
    # Lamps are emissive: they keep their colour in shadow and cast none.
    return box(size, offset, colour, emissive=True, castShadow=False)


class TruckDesign:
    def __init__(self, **kw):
        self.__dict__.update(kw)


# Garage order. Figures measured on flat ground are checked by tests/vehicle/TruckFeelTest.cpp.
# Fuel (tank units a second, idling and at full throttle; the tank holds 100): a tank lasts 11 to
# 17 minutes with the throttle held down, enough for a new player's slow first task with the
# throttle on a key, and some 45 minutes of smooth driving, so the fuel stations still matter.
TRUCKS = [
    TruckDesign(name="Truck0", title="City box truck", colour="#c1121f", trim="#9d0208", body="box",
         cab="flat", width=2.45, cab_len=2.0, cab_h=2.1, front=3.8, rear=-3.8, axles=[2.4, -1.3, -2.5],
         wheel=0.55, mass=5200, torque=700, gears=[2.8, 2.1, 1.6, 1.3, 1.08, 0.92], final=4.4,
         top=125, brake=26000, fuel=(0.01, 0.1), air=4.6, box_colour="#eef0f2",
         power=110, steer=28, nitro=(0.4, 4.0), rim="#dfe3e8", rim_rear="#b9c0c8"),
    TruckDesign(name="Truck1", title="Fuel tanker", colour="#1d4e89", trim="#163d6b", body="tank",
         cab="flat", width=2.5, cab_len=2.1, cab_h=2.3, front=4.3, rear=-4.5, axles=[2.9, -1.9, -3.2],
         wheel=0.56, mass=7600, torque=1000, gears=[3.0, 2.2, 1.7, 1.35, 1.1, 0.95], final=4.4,
         top=125, brake=41000, fuel=(0.012, 0.13), air=5.6, box_colour="#dfe3e8",
         power=172, steer=36, nitro=(0.45, 5.0), rim=CHROME, rim_rear=CHROME),
    TruckDesign(name="Truck2", title="Long-nose flatbed", colour="#f4a300", trim="#c77d00", body="flatbed",
         cab="bonnet", width=2.4, cab_len=1.8, cab_h=1.9, front=4.4, rear=-3.9, axles=[3.2, -1.6, -2.8],
         wheel=0.55, mass=6400, torque=850, gears=[2.9, 2.15, 1.65, 1.32, 1.08, 0.93], final=4.4,
         top=125, brake=37100, fuel=(0.01, 0.115), air=4.45, box_colour="#6b4f3a",
         power=160, steer=40, nitro=(0.5, 6.0), rim="#b3261e", rim_rear="#b3261e"),
    TruckDesign(name="Truck3", title="Sleeper tractor", colour="#2f855a", trim="#1e5c3c", body="tractor",
         cab="sleeper", width=2.45, cab_len=2.6, cab_h=2.5, front=3.2, rear=-3.3, axles=[2.0, -1.9],
         wheel=0.58, mass=5400, torque=800, gears=[2.7, 2.0, 1.55, 1.25, 1.02, 0.86], final=4.3,
         top=125, brake=33500, fuel=(0.014, 0.15), air=3.5, box_colour="#1b4332",
         power=151, steer=40, nitro=(0.6, 7.0), rim="#e9ecef", rim_rear="#c9d1d9"),
]

CRAWL_STEER = 1.3          # of a truck's lock at a standstill, easing to its own by 30 km/h
CRAWL_STEER_MOST = 50.0    # degrees
REST_LENGTH = 0.45
STIFFNESS = 35.0


def wheel_drop(wheels):
    """How far below the suspension top a wheel centre hangs at rest: the rest length less the
    springs' compression under the truck's weight (Bullet's stiffness is per unit of mass)."""
    return REST_LENGTH - 9.81 / (wheels * STIFFNESS)


def wheels_of(s):
    track = s.width / 2 - 0.2
    out = []
    for i, z in enumerate(s.axles):
        front = i == 0
        for x in (-track, track):
            w = {"position": r([x, 0, z]), "radius": s.wheel}
            if front:
                w["steer"] = True
            else:
                w["drive"] = True
                w["handbrake"] = True
            out.append(w)
    return out


def wheel_visuals(s):
    """Tyres with their rims and hubs: single tyres on the steering axle, twin tyres on the driven
    ones (a second tyre inside the first), mudguards over each side and mudflaps behind the last
    axle. The rim stands just proud of the tyre's hub face, so it shows from the side."""
    drop = wheel_drop(2 * len(s.axles))
    track = s.width / 2 - 0.15
    half = 0.21
    parts = []
    for i, z in enumerate(s.axles):
        front = i == 0
        for side in (-1, 1):
            x = side * track
            parts.append({"type": "MeshRenderer", "fields": {"shape": "wheel", "radius": s.wheel, "height": 2 * half,
                                                             "segments": 16, "offset": r([x, -drop, z]), "colour": TYRE}})
            if not front:
                parts.append({"type": "MeshRenderer", "fields": {
                    "shape": "wheel", "radius": s.wheel, "height": 2 * half, "segments": 10,
                    "offset": r([x - side * (2 * half + 0.03), -drop, z]), "colour": TYRE}})
            face = x + side * (half * 1.12 + 0.02)
            parts.append(cyl(s.wheel * 0.6, 0.04, [face, -drop, z], s.rim if front else s.rim_rear,
                             rotation=[0, 0, 90], segments=16, castShadow=False))
            parts.append(cyl(s.wheel * 0.24, 0.08, [face + side * 0.03, -drop, z], DARK, rotation=[0, 0, 90],
                             segments=8, castShadow=False))
            # A mudguard over the wheel (over both tyres of a pair).
            guard = 0.5 if front else 0.95
            parts.append(box([guard, 0.06, s.wheel * 2.1], [x - side * (guard / 2 - 0.25), -drop + s.wheel + 0.1, z], DARK))
    last = s.axles[-1]
    for side in (-1, 1):
        x = side * (track - 0.22)
        parts.append(box([0.72, 0.62, 0.03], [x, -drop - 0.05, last - s.wheel - 0.14], "#202124"))
        parts.append(box([0.6, 0.06, 0.035], [x, -drop - 0.28, last - s.wheel - 0.14], s.colour))
    return parts


def chassis(s):
    length = s.front - s.rear
    mid = (s.front + s.rear) / 2
    parts = [
        box([0.22, 0.3, length - 0.3], [-0.5, -0.05, mid], DARK),
        box([0.22, 0.3, length - 0.3], [0.5, -0.05, mid], DARK),
        box([s.width - 0.3, 0.12, length - 0.4], [0, 0.12, mid], DARK),
        # The front bumper and the tow bar (the rear's lamp bar is in rear_kit).
        box([s.width, 0.34, 0.22], [0, 0.05, s.front], "#3a3d42"),
        box([0.18, 0.13, 0.36], [0, 0.3, s.rear - 0.13], "#1f2023"),
        # Fuel tanks on both sides behind the cab, and a step under the door.
        cyl(0.3, 1.1, [-(s.width / 2 - 0.3), -0.1, s.axles[0] - 1.75], CHROME, rotation=[90, 0, 0], segments=12),
        cyl(0.3, 1.1, [(s.width / 2 - 0.3), -0.1, s.axles[0] - 1.75], "#5c6370", rotation=[90, 0, 0], segments=12),
        box([0.35, 0.08, 0.7], [-(s.width / 2 - 0.05), -0.25, s.axles[0] - 0.9], "#3a3d42"),
        box([0.35, 0.08, 0.7], [(s.width / 2 - 0.05), -0.25, s.axles[0] - 0.9], "#3a3d42"),
        # A lower step under each, on its hangers, and the tanks' straps.
        box([0.3, 0.06, 0.6], [-(s.width / 2 - 0.05), -0.55, s.axles[0] - 0.9], STEEL),
        box([0.3, 0.06, 0.6], [(s.width / 2 - 0.05), -0.55, s.axles[0] - 0.9], STEEL),
        box([0.05, 0.35, 0.05], [-(s.width / 2 - 0.05), -0.4, s.axles[0] - 1.15], DARK),
        box([0.05, 0.35, 0.05], [(s.width / 2 - 0.05), -0.4, s.axles[0] - 1.15], DARK),
        box([0.62, 0.62, 0.05], [-(s.width / 2 - 0.3), -0.1, s.axles[0] - 1.5], DARK),
        box([0.62, 0.62, 0.05], [(s.width / 2 - 0.3), -0.1, s.axles[0] - 1.5], DARK),
    ]
    if s.body != "tractor":
        # Side guards between the front wheels and the driven ones, with amber side markers.
        a = s.axles[0] - s.wheel - 0.25
        b = s.axles[1] + s.wheel + 0.25
        if a > b + 0.4:
            for side in (-1, 1):
                x = side * (s.width / 2 - 0.02)
                parts += [box([0.04, 0.08, a - b], [x, -0.12, (a + b) / 2], FRAME),
                          box([0.04, 0.08, a - b], [x, -0.42, (a + b) / 2], FRAME),
                          lamp([0.03, 0.06, 0.1], [x + side * 0.03, -0.12, (a + b) / 2], AMBER)]
    return parts


def front_indicator_z(s):
    """The indicators at the cab's front corners (under the lamp pods on a long nose)."""
    return s.front - 0.1 + (0.03 if s.cab != "bonnet" else -0.1)


def front_indicator_y(s):
    return 0.75 if s.cab != "bonnet" else 0.6


def cab(s):
    """The cab sits on the front of the chassis; its front face at s.front - 0.1."""
    f = s.front - 0.1
    w = s.width
    parts = []
    if s.cab == "bonnet":
        # A long bonnet ahead of a short cab.
        bonnet = 1.7
        parts += [
            box([w - 0.35, 1.0, bonnet], [0, 0.75, f - bonnet / 2], s.colour),
            box([w - 0.55, 0.1, bonnet - 0.1], [0, 1.28, f - bonnet / 2], s.trim),
            box([w - 0.5, 0.85, 0.08], [0, 0.72, f + 0.02], "#22252a"),  # grille
            box([w - 0.4, 0.1, 0.1], [0, 1.05, f + 0.05], CHROME),
            box([w - 0.4, 0.1, 0.1], [0, 0.45, f + 0.05], CHROME),
            box([0.42, 0.06, bonnet - 0.2], [-(w / 2 - 0.1), 0.35, f - bonnet / 2], DARK),  # wings
            box([0.42, 0.06, bonnet - 0.2], [(w / 2 - 0.1), 0.35, f - bonnet / 2], DARK),
        ]
        cf = f - bonnet
        parts += [
            box([w, s.cab_h, s.cab_len], [0, 0.25 + s.cab_h / 2, cf - s.cab_len / 2], s.colour),
            box([w - 0.3, 0.75, 0.06], [0, 0.25 + s.cab_h - 0.5, cf + 0.01], GLASS, rotation=[-8, 0, 0]),
            box([w + 0.02, 0.6, s.cab_len - 0.7], [0, 0.25 + s.cab_h - 0.52, cf - s.cab_len / 2 + 0.1], GLASS),
            box([w - 0.1, 0.12, s.cab_len - 0.1], [0, 0.31 + s.cab_h, cf - s.cab_len / 2], s.trim),
        ]
        lamp_y, lamp_z, lamp_x = 0.95, f - 0.25, w / 2 - 0.28
        parts += [lamp([0.3, 0.3, 0.3], [-lamp_x, lamp_y, lamp_z + 0.2], LAMP),
                  lamp([0.3, 0.3, 0.3], [lamp_x, lamp_y, lamp_z + 0.2], LAMP),
                  box([0.36, 0.36, 0.26], [-lamp_x, lamp_y, lamp_z + 0.16], CHROME),
                  box([0.36, 0.36, 0.26], [lamp_x, lamp_y, lamp_z + 0.16], CHROME),
                  box([0.3, 0.09, 0.03], [0, 1.14, f + 0.1], CHROME),
                  # A small window in the cab's back wall.
                  box([1.1, 0.45, 0.03], [0, 0.25 + s.cab_h - 0.5, cf - s.cab_len - 0.01], GLASS)]
        for k in range(5):
            parts.append(box([0.05, 0.7, 0.04], [(k - 2) * 0.34, 0.74, f + 0.07], CHROME))
        screen_y = 0.25 + s.cab_h - 0.77
        mirror_z, mirror_y = cf - 0.1, 0.25 + s.cab_h - 0.5
        stack_z = cf - s.cab_len - 0.2
    else:
        depth = s.cab_len
        base = 0.25
        parts += [
            box([w, s.cab_h, depth], [0, base + s.cab_h / 2, f - depth / 2], s.colour),
            # Windscreen, leaning back a little, and the side windows.
            box([w - 0.25, 0.85, 0.06], [0, base + s.cab_h - 0.55, f + 0.01], GLASS, rotation=[-6, 0, 0]),
            box([w + 0.02, 0.65, depth * 0.45], [0, base + s.cab_h - 0.58, f - depth * 0.28], GLASS),
            # Grille with its bars, and the bumper's step.
            box([w - 0.7, 0.6, 0.06], [0, base + 0.55, f + 0.02], "#22252a"),
            box([w - 0.75, 0.06, 0.07], [0, base + 0.45, f + 0.04], CHROME),
            box([w - 0.75, 0.06, 0.07], [0, base + 0.65, f + 0.04], CHROME),
            box([w - 0.75, 0.06, 0.07], [0, base + 0.85, f + 0.04], CHROME),
            # Roof with a sun visor.
            box([w - 0.1, 0.12, depth - 0.1], [0, base + s.cab_h + 0.06, f - depth / 2], s.trim),
            box([w - 0.3, 0.08, 0.3], [0, base + s.cab_h - 0.05, f + 0.12], s.trim),
        ]
        if s.cab == "sleeper":
            # A raised roof with a wind deflector over the sleeping bunk.
            parts += [box([w - 0.2, 0.55, depth - 0.5], [0, base + s.cab_h + 0.38, f - depth / 2 - 0.2], s.colour),
                      box([w - 0.3, 0.5, 0.3], [0, base + s.cab_h + 0.35, f - 0.35], s.trim, rotation=[-25, 0, 0])]
        lamp_y, lamp_z, lamp_x = base + 0.3, f + 0.03, w / 2 - 0.38
        parts += [lamp([0.45, 0.22, 0.06], [-lamp_x, lamp_y, lamp_z], LAMP),
                  lamp([0.45, 0.22, 0.06], [lamp_x, lamp_y, lamp_z], LAMP),
                  box([0.55, 0.3, 0.06], [-lamp_x, lamp_y, f + 0.01], DARK),
                  box([0.55, 0.3, 0.06], [lamp_x, lamp_y, f + 0.01], DARK),
                  box([w - 0.6, 0.05, 0.08], [0, base + 0.88, f + 0.05], s.trim),
                  box([0.34, 0.09, 0.03], [0, base + 0.95, f + 0.07], CHROME)]
        screen_y = base + s.cab_h - 0.93
        mirror_z, mirror_y = f - 0.2, base + s.cab_h - 0.6
        stack_z = f - depth - 0.15
    # Wipers resting at the foot of the windscreen, the doors' outlines and handles, and the
    # amber marker lamps along the roof's front edge.
    screen_z = (f + 0.1) if s.cab != "bonnet" else (f - 1.7 + 0.1)
    roof_y = (0.25 + s.cab_h + 0.14) if s.cab != "bonnet" else (0.25 + s.cab_h + 0.17)
    door_front = (f - 0.15) if s.cab != "bonnet" else (f - 1.7 - 0.1)
    door_len = (s.cab_len * 0.55) if s.cab != "bonnet" else (s.cab_len - 0.35)
    base_y = 0.25
    parts += [box([0.75, 0.035, 0.035], [-0.45, screen_y, screen_z], BLACK, rotation=[0, 0, 10]),
              box([0.75, 0.035, 0.035], [0.45, screen_y, screen_z], BLACK, rotation=[0, 0, 10])]
    for side in (-1, 1):
        x = side * (w / 2 + 0.012)
        parts += [box([0.02, s.cab_h - 0.35, 0.03], [x, base_y + (s.cab_h - 0.35) / 2 + 0.1, door_front], DARK),
                  box([0.02, s.cab_h - 0.35, 0.03], [x, base_y + (s.cab_h - 0.35) / 2 + 0.1, door_front - door_len], DARK),
                  box([0.04, 0.05, 0.22], [side * (w / 2 + 0.02), base_y + s.cab_h - 1.05, door_front - door_len + 0.25],
                      CHROME)]
    for k in (-1, 0, 1):
        parts.append(lamp([0.12, 0.06, 0.06], [k * 0.35, roof_y, (f - 0.02) if s.cab != "bonnet" else (f - 1.7 - 0.05)],
                          AMBER))
    # Indicators at the cab corners, mirrors on arms, the exhaust stack behind the cab.
    parts += [
        box([0.12, 0.12, 0.06], [-(w / 2 - 0.08), front_indicator_y(s), front_indicator_z(s)], IND_DIM, castShadow=False),
        box([0.12, 0.12, 0.06], [(w / 2 - 0.08), front_indicator_y(s), front_indicator_z(s)], IND_DIM, castShadow=False),
        box([0.3, 0.05, 0.05], [-(w / 2 + 0.12), mirror_y + 0.35, mirror_z], DARK),
        box([0.3, 0.05, 0.05], [(w / 2 + 0.12), mirror_y + 0.35, mirror_z], DARK),
        box([0.08, 0.42, 0.2], [-(w / 2 + 0.27), mirror_y + 0.2, mirror_z], BLACK),
        box([0.08, 0.42, 0.2], [(w / 2 + 0.27), mirror_y + 0.2, mirror_z], BLACK),
        cyl(0.09, s.cab_h + 0.9, [w / 2 - 0.25, 0.55 + s.cab_h / 2, stack_z], CHROME, segments=10),
        cyl(0.11, 0.15, [w / 2 - 0.25, 1.05 + s.cab_h, stack_z], DARK, segments=10),
    ]
    return parts, stack_z


def box_van_rear(s):
    """The box's back: an aluminium frame round two doors with their hinges, four lock bars with
    keepers and handles, and red clearance lamps at the top corners."""
    w = s.width
    zr = s.rear + 0.1  # the box's back face
    parts = [box([0.1, 2.6, 0.08], [-(w / 2 - 0.03), 1.45, zr - 0.04], FRAME),
             box([0.1, 2.6, 0.08], [(w / 2 - 0.03), 1.45, zr - 0.04], FRAME),
             box([w + 0.05, 0.16, 0.08], [0, 2.67, zr - 0.04], FRAME),
             box([w + 0.05, 0.14, 0.1], [0, 0.22, zr - 0.05], FRAME),
             box([w / 2 - 0.1, 2.3, 0.03], [-(w / 4 - 0.01), 1.45, zr - 0.015], "#e2e5e9"),
             box([w / 2 - 0.1, 2.3, 0.03], [(w / 4 - 0.01), 1.45, zr - 0.015], "#e2e5e9"),
             box([0.03, 2.3, 0.02], [0, 1.45, zr - 0.02], DARK),
             lamp([0.12, 0.07, 0.03], [-(w / 2 - 0.12), 2.68, zr - 0.09], TAIL_DIM),
             lamp([0.12, 0.07, 0.03], [(w / 2 - 0.12), 2.68, zr - 0.09], TAIL_DIM)]
    for side in (-1, 1):
        for y in (0.55, 1.45, 2.35):
            parts.append(box([0.16, 0.1, 0.05], [side * (w / 2 - 0.12), y, zr - 0.055], DARK))
        for x in (0.2, w / 2 - 0.36):
            x *= side
            parts += [cyl(0.025, 2.26, [x, 1.45, zr - 0.06], STEEL, segments=6),
                      box([0.08, 0.06, 0.05], [x, 2.5, zr - 0.05], DARK),
                      box([0.08, 0.06, 0.05], [x, 0.4, zr - 0.05], DARK),
                      box([0.05, 0.32, 0.04], [x + side * 0.07, 1.2, zr - 0.085], STEEL, rotation=[0, 0, side * 12])]
    return parts


def load_body(s, behind):
    """The truck's own load from just behind the cab (z = behind) to the rear."""
    length = behind - s.rear - 0.1
    mid = (behind + s.rear + 0.1) / 2
    w = s.width
    if s.body == "box":
        parts = [box([w + 0.05, 2.6, length], [0, 1.45, mid], s.box_colour),
                 box([w + 0.07, 0.35, length - 0.3], [0, 0.95, mid], s.colour),
                 ]
        # Roof and bottom rails along both sides, corner posts at the front, and amber side
        # markers along the bottom rail.
        for side in (-1, 1):
            parts += [box([0.07, 0.08, length], [side * (w / 2 + 0.01), 2.72, mid], FRAME),
                      box([0.07, 0.1, length], [side * (w / 2 + 0.01), 0.2, mid], FRAME)]
            parts.append(box([0.08, 2.6, 0.08], [side * (w / 2 + 0.01), 1.45, behind - 0.04], FRAME))
            for k in range(3):
                parts.append(lamp([0.03, 0.06, 0.12], [side * (w / 2 + 0.05), 0.2, behind - 0.6 - k * (length - 1.0) / 2],
                                  AMBER))
        return parts + box_van_rear(s)
    if s.body == "tank":
        zr = s.rear + 0.1 + 0.15  # the tank's back face
        parts = [cyl(1.15, length - 0.3, [0, 1.45, mid], s.box_colour, rotation=[90, 0, 0]),
                 cyl(1.17, 0.12, [0, 1.45, mid + length / 4], s.colour, rotation=[90, 0, 0]),
                 cyl(1.17, 0.12, [0, 1.45, mid - length / 4], s.colour, rotation=[90, 0, 0]),
                 cyl(1.17, 0.14, [0, 1.45, zr + 0.05], s.colour, rotation=[90, 0, 0]),
                 # The dished end, its manhole, and a band of red and white at the back.
                 cyl(1.0, 0.06, [0, 1.45, zr - 0.02], "#c9ced4", rotation=[90, 0, 0]),
                 cyl(0.28, 0.06, [0, 1.45, zr - 0.06], STEEL, rotation=[90, 0, 0], segments=12),
                 box([0.7, 0.12, length - 0.8], [0, 2.66, mid], STEEL),
                 cyl(0.28, 0.2, [0, 2.68, mid], DARK, segments=10),
                 cyl(0.28, 0.2, [0, 2.68, mid + length / 3], DARK, segments=10),
                 cyl(0.28, 0.2, [0, 2.68, mid - length / 3], DARK, segments=10),
                 box([w - 0.4, 0.3, length - 0.3], [0, 0.35, mid], DARK),
                 # The outlet pipe and its valves under the back, and a hazard plate on its bracket.
                 box([1.6, 0.12, 0.12], [0, 0.3, zr - 0.1], DARK),
                 cyl(0.11, 0.04, [-0.45, 0.3, zr - 0.18], "#c62828", rotation=[90, 0, 0], segments=8),
                 cyl(0.11, 0.04, [0.45, 0.3, zr - 0.18], "#c62828", rotation=[90, 0, 0], segments=8),
                 box([0.42, 0.32, 0.02], [-0.75, 0.62, zr - 0.08], "#ff8c1a"),
                 box([0.42, 0.02, 0.01], [-0.75, 0.62, zr - 0.092], BLACK)]
        # The ladder up the back to the walkway, and the walkway's folded handrails.
        lx = 0.6
        parts += [box([0.05, 2.3, 0.05], [lx - 0.2, 1.55, zr - 0.12], STEEL),
                  box([0.05, 2.3, 0.05], [lx + 0.2, 1.55, zr - 0.12], STEEL)]
        for k in range(7):
            parts.append(box([0.4, 0.04, 0.04], [lx, 0.6 + k * 0.32, zr - 0.12], STEEL))
        for side in (-1, 1):
            parts.append(box([0.04, 0.04, length - 0.8], [side * 0.33, 2.95, mid], "#e0b000"))
            for k in range(3):
                parts.append(box([0.04, 0.28, 0.04], [side * 0.33, 2.8, mid + (k - 1) * (length - 1.0) / 2], "#e0b000"))
            # Hose tubes along the lower sides, and amber side markers.
            parts.append(cyl(0.09, length - 1.2, [side * (w / 2 - 0.12), 0.4, mid], "#8d99ae", rotation=[90, 0, 0],
                             segments=10))
            for k in range(3):
                parts.append(lamp([0.03, 0.06, 0.12], [side * (w / 2 - 0.02), 0.62, behind - 0.6 - k * (length - 1.0) / 2],
                                  AMBER))
        return parts
    if s.body == "flatbed":
        board = "#7a5a40"
        parts = [box([w + 0.05, 0.18, length], [0, 0.35, mid], s.box_colour),
                 box([w + 0.07, 0.34, 0.08], [0, 0.61, s.rear + 0.14], board),  # tailboard
                 box([w + 0.07, 0.05, 0.1], [0, 0.78, s.rear + 0.14], FRAME),
                 box([w, 1.3, 0.12], [0, 1.05, behind - 0.1], STEEL),            # headboard
                 box([w - 0.3, 0.06, 0.14], [0, 1.1, behind - 0.1], FRAME),
                 box([w - 0.3, 0.06, 0.14], [0, 1.4, behind - 0.1], FRAME)]
        for side in (-1, 1):
            # Low side boards, the tailboard's hinges and latches.
            parts += [box([0.05, 0.3, length - 0.2], [side * (w / 2 + 0.01), 0.59, mid], board),
                      box([0.16, 0.08, 0.06], [side * (w / 2 - 0.3), 0.47, s.rear + 0.09], DARK),
                      box([0.08, 0.16, 0.06], [side * (w / 2 - 0.1), 0.68, s.rear + 0.09], STEEL)]
            for k in range(3):
                parts.append(lamp([0.03, 0.06, 0.12], [side * (w / 2 + 0.04), 0.35, behind - 0.6 - k * (length - 1.0) / 2],
                                  AMBER))
        for k in range(5):
            z = behind - 0.5 - k * (length - 0.8) / 4
            for x in (-(w / 2), w / 2):
                parts.append(box([0.08, 0.75, 0.08], [x, 0.8, z], DARK))
        # Its own load: two pallets of sacks under a strapped green sheet.
        for k, z in enumerate((behind - 1.3, behind - 2.95)):
            parts += [box([1.9, 0.14, 1.5], [0, 0.51, z], "#b58b5a"),
                      box([1.8, 0.75, 1.4], [0, 0.96, z], "#4a6741" if k == 0 else "#55744b"),
                      box([1.84, 0.77, 0.06], [0, 0.96, z + 0.35], "#e0b000"),
                      box([1.84, 0.77, 0.06], [0, 0.96, z - 0.35], "#e0b000")]
        return parts
    # A tractor: the fifth wheel with its jaw and ramps, the catwalk, and the air and light lines
    # coiled behind the cab.
    fz = s.axles[-1] + 0.2
    return [box([1.6, 0.12, 1.6], [0, 0.32, fz], DARK),
            box([1.0, 0.06, 1.0], [0, 0.4, fz], STEEL),
            box([0.22, 0.07, 0.5], [0, 0.44, fz - 0.3], "#3a3d42"),
            box([0.35, 0.06, 0.6], [-0.4, 0.38, fz - 0.75], STEEL, rotation=[-12, 0, 0]),
            box([0.35, 0.06, 0.6], [0.4, 0.38, fz - 0.75], STEEL, rotation=[-12, 0, 0]),
            box([w - 0.6, 0.6, 0.12], [0, 0.65, behind - 0.05], DARK),
            box([1.3, 0.04, 0.6], [0, 0.45, behind - 0.45], STEEL),
            cyl(0.22, w - 0.5, [0, 0.55, behind - 0.35], STEEL, rotation=[0, 0, 90], segments=12),
            cyl(0.16, 0.06, [-0.3, 1.25, behind - 0.15], "#c62828", rotation=[90, 0, 0], segments=12),
            cyl(0.16, 0.06, [0.05, 1.25, behind - 0.15], "#1565c0", rotation=[90, 0, 0], segments=12),
            cyl(0.16, 0.06, [0.4, 1.25, behind - 0.15], "#f2c12e", rotation=[90, 0, 0], segments=12)]


TAIL_DIM = "#8c1a1a"   # the tail lamps lit for the road: a low red glow
REVERSE = "#f4f7ff"
LENS = "#c3c8cf"       # a reversing lamp's lens while the lamp is off

# The rear lamp bar under the load: its height, and each light cluster's lamps from the outside
# in (tail and brake, indicator, reversing), as distances in from the truck's side.
LAMP_BAR_Y = 0.05
X_TAIL, X_IND, X_REV = 0.25, 0.47, 0.64


def high_brake_y(s):
    """Where the centre brake lamp sits: over the doors of a box, else on the lamp bar's top."""
    return 2.62 if s.body == "box" else LAMP_BAR_Y + 0.14


def rear_kit(s):
    """What a driver behind reads as a truck's back: the lamp bar with a light cluster at each
    end, the number plate between them, the under-run bar on its brackets with its red stripe."""
    w = s.width
    zr = s.rear
    y = LAMP_BAR_Y
    parts = [box([w - 0.1, 0.22, 0.12], [0, y, zr - 0.02], "#2f3136"),
             box([0.56, 0.14, 0.02], [0, y - 0.01, zr - 0.09], PLATE),
             box([0.58, 0.16, 0.01], [0, y - 0.01, zr - 0.083], BLACK)]
    # The plate's characters, as dark strokes.
    for k in range(6):
        parts.append(box([0.045, 0.08, 0.004], [-0.2 + k * 0.08 + (0.02 if k >= 3 else 0), y - 0.01, zr - 0.101], BLACK,
                         castShadow=False))
    for side in (-1, 1):
        cx = side * (w / 2 - 0.4)
        parts += [box([0.66, 0.2, 0.03], [cx, y, zr - 0.09], "#141416"),
                  lamp([0.2, 0.14, 0.05], [side * (w / 2 - X_TAIL), y, zr - 0.1], TAIL_DIM),
                  box([0.15, 0.14, 0.05], [side * (w / 2 - X_IND), y, zr - 0.1], IND_DIM, castShadow=False),
                  box([0.12, 0.14, 0.05], [side * (w / 2 - X_REV), y, zr - 0.1], LENS, castShadow=False),
                  # Under-run bracket and a red reflector at the bar's end.
                  box([0.08, 0.42, 0.08], [side * 0.6, -0.25, zr + 0.08], DARK),
                  box([0.1, 0.08, 0.012], [side * (w / 2 - 0.3), -0.45, zr - 0.006], "#b71c1c")]
    parts += [box([w - 0.45, 0.12, 0.1], [0, -0.45, zr + 0.05], "#5c6168"),
              box([w - 0.9, 0.04, 0.012], [0, -0.45, zr - 0.006], "#d62828")]
    return parts


def signal_lamps(s):
    """The lamps TruckLamps switches: bright brake lamps over the tail lamps and a centre one up
    high, the white reversing lamps over their lenses, and the indicators of each side; each a
    little proud of what it covers."""
    y = LAMP_BAR_Y
    z = s.rear - 0.13
    xt, xr = s.width / 2 - X_TAIL, s.width / 2 - X_REV
    hz = s.rear - (0.005 if s.body == "box" else 0.13)
    return [
        {"name": "BrakeLamps", "id": "brakelamps", "active": False, "components": [
            lamp([0.22, 0.15, 0.02], [-xt, y, z], TAIL), lamp([0.22, 0.15, 0.02], [xt, y, z], TAIL),
            lamp([0.5, 0.06, 0.02], [0, high_brake_y(s), hz], TAIL)]},
        {"name": "ReverseLamps", "id": "reverselamps", "active": False, "components": [
            lamp([0.14, 0.15, 0.02], [-xr, y, z], REVERSE),
            lamp([0.14, 0.15, 0.02], [xr, y, z], REVERSE)]},
    ] + [
        # The indicators, over their lenses at the back and at the cab's front corners.
        {"name": name, "id": name.lower(), "active": False, "components": [
            lamp([0.16, 0.15, 0.02], [side * (s.width / 2 - X_IND), y, z], AMBER),
            lamp([0.13, 0.13, 0.02], [side * (s.width / 2 - 0.08), front_indicator_y(s), front_indicator_z(s) + 0.04],
                 AMBER)]}
        for name, side in (("LeftIndicators", -1), ("RightIndicators", 1))]


def hitch_point(s):
    return r([0, 0.3, s.rear - 0.3])


def play_children(s):
    hitch = hitch_point(s)
    arrow_y = s.cab_h + (2.9 if s.cab == "sleeper" else 2.4)
    # Bold enough to read from the follow camera at a glance: a thick shaft under a wide head.
    arrow = [box([0.7, 0.3, 2.4], [0, 0, -0.7], "#3ddc84", emissive=True, castShadow=False),
             box([0.6, 0.3, 2.0], [-0.6, 0, 0.85], "#3ddc84", rotation=[0, 40, 0], emissive=True, castShadow=False),
             box([0.6, 0.3, 2.0], [0.6, 0, 0.85], "#3ddc84", rotation=[0, -40, 0], emissive=True, castShadow=False)]
    return [
        {"name": "Hitch", "tag": "Attacher", "transform": {"position": hitch}, "components": [
            {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [0.8, 0.8, 0.8]}},
            {"type": "AttachTriggerManager", "fields": {"_autoJointAnchor": True}}]},
        {"name": "TrollyPoint", "id": "trolly",
         "transform": {"position": r([0, TROLLEY_HEIGHT - 0.95, hitch[2] - TROLLEY_HITCH_Z])}},
        {"name": "Arrow", "id": "arrow", "active": False, "transform": {"position": r([0, arrow_y, s.axles[0] - 1.0])},
         "components": [{"type": "ArrowFollowTarget"},
                        {"type": "HideNearCamera", "fields": {"radius": ARROW_HIDE_RADIUS}}] + arrow},
    ]


def low_beams(s):
    """The beams: the lamps' faces light up white and throw a soft pool on the road ahead."""
    front = s.front + 0.08 if s.cab != "bonnet" else s.front - 0.05
    y = 0.55 if s.cab != "bonnet" else 0.95
    x = s.width / 2 - (0.38 if s.cab != "bonnet" else 0.28)
    road = -(wheel_drop(2 * len(s.axles)) + s.wheel) + 0.04
    return {"name": "LowBeam", "id": "lowbeam", "active": False, "components": [
        lamp([0.36, 0.16, 0.02], [-x, y, front], "#ffffff"),
        lamp([0.36, 0.16, 0.02], [x, y, front], "#ffffff"),
        {"type": "MeshRenderer", "fields": {"shape": "plane", "size": [s.width + 0.6, 1, 7.0],
                                            "offset": r([0, road, s.front + 4.2]), "colour": [1.0, 0.95, 0.75, 0.14],
                                            "emissive": True, "castShadow": False}}]}


# How deep each truck's engine sounds (VehicleSound.engineClipRpm), garage order: the tanker's
# big engine lowest, the tractor's highest.
VOICES = {"Truck0": 1200, "Truck1": 1380, "Truck2": 1270, "Truck3": 1120}


def sound(s):
    return {"type": "VehicleSound", "fields": {
        "group": "SFX",
        "engineClip": "engine", "engineLoadClip": "engine_load", "scrubClip": "tyre_scrub",
        "beeperClip": "reverse_beeper", "hornClip": "horn", "airBrakeClip": "air_brake",
        "couplingClip": "coupling", "impactLightClip": "impact_light", "impactMetalClip": "impact_metal",
        "impactHeavyClip": "impact_heavy", "engineClipRpm": VOICES.get(s.name, 1200)}}


def truck(s, play=True, park=(0.0, 1.0, 0.0)):
    cab_parts, behind = cab(s)
    height = 2.9 if s.body in ("box", "tank") else s.cab_h + 0.8
    length = s.front - s.rear
    vehicle = {
        "wheels": wheels_of(s),
        "suspension": {"suspensionRestLength": REST_LENGTH, "suspensionStiffness": STIFFNESS},
        "maxEngineTorque": s.torque,
        "gearRatios": s.gears,
        "finalDrive": s.final,
        "topSpeedKmh": s.top,
        "maxPowerKw": s.power,
        "engineBraking": 0.55,
        "maxSteerAngle": s.steer,
        # Manoeuvring, the wheel gives more lock: a town corner in one go, each truck turning
        # tighter than the cheaper ones as at speed.
        "crawlSteerAngle": round(min(s.steer * CRAWL_STEER, CRAWL_STEER_MOST), 1),
        "nitroBoost": s.nitro[0],
        "nitroSeconds": s.nitro[1],
        "maxBrakeForce": s.brake,
        "fuelUseIdle": s.fuel[0],
        "fuelUseFull": s.fuel[1],
        "airDragArea": s.air,
        "hitchPoint": hitch_point(s),
        "lowBeams": {"ref": "#lowbeam"},
    }
    length_back = 11.0 + (s.front - s.rear - 7.6) * 0.8  # longer trucks are seen from further back
    obj = {
        "name": s.name if play else "Truck",
        "tag": "Player",
        "components": [
            {"type": "Rigidbody", "fields": {"mass": s.mass, "centerOfMass": [0, -0.25, 0.3], "angularDrag": 0.2}},
            {"type": "BoxCollider", "fields": {"center": r([0, 1.2, (s.front + s.rear) / 2]),
                                               "size": r([s.width + 0.05, height, length])}},
            {"type": "PlayerVehicle", "fields": vehicle},
            sound(s),
            {"type": "TruckLamps", "fields": {"_brakeLamps": {"ref": "#brakelamps"}, "_reverseLamps": {"ref": "#reverselamps"},
                                              "_leftIndicators": {"ref": "#leftindicators"},
                                              "_rightIndicators": {"ref": "#rightindicators"}}},
        ] + ([
            {"type": "TriggerManager", "fields": {
                "_arrowIndicator": {"ref": "#arrow"}, "_trollyPositionPoint": {"ref": "#trolly"}, "vehicle_Damage": 0.2,
                "deAttach_distance": round(length_back, 2), "deAttach_Height": round(4.6 + s.cab_h * 0.2, 2),
                "Attach_distance": round(length_back + 7.5, 2), "Attach_Height": round(6.5 + s.cab_h * 0.2, 2)}},
            {"type": "HeadLightsOnOff", "fields": {"_transform": r(park)}},
        ] if play else []),
        "children": [
            {"name": "Chassis", "components": chassis(s)},
            {"name": "Cab", "components": cab_parts},
            {"name": "Body", "components": load_body(s, behind)},
            {"name": "Wheels", "components": wheel_visuals(s)},
            {"name": "Rear", "components": rear_kit(s)},
            {"name": "Lights", "children": [low_beams(s)] + signal_lamps(s)},
        ] + (play_children(s) if play else []),
    }
    return obj


def dumps(obj, indent=""):
    """JSON with one component or child per line, so a template reads as a parts list."""
    inner = indent + "  "
    lines = ["{"]
    items = list(obj.items())
    for i, (key, value) in enumerate(items):
        comma = "," if i + 1 < len(items) else ""
        if key in ("components", "children") and value:
            lines.append(f'{inner}"{key}": [')
            for j, v in enumerate(value):
                sep = "," if j + 1 < len(value) else ""
                text = dumps(v, inner + "  ") if key == "children" else json.dumps(v, separators=(", ", ": "))
                lines.append(f"{inner}  {text}{sep}")
            lines.append(f"{inner}]{comma}")
        else:
            lines.append(f'{inner}"{key}": {json.dumps(value, separators=(", ", ": "))}{comma}')
    lines.append(indent + "}")
    return "\n".join(lines)


def write_template(path, obj, title):
    with open(path, "w", encoding="utf-8") as f:
        f.write(f"// Generated by tools/gen_gameplay.py (tools/gameplay/trucks.py): {title}. Do not edit.\n")
        f.write(dumps(obj))
        f.write("\n")


def write_templates(template_dir, park=(0.0, 1.0, 0.0)):
    """Writes the truck templates into template_dir; returns their names in garage order. `park`
    is where a truck stands when it is enabled, before the spawner places it (world X, Y, Z)."""
    names = []
    for s in TRUCKS:
        write_template(os.path.join(template_dir, s.name + ".json"), truck(s, park=park), s.title)
        names.append(s.name)
    # The sandbox's truck tows its trolley from the start, with the torque the game gives a truck
    # that tows.
    sandbox = truck(TRUCKS[0], play=False)
    sandbox["components"][2]["fields"]["maxEngineTorque"] = 1800
    write_template(os.path.join(template_dir, "Truck.json"), sandbox,
                   "the sandbox's truck, truck 0 without the play scene's behaviours")
    return names
