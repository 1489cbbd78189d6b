"""The play screen and the play-scene controller.

Builds, from the Layout of the world layer:
  - "SoundManager" (the one from the menu lives on; this copy only serves a play scene started
    on its own) and "GameController" with every element of the play screen wired in;
  - "Canvas": the play screen, laid out for 16:9 in canvas units of a 1280 x 720 screen (the
    canvas scales with the screen's height, so 1920 x 1080 is the same picture 1.5 times larger);
  - "PlayerSpawner" with one start point per `layout.spawn_points`;
  - "Stations": one trigger volume per fuel and repair station with its FuelRepairManager, opened
    and closed by TriggerEvent relays when the truck ("Player") drives in and out;
  - the floating reward text template (assets/templates/FloatingText.json) and the icons
    (assets/sprites/hud_*.png).

Where everything sits, in canvas units (x right, y down), so that nothing covers anything:
    top left      the speed and gear readout of the front end (14..314 x 12..74), then health
                  and fuel rows below it, and under them the floating reward texts rising
    top centre    the checkpoint and the parking progress (only one task runs at a time), under
                  it the guidance: the arrow, the next gate and the way left to it, the
                  turnaround cue (72..160); with no task running the same place holds the hint
                  of a task's start volume nearby; under that the level's bar, or free roam's
                  goal line (440..840 x 164..194)
    top right     the banner ad (0..80 high), then coins and pause, the radio, the minimap
                  (200..368, clear of the right hand's controls from 374)
    bottom        the on-screen controls of the front end (left hand 0..345, right hand
                  990..1280, both from y 374), the F3 statistics between them
    centre        the popups, the filling overlay, the level's brief and end panels, the pause
                  panel (one at a time, modal); above them the notices of the window front end
                  (340..940 x 70..128)

The minimap frame ("Canvas/Minimap") carries the Minimap behaviour with the road centre lines of
`layout.roads` (thinned to a metre's accuracy) and the map's extent; its zoom button
("Canvas/Minimap/Zoom", which the controller knows too) switches the close and the wide view.
"Canvas/Guidance" (GuidanceDisplay) reads the running task's route for the arrow and readout in
"Canvas/Guidance/Panel" ("Arrow", "Distance", "Cue") and the start hint "Canvas/Guidance/Hint";
the minimap and "RouteRibbon", the route drawn on the road, read the same.

The task points come from the tasks layer: the template it names in
`layout.extra["all_points_template"]` becomes `_allPointsPrefeb` (gen_gameplay.py runs the tasks
layer before this one). The pause panel holds the menus' settings panel when the template
"SettingsPanel" exists in assets/templates.

Names other layers may rely on: "GameController", "Canvas", "PlayerSpawner",
"StationVolumes/Fuel<i>" and "StationVolumes/Repair<i>" (i from 1), "Canvas/TaskPopup/Start".
"""
import json
import os

from . import hud_icons

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
REF_W, REF_H = 1280, 720
GREEN = "#2a9d8f"
RED = "#e63946"
GOLD = "#ffd166"
PANEL = "#14213dee"
DARK = "#0d1b2acc"
WHITE = "#f1faee"
STATION_SIZE = (14.0, 4.0, 18.0)   # the volume a truck drives into, metres (x, y, z)


# ---- interface helpers

def rect(x, y, w, h, anchor=(0, 0)):
    """A rect given by its top-left corner in 1280 x 720 units, pinned to the parent's corner
    `anchor` ((0, 0) top left, (1, 0) top right, (0.5, 0.5) centre ...), so it keeps its
    distance from that corner on screens of another shape."""
    ax, ay = anchor
    return {"type": "UiLayout", "fields": {
        "anchorMin": [ax, ay], "anchorMax": [ax, ay], "pivot": [0, 0],
        "anchoredPosition": [round(x - ax * REF_W, 2), round(y - ay * REF_H, 2)], "sizeDelta": [w, h]}}


