"""The twelve levels: each a job made of the map's tasks, with a time target and a damage limit.

Writes the object "Levels" with its LevelManager (the level table below) and gives the play
screen its level panels through `layout.extra["level_panels"]` (the hud layer puts them on the
canvas, under the loading screen):
    Canvas/LevelBar     top centre, under the task progress and the guidance: "Level 3   Job 1 of 2"
                        and the clock
    Canvas/GoalBar      the same place in free roam: the tasks not yet done, the coins left
    Canvas/LevelBrief   the brief before a level, with GO
    Canvas/LevelEnd     the result: three stars, time, damage, coins earned; Next, Retry, Home

The table rises in difficulty: longer routes, then the parking manoeuvres, heavier cargo on the
trolley, chains of two and three tasks, tighter damage limits, and time targets that leave less
slack over a clean drive (`SLACK`). A target is the slowest of the four trucks' clean autopilot
times for the level's tasks (`CLEAN`, measured by tests/levels), with the level's slack on top,
rounded up to 5 seconds. Star coins grow with the level, so a three-star run of a late level
pays about as much again as its tasks.

Names other layers and the play scripts rely on: "Levels", the panels above with
"Canvas/LevelBrief/Go", "Canvas/LevelEnd/Next", ".../Retry", ".../Home", ".../Star<i>" (i 1..3),
".../Time", ".../Damage", ".../Coins", "Canvas/LevelBar/Title", ".../Clock", "Canvas/GoalBar/Text".
"""
import math

# The slowest clean time of each task in game seconds over the four trucks, driven by the
# autopilot at the pace the table test uses (from 25 m before the start volume to the end of the
# task), as tests/levels measures it.
CLEAN = {
    "TownRun": 80, "HighwayDash": 73, "HillClimb": 72, "DirtTrack": 60,
    "BayParking": 42, "DockReverse": 73, "ParallelPark": 57,
    "WoodRun": 85, "CratesRun": 100, "CylindersRun": 64, "DrumsRun": 88,
}

# title, brief, tasks in order, slack over the clean time, damage limit, coins per star, kg of load
# over the cargo's own weight
LEVELS = [
    ("Town Streets", "Your first job: drive through the eight gates round the town's streets. Take the corners "
     "gently and mind the kerbs.", ["TownRun"], 1.6, 0.30, 50, 0),
    ("Depot Bay", "Park at the depot: follow the gates and stop in the bay between its lines.",
     ["BayParking"], 1.6, 0.25, 50, 0),
    ("Timber to Town", "Load timber at the yard, tow the trolley through the depot and drop it in a street in town.",
     ["WoodRun"], 1.5, 0.30, 75, 0),
    ("Highway Dash", "Ten gates down the highway. Open road: keep the pace up.", ["HighwayDash"], 1.45, 0.25, 75, 0),
    ("Kerbside", "Drive past the gap at the kerb and back into it between the two parked cars.",
     ["ParallelPark"], 1.45, 0.20, 100, 0),
    ("Crates to the Farm", "A heavy load of crates, from the depot all the way out to the farm.",
     ["CratesRun"], 1.4, 0.25, 100, 1000),
    ("Hill Climb", "Up the hill road through nine gates, the bends tighter the higher you go.",
     ["HillClimb"], 1.35, 0.20, 125, 0),
    ("Dock and Timber", "Back the truck into the loading dock, then take a heavy load of timber to town.",
     ["DockReverse", "WoodRun"], 1.35, 0.20, 150, 1500),
    ("Gas and Gravel", "Gas cylinders to the east station, then the dirt track's six gates.",
     ["CylindersRun", "DirtTrack"], 1.3, 0.20, 175, 1500),
    ("Drums and the Bay", "A full load of drums down the highway, then park in the depot bay.",
     ["DrumsRun", "BayParking"], 1.3, 0.15, 200, 2000),
    ("Three Roads", "The highway, the hill road and a tight spot at the kerb: three jobs, one clock.",
     ["HighwayDash", "HillClimb", "ParallelPark"], 1.25, 0.15, 225, 0),
    ("The Long Haul", "The heaviest crates out to the farm, the dirt track, and back into the dock. Drive clean.",
     ["CratesRun", "DirtTrack", "DockReverse"], 1.2, 0.10, 250, 2500),
]

GREEN = "#2a9d8f"
GOLD = "#ffd166"
WHITE = "#f1faee"
MUTED = "#a8b3c7"
DARK = "#0d1b2acc"
PANEL = "#14213d"
REF_W, REF_H = 1280, 720


def target(steps, slack):
    return int(math.ceil(sum(CLEAN[s] for s in steps) * slack / 5.0)) * 5


def table():
    out = []
    for title, brief, steps, slack, damage, coins, cargo in LEVELS:
        out.append({"title": title, "brief": brief, "steps": list(steps), "timeTarget": target(steps, slack),
                    "damageLimit": damage, "starCoins": coins, "extraLoad": cargo})
    return out


# ---- the panels

def rect(x, y, w, h, anchor=(0, 0)):
    ax, ay = anchor
    return {"type": "UiLayout", "fields": {
        "anchorMin": [ax, ay], "anchorMax": [ax, ay], "pivot": [0, 0],
        "anchoredPosition": [round(x - ax * REF_W, 2), round(y - ay * REF_H, 2)], "sizeDelta": [w, h]}}


def local(x, y, w, h):
    return {"type": "UiLayout", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                           "anchoredPosition": [x, y], "sizeDelta": [w, h]}}


def image(sprite=None, colour=WHITE, raycast=False):
    f = {"colour": colour, "raycastTarget": raycast}
    if sprite:
        f["sprite"] = sprite
        f["preserveAspect"] = sprite != "rounded"
    return {"type": "Image", "fields": f}


