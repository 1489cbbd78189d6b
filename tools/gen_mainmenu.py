#!/usr/bin/env python3
"""Writes assets/scenes/MainMenu.scene.json, assets/templates/SettingsPanel.json and the menu's
pictures in assets/sprites/: the main menu scene.

The backdrop is a garage hall: the truck on show stands on a slowly turning stand, lit from
skylights, with shelves, tyres and a roller door around it. Over it lie the menu's panels, one
per screen kind, switched by the MenuScreensController on its stack; a bar at the top holds the
back button (caption "Exit" on the main menu, "Back" elsewhere) and the coin balance.

The garage shows the four trucks of the play scene in the same order (ids 0 to 3): the models
on the stand are the truck templates' visual parts (assets/templates/Truck0..3.json, or the
one Truck.json while those do not exist), without their physics. Regenerate after a truck
template changes.

The settings panel is a template, so the play scene's pause panel can carry the same panel.

Addresses behind the link buttons are placeholders under example.com (reserved for examples):
the studio has no site yet. The promoted titles are made up; their package names start with
"invalid.".

Deterministic: the committed files regenerate byte for byte.

    tools/gen_mainmenu.py            # writes into assets/
    tools/gen_mainmenu.py --check    # fails when the committed files differ from a fresh run
"""
import json
import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import generated  # noqa: E402
import menu_art  # noqa: E402
from gameplay import trucks  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

PRIVACY_URL = "https://www.example.com/haulway/privacy"
RATE_URL = "https://www.example.com/haulway/rate"
MORE_GAMES_URL = "https://www.example.com/haulway/games"
SHARE_TEXT = "Haul cargo across the map in Haulway: https://www.example.com/haulway"

# The garage list: position = the play scene's truck list position, so the names come from the
# truck templates (tools/gameplay/trucks.py) and the bars from what the trucks measure when
# driven (tools/gameplay/truck_figures.json, written by tools/measure_trucks and checked by the
# truck-feel test). Prices in coins; the bars are 0..1: top speed; handling, from the turning
# circle at full lock and the pace from 0 to 60 km/h; brakes, from the stopping distance from
# 60 km/h; nitro, how much more the boost gives times how long a full charge lasts.
#
# What coins buy: a task pays 225 to 550 coins (tools/gameplay/tasks.py) and takes two or three
# minutes with the drive to its start, the road's coins add a little, so a player who drives well
# earns some 8,000 coins an hour and owns every truck after two or three hours of play.
PRICES = [0, 2500, 6000, 12000]
FIGURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "gameplay", "truck_figures.json")
# The shop's bundles (a little less than their parts); the menu's special offers sell two of them
# cheaper. Scaled down in the game by what the player owns already (src/menus/CoinPurchase.h).
SHOP_ITEMS = [
    # (name, unlock, title as the confirmation names it, price, analytics event)
    ("Levels", "AllLevels", "ALL LEVELS", 6000, "ShopUnlockLevels"),
    ("Trucks", "AllTrucks", "ALL TRUCKS", 18000, "ShopUnlockTrucks"),
    ("Everything", "AllGame", "EVERYTHING", 22000, "ShopUnlockGame"),
    ("NoAds", "NoAds", "NO ADS", 5000, "ShopRemoveAds"),
]
OFFER_ITEMS = [
    ("AllLevels", "AllLevels", "ALL LEVELS (special offer)", 4500, "OfferLevels"),
    ("NoAds", "NoAds", "NO ADS (special offer)", 3500, "OfferNoAds"),
]
PURCHASE = "Canvas/Purchase"


def coins_text(n):
    return f"{n:,}"


def item_index(name, offer=False):
    if offer:
        return len(SHOP_ITEMS) + [o[0] for o in OFFER_ITEMS].index(name)
    return [i[0] for i in SHOP_ITEMS].index(name)


def price_button(name, price, click, anchor, size, pos, pivot, colour, font=22, extra=(), nav=None):
    """A buy button: a coin and the price in coins (\"OWNED\" once there is nothing left to buy)."""
    w, h = size
    icon = min(h - 16, 36)
    return button(name, None, click, anchor, size, pos, pivot, colour=colour, extra=extra, nav=nav, children=[
        obj("Coin", [layout((0.5, 0.5), (icon, icon), (-w / 2 + 18 + icon / 2, 0)), image("#ffffff", "coin", raycast=False)]),
        obj("Label", [layout((0.5, 0.5), (w - icon - 40, h), (icon / 2 + 8, 0)), text(coins_text(price), font, LIGHT, bold=True)]),
    ])


def bar_values(f):
    top = f["topKmh"] / 120.0
    handling = 0.7 * (1.0 - (f["turningCircle"] - 8.0) / 14.0) + 0.3 * (1.0 - (f["zeroTo60"] - 7.0) / 8.0)
    brakes = 1.0 - (f["brake60Metres"] - 16.0) / 14.0
    nitro = f["nitroBoost"] * f["nitroSeconds"] / 4.5
    return (top, handling, brakes, nitro)


def garage_trucks():
    with open(FIGURES, encoding="utf-8") as fh:
        figures = {f["truck"]: f for f in json.load(fh)}
    out = []
    for i, s in enumerate(trucks.TRUCKS):
        bars = bar_values(figures[s.name])
        out.append(dict(id=i, name=s.title.title().replace("-N", "-n"), price=PRICES[i],
                        bars=tuple(round(min(max(b, 0.05), 1.0), 2) for b in bars)))
    return out


TRUCKS = garage_trucks()
LEVELS = 12
SCHEMES = ["BUTTONS", "TILT", "WHEEL", "JOYSTICK"]

# Colours
INK = "#0b132b"
CARD = "#1c2541e6"
CARD_SOLID = "#1c2541"
EDGE = "#3a506b"
LIGHT = "#f1faee"
MUTED = "#a8b3c7"
AMBER = "#ffb703"
AMBER_DARK = "#fb8500"
TEAL = "#2a9d8f"
RED = "#e63946"
BLUE = "#457b9d"
STAR_DIM = "#0b132b66"


def strip_comments(text):
    return "\n".join(line for line in text.split("\n") if not line.lstrip().startswith("//"))


# ---- interface helpers

def layout(anchor=(0.5, 0.5), size=(100, 100), pos=(0, 0), pivot=None, anchor_max=None):
    f = {"anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor), "sizeDelta": list(size),
         "anchoredPosition": list(pos)}
    if pivot is not None:
        f["pivot"] = list(pivot)
    return {"type": "UiLayout", "fields": f}


def fill():
    return {"type": "UiLayout", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}


def image(colour, sprite="rounded", raycast=True, **extra):
    f = {"colour": colour, "raycastTarget": raycast}
    if sprite:
        f["sprite"] = sprite
    f.update(extra)
    return {"type": "Image", "fields": f}


def text(value, size=24, colour=LIGHT, bold=False, align=None, valign=None, wrap=False):
    f = {"text": value, "fontSize": size, "colour": colour}
    if bold:
        f["bold"] = True
    if align:
        f["alignment"] = align
    if valign:
        f["verticalAlignment"] = valign
    if wrap:
        f["wrap"] = True
    return {"type": "Text", "fields": f}