def local(x, y, w, h):
    """A rect inside its parent, from the parent's top-left corner."""
    return {"type": "UiLayout", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                           "anchoredPosition": [x, y], "sizeDelta": [w, h]}}


def pivoted(layout, pivot):
    """The same rect turning and scaling about another point of it (0..1 across and down)."""
    f = layout["fields"]
    w, h = f["sizeDelta"]
    x, y = f["anchoredPosition"]
    f["pivot"] = list(pivot)
    f["anchoredPosition"] = [round(x + pivot[0] * w, 2), round(y + pivot[1] * h, 2)]
    return layout


def fill():
    return {"type": "UiLayout", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}


def image(sprite=None, colour=WHITE, raycast=False, **extra):
    f = {"colour": colour, "raycastTarget": raycast}
    if sprite:
        f["sprite"] = sprite
        f["preserveAspect"] = sprite != "rounded"  # icons keep their shape; backs stretch
    f.update(extra)
    return {"type": "Image", "fields": f}


def text(value, size=22, colour=WHITE, bold=True, align="Centre"):
    return {"type": "Text", "fields": {"text": value, "fontSize": size, "colour": colour, "bold": bold,
                                       "alignment": align}}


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


def button(name, layout, sprite, colour, on_click, icon_colour=WHITE, icon_inset=0.22, nav=None):
    """A round-cornered button with an icon in it; `nav` the keyboard's hints for it ({"cancel": True}:
    Escape and the pad's back press it)."""
    w, h = layout["fields"]["sizeDelta"]
    inset = min(w, h) * icon_inset
    extra = [{"type": "UiNavHint", "fields": nav}] if nav else []
    return node(name, layout, image("rounded", colour, raycast=True),
                {"type": "Button", "fields": {"onClick": on_click}}, *extra,
                children=[node("Icon", local(inset, inset, w - 2 * inset, h - 2 * inset), image(sprite, icon_colour))])


def bar(name, layout, colour, back="#00000088"):
    """A horizontal gauge: a dark back and a fill image over it ("<name>/Fill")."""
    w, h = layout["fields"]["sizeDelta"]
    return node(name, layout, image("rounded", back), children=[
        node("Fill", local(3, 3, w - 6, h - 6), image(None, colour, fillMethod="Horizontal"))])


# The top of the play screen's popups: under the goal or level bar (which ends at 198).
POPUP_TOP = 202


def panel(name, w, h, children, active=False, colour=PANEL, top=None):
    """A centred modal panel (or centred across and from `top` down)."""
    y = (REF_H - h) / 2 if top is None else top
    return node(name, rect((REF_W - w) / 2, y, w, h, (0.5, 0.5)), image("rounded", colour, raycast=True),
                children=children, active=active)


C = "GameController"  # bindings target the controller's object


# ---- the play screen, region by region

def status_rows():
    """Top left, under the front end's speed readout: health, then fuel with its low warning."""
    health = node("Health", rect(14, 86, 300, 34),
                  {"type": "TweenAnimation", "fields": {"kind": "PunchScale", "to": [0.12, 0.12], "duration": 0.6,
                                                        "vibrato": 3, "loops": -1, "playOnStart": False}},
                  children=[node("Icon", local(0, 0, 34, 34), image("icon_repair", "#f4a261")),
                            bar("Bar", local(44, 7, 250, 20), "#00ff00")])
    warning = node("Low", local(266, -2, 34, 34), image("hud_warning", "#ffb703"),
                   {"type": "ChangeImageColor", "fields": {"speed": 1.6, "ColorTransition": {"keys": [
                       {"time": 0, "colour": "#ffb703"}, {"time": 1, "colour": "#e63946"}]}}}, active=False)
    fuel = node("Fuel", rect(14, 128, 300, 34),
                {"type": "FuelGauge", "fields": {"gauge": {"ref": "Canvas/Fuel/Bar/Fill"},
                                                 "lowWarning": {"ref": "Canvas/Fuel/Low"}, "lowLevel": 15}},
                children=[node("Icon", local(0, 0, 34, 34), image("icon_fuel", "#e9c46a")),
                          bar("Bar", local(44, 7, 210, 20), "#e9c46a"), warning])
    # The nitro's charge: a thin bar under the fuel, lit while the boost pushes.
    glow = node("Boost", local(40, 2, 222, 20), image("rounded", "#4cc9f088"), active=False)
    nitro = node("Nitro", rect(14, 168, 300, 24),
                 {"type": "NitroGauge", "fields": {"gauge": {"ref": "Canvas/Nitro/Bar/Fill"},
                                                   "boosting": {"ref": "Canvas/Nitro/Boost"}}},
                 children=[node("Label", local(0, 0, 40, 24), text("N2O", 15, "#4cc9f0")), glow,
                           bar("Bar", local(44, 6, 210, 12), "#4cc9f0")])
    return [health, fuel, nitro]


