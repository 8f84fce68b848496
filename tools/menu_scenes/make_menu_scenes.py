#!/usr/bin/env python3
"""Writes the menu scenes: content/scenes/MainMenu.json, Disconnect.json and
KickPlayer.json. Their layout is easier to keep straight here than in the
JSON; run it again after a change:

    python3 tools/menu_scenes/make_menu_scenes.py

Every canvas is laid out for 1280x720 and scaled to the window.
"""

import json
import math
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
SCENES = ROOT / "content" / "scenes"
sys.path.insert(0, str(ROOT / "tools" / "meteors"))
from meteor_show import menu_meteor  # noqa: E402

GOLD = [1.0, 0.8, 0.35, 1]
WHITE = [1, 1, 1, 1]
SOFT = [0.78, 0.82, 0.92, 1]
FAINT = [0.55, 0.6, 0.72, 1]
WARN = [1.0, 0.55, 0.45, 1]
PANEL = [0.04, 0.06, 0.14, 0.82]
SHADE = [0.0, 0.0, 0.03, 0.72]
BUTTON = [0.2, 0.27, 0.52, 0.95]
ACCENT = [0.85, 0.45, 0.16, 0.95]
FIELD = [0.08, 0.1, 0.2, 1]


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 40), pivot=None, amax=None):
    r = {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(amax or anchor),
         "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


def stretch(inset=0):
    return rect((0, 0), (0, 0), (-2 * inset, -2 * inset), amax=(1, 1))


def obj(name, components, children=None, active=True):
    o = {"name": name}
    if not active:
        o["active"] = False
    o["components"] = components
    if children:
        o["children"] = children
    return o


def label(name, text, size, color=WHITE, r=None, align="MiddleCenter", rich=True):
    t = {"type": "Text", "text": text, "fontSize": size, "alignment": align, "color": color,
         "raycastTarget": False}
    if not rich:
        t["richText"] = False
    return obj(name, [r or stretch(), t])


def call(path, component, method, argument=None):
    c = {"object": path, "component": component, "method": method}
    if argument is not None:
        c["argument"] = argument
    return c


def show(path, on=True):
    return call(path, "SceneObject", "setActive", on)


def button(name, text, r, calls, color=BUTTON, size=22):
    return obj(name, [r, {"type": "Image", "color": color}, {"type": "Button", "onClick": calls}],
               [label("Label", text, size)])


def field(path, name, placeholder, r, limit):
    me = path + "/" + name
    return obj(name, [r, {"type": "Image", "color": FIELD},
                      {"type": "InputField", "textComponent": {"object": me + "/Text"},
                       "placeholder": {"object": me + "/Placeholder"}, "characterLimit": limit}],
               [label("Text", "", 22, WHITE, stretch(12) | {"sizeDelta": [-24, 0]}, "MiddleLeft", rich=False),
                label("Placeholder", placeholder, 20, FAINT, stretch(12) | {"sizeDelta": [-24, 0]}, "MiddleLeft")])


def panel(name, r, children, color=PANEL, active=True, extra=None):
    return obj(name, [r, {"type": "Image", "color": color}] + (extra or []), children, active)


def night_sky(stars=2600, yaw=0):
    """A camera looking up at the stars over dark hills; `yaw` turns the
    camera and the hills together."""
    hills = []
    for i, (x, z, radius) in enumerate(turned([(-60, 120, 38), (-10, 150, 45), (45, 125, 34), (95, 160, 52),
                                                (-110, 170, 50)], yaw)):
        hills.append(obj("Hill%d" % i, [{"type": "MeshRenderer", "mesh": {"shape": "sphere", "radius": radius},
                                        "color": [0.05, 0.06, 0.09]}]) | {"position": [x, -radius * 0.7, z]})
    return [
        obj("Main Camera", [{"type": "Camera", "fieldOfView": 60, "farClipPlane": 600}, {"type": "AudioListener"}])
        | {"tag": "MainCamera", "position": [0, 1.6, 0], "rotation": [-14 if yaw == 0 else -20, yaw, 0]},
        obj("Night", [{"type": "RenderEnvironment", "starCount": stars, "starBrightness": 1.2, "fog": False}]),
        obj("Ground", [{"type": "MeshRenderer", "mesh": {"shape": "plane", "size": [800, 800]},
                        "color": [0.04, 0.05, 0.07]}]),
    ] + hills


def star_title(title):
    text = next(c for c in title["components"] if c["type"] == "Text")
    text["raycastTarget"] = True
    title["components"].append({"type": "Button", "onClick": [call("BintangSpot", "SpawnMeteor", "SpawnObject")]})
    return title


def turned(spots, yaw):
    """(x, z, r) spots turned by `yaw` degrees about the camera (a positive yaw turns +z toward +x)."""
    if yaw == 0:
        return spots
    c, s = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
    return [(round(x * c + z * s, 2), round(-x * s + z * c, 2), r) for x, z, r in spots]


# Where the menu meteor lands: in view of the menu's camera, left of the buttons.
MENU_METEOR_SPOT = (-89, 0, 16)
# Where a tap on the title drops a falling star from: high up, right of the title.
MENU_STAR_SPOT = (-20, 75, 110)


def canvas(name, components, children):
    return obj(name, [{"type": "Canvas", "sortingOrder": 20},
                      {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
                       "referenceResolution": [1280, 720], "screenMatchMode": "MatchWidthOrHeight",
                       "matchWidthOrHeight": 0.5},
                      {"type": "RectTransform"}] + components, children)


def main_menu():
    L = "Menu/Lobby"
    main_buttons = [
        ("PlayVillage", "Play the village (offline)",
         [call("Menu", "MainMenu", "offlinemodetrue"), call("Menu", "MainMenu", "offlinedesa")], BUTTON),
        ("PlayCity", "Play the city (offline)",
         [call("Menu", "MainMenu", "offlinemodetrue"), call("Menu", "MainMenu", "offlinekota")], BUTTON),
        ("PlayOnline", "Play online",
         [show("Menu/Front", False), show(L), show(L + "/Loading"),
          call(L, "ConnectToServer", "konekkeserver"), call("Menu", "MainMenu", "detikaniklan")], ACCENT),
        ("Channel", "Our video channel", [call("Menu", "MainMenu", "OpenURL")], BUTTON),
        ("Quit", "Quit", [call("Menu", "MainMenu", "Quit")], BUTTON),
    ]
    main_panel = panel("MainPanel", rect((0.5, 0.5), (0, -90), (440, 400)), [
        button(n, t, rect((0.5, 1), (0, -44 - 76 * i), (380, 60)), c, col, 24)
        for i, (n, t, c, col) in enumerate(main_buttons)], color=[0, 0, 0, 0])

    regions = [("Asia", "Asia"), ("Australia", "Australia"), ("CanadaEast", "Canada East"), ("Europe", "Europe"),
               ("India", "India"), ("Japan", "Japan"), ("Russia", "Russia"), ("RussiaEast", "Russia East"),
               ("SouthAfrica", "South Africa"), ("SouthAmerica", "South America"), ("SouthKorea", "South Korea"),
               ("Turkey", "Turkey"), ("USAEast", "USA East"), ("USAWest", "USA West")]
    region_panel = panel("Regions", rect((0, 0.5), (40, -30), (360, 540), pivot=(0, 0.5)), [
        label("Heading", "Region", 26, GOLD, rect((0.5, 1), (0, -30), (320, 40))),
        label("Hint", "Each connects to that region's room server.", 16, FAINT, rect((0.5, 1), (0, -62), (330, 24))),
    ] + [button(h, t, rect((0, 1), (20 + 165 * (i % 2), -90 - 62 * (i // 2)), (155, 52), pivot=(0, 1)),
                [call(L, "RegionSelect", h)], BUTTON, 19) for i, (h, t) in enumerate(regions)])

    R = L + "/Rooms"
    rooms_panel = panel("Rooms", rect((0.5, 0.5), (-20, -30), (400, 540)), [
        label("CreateHeading", "Create a room", 26, GOLD, rect((0.5, 1), (0, -30), (360, 40))),
        field(R, "RoomName", "Room name (empty: one is made up)", rect((0.5, 1), (0, -86), (360, 50)), 32),
        button("Public", "Public", rect((0.5, 1), (-92, -150), (176, 46)),
               [call(L, "CreateRoomMenu", "privateoff"), show(R + "/Public/Chosen"), show(R + "/Private/Chosen", False)]),
        button("Private", "Private", rect((0.5, 1), (92, -150), (176, 46)),
               [call(L, "CreateRoomMenu", "privateon"), show(R + "/Private/Chosen"), show(R + "/Public/Chosen", False)]),
        button("Create", "Create", rect((0.5, 1), (-92, -210), (176, 50)),
               [call(L, "CreateRoomMenu", "OnClick_CreateRoom")], ACCENT),
        button("QuickCreate", "Quick create", rect((0.5, 1), (92, -210), (176, 50)),
               [call(L, "CreateAndJoinRoom", "CreateRoom")]),
        label("CreateMessage", "", 18, WARN, rect((0.5, 1), (0, -254), (360, 28))),
        label("JoinHeading", "Join a room", 26, GOLD, rect((0.5, 1), (0, -300), (360, 40))),
        field(R, "JoinName", "Exact room name", rect((0.5, 1), (0, -356), (360, 50)), 32),
        button("Join", "Join", rect((0.5, 1), (-92, -420), (176, 50)), [call(L, "JoinRoom", "JoinRoomButton")], ACCENT),
        button("JoinRandom", "Join any room", rect((0.5, 1), (92, -420), (176, 50)),
               [call(L, "JoinRoom", "JoinRandomRoom")]),
        label("JoinMessage", "", 18, WARN, rect((0.5, 1), (0, -466), (360, 28))),
        label("PrivateHint", "Private rooms are not listed: join them by name.", 16, FAINT,
              rect((0.5, 1), (0, -505), (380, 24))),
    ])
    # The "chosen" bars under the public/private buttons.
    for b in rooms_panel["children"]:
        if b["name"] in ("Public", "Private"):
            b["children"].append(obj("Chosen", [rect((0.5, 0), (0, 3), (150, 5)), {"type": "Image", "color": GOLD,
                                                                                 "raycastTarget": False}],
                                     active=b["name"] == "Public"))

    RL = L + "/RoomList"
    row = obj("Row", [rect((0, 1), (0, 0), (0, 44)), {"type": "Image", "color": [0.12, 0.16, 0.32, 0.9],
                                                      "raycastTarget": False},
                      {"type": "RoomListing", "_text": {"object": RL + "/Templates/Row/Name"}},
                      {"type": "CanvasGroup"}],
              [label("Name", "", 21, WHITE, stretch(14) | {"sizeDelta": [-28, 0]}, "MiddleLeft", rich=False)])
    list_panel = panel("RoomList", rect((1, 0.5), (-40, -30), (400, 540), pivot=(1, 0.5)), [
        label("Heading", "Open rooms", 26, GOLD, rect((0, 1), (24, -30), (240, 40), pivot=(0, 0.5)), "MiddleLeft"),
        button("Clear", "Clear", rect((1, 1), (-20, -30), (110, 40), pivot=(1, 0.5)),
               [call(RL + "/Content", "removechild", "destroylistroom")], size=19),
        obj("Content", [rect((0, 0), (-12, -30), (-56, -100), amax=(1, 1)),
                        {"type": "VerticalLayout", "spacing": 8, "scrollbar": {"object": RL + "/Bar"}},
                        {"type": "removechild"}]),
        # Shown by the list while it is longer than the panel.
        obj("Bar", [rect((1, 0), (-18, -30), (16, -100), amax=(1, 1)), {"type": "Image", "color": [1, 1, 1, 0.18]},
                    {"type": "Scrollbar", "handleRect": {"object": RL + "/Bar/Handle"}, "direction": "TopToBottom",
                     "size": 1}],
            [obj("Handle", [rect((0, 0), (0, 0), (0, 0), amax=(1, 1)), {"type": "Image", "color": GOLD}])],
            active=False),
        obj("Templates", [rect()], [row], active=False),
    ], extra=[{"type": "RoomListingsMenu", "_content": {"object": RL + "/Content"},
               "_roomListing": {"object": RL + "/Templates/Row"}}])

    N = L + "/NamePanel"
    name_panel = panel("NamePanel", stretch(), [
        panel("Box", rect((0.5, 0.5), (0, 0), (520, 300)), [
            label("Heading", "Your name", 30, GOLD, rect((0.5, 1), (0, -40), (460, 44))),
            label("Hint", "Others in the room see it over your head.", 18, SOFT, rect((0.5, 1), (0, -78), (460, 28))),
            field(N + "/Box", "NameField", "Player", rect((0.5, 1), (0, -135), (420, 54)), 24),
            label("Message", "", 18, WARN, rect((0.5, 1), (0, -185), (460, 28))),
            button("NameOk", "OK", rect((0.5, 0), (0, 44), (200, 54)),
                   [call(N, "PlayerName", "PlacePlayerName")], ACCENT, 24),
        ], color=[0.06, 0.08, 0.18, 0.97]),
    ], color=SHADE, active=False, extra=[
        {"type": "PlayerName", "nameInpunField": {"object": N + "/Box/NameField"},
         "Next": {"object": L + "/PlayingAsPlayer"}, "message": {"object": N + "/Box/Message"},
         "panel": {"object": N}}])

    def failure(name, heading):
        P = L + "/" + name
        return panel(name, stretch(), [
            panel("Box", rect((0.5, 0.5), (0, 0), (520, 260)), [
                label("Heading", heading, 28, GOLD, rect((0.5, 1), (0, -44), (460, 44))),
                label("Reason", "", 20, SOFT, rect((0.5, 1), (0, -110), (460, 60)), rich=False),
                button("Close" + name, "Close", rect((0.5, 0), (0, 40), (200, 52)), [show(P, False)]),
            ], color=[0.06, 0.08, 0.18, 0.97])], color=SHADE, active=False)

    loading = panel("Loading", stretch(), [
        label("Heading", "Loading...", 40, GOLD, rect((0.5, 0.5), (0, 40), (600, 60))),
        label("Hint", "Reaching the room server", 20, SOFT, rect((0.5, 0.5), (0, -10), (600, 30))),
        button("CancelLoading", "Cancel", rect((0.5, 0.5), (0, -90), (200, 52)),
               [call(L, "ConnectToServer", "disconnectlobby"), show(L + "/Loading", False), show(L, False),
                show("Menu/Front")]),
    ], color=[0.01, 0.02, 0.06, 0.94], active=False)

    lobby = panel("Lobby", stretch(), [
        label("Heading", "Lobby", 34, GOLD, rect((0, 1), (40, -42), (200, 50), pivot=(0, 0.5)), "MiddleLeft"),
        obj("PlayingAsPlayer", [rect((0, 1), (210, -42), (520, 30), pivot=(0, 0.5)),
                                {"type": "Text", "text": "No name typed: you play as \"Player\".", "fontSize": 18,
                                 "alignment": "MiddleLeft", "color": SOFT, "raycastTarget": False}], active=False),
        button("ChangeName", "Change name", rect((1, 1), (-220, -42), (170, 46), pivot=(1, 0.5)),
               [show(N)], size=19),
        button("Back", "Back", rect((1, 1), (-40, -42), (160, 46), pivot=(1, 0.5)),
               [call(L, "ConnectToServer", "disconnectlobby"), show(L, False), show("Menu/Front")], size=19),
        region_panel, rooms_panel, list_panel,
        failure("FailedCreate", "Could not create the room"),
        failure("FailedJoin", "Could not join the room"),
        name_panel, loading,
    ], color=[0.01, 0.02, 0.07, 0.55], active=False, extra=[
        {"type": "ConnectToServer", "FailedRoomCreate": {"object": L + "/FailedCreate"},
         "FailedRoomJoin": {"object": L + "/FailedJoin"}, "loadingkonek": {"object": L + "/Loading"},
         "IsiNama": {"object": N},
         "FailedRoomCreateReason": {"object": L + "/FailedCreate/Box/Reason"},
         "FailedRoomJoinReason": {"object": L + "/FailedJoin/Box/Reason"}},
        {"type": "RegionSelect"},
        {"type": "CreateRoomMenu", "_roomName": {"object": R + "/RoomName/Text"},
         "loadingkonek": {"object": L + "/Loading"}, "message": {"object": R + "/CreateMessage"}},
        {"type": "CreateAndJoinRoom", "createInput": {"object": R + "/RoomName"},
         "joinInput": {"object": R + "/JoinName"}, "message": {"object": R + "/CreateMessage"}},
        {"type": "JoinRoom", "_roomNamejoin": {"object": R + "/JoinName/Text"},
         "message": {"object": R + "/JoinMessage"}},
    ])

    # The ads start at once when the player answered before; on the first
    # start the consent flow asks (terms, then personalisation) and shows
    # AdsReady once it has its answer.
    menu = canvas("Menu", [{"type": "LoadingScreen", "overlay": "LoadingScreen"}, {"type": "MainMenu", "sec": 30},
                          {"type": "MessagingInit"}, {"type": "ADLoader"},
                          {"type": "gdprconsent", "objekv281": {"object": "Menu/Front/AdsReady"}}], [
        obj("Front", [stretch()], [
            # A tap on the title drops a falling star.
            star_title(label("Title", "FIREWORKS", 96, GOLD, rect((0.5, 1), (0, -120), (900, 120)))),
            label("Subtitle", "Light up the night, alone or together", 26, SOFT, rect((0.5, 1), (0, -200), (900, 40))),
            main_panel,
            label("AdsReady", "Terms accepted: adverts keep the game free", 18, FAINT,
                  rect((0.5, 0), (0, 24), (700, 30)))]),
        lobby,
    ])
    return {"objects": night_sky(yaw=-55) + menu_meteor(MENU_METEOR_SPOT, MENU_STAR_SPOT) + [menu]}


def notice(title, cause_text, tell_cause):
    return {"objects": night_sky(1800) + [canvas("Notice", [], [
        panel("Box", rect((0.5, 0.5), (0, 0), (640, 320)), [
            label("Heading", title, 40, GOLD, rect((0.5, 1), (0, -56), (580, 56))),
            label("Cause", cause_text, 22, SOFT, rect((0.5, 1), (0, -140), (560, 90))),
            button("BackToMenu", "Back to the menu", rect((0.5, 0), (0, 52), (300, 58)),
                   [call("Notice/Box", "DisconnectNotice", "BackToMenu")], ACCENT, 24),
        ], extra=[{"type": "DisconnectNotice"} | ({"cause": {"object": "Notice/Box/Cause"}} if tell_cause else {})])])]}


STALE = []


def write(name, header, scene):
    text = header + json.dumps(scene, indent=1) + "\n"
    path = SCENES / (name + ".json")
    if CHECK:
        if not path.exists() or path.read_text() != text:
            STALE.append(path)
        return
    path.write_text(text)


def main():
    made = "// Made by tools/menu_scenes/make_menu_scenes.py; change it there.\n"
    write("MainMenu", "// The main menu over the night sky: offline play, the way online (the lobby:\n"
          "// regions, name, rooms and the room list), the channel link and quit; the\n"
          "// consent flow of the first start and the ads.\n" + made, main_menu())
    write("Disconnect", "// After a connection lost in a room: why, and the way back to the menu.\n" + made,
          notice("Connection lost", "The connection to the room server was lost.", True))
    write("KickPlayer", "// After leaving a room, for whatever reason: the way back to the menu.\n" + made,
          notice("You left the room", "You are no longer in the room: you left it, the host removed you, "
                 "or the connection ended.", False))


CHECK = "--check" in sys.argv[1:]

if __name__ == "__main__":
    main()
    for path in STALE:
        print("out of date: %s (run tools/menu_scenes/make_menu_scenes.py)" % path.name)
    sys.exit(1 if STALE else 0)