def call(target, component, method, arg=None):
    b = {"target": target, "component": component, "method": method}
    if arg is not None:
        b["arg"] = arg
    return b


def obj(name, components=(), children=(), active=True, **extra):
    o = {"name": name}
    if not active:
        o["active"] = False
    o.update(extra)
    o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def label(name, value, anchor, box, pos=(0, 0), pivot=None, **kw):
    return obj(name, [layout(anchor, box, pos, pivot), text(value, **kw)])


def button(name, caption, on_click, anchor, size, pos=(0, 0), pivot=None, colour=TEAL, font=24,
           text_colour=LIGHT, nav=None, extra=(), children=()):
    comps = [layout(anchor, size, pos, pivot), image(colour), {"type": "Button", "fields": {"onClick": on_click}}]
    if nav:
        comps.append({"type": "UiNavHint", "fields": nav})
    comps.extend(extra)
    kids = list(children)
    if caption is not None:
        kids.append(obj("Label", [text(caption, font, text_colour, bold=True)]))
    return obj(name, comps, kids)


def card(name, anchor, size, pos=(0, 0), pivot=None, colour=CARD, children=(), active=True, extra=()):
    return obj(name, [layout(anchor, size, pos, pivot), image(colour)] + list(extra), children, active=active)


def panel(name, screen_type, children, extra=()):
    """A full-screen menu panel of one screen kind, hidden until the controller shows it."""
    return obj(name, [fill(), {"type": "MenuScreen", "fields": {"_ScreenType": screen_type}}] + list(extra),
               children, active=False)


def heading(value, subtitle=None):
    kids = [label("Heading", value, (0.5, 0), (900, 60), (0, 96), (0.5, 0), size=44, bold=True)]
    if subtitle:
        kids.append(label("Subtitle", subtitle, (0.5, 0), (900, 30), (0, 152), (0.5, 0), size=20, colour=MUTED))
    return kids


def open_panel(path):
    return [call(path, "MenuScreen", "Open")]


def close_control(path):
    return [call(path, "GameObjectControl", "SetActive", False)]


# ---- the 3D backdrop

def mesh(shape, colour, **fields):
    f = {"shape": shape, "colour": colour}
    f.update(fields)
    return {"type": "MeshRenderer", "fields": f}


def look_rotation(eye, target):
    dx, dy, dz = (target[i] - eye[i] for i in range(3))
    n = math.sqrt(dx * dx + dy * dy + dz * dz)
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.asin(dy / n))
    return [round(pitch, 3), round(yaw, 3), 0]


def truck_model(template_dir, position_index):
    """The visual part of a truck template: its children's meshes, without physics."""
    names = [f"Truck{position_index}.json", "Truck.json"]
    for n in names:
        path = os.path.join(template_dir, n)
        if os.path.exists(path):
            break
    with open(path, encoding="utf-8") as f:
        t = json.loads(strip_comments(f.read()))

    def visual(o):
        out = {"name": o["name"]}
        if "transform" in o:
            out["transform"] = o["transform"]
        if o.get("active") is False:
            out["active"] = False
        out["components"] = [c for c in o.get("components", []) if c["type"] == "MeshRenderer"]
        kids = [visual(k) for k in o.get("children", []) if "template" not in k]
        if kids:
            out["children"] = kids
        return out

    model = visual({"name": f"Truck{position_index}", "children": t.get("children", [])})
    model["transform"] = {"position": [0, 1.1, 0]}
    if position_index != 0:
        model["active"] = False
    return model, os.path.splitext(n)[0]