def task_progress():
    """Top centre: checkpoints passed of the total, or the parking fill; the tasks show one."""
    checkpoints = node("Checkpoints", rect(450, 12, 180, 52), image("rounded", DARK), children=[
        node("Icon", local(10, 8, 36, 36), image("hud_flag", GOLD)),
        node("Passed", local(54, 6, 52, 40), text("0", 30, GOLD, align="End")),
        # The total's text carries its own slash ("/8"), written by the guidance.
        node("Total", local(110, 6, 64, 40), text("/0", 30, align="Start"))], active=False)
    parking = node("Parking", rect(650, 12, 200, 52), image("rounded", DARK), children=[
        node("Icon", local(10, 8, 36, 36), image("hud_parking", "#8ecae6")),
        bar("Bar", local(54, 16, 136, 20), "#8ecae6")], active=False)
    return [checkpoints, parking]


def guidance(covers=()):
    """Top centre, under the progress: the way to the next gate while a task runs; the start hint
    of a task nearby while none does and no panel of `covers` (a level's brief) is up."""
    return node("Guidance", fill(),
                {"type": "GuidanceDisplay", "fields": {
                    "panel": {"ref": "Canvas/Guidance/Panel"}, "arrow": {"ref": "Canvas/Guidance/Panel/Arrow"},
                    "distanceText": {"ref": "Canvas/Guidance/Panel/Distance"},
                    "cueText": {"ref": "Canvas/Guidance/Panel/Cue"},
                    "hint": {"ref": "Canvas/Guidance/Hint"}, "hintText": {"ref": "Canvas/Guidance/Hint/Text"},
                    "popup": {"ref": "Canvas/TaskPopup"},
                    "covers": [{"ref": "Canvas/" + name} for name in covers]}},
                children=[
                    node("Panel", rect(470, 72, 340, 88), image("rounded", DARK), children=[
                        node("Arrow", local(4, 2, 84, 84), {"type": "GuidanceArrow", "fields": {"sprite": "hud_guide"}}),
                        node("Distance", local(96, 6, 240, 42), text("", 28, WHITE, align="Start")),
                        node("Cue", local(96, 48, 240, 34), text("", 19, "#ffb703", align="Start"))], active=False),
                    # Two lines where a long task name needs them: "Depot Bay Parking: drive into
                    # the lit column..." is wider than the space between the columns at 1280.
                    node("Hint", rect(340, 72, 600, 64), image("rounded", DARK), children=[
                        node("Text", local(12, 2, 576, 60), dict(text("", 19, GOLD), fields={
                            **text("", 19, GOLD)["fields"], "wrap": True}))], active=False)])