def text(value, size=22, colour=WHITE, bold=True, align="Centre", wrap=False):
    f = {"text": value, "fontSize": size, "colour": colour, "bold": bold, "alignment": align}
    if wrap:
        f["wrap"] = True
    return {"type": "Text", "fields": f}


def node(name, *components, children=(), active=True):
    o = {"name": name, "components": list(components)}
    if children:
        o["children"] = list(children)
    if not active:
        o["active"] = False
    return o


def call(target, component, method, arg=None):
    b = {"target": target, "component": component, "method": method}
    if arg is not None:
        b["arg"] = arg
    return b


def labelled_button(name, x, y, w, h, icon, caption, colour, on_click):
    """A button with its icon on the left and its name beside it."""
    return node(name, local(x, y, w, h), image("rounded", colour, raycast=True),
                {"type": "Button", "fields": {"onClick": on_click}},
                children=[node("Icon", local(12, (h - 34) / 2, 34, 34), image(icon, WHITE)),
                          node("Label", local(50, 0, w - 58, h), text(caption, 22))])


def panel(name, w, h, children, top=None):
    """A modal panel, centred, or from `top` down (the brief stays clear of the level bar)."""
    y = (REF_H - h) / 2 if top is None else top
    return node(name, rect((REF_W - w) / 2, y, w, h, (0.5, 0.5)), image("rounded", PANEL, raycast=True),
                children=children, active=False)


# The bar's top: under the guidance panel (72..160) with a gap, above the task notices (from 206).
BAR_TOP = 168


def level_bar():
    return node("LevelBar", rect(440, BAR_TOP, 400, 30, (0.5, 0)), image("rounded", DARK), children=[
        node("Title", local(14, 0, 250, 30), text("", 18, WHITE, align="Start")),
        node("Clock", local(250, 0, 136, 30), text("", 20, GOLD, align="End"))], active=False)


def goal_bar():
    return node("GoalBar", rect(440, BAR_TOP, 400, 30, (0.5, 0)), image("rounded", DARK), children=[
        node("Text", local(10, 0, 380, 30), text("", 17, WHITE))], active=False)


def brief_panel():
    L = "Levels"
    # 580 wide: clear of the on-screen controls on either side (up to 345 and from 990).
    return panel("LevelBrief", 580, 350, [
        node("Title", local(20, 18, 540, 48), text("", 32, GOLD)),
        node("Body", local(40, 76, 500, 130), text("", 22, WHITE, bold=False, wrap=True)),
        node("Target", local(20, 210, 540, 36), text("", 19, MUTED)),
        labelled_button("Go", 215, 264, 150, 64, "hud_play", "GO", GREEN, [call(L, "LevelManager", "BeginLevel")])],
        top=206)


def end_panel():
    L, C = "Levels", "GameController"
    stars = []
    for i, caption in enumerate(("Finished", "In time", "Careful")):
        x = 110 + i * 130
        stars.append(node(f"Star{i + 1}", local(x, 76, 100, 100), image("hud_star", GOLD)))
        stars.append(node(f"Caption{i + 1}", local(x - 15, 176, 130, 28), text(caption, 18, MUTED, bold=False)))
    return panel("LevelEnd", 580, 430, [
        node("Title", local(20, 18, 540, 48), text("", 34, WHITE))] + stars + [
        node("Time", local(20, 214, 540, 32), text("", 21, WHITE, bold=False)),
        node("Damage", local(20, 246, 540, 32), text("", 21, WHITE, bold=False)),
        node("Coins", local(20, 284, 540, 40), text("", 28, GOLD)),
        labelled_button("Home", 20, 346, 170, 64, "icon_home", "HOME", "#457b9d", [call(C, C, "OnHome")]),
        labelled_button("Retry", 205, 346, 170, 64, "icon_restart", "RETRY", "#e76f51", [call(C, C, "OnRestart")]),
        labelled_button("Next", 390, 346, 170, 64, "hud_next", "NEXT", GREEN, [call(L, "LevelManager", "NextLevel")])],
        top=200)  # under the radio's row (150..194), which a centred panel would cover


def manager():
    P = "Canvas/"
    return node("Levels", {"type": "LevelManager", "fields": {
        "levels": table(),
        "levelBar": {"ref": P + "LevelBar"}, "levelTitleText": {"ref": P + "LevelBar/Title"},
        "levelClockText": {"ref": P + "LevelBar/Clock"},
        "goalBar": {"ref": P + "GoalBar"}, "goalText": {"ref": P + "GoalBar/Text"},
        "briefPanel": {"ref": P + "LevelBrief"}, "briefTitle": {"ref": P + "LevelBrief/Title"},
        "briefBody": {"ref": P + "LevelBrief/Body"}, "briefTarget": {"ref": P + "LevelBrief/Target"},
        "endPanel": {"ref": P + "LevelEnd"}, "endTitle": {"ref": P + "LevelEnd/Title"},
        "endStars": [{"ref": P + f"LevelEnd/Star{i}"} for i in (1, 2, 3)],
        "endTimeText": {"ref": P + "LevelEnd/Time"}, "endDamageText": {"ref": P + "LevelEnd/Damage"},
        "endCoinsText": {"ref": P + "LevelEnd/Coins"}, "endNext": {"ref": P + "LevelEnd/Next"},
        "starLit": GOLD, "starDim": "#ffffff2e"}})


def build(layout):
    """Returns the layer's objects and hands the hud layer its panels."""
    layout.extra["level_bars"] = [level_bar(), goal_bar()]
    layout.extra["level_panels"] = [brief_panel(), end_panel()]
    return [manager()]