def backdrop(template_dir):
    eye = (-6.5, 4.4, -16.5)
    target = (-3.6, 1.7, 0.0)
    objects = [
        obj("Sun", [{"type": "SceneLighting", "fields": {
            "sunColour": "#fff1dc", "ambient": "#4a5468", "shadows": True, "shadowExtent": 22,
            "fog": True, "fogColour": "#1b2233", "fogStart": 30, "fogEnd": 90,
            "skyTop": "#141a29", "skyHorizon": "#2a3447"}}], transform={"rotation": [58, 32, 0]}),
        # The camera drifts slowly round its rest point (CameraAnimation: an ellipse across and up,
        # a bounce towards the hall that never backs away), always looking at the same spot left
        # of the stand, so the truck stays beside the menu's buttons.
        obj("CameraRig", children=[
            obj("MenuCamera", [
                {"type": "SceneCamera", "fields": {"fieldOfView": 50, "nearPlane": 0.3, "farPlane": 200}},
                {"type": "CameraAnimation", "fields": {"lookatTarget": {"ref": "CameraTarget"}, "speed": 0.15,
                                                       "xAmplitude": 0.8, "yAmplitude": 0.3, "zAmplitude": 0.6}}],
                transform={"rotation": look_rotation(eye, target)}),
        ], transform={"position": list(eye)}),
        obj("CameraTarget", transform={"position": list(target)}),
    ]
    hall = []
    hall.append(obj("Floor", [mesh("plane", "#b9bec6", size=[60, 1, 60], texture="concrete",
                                   textureTiling=[12, 12], castShadow=False)]))
    hall.append(obj("BackWall", [mesh("box", "#3d4a5c", size=[44, 12, 0.4], offset=[0, 6, 14])]))
    hall.append(obj("LeftWall", [mesh("box", "#34404f", size=[0.4, 12, 40], offset=[-16, 6, 0])]))
    hall.append(obj("RightWall", [mesh("box", "#34404f", size=[0.4, 12, 40], offset=[16, 6, 0])]))
    # A roller door in the back wall, its slats in two greys.
    slats = [mesh("box", "#8d99ae" if k % 2 == 0 else "#7b8799", size=[9, 0.5, 0.1], offset=[6, 0.25 + 0.5 * k, 13.75])
             for k in range(12)]
    hall.append(obj("RollerDoor", slats))
    # Light strips under the roof, and their glow on the back wall.
    strips = [mesh("box", "#fff8e1", size=[0.35, 0.12, 9], offset=[x, 9.5, 2], emissive=True, castShadow=False)
              for x in (-7, 0, 7)]
    hall.append(obj("Lights", strips))
    # A floor marking round the stand and the parking lines.
    hall.append(obj("Markings", [
        mesh("box", AMBER, size=[0.25, 0.01, 12], offset=[-7.5, 0.01, 0], castShadow=False),
        mesh("box", AMBER, size=[0.25, 0.01, 12], offset=[7.5, 0.01, 0], castShadow=False),
        mesh("box", "#e9ecef", size=[15, 0.01, 0.25], offset=[0, 0.01, 7], castShadow=False)]))
    # Shelves with boxes along the left wall, tyres and drums on the right.
    shelf = [mesh("box", "#495057", size=[1.2, 0.1, 8], offset=[-15, h, 4]) for h in (0.6, 2.0, 3.4)]
    shelf += [mesh("box", "#495057", size=[1.2, 4, 0.12], offset=[-15, 2, z]) for z in (0.1, 4, 7.9)]
    colours = ["#bc6c25", "#dda15e", "#606c38", "#bc6c25", "#dda15e"]
    for k in range(9):
        shelf.append(mesh("box", colours[k % len(colours)], size=[0.9, 0.8, 1.1],
                          offset=[-15, 1.05 + 1.4 * (k % 3), 1 + 0.95 * (k // 3) * 2.1]))
    hall.append(obj("Shelves", shelf))
    tyres = []
    for stack, (x, z) in enumerate([(11.5, 9.5), (13, 7.6), (12.2, 11.4)]):
        for k in range(3 + stack % 2):
            tyres.append(mesh("wheel", "#1b1b1e", radius=0.55, height=0.42, offset=[x, 0.22 + 0.44 * k, z],
                              rotation=[0, 0, 90]))
    hall.append(obj("Tyres", tyres))
    drums = [mesh("cylinder", c, radius=0.35, height=1.0, offset=[x, 0.5, z])
             for c, x, z in (("#1d3557", 13.5, 3), ("#e63946", 12.7, 2.2), ("#1d3557", 13.6, 1.4))]
    hall.append(obj("Drums", drums))
    hall.append(obj("Toolbox", [mesh("box", RED, size=[1.4, 1.1, 0.7], offset=[-12.5, 0.55, 12.6]),
                                mesh("box", "#9d0208", size=[1.45, 0.08, 0.72], offset=[-12.5, 0.7, 12.6])]))
    objects.append(obj("Hall", children=hall, static=True))

    models, used = [], []
    for i in range(len(TRUCKS)):
        m, t = truck_model(template_dir, i)
        models.append(m)
        used.append(t)
    stand = obj("Stand", [
        mesh("cylinder", "#2b2d42", radius=5.2, height=0.3, offset=[0, 0.15, 0]),
        mesh("cylinder", AMBER, radius=5.3, height=0.08, offset=[0, 0.04, 0], castShadow=False),
        {"type": "TweenAnimation", "fields": {
            "kind": "Rotate", "from": [0, 0, 0], "to": [0, 360, 0], "useFrom": True, "duration": 40,
            "ease": "Linear", "loops": -1, "useRealTime": True}},
        # The truck picked last stands on it when the menu opens.
        {"type": "PickedTruckStand", "fields": {"models": [{"ref": f"Stand/Truck{i}"} for i in range(len(models))]}}],
        models)
    objects.append(stand)
    return objects, used


# ---- panels

def top_bar():
    coins = card("Coins", (1, 0), (250, 56), (-24, 20), (1, 0), colour="#0b132bd9", children=[
        obj("Icon", [layout((0, 0.5), (38, 38), (12, 0), (0, 0.5)), image("#ffffff", "coin", raycast=False)]),
        obj("Value", [layout((0, 0.5), (140, 44), (58, 0), (0, 0.5)), text("0", 28, AMBER, bold=True, align="Left")]),
        button("Add", "+", open_panel("Canvas/CoinsShop"), (1, 0.5), (44, 44), (-6, 0), (1, 0.5), colour=TEAL, font=30),
    ], extra=[{"type": "StoreManager", "fields": {"CoinsText": {"ref": "Canvas/TopBar/Coins/Value"}}}])
    back = button("Back", None, [call("Menu", "MenuScreensController", "CloseScreen")], (0, 0), (150, 56), (24, 20),
                  (0, 0), colour="#0b132bd9", nav={"cancel": True},
                  children=[obj("Label", [text("Exit", 26, LIGHT, bold=True)])])
    return obj("TopBar", [fill()], [back, coins])


def main_menu_panel():
    x0 = 70
    buttons = []
    items = [("Play", "PLAY", open_panel("Canvas/Garage"), AMBER, INK, 84),
             ("Shop", "COIN SHOP", open_panel("Canvas/CoinsShop"), CARD_SOLID, LIGHT, 64),
             ("Settings", "SETTINGS", open_panel("Canvas/Settings"), CARD_SOLID, LIGHT, 64),
             ("OurGames", "OUR GAMES", open_panel("Canvas/MoreGames"), CARD_SOLID, LIGHT, 64)]
    y = 250
    for name, caption, click, colour, ink, h in items:
        buttons.append(button(name, caption, click, (0, 0), (360, h), (x0, y), (0, 0), colour=colour,
                              text_colour=ink, font=34 if name == "Play" else 26,
                              nav={"default": True} if name == "Play" else None))
        y += h + 16
    links = []
    for k, (name, caption, click) in enumerate([
            ("Privacy", "PRIVACY", [call("Canvas/MainMenu", "MainMenuController", "OpenLink", PRIVACY_URL)]),
            ("Rate", "RATE US", [call("Canvas/MainMenu", "MainMenuController", "OpenLink", RATE_URL)]),
            ("MoreGamesLink", "MORE GAMES", [call("Canvas/MainMenu", "MainMenuController", "OpenLink", MORE_GAMES_URL)]),
            ("Share", "SHARE", [call("Canvas/MainMenu", "SocialMedia_Sharing", "ShareOnAllAppsInstalled")])]):
        links.append(button(name, caption, click, (0, 1), (170, 46), (x0 + k * 184, -28), (0, 1), colour="#0b132bcc",
                            font=18))
    banner = promo_banner("Banner", (1, 1), (360, 210), (-28, -28), (1, 1), rotating=True)
    kids = [
        label("Title", "HAULWAY", (0, 0), (600, 100), (x0 - 4, 96), (0, 0), size=88, bold=True, colour=AMBER,
              align="Left"),
        label("Tagline", "Trucks, cargo and the open road", (0, 0), (600, 34), (x0, 196), (0, 0), size=24,
              colour=LIGHT, align="Left"),
    ] + buttons + links + [banner]
    return panel("MainMenu", "MainMenu", kids, extra=[
        {"type": "MainMenuController"},
        {"type": "SocialMedia_Sharing", "fields": {"AppstoreLink": SHARE_TEXT, "_name": "Haulway"}}])


def promo_banner(name, anchor, size, pos, pivot, rotating, only=None):
    promos = menu_art.PROMOS if only is None else [menu_art.PROMOS[only]]
    ads = [{"NativeAD": p[0], "ADPackageName": p[1], "ADTitle": p[2]} for p in promos]
    w, h = size
    return obj(name, [layout(anchor, size, pos, pivot), image(CARD_SOLID)], [
        obj("Picture", [layout((0.5, 0), (w - 16, h - 58), (0, 8), (0.5, 0)), image("#ffffff", promos[0][0]),
                        {"type": "BannerRandom", "fields": {
                            "Ads": ads, "randFlag": rotating,
                            "caption": {"ref": f"{BANNER_PATHS[name]}/Caption"}}},
                        {"type": "Button", "fields": {"onClick": [
                            call(f"{BANNER_PATHS[name]}/Picture", "BannerRandom", "RateLinks")]}}]),
        obj("Caption", [layout((0, 1), (w - 28, 40), (14, -6), (0, 1)), text(promos[0][2], 20, LIGHT, bold=True,
                                                                               align="Left")]),
        # On the picture's corner, so the whole title fits below it.
        obj("Tag", [layout((1, 0), (72, 28), (-16, 16), (1, 0)), image(AMBER, raycast=False)],
            [obj("Label", [text("NEW", 16, INK, bold=True)])]),
    ])


BANNER_PATHS = {"Banner": "Canvas/MainMenu/Banner"}
for _k in range(len(menu_art.PROMOS)):
    BANNER_PATHS[f"Game{_k}"] = f"Canvas/MoreGames/Games/Game{_k}"


def bar(name, caption, y):
    return obj(name, [layout((0, 0), (360, 40), (24, y), (0, 0))], [
        label("Caption", caption, (0, 0), (360, 18), (0, 0), (0, 0), size=16, colour=MUTED, align="Left"),
        obj("Track", [layout((0, 1), (360, 14), (0, 0), (0, 1)), image("#0b132b", raycast=False)]),
        obj("Fill", [layout((0, 1), (360, 14), (0, 0), (0, 1)),
                     image(AMBER, raycast=False, fillMethod="Horizontal")]),
    ])


def garage_panel():
    info = card("Info", (0, 0), (410, 420), (40, 100), (0, 0), children=[
        label("Name", "", (0, 0), (330, 48), (24, 20), (0, 0), size=34, bold=True, align="Left"),
        obj("Lock", [layout((1, 0), (52, 52), (-20, 18), (1, 0)), image("#ffffff", "menu_lock", raycast=False)]),
        obj("PriceRow", [layout((0, 0), (360, 40), (24, 76), (0, 0))], [
            obj("Icon", [layout((0, 0.5), (32, 32), (0, 0), (0, 0.5)), image("#ffffff", "coin", raycast=False)]),
            obj("Price", [layout((0, 0.5), (300, 40), (42, 0), (0, 0.5)), text("", 28, AMBER, bold=True, align="Left")]),
        ]),
        bar("TopSpeed", "TOP SPEED", 140),
        bar("Handling", "HANDLING", 200),
        bar("Brakes", "BRAKES", 260),
        bar("Nitro", "NITRO", 320),
    ])
    garage = "Canvas/Garage"
    kids = heading("Garage", "Pick your truck") + [
        info,
        button("Prev", "<", [call(garage, "GarageSelection", "PrevTruck")], (0, 0.5), (72, 72), (480, 0), (0, 0.5),
               colour="#0b132bcc", font=40),
        button("Next", ">", [call(garage, "GarageSelection", "NextTruck")], (1, 0.5), (72, 72), (-40, 0), (1, 0.5),
               colour="#0b132bcc", font=40),
        button("Buy", "BUY", [call(garage, "GarageSelection", "BuyTruck")], (1, 1), (300, 76), (-40, -36), (1, 1),
               colour=AMBER, text_colour=INK, font=32),
        button("PlayButton", "SELECT & PLAY",
               [call(garage, "GarageSelection", "OnPlay")] + open_panel("Canvas/ModeSelection"),
               (1, 1), (300, 76), (-40, -36), (1, 1), colour=TEAL, font=28, nav={"default": True}),
    ]
    fields = {
        "TruckNameText": {"ref": f"{garage}/Info/Name"},
        "TruckPriceText": {"ref": f"{garage}/Info/PriceRow/Price"},
        "LockerImage": {"ref": f"{garage}/Info/Lock"},
        "TopSpeedImage": {"ref": f"{garage}/Info/TopSpeed/Fill"},
        "HandlingImage": {"ref": f"{garage}/Info/Handling/Fill"},
        "BreakImage": {"ref": f"{garage}/Info/Brakes/Fill"},
        "nitroImage": {"ref": f"{garage}/Info/Nitro/Fill"},
        "Locked": "menu_lock", "UnLocked": "menu_unlock",
        "PlayButton": {"ref": f"{garage}/PlayButton"},
        "BuyButton": {"ref": f"{garage}/Buy"},
        "NextButton": {"ref": f"{garage}/Next"},
        "PrevButton": {"ref": f"{garage}/Prev"},
        "purchase": {"ref": PURCHASE},
        "TruckInfo": [{
            "TruckID": t["id"], "TruckName": t["name"], "TruckPrice": t["price"],
            "TruckModel": {"ref": f"Stand/Truck{i}"},
            "TopSpeedValue": t["bars"][0], "HandlingValue": t["bars"][1],
            "BreakValue": t["bars"][2], "NitroValue": t["bars"][3]} for i, t in enumerate(TRUCKS)],
    }
    return panel("Garage", "Garage", kids, extra=[{"type": "GarageSelection", "fields": fields}])


def mode_card(name, title, body, click, x, colour, default=False):
    return button(name, None, click, (0.5, 0.5), (420, 300), (x, 30), colour=colour,
                  nav={"default": True} if default else None, children=[
                      label("Title", title, (0.5, 0), (380, 60), (0, 40), (0.5, 0), size=40, bold=True),
                      label("Body", body, (0.5, 0), (360, 120), (0, 120), (0.5, 0), size=22, wrap=True),
                  ])


def mode_panel():
    kids = heading("Choose a mode") + [
        mode_card("FreeMode", "FREE ROAM", "Drive the open map and take any job you find on the way.",
                  [call("Canvas/ModeSelection", "ModeSelection", "OnMode", 0)], -230, TEAL, default=True),
        mode_card("Career", "LEVELS", "Twelve jobs in a row. Finish one to open the next.",
                  [call("Canvas/ModeSelection", "ModeSelection", "OnMode", 1)] + open_panel("Canvas/LevelSelection"),
                  230, BLUE),
    ]
    return panel("ModeSelection", "ModeSelction", kids, extra=[{"type": "ModeSelection"}])


def level_panel():
    tiles = []
    cols, size, gap = 6, 132, 22
    width = cols * size + (cols - 1) * gap
    for i in range(LEVELS):
        r, c = divmod(i, cols)
        x = -width / 2 + size / 2 + c * (size + gap)
        y = -70 + r * (size + gap)
        tiles.append(obj(f"Level{i + 1}", [
            layout((0.5, 0.5), (size, size), (x, y)), image(TEAL),
            {"type": "Button", "fields": {"onClick": [call("Canvas/LevelSelection", "LevelSelection", "onPlay", i)]}}
        ] + ([{"type": "UiNavHint", "fields": {"default": True}}] if i == 0 else []), [
            obj("Number", [layout((0.5, 0.5), (size, 56), (0, -6)), text(str(i + 1), 48, LIGHT, bold=True)]),
            obj("Lock", [layout((0.5, 1), (44, 44), (0, -10), (0.5, 1)), image("#ffffff", "menu_lock", raycast=False)]),
            # Open: a play mark, so the stars above stay the only stars on the tile.
            obj("Open", [layout((0.5, 1), (34, 34), (0, -12), (0.5, 1)), image("#ffffff", "menu_play", raycast=False)]),
            # The best stars won on the level, lit from the left (LevelSelection tints them).
            obj("Stars", [layout((0.5, 0), (3 * 24 + 2 * 6, 24), (0, 8), (0.5, 0))], [
                obj(f"Star{k + 1}", [layout((0, 0.5), (24, 24), (k * 30, 0), (0, 0.5)),
                                     image(STAR_DIM, "menu_star", raycast=False)]) for k in range(3)]),
        ]))
    # The tiles of locked levels are see-through: an opaque card under the grid keeps the truck
    # on the stand from showing through them.
    kids = heading("Choose a level", "Finish a level to open the next one") + [
        card("Backing", (0.5, 0.5), (width + 48, 2 * size + gap + 48), (0, 40), colour=CARD_SOLID),
        obj("Levels", [layout((0.5, 0.5), (width, 2 * size + gap), (0, 40))], tiles)]
    return panel("LevelSelection", "LevelSelection", kids, extra=[{"type": "LevelSelection", "fields": {
        "LevelsParent": {"ref": "Canvas/LevelSelection/Levels"}, "UnPlayedImage": "menu_level_next",
        "StarLit": "#ffffff", "StarDim": STAR_DIM}}])


SHOP = "Canvas/CoinsShop"


def shop_card(name, title, body, action, click, x, y, colour, extra=()):
    """A shop offer: title, a line of text and its action button."""
    return card(name, (0.5, 0.5), (250, 190), (x, y), children=[
        label("Title", title, (0.5, 0), (230, 40), (0, 14), (0.5, 0), size=26, bold=True, colour=AMBER),
        label("Body", body, (0.5, 0), (226, 60), (0, 56), (0.5, 0), size=18, wrap=True),
        button("Action", action, click, (0.5, 1), (210, 52), (0, -14), (0.5, 1), colour=colour, font=20,
               extra=extra),
    ])


def shop_panel():
    videos = []
    for k, (title, reward) in enumerate([("BAG", 250), ("SACK", 500), ("CHEST", 1000)]):
        videos.append(shop_card(f"Video{k + 1}", f"+{reward}", f"A {title.lower()} of coins for one video.",
                                "WATCH VIDEO", [], -270 + 270 * k, -45, TEAL,
                                extra=[{"type": "WatchVideo", "fields": {"RewadFunction": [
                                    call(SHOP, "StoreManager", "WatchvideoReward", reward),
                                    call(SHOP, "StoreManager", "PushAnalytics", f"ShopVideo{reward}")]}}]))
    unlocks = []
    bodies = {"Levels": "Open all twelve levels now.", "Trucks": "Every truck in the garage is yours.",
              "Everything": "All trucks and all levels.", "NoAds": "Banners and breaks gone for good."}
    for k, (name, _, title, price, _) in enumerate(SHOP_ITEMS):
        unlocks.append(card(name, (0.5, 0.5), (250, 190), (-405 + 270 * k, 155), children=[
            label("Title", title, (0.5, 0), (230, 40), (0, 14), (0.5, 0), size=26, bold=True, colour=AMBER),
            label("Body", bodies[name], (0.5, 0), (226, 60), (0, 56), (0.5, 0), size=18, wrap=True),
            price_button("Action", price, [call(PURCHASE, "CoinPurchase", "Ask", item_index(name))], (0.5, 1), (210, 52),
                         (0, -14), (0.5, 1), AMBER_DARK),
        ]))
    balance = card("Balance", (0.5, 0), (300, 56), (0, 150), (0.5, 0), colour="#0b132bd9", children=[
        obj("Icon", [layout((0, 0.5), (36, 36), (16, 0), (0, 0.5)), image("#ffffff", "coin", raycast=False)]),
        obj("Value", [layout((0, 0.5), (220, 44), (64, 0), (0, 0.5)), text("0", 30, AMBER, bold=True, align="Left")]),
    ])
    kids = [label("Heading", "Coin shop", (0.5, 0), (900, 60), (0, 84), (0.5, 0), size=44, bold=True), balance] + \
        videos + unlocks
    return panel("CoinsShop", "CoinsShop", kids, extra=[
        {"type": "StoreManager", "fields": {"CoinsText": {"ref": f"{SHOP}/Balance/Value"}}}])


def settings_panel_wrapper():
    return panel("Settings", "Setting", [
        label("Heading", "Settings", (0.5, 0), (900, 60), (0, 90), (0.5, 0), size=44, bold=True),
        {"template": "SettingsPanel", "name": "Panel"},
    ])


def exit_panel():
    return panel("Exit", "Exit", [
        obj("Dim", [fill(), image("#0b132b99", None)]),
        card("Question", (0.5, 0.5), (560, 280), children=[
            label("Title", "Leave Haulway?", (0.5, 0), (500, 60), (0, 36), (0.5, 0), size=40, bold=True),
            label("Body", "Your coins, trucks and settings are kept.", (0.5, 0), (500, 40), (0, 100), (0.5, 0),
                  size=22, colour=MUTED),
            button("Yes", "YES", [call(SHOP, "StoreManager", "OnExitYes")], (0.5, 1), (200, 64), (-115, -32),
                   (0.5, 1), colour=RED, font=28),
            button("No", "NO", [call("Menu", "MenuScreensController", "CloseScreen")], (0.5, 1), (200, 64),
                   (115, -32), (0.5, 1), colour=TEAL, font=28, nav={"default": True}),
        ]),
    ])


def more_games_panel():
    tiles = []
    for k in range(len(menu_art.PROMOS)):
        tiles.append(promo_banner(f"Game{k}", (0.5, 0.5), (270, 200), (-435 + 290 * k, 0), None, rotating=False,
                                  only=k))
    return panel("MoreGames", "MoreGames", heading("More from our garage", "Tap a game to see it in the store") + [
        obj("Games", [layout((0.5, 0.5), (1200, 220), (0, -10))], tiles),
        button("AllGames", "ALL OUR GAMES", [call("Canvas/MainMenu", "MainMenuController", "OpenLink", MORE_GAMES_URL)],
               (0.5, 1), (320, 64), (0, -60), (0.5, 1), colour=AMBER, text_colour=INK, font=26),
    ])


def loading_panel():
    return obj("Loading", [fill(), image("#0b132bf2", None), {"type": "MenuScreen", "fields": {"_ScreenType": "Loading"}}], [
        label("Title", "HAULWAY", (0.5, 0.5), (800, 100), (0, -60), size=72, bold=True, colour=AMBER),
        label("Label", "Loading the map...", (0.5, 0.5), (800, 40), (0, 20), size=28),
        label("Tip", "Tip: fuel and repair stations are marked on the minimap.", (0.5, 1), (1000, 30), (0, -60),
              (0.5, 1), size=20, colour=MUTED),
    ], active=False)


def offers():
    """Three offers; the holder shows one, drawn at random, the first time the menu opens in a run."""
    panels = []
    specs = [
        ("StarterBag", "Starter bag", "Watch one video and get 500 coins for your next truck.", "FREE: WATCH VIDEO",
         [], [{"type": "WatchVideo", "fields": {"RewadFunction": [
             call(SHOP, "StoreManager", "WatchvideoReward", 500), call(SHOP, "StoreManager", "PushAnalytics", "OfferVideo")]}}]),
        ("AllLevels", "Every level, today", "Open all twelve levels and play them in any order, for less than "
         f"the shop's {coins_text(SHOP_ITEMS[item_index('Levels')][3])} coins.", None,
         [call(PURCHASE, "CoinPurchase", "Ask", item_index("AllLevels", offer=True))], []),
        ("NoAds", "Quiet roads", "No more banners or breaks between jobs, for less than the shop's "
         f"{coins_text(SHOP_ITEMS[item_index('NoAds')][3])} coins.", None,
         [call(PURCHASE, "CoinPurchase", "Ask", item_index("NoAds", offer=True))], []),
    ]
    for name, title, body, action, click, extra in specs:
        path = f"Canvas/Offers/{name}"
        if action is None:
            price = OFFER_ITEMS[item_index(name, offer=True) - len(SHOP_ITEMS)][3]
            act = price_button("Action", price, close_control(path) + click, (0.5, 1), (280, 64), (0, -28), (0.5, 1),
                               TEAL, font=26, nav={"default": True})
        else:
            act = button("Action", action, click + close_control(path), (0.5, 1), (280, 64), (0, -28), (0.5, 1),
                         colour=TEAL, font=26, extra=extra, nav={"default": True})
        panels.append(obj(name, [fill(), {"type": "GameObjectControl"}], [
            obj("Dim", [fill(), image("#0b132bb3", None)]),
            card("Card", (0.5, 0.5), (600, 330), colour=CARD_SOLID, children=[
                obj("Ribbon", [layout((0.5, 0), (600, 52), (0, 0), (0.5, 0)), image(AMBER, raycast=False)],
                    [obj("Label", [text("SPECIAL OFFER", 22, INK, bold=True)])]),
                label("Title", title, (0.5, 0), (540, 50), (0, 70), (0.5, 0), size=36, bold=True),
                label("Body", body, (0.5, 0), (520, 70), (0, 128), (0.5, 0), size=22, wrap=True, colour=MUTED),
                act,
                button("Close", "X", close_control(path), (1, 0), (52, 52), (10, -10), (1, 0), colour=RED, font=26,
                       nav={"cancel": True}),
            ]),
        ], active=False))
    return obj("Offers", [fill(), {"type": "OfferPannels", "fields": {
        "_offerPannel": [{"ref": f"Canvas/Offers/{s[0]}"} for s in specs]}}], panels, active=False)


def purchase_dialog():
    """The shop's question before coins are spent, and the answer when they are too few."""
    close = [call(PURCHASE, "CoinPurchase", "Close")]
    confirm = obj("Confirm", [fill()], [
        obj("Dim", [fill(), image("#0b132bb3", None)]),
        card("Card", (0.5, 0.5), (620, 300), colour=CARD_SOLID, children=[
            obj("Ribbon", [layout((0.5, 0), (620, 52), (0, 0), (0.5, 0)), image(AMBER, raycast=False)],
                [obj("Label", [text("CONFIRM PURCHASE", 22, INK, bold=True)])]),
            label("Text", "", (0.5, 0), (560, 110), (0, 74), (0.5, 0), size=26, wrap=True),
            button("Buy", "BUY", [call(PURCHASE, "CoinPurchase", "Confirm")], (0.5, 1), (220, 64), (-125, -28), (0.5, 1),
                   colour=AMBER, text_colour=INK, font=28, nav={"default": True}),
            button("Cancel", "CANCEL", close, (0.5, 1), (220, 64), (125, -28), (0.5, 1), colour=EDGE, font=26,
                   nav={"cancel": True}),
        ]),
    ], active=False)
    short = obj("Short", [fill()], [
        obj("Dim", [fill(), image("#0b132bb3", None)]),
        card("Card", (0.5, 0.5), (680, 380), colour=CARD_SOLID, children=[
            obj("Ribbon", [layout((0.5, 0), (680, 52), (0, 0), (0.5, 0)), image(RED, raycast=False)],
                [obj("Label", [text("NOT ENOUGH COINS", 22, LIGHT, bold=True)])]),
            label("Text", "", (0.5, 0), (620, 70), (0, 70), (0.5, 0), size=24, bold=True, wrap=True),
            label("Earn", "Earn coins by finishing jobs on the map (a few hundred coins each) and picking up the "
                  "coins along the roads, or watch a video in the coin shop.", (0.5, 0), (620, 80), (0, 148), (0.5, 0),
                  size=20, wrap=True, colour=MUTED),
            button("Shop", "COIN SHOP", close + open_panel("Canvas/CoinsShop"), (0.5, 1), (190, 60), (-205, -28),
                   (0.5, 1), colour=TEAL, font=22),
            button("Drive", "DRIVE", close + open_panel("Canvas/ModeSelection"), (0.5, 1), (190, 60), (0, -28),
                   (0.5, 1), colour=AMBER, text_colour=INK, font=22, nav={"default": True}),
            button("Ok", "OK", close, (0.5, 1), (190, 60), (205, -28), (0.5, 1), colour=EDGE, font=22,
                   nav={"cancel": True}),
        ]),
    ], active=False)
    items = []
    for k, (name, unlock, title, price, event) in enumerate(SHOP_ITEMS):
        items.append({"unlock": unlock, "title": title, "price": price, "analyticsEvent": event,
                      "priceText": {"ref": f"{SHOP}/{name}/Action/Label"}})
    for name, unlock, title, price, event in OFFER_ITEMS:
        items.append({"unlock": unlock, "title": title, "price": price, "analyticsEvent": event,
                      "priceText": {"ref": f"Canvas/Offers/{name}/Card/Action/Label"}})
    return obj("Purchase", [fill(), {"type": "CoinPurchase", "fields": {
        "items": items, "garage": {"ref": "Canvas/Garage"},
        "confirmPanel": {"ref": f"{PURCHASE}/Confirm"}, "confirmText": {"ref": f"{PURCHASE}/Confirm/Card/Text"},
        "shortPanel": {"ref": f"{PURCHASE}/Short"}, "shortText": {"ref": f"{PURCHASE}/Short/Card/Text"}}}],
        [confirm, short])


# ---- the settings template

SETTINGS_W, SETTINGS_H = 1000, 480
# The settings pages, one tab each: (object name, tab caption, builder). Each page fills the area
# under the tab strip; the first is shown when the panel opens.
SETTINGS_ROOT = "SettingsPanel"


def sound_page(root):
    page = f"{root}/Sound"

    def slider(name, caption, key, y):
        return obj(name, [layout((0, 0), (900, 56), (50, y), (0, 0))], [
            label("Caption", caption, (0, 0.5), (220, 40), (0, 0), (0, 0.5), size=26, bold=True, align="Left"),
            obj("Slider", [layout((0, 0.5), (560, 44), (240, 0), (0, 0.5)), {"type": "Slider", "fields": {
                "value": 0.7, "minValue": 0, "maxValue": 1, "trackColour": "#0b132b", "fillColour": AMBER,
                "onValueChanged": [call(root, "SettingPannal", "SoundControl", key)]}}]),
        ])

    schemes = []
    for k, caption in enumerate(SCHEMES):
        schemes.append(obj(f"Scheme{k}", [
            layout((0, 0), (200, 84), (50 + 225 * k, 250), (0, 0)), image(INK),
            {"type": "Button", "fields": {"onClick": [call(root, "SettingPannal", "SetupControlButton", k)]}}], [
            obj("Selected", [fill(), image(AMBER, raycast=False)], [
                obj("Inner", [layout((0.5, 0.5), (190, 74)), image(INK, raycast=False)]),
                obj("Check", [layout((1, 0), (30, 30), (8, -8), (1, 0)), image("#ffffff", "menu_check", raycast=False)]),
            ], active=k == 0),
            obj("Label", [text(caption, 22, LIGHT, bold=True)]),
        ]))
    shuffle = f"{page}/Shuffle"
    kids = [
        slider("Music", "MUSIC", "Volume", 14),
        slider("Effects", "EFFECTS", "SFX", 84),
        obj("Shuffle", [layout((0, 0), (900, 48), (50, 150), (0, 0))], [
            label("Caption", "RADIO ORDER", (0, 0.5), (220, 40), (0, 0), (0, 0.5), size=26, bold=True, align="Left"),
            label("Body", "Play the radio's tracks in a random order.", (0, 0.5), (420, 40), (240, 0),
                  (0, 0.5), size=18, colour=MUTED, align="Left", wrap=True),
            button("Switch", None, [call(f"{shuffle}/Switch", "SettingSwitch", "Toggle")], (1, 0.5), (150, 48), (-100, 0),
                   (1, 0.5), colour=EDGE, extra=[{"type": "SettingSwitch", "fields": {
                       "key": "RadioShuffle", "defaultOn": False, "onMark": {"ref": f"{shuffle}/Switch/On"},
                       "stateText": {"ref": f"{shuffle}/Switch/State"}}}],
                   children=[obj("On", [fill(), image(TEAL, raycast=False)], active=False),
                             obj("State", [text("OFF", 22, LIGHT, bold=True)])]),
        ]),
        label("ControlsCaption", "ON-SCREEN CONTROLS", (0, 0), (900, 36), (50, 210), (0, 0), size=22, bold=True,
              colour=MUTED, align="Left"),
    ] + schemes
    return kids, page


AIDS = [
    ("MissedGate", "MissedGateHelp", True, "MISSED-GATE HELP",
     "Drove past a gate? A notice and the arrow lead you back to it."),
    ("Reversing", "ReversingAid", True, "REVERSING AID",
     "While you back up with the trolley, a line shows where it will go."),
    ("ShapeCues", "GateShapeCues", False, "SHAPES ON GATES",
     "Signs beside the colours: an arrow on the next gate, a ring on later ones, a tick when passed."),
]


def aids_page(root):
    page = f"{root}/Aids"
    rows = []
    for k, (name, key, default_on, caption, body) in enumerate(AIDS):
        path = f"{page}/{name}"
        rows.append(obj(name, [layout((0, 0), (900, 96), (50, 10 + 106 * k), (0, 0)), image("#0b132b80")], [
            label("Caption", caption, (0, 0), (640, 36), (24, 12), (0, 0), size=24, bold=True, align="Left"),
            label("Body", body, (0, 0), (660, 44), (24, 48), (0, 0), size=18, colour=MUTED, align="Left", wrap=True),
            button("Switch", None, [call(f"{path}/Switch", "SettingSwitch", "Toggle")], (1, 0.5), (150, 56), (-24, 0),
                   (1, 0.5), colour=EDGE, extra=[{"type": "SettingSwitch", "fields": {
                       "key": key, "defaultOn": default_on, "onMark": {"ref": f"{path}/Switch/On"},
                       "stateText": {"ref": f"{path}/Switch/State"}}}],
                   children=[obj("On", [fill(), image(TEAL, raycast=False)]),
                             obj("State", [text("ON", 24, LIGHT, bold=True)])]),
        ]))
    return rows, page


# The driving actions in the order of src/state/DrivingBindings.cpp; the labels are filled from
# the store when the page shows.
DRIVE_ACTIONS = ["ACCELERATE", "BRAKE / REVERSE", "STEER LEFT", "STEER RIGHT", "HANDBRAKE", "COUPLE TROLLEY", "NITRO", "HORN"]


def keys_page(root):
    page = f"{root}/Keys"
    kids = [
        label("ActionHead", "ACTION", (0, 0), (300, 28), (60, 0), (0, 0), size=18, bold=True, colour=MUTED, align="Left"),
        label("KeyHead", "KEYBOARD", (0, 0), (260, 28), (380, 0), (0, 0), size=18, bold=True, colour=MUTED),
        label("PadHead", "GAMEPAD", (0, 0), (260, 28), (660, 0), (0, 0), size=18, bold=True, colour=MUTED),
    ]
    rows = []
    # The rows share the room between the headings and the status line.
    pitch = min(40, 210 // max(len(DRIVE_ACTIONS) - 1, 1))
    tall = min(34, pitch - 2)
    for k, caption in enumerate(DRIVE_ACTIONS):
        rows.append(obj(f"Action{k}", [layout((0, 0), (900, tall + 2), (50, 32 + pitch * k), (0, 0))], [
            label("Caption", caption, (0, 0.5), (300, tall + 2), (10, 0), (0, 0.5), size=20, bold=True, align="Left"),
            button("Key", None, [call(page, "ControlRemapPanel", "ListenKey", k)], (0, 0.5), (260, tall), (330, 0),
                   (0, 0.5), colour=INK, children=[obj("Label", [text("", 20, AMBER, bold=True)])]),
            button("Pad", None, [call(page, "ControlRemapPanel", "ListenPad", k)], (0, 0.5), (260, tall), (610, 0),
                   (0, 0.5), colour=INK, children=[obj("Label", [text("", 20, AMBER, bold=True)])]),
        ]))
    kids.append(obj("Rows", [layout((0, 0), (1000, 280), (0, 0), (0, 0))], rows))
    kids.append(label("Status", "", (0, 0), (640, 44), (60, 278), (0, 0), size=18, colour=LIGHT, align="Left",
                      wrap=True))
    kids.append(button("Reset", "DEFAULTS", [call(page, "ControlRemapPanel", "ResetToDefaults")], (0, 0), (220, 44),
                       (730, 278), (0, 0), colour=EDGE, font=20))
    return kids, page


def keys_page_component(page):
    n = len(DRIVE_ACTIONS)
    return {"type": "ControlRemapPanel", "fields": {
        "keyLabels": [{"ref": f"{page}/Rows/Action{k}/Key/Label"} for k in range(n)],
        "padLabels": [{"ref": f"{page}/Rows/Action{k}/Pad/Label"} for k in range(n)],
        "statusText": {"ref": f"{page}/Status"}}}


def progress_page(root):
    page = f"{root}/Progress"
    kids = [
        label("Caption", "YOUR PROGRESS IN A FILE", (0, 0), (900, 34), (50, 6), (0, 0), size=24, bold=True,
              align="Left"),
        label("Body", "Save your coins, trucks, levels and settings to a file you can keep, or read such a file back "
              "(it replaces what the game holds now).", (0, 0), (900, 52), (50, 44), (0, 0), size=18, colour=MUTED,
              align="Left", wrap=True),
        label("FileCaption", "FILE", (0, 0), (90, 30), (50, 110), (0, 0), size=18, bold=True, colour=MUTED,
              align="Left"),
        label("Path", "", (0, 0), (800, 52), (140, 106), (0, 0), size=18, colour=AMBER, align="Left", wrap=True),
        button("Export", "SAVE TO FILE", [call(page, "ProgressTransfer", "Export")], (0, 0), (300, 60), (50, 174),
               (0, 0), colour=TEAL, font=22),
        button("Import", "READ FROM FILE", [call(page, "ProgressTransfer", "Import")], (0, 0), (300, 60), (370, 174),
               (0, 0), colour=EDGE, font=22),
        label("Status", "", (0, 0), (900, 70), (50, 250), (0, 0), size=18, colour=LIGHT, align="Left", wrap=True),
    ]
    return kids, page


SETTINGS_PAGES = [("Sound", "SOUND", sound_page), ("Keys", "DRIVING KEYS", keys_page),
                  ("Aids", "DRIVING AIDS", aids_page), ("Progress", "PROGRESS", progress_page)]
PAGE_COMPONENTS = {
    "Keys": keys_page_component,
    "Progress": lambda page: {"type": "ProgressTransfer", "fields": {
        "pathText": {"ref": f"{page}/Path"}, "statusText": {"ref": f"{page}/Status"}}},
}


def settings_template():
    root = SETTINGS_ROOT
    pages, names = [], [p[0] for p in SETTINGS_PAGES]
    for k, (name, _, build) in enumerate(SETTINGS_PAGES):
        kids, path = build(root)
        extra = [PAGE_COMPONENTS[name](path)] if name in PAGE_COMPONENTS else []
        pages.append(obj(name, [layout((0, 0), (SETTINGS_W, 330), (0, 76), (0, 0)), {"type": "GameObjectControl"}] + extra,
                         kids, active=k == 0))
    tabs = []
    # The tabs share the strip left of the close control (top right: on the play screen the
    # lower corners belong to the on-screen driving controls).
    tab_w = (SETTINGS_W - 30 - 200 - 15 * (len(SETTINGS_PAGES) - 1)) // max(len(SETTINGS_PAGES), 1)
    if len(SETTINGS_PAGES) > 1:
        for k, (name, caption, _) in enumerate(SETTINGS_PAGES):
            # A tab shows its page and hides the others; the marks follow.
            click = [call(f"{root}/{n}", "GameObjectControl", "SetActive", n == name) for n in names]
            click += [call(f"{root}/Tabs/{n}/Selected", "GameObjectControl", "SetActive", n == name) for n in names]
            tabs.append(obj(name, [layout((0, 0), (tab_w, 48), (30 + (tab_w + 15) * k, 0), (0, 0)), image(INK),
                                   {"type": "Button", "fields": {"onClick": click}}], [
                obj("Selected", [layout((0, 1), (tab_w, 6), (0, 0), (0, 1)), image(AMBER, raycast=False),
                                 {"type": "GameObjectControl"}], active=k == 0),
                obj("Label", [text(caption, 20, LIGHT, bold=True)]),
            ]))
    kids = [obj("Tabs", [layout((0, 0), (SETTINGS_W, 48), (0, 16), (0, 0))], tabs)] + pages + [
        button("Done", "DONE", [call(root, "SettingPannal", "Close")], (1, 0), (160, 48), (-24, 16), (1, 0),
               colour=TEAL, font=22, nav={"cancel": True}),
    ]
    return obj(root, [
        layout((0.5, 0.5), (SETTINGS_W, SETTINGS_H), (0, 30)), image(CARD_SOLID),
        {"type": "GameObjectControl"},  # the pause panel's settings button switches it on
        {"type": "SettingPannal", "fields": {
            "Volumeslider": {"ref": f"{root}/Sound/Music/Slider"},
            "Sfx_Slider": {"ref": f"{root}/Sound/Effects/Slider"},
            "controlButton": [{"ref": f"{root}/Sound/Scheme{k}"} for k in range(len(SCHEMES))]}}], kids)


# ---- the scene

def notice_area():
    """Where the window shows its notices (a link that did not open, a shared text copied): the
    top bar's free middle, clear of every panel's buttons and the promotion card."""
    return obj("NoticeArea", [layout((0.5, 0), (660, 64), (0, 16), (0.5, 0))])


def sound_manager():
    return obj("SoundManager", [{"type": "SoundManager", "fields": {
        "masterMixer": "Master",
        "audio_SourceBG": {"ref": "SoundManager/Music"},
        "audio_SourceSFX": {"ref": "SoundManager/Effects"},
        "sound_MainMenuClip": "Open Road",
        "sound_ButtonClip": "click",
        "sound_CoinsCollectClip": "coin",
        "sound_CheckPointClip": "checkpoint",
        "sound__hipHopClips": ["Sunrise Overdrive", "Night Convoy", "Boulevard Bounce", "Gravel Road Boogie"],
        "lowestDeciblesBeforeMute": -20,
        "appendPlayerMusic": True}}], [
        obj("Music", [{"type": "AudioSource", "fields": {"group": "BG", "loop": True}}]),
        obj("Effects", [{"type": "AudioSource", "fields": {"group": "SFX"}}]),
    ])


SCREENS = ["MainMenu", "ModeSelection", "LevelSelection", "CoinsShop", "Garage", "Settings", "Exit", "Loading",
           "MoreGames"]


def scene(template_dir):
    world, used = backdrop(template_dir)
    canvas = obj("Canvas", [{"type": "Canvas"}], [
        main_menu_panel(), mode_panel(), level_panel(), shop_panel(), garage_panel(), settings_panel_wrapper(),
        more_games_panel(), exit_panel(), top_bar(), offers(), purchase_dialog(), notice_area(), loading_panel()])
    menu = obj("Menu", [{"type": "MenuScreensController", "fields": {
        "_Screens": [{"ref": f"Canvas/{s}"} for s in SCREENS],
        "defaultScreen": {"ref": "Canvas/MainMenu"},
        "_OfferPannels": {"ref": "Canvas/Offers"},
        "LoadingScreen": {"ref": "Canvas/Loading"},
        "backbuttonText": {"ref": "Canvas/TopBar/Back/Label"}}}])
    return [sound_manager()] + world + [canvas, menu], used


def write_json(path, header, value, top_level_list=None):
    compact = dict(separators=(", ", ": "))
    with open(path, "w", encoding="utf-8") as f:
        f.write(header)
        if top_level_list is None:
            f.write(json.dumps(value, indent=1) + "\n")
            return
        f.write('{"objects": [\n')
        for i, o in enumerate(top_level_list):
            f.write(" " + json.dumps(o, **compact) + ("," if i + 1 < len(top_level_list) else "") + "\n")
        f.write("]}\n")


def generate(assets, template_source):
    os.makedirs(os.path.join(assets, "scenes"), exist_ok=True)
    os.makedirs(os.path.join(assets, "templates"), exist_ok=True)
    menu_art.write_all(os.path.join(assets, "sprites"))
    objects, used = scene(template_source)
    write_json(os.path.join(assets, "scenes", "MainMenu.scene.json"),
               "// Generated by tools/gen_mainmenu.py from the truck templates " + ", ".join(used) +
               ". Do not edit.\n", None, objects)
    write_json(os.path.join(assets, "templates", "SettingsPanel.json"),
               "// The settings panel, in the main menu and in the play scene's pause panel.\n"
               "// Generated by tools/gen_mainmenu.py. Do not edit.\n", settings_template())


def main():
    templates = os.path.join(ROOT, "assets", "templates")
    generated.main("gen_mainmenu", lambda assets: generate(assets, templates), ("scenes", "templates", "sprites"))


if __name__ == "__main__":
    main()