def right_column():
    """Top right, below the banner: coins and pause, the radio, the minimap."""
    coins = node("Coins", rect(1010, 88, 180, 44, (1, 0)), image("rounded", DARK), children=[
        node("Icon", local(6, 4, 36, 36), image("coin", "#ffffff")),
        # The pop grows from the right edge of the numbers, so it stays inside the box and never
        # reaches the pause button beside it.
        node("Value", pivoted(local(48, 2, 126, 40), (1, 0.5)), text("0", 28, GOLD, align="End"),
             {"type": "TweenAnimation", "fields": {"kind": "PunchScale", "to": [0.2, 0.2], "duration": 0.35,
                                                   "vibrato": 2, "playOnStart": False}})])
    # Escape (and the pad's start or back) pauses during play...
    pause = button("Pause", rect(1204, 84, 56, 56, (1, 0)), "icon_pause", DARK, [call(C, C, "OnPause", True)],
                   nav={"cancel": True})
    radio = node("Radio", rect(900, 150, 360, 44, (1, 0)), image("rounded", DARK), children=[
        button("Prev", local(4, 4, 36, 36), "hud_prev", "#00000000", []),
        node("Song", local(46, 2, 222, 40), text("", 17, WHITE, bold=False)),
        button("Next", local(274, 4, 36, 36), "hud_next", "#00000000", []),
        node("Power", local(316, 4, 36, 36), image("rounded", "#00ff00", raycast=True),
             {"type": "Button", "fields": {"onClick": [call(C, C, "Sound_IsMute")]}},
             children=[node("Icon", local(6, 6, 24, 24), image("icon_radio", "#0d1b2a"))])])
    minimap = node("Minimap", rect(1044, 200, 216, 168, (1, 0)), image("rounded", "#0d1b2acc"), children=[
        node("Zoom", local(-46, 0, 38, 38), image("rounded", DARK, raycast=True),
             {"type": "Button", "fields": {"onClick": [call("Canvas/Minimap", "Minimap", "ToggleZoom")]}},
             children=[node("Icon", local(5, 5, 28, 28), image("hud_zoom_out", WHITE))])])
    return [coins, pause, radio, minimap]


def task_popup():
    return panel("TaskPopup", 560, 350, [
        node("Icon", local(240, 16, 80, 80), image("hud_flag", GOLD)),
        node("Title", local(20, 100, 520, 44), text("", 30)),
        # What to do, in a line or two: the way, the cargo, where it goes, how far.
        node("Brief", local(30, 146, 500, 56), {"type": "Text", "fields": {
            "text": "", "fontSize": 20, "colour": "#d9e2ec", "bold": False, "alignment": "Centre", "wrap": True}}),
        node("Reward", local(180, 206, 200, 44), children=[
            node("Coin", local(0, 4, 36, 36), image("coin", "#ffffff")),
            node("Value", local(44, 0, 156, 44), text("", 28, GOLD, align="Start"))]),
        button("Start", local(210, 264, 140, 64), "hud_play", GREEN, [])], top=POPUP_TOP)


def priced(b, caption):
    """A button whose icon sits on the left and whose price ("FREE", or the coins it costs) reads
    beside it."""
    w, h = b["components"][0]["fields"]["sizeDelta"]
    icon = h - 24
    b["children"] = [node("Icon", local(12, 12, icon, icon), image(b["children"][0]["components"][1]["fields"]["sprite"])),
                     node("Price", local(icon + 18, 0, w - icon - 26, h), text(caption, 20, WHITE))]
    return b


def station_popup():
    # Both ways are free: straight away, or after a video (the button's icon).
    return panel("StationPopup", 520, 330, [
        node("Title", local(20, 18, 480, 44), text("", 30)),
        node("FuelItems", local(200, 72, 120, 120), image("icon_fuel", "#e9c46a")),
        node("RepairItems", local(200, 72, 120, 120), image("icon_repair", "#f4a261"), active=False),
        priced(button("Buy", local(40, 230, 200, 72), "hud_check", GREEN, []), "FREE"),
        priced(button("WatchVideo", local(280, 230, 200, 72), "hud_video", "#7b2cbf", []), "FREE")], top=POPUP_TOP)


def filling_overlay():
    return panel("Filling", 520, 250, [
        node("Title", local(20, 16, 480, 44), text("", 30)),
        node("FuelIcon", local(220, 66, 80, 80), image("icon_fuel", "#e9c46a"), active=False),
        node("RepairIcon", local(220, 66, 80, 80), image("icon_repair", "#f4a261"), active=False),
        bar("Bar", local(40, 170, 440, 36), GREEN)])


def pause_panel(settings_template):
    children = [
        node("Icon", local(230, 20, 60, 60), image("icon_pause", WHITE)),
        # ...and resumes from the pause panel; Enter resumes too.
        button("Resume", local(40, 110, 130, 90), "hud_play", GREEN, [call(C, C, "OnPause", False)],
               nav={"cancel": True, "default": True}),
        button("Home", local(195, 110, 130, 90), "icon_home", "#457b9d", [call(C, C, "OnHome")]),
        button("Restart", local(350, 110, 130, 90), "icon_restart", "#e76f51", [call(C, C, "OnRestart")]),
    ]
    if settings_template:
        children.append(button("SettingsButton", local(230, 230, 60, 60), "hud_settings", "#6c757d",
                               [call("Canvas/PausePanel/Settings", "GameObjectControl", "SetActive", True)]))
        children.append({"template": settings_template, "name": "Settings", "active": False})
    # Opaque: a fill under way goes on through a pause, and its overlay must not show through.
    return panel("PausePanel", 520, 320, children, colour="#14213d")


def ad_countdown():
    return panel("AdCountdown", 360, 140, [
        node("Icon", local(150, 14, 60, 60), image("hud_video", WHITE)),
        node("Count", local(20, 80, 320, 48), text("", 32, GOLD))], colour="#000000cc")


def coupling_sign():
    """Bottom centre, above the notices and between the on-screen controls: the trolley's
    coupling (coupled, in reach with the key, uncoupled), while a trolley is out."""
    return node("Coupling", {"type": "CouplingSign", "fields": {
        "sign": {"ref": "Canvas/Coupling/Sign"}, "label": {"ref": "Canvas/Coupling/Sign/Text"},
        "back": {"ref": "Canvas/Coupling/Sign"}}}, children=[
        # Wide enough for each line at 1280x720; a key bound to a long name ("Right Shift", a
        # pad's "rightshoulder") wraps onto a second line inside the pill.
        node("Sign", rect(370, 552, 540, 48, (0.5, 1)), image("rounded", "#2a9d8fe6"), children=[
            node("Text", local(12, 0, 516, 48), dict(text("", 18, WHITE), fields={
                **text("", 18, WHITE)["fields"], "wrap": True}))], active=False)])


def loading_screen():
    return node("Loading", fill(), image(None, "#0b132b", raycast=True), children=[
        node("Dial", rect(560, 260, 160, 160, (0.5, 0.5)), image("hud_speed", "#3a506b")),
        node("Track", rect(440, 460, 400, 14, (0.5, 0.5)), image("rounded", "#1c2541"), children=[
            node("Runner", local(0, 0, 80, 14), image("rounded", GOLD),
                 {"type": "TweenAnimation", "fields": {"kind": "Move", "from": [0, 0], "to": [320, 0], "useFrom": True,
                                                       "duration": 0.8, "loops": -1, "yoyo": True, "ease": "InOutQuad",
                                                       "useRealTime": True}})])], active=False)


def canvas(settings_template, layout):
    screen = status_rows() + task_progress() + right_column()
    screen[-1]["components"].append(minimap(layout))
    screen.append(guidance([p["name"] for p in layout.extra.get("level_panels", [])]))
    # The controller starts each text at (-294, 74) from this spot: the texts rise in the free
    # column under the gauges, from y 330 to 170, clear of the controls below.
    screen.append(node("FloatTexts", rect(463, 251, 10, 10)))
    # Where the window shows its notices (no trolley in reach, a link that did not open): top
    # centre under the guidance, the level bar and the task notices (which end at 262),
    # clear of the gauges, the right column, the popups and the on-screen controls.
    screen.append(node("NoticeArea", rect(340, 268, 600, 58, (0.5, 0))))
    # The levels layer's bar (top centre, under the notices) and its brief and end panels.
    screen += layout.extra.get("level_bars", [])
    screen += [coupling_sign(), task_popup(), station_popup(), filling_overlay()] + layout.extra.get("level_panels", []) + [
        pause_panel(settings_template), ad_countdown(), loading_screen()]
    return node("Canvas", {"type": "Canvas", "fields": {"referenceResolution": [REF_W, REF_H], "match": 1}},
                children=screen)


# ---- the minimap

ROAD_COLOURS = {"highway": "#ffd166", "ring": "#e9eef2", "town": "#c3ccd6", "hill": "#d8c3a5", "dirt": "#b08968",
                "yard": "#9aa5b1"}


def thin(points, tolerance=1.0):
    """The points of a centre line that keep it within `tolerance` metres (Douglas-Peucker)."""
    if len(points) < 3:
        return list(points)
    keep = [False] * len(points)
    keep[0] = keep[-1] = True
    stack = [(0, len(points) - 1)]
    while stack:
        a, b = stack.pop()
        (ax, az), (bx, bz) = points[a], points[b]
        vx, vz = bx - ax, bz - az
        length = (vx * vx + vz * vz) ** 0.5
        worst, at = -1.0, -1
        for i in range(a + 1, b):
            px, pz = points[i][0] - ax, points[i][1] - az
            d = abs(vx * pz - vz * px) / length if length > 1e-9 else (px * px + pz * pz) ** 0.5
            if d > worst:
                worst, at = d, i
        if worst > tolerance:
            keep[at] = True
            stack += [(a, at), (at, b)]
    return [p for p, k in zip(points, keep) if k]


def minimap(layout):
    half = layout.size / 2
    roads = [{"points": [[round(x, 1), round(z, 1)] for x, z in thin(r.points)], "width": r.width,
              "colour": ROAD_COLOURS.get(r.kind, "#c3ccd6")} for r in layout.roads]
    return {"type": "Minimap", "fields": {
        "roads": roads, "mapMin": [-half, -half], "mapMax": [half, half], "closeMetres": 260, "wideView": False,
        "headingUp": True, "guidance": {"ref": "Canvas/Guidance"},
        "zoomIcon": {"ref": "Canvas/Minimap/Zoom/Icon"}, "zoomInSprite": "hud_zoom_in", "zoomOutSprite": "hud_zoom_out"}}


def floating_text_template():
    return {"name": "FloatingText", "components": [
        {"type": "UiLayout", "fields": {"sizeDelta": [150, 28]}},
        image("rounded", "#0d1b2aaa"),
        {"type": "FloatinhText"},
        # A steady 200 units a second: texts 0.15 s apart stand 30 units apart, a little more
        # than their own height, and never cover one another.
        {"type": "TweenAnimation", "fields": {"steps": [
            {"kind": "Move", "to": [0, -160], "relative": True, "duration": 0.8, "ease": "Linear"},
            {"kind": "Fade", "to": 0, "duration": 0.35, "delay": 0.45, "join": True, "withChildren": True}],
            "onComplete": [call("FloatingText", "FloatinhText", "OnEnd")]}}],
        "children": [{"name": "Label", "components": [text("+0 coins", 21, GOLD)]}]}


# ---- the controller, the spawner, the stations

def controller(truck_templates, trolley, all_points):
    P = "Canvas/"
    return node(C, {"type": C, "fields": {
        "_allPointsPrefeb": {"template": all_points} if all_points else None,
        "_playerCar": [{"template": t} for t in truck_templates],
        "_trollyModel": {"ref": trolley} if trolley else None,
        "task_PopUp": {"ref": P + "TaskPopup"},
        "task_PopUpItemIcon": {"ref": P + "TaskPopup/Icon"},
        "task_PopUpItemTitle": {"ref": P + "TaskPopup/Title"},
        "task_PopUpItemReward": {"ref": P + "TaskPopup/Reward/Value"},
        "task_PopUpItemBrief": {"ref": P + "TaskPopup/Brief"},
        "task_StartButton": {"ref": P + "TaskPopup/Start"},
        "fr_PopUpPannel": {"ref": P + "StationPopup"},
        "fuel_PopUpItems": {"ref": P + "StationPopup/FuelItems"},
        "repair_PopUpItems": {"ref": P + "StationPopup/RepairItems"},
        "fr_PopUpItemTitle": {"ref": P + "StationPopup/Title"},
        "fr_BuyButton": {"ref": P + "StationPopup/Buy"},
        "fr_WatchVideoButton": {"ref": P + "StationPopup/WatchVideo"},
        "fillingPannel": {"ref": P + "Filling"},
        "fillingTitle": {"ref": P + "Filling/Title"},
        "fillingFuel": {"ref": P + "Filling/FuelIcon"},
        "fillingRepair": {"ref": P + "Filling/RepairIcon"},
        "fillingBar": {"ref": P + "Filling/Bar/Fill"},
        "gp_RepairFillingBar": {"ref": P + "Health/Bar/Fill"},
        "gp_RepairAnimation": {"ref": P + "Health"},
        "gp_FuelAnimation": None,
        "_songNameText": {"ref": P + "Radio/Song"},
        "_nextSoundButton": {"ref": P + "Radio/Next"},
        "_prevSoundButton": {"ref": P + "Radio/Prev"},
        "_radioButton": {"ref": P + "Radio/Power"},
        "_miniMapZoomButton": {"ref": P + "Minimap/Zoom/Icon"},
        "miniMapZoomImage": "hud_zoom_in",
        "miniMapUnZoomImage": "hud_zoom_out",
        "_LoadingScreen": {"ref": P + "Loading"},
        "_PausePannel": {"ref": P + "PausePanel"},
        "_floatTextCanvas": {"ref": P + "FloatTexts"},
        "_floatingTextGameobject": {"template": "FloatingText"},
        "_coin_GamePlayText": {"ref": P + "Coins/Value"},
        "_checkPointBar": {"ref": P + "Checkpoints"},
        "_totalCheckPointText": {"ref": P + "Checkpoints/Total"},
        "_remainingCheckPointText": {"ref": P + "Checkpoints/Passed"},
        "_parkingFillBar": {"ref": P + "Parking"},
        "_parkingFiller": {"ref": P + "Parking/Bar/Fill"},
        "_taskCompleteClip": "task_complete",
        "fuelFillSounds": {"ref": "GameController/FuelPump"},
        "repairSounds": {"ref": "GameController/Workshop"}}},
        {"type": "InGameAdController", "fields": {"_adLoading": {"ref": "Canvas/AdCountdown"},
                                                  "_adLoadingText": {"ref": "Canvas/AdCountdown/Count"},
                                                  "_totalPlayTime": 240}},
        children=[sound_object("FuelPump", 0.35), sound_object("Workshop", 0.5)])


def sound_object(name, volume):
    """Plays its loop from the moment it is shown (each time) until it is hidden again."""
    return node(name, {"type": "AudioSource", "fields": {"clip": "click", "loop": True, "volume": volume, "group": "SFX"}},
                {"type": "GeneralScript", "fields": {"OnEnableEvent": [call("GameController/" + name, "AudioSource", "Play")]}},
                active=False)


def sound_manager():
    return node("SoundManager", {"type": "SoundManager", "fields": {
        "masterMixer": "Master", "audio_SourceBG": {"ref": "SoundManager/Music"},
        "audio_SourceSFX": {"ref": "SoundManager/Effects"}, "sound_MainMenuClip": "Open Road",
        "sound_ButtonClip": "click", "sound_CoinsCollectClip": "coin", "sound_CheckPointClip": "checkpoint",
        "sound__hipHopClips": ["Sunrise Overdrive", "Night Convoy", "Boulevard Bounce", "Gravel Road Boogie"],
        "lowestDeciblesBeforeMute": -20, "appendPlayerMusic": True}},
        children=[node("Music", {"type": "AudioSource", "fields": {"group": "BG", "loop": True}}),
                  node("Effects", {"type": "AudioSource", "fields": {"group": "SFX"}})])


def route_ribbon():
    """The running task's route ahead, a lit band on the road (its points are world points)."""
    return node("RouteRibbon",
                {"type": "MeshRenderer", "fields": {"shape": "ribbon", "colour": "#4cc9f0", "width": 1.8, "uvLength": 4,
                                                    "texture": "guide_chevrons", "emissive": True, "castShadow": False}},
                {"type": "RouteRibbon", "fields": {"guidance": {"ref": "Canvas/Guidance"}, "aheadMetres": 90}})


def spawner(layout):
    points = []
    for i, (x, z, heading) in enumerate(layout.spawn_points):
        points.append({"name": f"Start{i + 1}", "transform": {
            "position": [round(x, 3), round(layout.height(x, z) + 1.2, 3), round(z, 3)], "rotation": [0, heading, 0]}})
    return {"name": "PlayerSpawner", "components": [{"type": "PlayerSpawner", "fields": {"_customPositionStaus": False}}],
            "children": points}


def stations(layout):
    volumes = []
    for kind, spots, fuel in (("Fuel", layout.fuel_stations, True), ("Repair", layout.repair_stations, False)):
        for i, (x, z, heading) in enumerate(spots):
            name = f"{kind}{i + 1}"
            path = "StationVolumes/" + name
            sx, sy, sz = STATION_SIZE
            # Tagged "Triggers": hidden while a task runs, like the other tasks' start volumes.
            volumes.append({"name": name, "tag": "Triggers", "transform": {
                "position": [round(x, 3), round(layout.height(x, z), 3), round(z, 3)], "rotation": [0, heading, 0]},
                "components": [
                    {"type": "BoxCollider", "fields": {"center": [0, sy / 2, 0], "size": [sx, sy, sz], "isTrigger": True}},
                    {"type": "FuelRepairManager", "fields": {"_isFuelPoint": fuel,
                                                             "title": ("Fuel station " if fuel else "Workshop ") + str(i + 1)}},
                    {"type": "TriggerEvent", "fields": {"tagg": "Player",
                                                        "OnEnterTrigger": [call(path, "FuelRepairManager", "ShowPopup")],
                                                        "OnExitTrigger": [call(path, "FuelRepairManager", "DisablePopUp")]}}]})
    return {"name": "StationVolumes", "children": volumes}


# ---- entry points

_template_dir = None


def _template_path(name):
    return os.path.join(_template_dir or "", name + ".json")


def write_assets(assets):
    """The floating text template and the icons."""
    global _template_dir
    _template_dir = os.path.join(assets, "templates")
    os.makedirs(_template_dir, exist_ok=True)
    with open(_template_path("FloatingText"), "w", encoding="utf-8") as f:
        f.write("// Generated by tools/gen_gameplay.py (tools/gameplay/hud.py). Do not edit.\n")
        f.write(json.dumps(floating_text_template(), indent=1) + "\n")
    hud_icons.write(os.path.join(assets, "sprites"))


def build(layout, truck_templates, world_objects=()):
    """Returns the play screen's objects. `world_objects` are the world layer's, to find the
    trolley ("Trolly") by name."""
    trolley = next((o["name"] for o in world_objects if o.get("name") in ("Trolly", "Trolley")), None)
    all_points = layout.extra.get("all_points_template")
    # The menus write their settings panel as the template "SettingsPanel"; it has its own close control.
    settings = "SettingsPanel" if os.path.exists(os.path.join(ROOT, "assets", "templates", "SettingsPanel.json")) else None
    return [sound_manager(), controller(truck_templates, trolley, all_points), canvas(settings, layout), spawner(layout),
            stations(layout), route_ribbon()]
