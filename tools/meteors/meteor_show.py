#!/usr/bin/env python3
"""The meteor show: its two effect templates (the opening in the sky and the
burst), the world meteor of the game scenes with the button that calls it,
and the menu meteor.

    from meteor_show import world_meteor, menu_meteor
    objects += world_meteor("MeteorSpot", view_ids=(3, 4))   # the scene has a "MeteorSpot"
    objects += menu_meteor((-150, 0, 90))

Run as a program it writes the two templates into content/templates and the
village's meteor into content/scenes/SampleScene.json (replacing the one
there); --check only compares:
    python3 tools/meteors/meteor_show.py [--check]
"""
import json
import pathlib
import sys

REPO = pathlib.Path(__file__).resolve().parents[2]
TEMPLATES = REPO / "content" / "templates"
SCENE = REPO / "content" / "scenes" / "SampleScene.json"

# Where the meteor waits: just under the sky opening (x -304, y 298, z 51).
MeteorStart = [-300, 290, 50]
FALL = 9.2
BURST_SOUND = "sounds/meteor_burst.ogg"


def obj(name, components=None, children=None, position=None, rotation=None, active=True, tag=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    if position is not None:
        o["position"] = position
    if rotation is not None:
        o["rotation"] = rotation
    o["components"] = components or []
    if children:
        o["children"] = children
    return o


def emitter(**fields):
    e = {"type": "ParticleEmitter", "looping": False, "rateOverTime": 0, "simulationSpace": "World"}
    e.update(fields)
    return e


def fade(*colors):
    """A colour gradient over the life of a particle that fades out at the end."""
    n = len(colors) - 1
    return {"colors": [[round(i / n, 3), c] for i, c in enumerate(colors)], "alphas": [[0, 1], [0.7, 0.8], [1, 0]]}


def sky_opening():
    """A glowing swirl high in the sky where the meteor comes through."""
    return obj("MeteorSkyOpening", [
        emitter(looping=True, duration=10, rateOverTime=40, startLifetime=[2.5, 3.5], startSpeed=[-4, -1.5],
                startSize=[40, 64], startColor={"min": "#ff8a30", "max": "#b040ff"},
                shape={"type": "Sphere", "radius": 60, "fromShell": True}, rotationSpeed=[-20, 20],
                maxParticles=400, colorOverLifetime=fade("#ffb060", "#ff5030", "#7020c0"),
                sizeOverLifetime={"keys": [[0, 0.4], [0.5, 1], [1, 0.6]]}),
    ], [
        obj("Inti", [emitter(looping=True, duration=10, rateOverTime=12, startLifetime=[1.5, 2.2], startSpeed=0,
                             startSize=[70, 100], startColor={"min": "#fff4d0", "max": "#ffb060"},
                             shape={"type": "Sphere", "radius": 4}, maxParticles=80,
                             colorOverLifetime={"alphas": [[0, 0], [0.3, 0.9], [1, 0]]})]),
        obj("Kilau", [emitter(looping=True, duration=10, rateOverTime=90, startLifetime=[0.6, 1.2],
                              startSpeed=[12, 28], startSize=[4, 7], startColor={"min": "#ffffff", "max": "#ffd080"},
                              shape={"type": "Sphere", "radius": 16}, damping=0.8, maxParticles=300,
                              colorOverLifetime={"alphas": [[0, 1], [1, 0]]})]),
        obj("Gemuruh", [{"type": "AudioSource", "clip": "sounds/meteor_roar.ogg", "playOnAwake": True,
                         "volume": 1, "spatialBlend": 0.6, "minDistance": 200, "maxDistance": 1200}]),
    ])


def burst():
    """The burst at the impact: a flash that lights the whole map, a fireball,
    a ring of fire along the ground, sparks and embers, and smoke that stays."""
    return obj("MeteorBurst", [
        {"type": "SelfDestruct", "lifetime": 9},
        emitter(duration=0.2, bursts=[{"time": 0, "count": 40}], startLifetime=[0.9, 1.8], startSpeed=[6, 18],
                startSize=[7, 14], startColor={"min": "#ffffff", "max": "#ffb040"}, damping=2.2,
                shape={"type": "Sphere", "radius": 3}, colorOverLifetime=fade("#ffffff", "#ffa030", "#a02010"),
                sizeOverLifetime={"keys": [[0, 0.5], [1, 1.6]]}),
    ], [
        obj("Kilat", [{"type": "PointLight", "color": [1, 0.7, 0.4], "intensity": 2.2, "range": 240},
                      {"type": "SelfDestruct", "lifetime": 0.9}], position=[0, 40, 0]),
        obj("Bara", [{"type": "PointLight", "color": [1, 0.45, 0.15], "intensity": 1.5, "range": 70},
                     {"type": "SelfDestruct", "lifetime": 5}], position=[0, 8, 0]),
        obj("Gelombang", [emitter(duration=0.1, bursts=[{"time": 0, "count": 260}], startLifetime=[0.5, 0.9],
                                  startSpeed=[35, 55], startSize=[2.5, 4], startColor={"min": "#ffd080", "max": "#ff6020"},
                                  damping=3.5, shape={"type": "Cone", "radius": 2, "angle": 88},
                                  colorOverLifetime=fade("#ffe0a0", "#ff6020"))],
            position=[0, 1, 0], rotation=[-90, 0, 0]),
        obj("Percikan", [emitter(duration=0.3, bursts=[{"time": 0, "count": 380}], startLifetime=[1.4, 3.0],
                                 startSpeed=[18, 42], startSize=[0.5, 1.0], startColor={"min": "#fff0b0", "max": "#ff7020"},
                                 gravityModifier=0.9, damping=0.7, shape={"type": "Hemisphere", "radius": 2},
                                 maxParticles=1200, colorOverLifetime=fade("#ffffff", "#ffb040", "#ff4010"))],
            rotation=[-90, 0, 0]),
        obj("Asap", [emitter(duration=1.5, rateOverTime=20, bursts=[{"time": 0, "count": 30}], startLifetime=[5, 7.5],
                             startSpeed=[2, 6], startSize=[10, 18], startColor={"min": "#2a2420", "max": "#4a4038"},
                             blend="Alpha", gravityModifier=-0.06, damping=0.5, shape={"type": "Sphere", "radius": 6},
                             sizeOverLifetime={"keys": [[0, 0.5], [1, 2.2]]},
                             colorOverLifetime={"alphas": [[0, 0.8], [0.6, 0.5], [1, 0]]})]),
        obj("Dentum", [{"type": "AudioSource", "clip": "sounds/firecracker_bang_4.ogg", "playOnAwake": True,
                        "volume": 1, "spatialBlend": 1, "minDistance": 60, "maxDistance": 900}]),
    ])


def meteor_body(name, target, components, tag="meteor", active=True, position=None):
    """The falling rock: glowing, lit, roaring, with a streak of fire and smoke behind it."""
    return obj(name, components + [{"type": "MeteorFall", "target": {"object": target}, "duration": FALL}], [
        obj("Batu", [{"type": "MeshRenderer", "mesh": {"shape": "sphere", "radius": 3.5, "segments": 16, "rings": 10},
                      "material": "MeteorRock"}]),
        obj("Cahaya", [{"type": "PointLight", "color": [1, 0.6, 0.3], "intensity": 4, "range": 90}]),
        obj("Api", [emitter(looping=True, duration=10, rateOverTime=220, startLifetime=[0.6, 1.1], startSpeed=[0, 2],
                            startSize=[7, 11], startColor={"min": "#fff0c0", "max": "#ff8020"},
                            shape={"type": "Sphere", "radius": 3}, maxParticles=600,
                            colorOverLifetime=fade("#ffffff", "#ff9030", "#a02010"),
                            sizeOverLifetime={"keys": [[0, 1], [1, 0.2]]})]),
        obj("Asap", [emitter(looping=True, duration=10, rateOverTime=60, startLifetime=[3, 4.5], startSpeed=[0, 1],
                             startSize=[4, 7], startColor={"min": "#3a3430", "max": "#5a5048"}, blend="Alpha",
                             shape={"type": "Sphere", "radius": 1.5}, maxParticles=400,
                             sizeOverLifetime={"keys": [[0, 0.6], [1, 2.5]]},
                             colorOverLifetime={"alphas": [[0, 0.55], [1, 0]]})]),
        obj("Gemuruh", [{"type": "AudioSource", "clip": "sounds/meteor_roar.ogg", "playOnAwake": True, "loop": True,
                         "volume": 1, "spatialBlend": 1, "minDistance": 80, "maxDistance": 1000}]),
    ], position=position or list(MeteorStart), tag=tag, active=active)


def crater(name, active=False):
    """What the meteor leaves: a scorched crater with glowing rocks that smoke."""
    rocks = []
    for i, (x, z, r) in enumerate([(0, 0, 1.1), (1.6, 0.8, 0.6), (-1.3, 1.1, 0.5), (0.5, -1.6, 0.7), (-1.1, -1.2, 0.4)]):
        rocks.append(obj("Batu%d" % i, [{"type": "MeshRenderer", "mesh": {"shape": "sphere", "radius": r, "segments": 12,
                                                                         "rings": 8},
                                         "material": "CraterRock"}],
                         position=[x, r * 0.5, z]))
    return obj(name, [], [
        obj("Kawah", [{"type": "MeshRenderer", "mesh": {"shape": "cylinder", "radius": 5, "height": 0.06, "segments": 28},
                       "color": [0.06, 0.05, 0.05]}], position=[0, 0.03, 0]),
        obj("Pinggir", [{"type": "MeshRenderer", "mesh": {"shape": "cylinder", "radius": 6, "height": 0.04, "segments": 28},
                         "color": [0.14, 0.1, 0.08]}], position=[0, 0.01, 0]),
        obj("Sinar", [{"type": "PointLight", "color": [1, 0.4, 0.12], "intensity": 2.5, "range": 18}],
            position=[0, 1.5, 0]),
        obj("Asap", [emitter(looping=True, duration=5, rateOverTime=6, startLifetime=[5, 8], startSpeed=[0.5, 1.5],
                             startSize=[2, 4], startColor={"min": "#3a3632", "max": "#5c5650"}, blend="Alpha",
                             gravityModifier=-0.03, shape={"type": "Sphere", "radius": 1.5},
                             sizeOverLifetime={"keys": [[0, 0.5], [1, 3]]},
                             colorOverLifetime={"alphas": [[0, 0.5], [1, 0]]})]),
        obj("Bara", [emitter(looping=True, duration=5, rateOverTime=14, startLifetime=[1, 2], startSpeed=[1, 3],
                             startSize=[0.12, 0.25], startColor={"min": "#ffd080", "max": "#ff5010"},
                             gravityModifier=-0.1, shape={"type": "Sphere", "radius": 1.2},
                             colorOverLifetime={"alphas": [[0, 1], [1, 0]]})]),
    ] + rocks, active=active)


def rect(anchor, pos, size):
    return {"type": "RectTransform", "anchorMin": anchor, "anchorMax": anchor, "anchoredPosition": pos,
            "sizeDelta": size}


def text(value, size, color=(1, 1, 1, 1)):
    return {"type": "Text", "text": value, "fontSize": size, "alignment": "MiddleCenter", "color": list(color)}


def stretch():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [0, 0],
            "sizeDelta": [0, 0]}


def meteor_canvas(meteor):
    """The button that calls the meteor (the room's host only), its countdown
    over it, and the badge it shows once the meteor has landed."""
    c = "MeteorCanvas"
    return obj(c, [
        {"type": "Canvas", "sortingOrder": 11},
        {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1280, 720],
         "screenMatchMode": "MatchWidthOrHeight", "matchWidthOrHeight": 1},
        {"type": "RectTransform"}], [
        # At the top, beside the panels' buttons, which keep to the middle of
        # the screen whatever its shape.
        obj("Meteor", [
            rect([0.5, 1], [-120, -60], [130, 80]),
            {"type": "Image", "sprite": "ui/button.png", "color": [1, 0.45, 0.2, 0.9]},
            {"type": "Button", "onClick": [
                {"object": c + "/Meteor", "component": "DelayToko", "method": "ActiveMeteorRPC"},
                {"object": c + "/Meteor", "component": "DelayToko", "method": "MulaiDelay"}]},
            {"type": "NetworkingView", "viewId": VIEW_IDS[1]},
            {"type": "DelayToko", "objectToActivate": {"object": c + "/MeteorHitung"},
             "objectToActivateCall": {"object": c + "/MeteorTiba"}, "delay": 1, "CountDownTime": 10,
             "countDownDisplay": {"object": c + "/MeteorHitung/Angka"}, "MeteorObjek": {"object": meteor}},
        ], [obj("Label", [stretch(), text("Meteor", 24)])]),
        # A sibling over the button, not a child: a touch on it must not reach the button.
        obj("MeteorHitung", [
            rect([0.5, 1], [-120, -60], [130, 80]),
            {"type": "CanvasGroup", "alpha": 0, "interactable": True, "blocksRaycasts": False},
            {"type": "Image", "color": [0.05, 0.05, 0.1, 0.9]}],
            [obj("Angka", [stretch(), text("", 40, (1, 0.8, 0.35, 1))])]),
        obj("MeteorTiba", [
            rect([0.5, 1], [-120, -118], [170, 30]),
            {"type": "CanvasGroup", "alpha": 0, "interactable": True, "blocksRaycasts": False}],
            [obj("Label", [stretch(), text("Meteor landed", 18, (1, 0.7, 0.4, 1))])]),
    ])


# Fixed scene view ids of the meteor and its button (1 and 2 are the recall and
# the items; the room chat has 3).
VIEW_IDS = (60, 61)


def world_meteor(spot):
    """The world meteor of a game scene that has an object named `spot` where it lands."""
    meteor = meteor_body("Meteor", spot, [
        {"type": "NetworkingView", "viewId": VIEW_IDS[0]},
        {"type": "MeteorMeledak", "tampilkancall": {"object": "MeteorCanvas/Meteor"},
         "Spawnpoint": {"object": spot}, "meteormeledak": "MeteorBurst", "objek": {"object": "MeteorCrater"},
         "audiometeormeledak": BURST_SOUND, "lubangawan": "MeteorSkyOpening"}], active=False)
    return [meteor, crater("MeteorCrater"), meteor_canvas("Meteor")]


def shooting_star():
    """A small falling star: a glowing body tagged "meteor" that the ground catches."""
    return obj("BintangJatuh", [
        {"type": "RigidBody", "mass": 1, "drag": 0},
        {"type": "SphereCollider", "radius": 0.8},
        {"type": "SelfDestruct", "lifetime": 15},
        {"type": "MeshRenderer", "mesh": {"shape": "sphere", "radius": 0.8, "segments": 12, "rings": 8},
         "material": "MeteorRock"},
    ], [
        obj("Ekor", [emitter(looping=True, duration=10, rateOverTime=80, startLifetime=[0.6, 1.0], startSpeed=0,
                             startSize=[1.2, 2], startColor={"min": "#fff0c0", "max": "#ff9040"}, maxParticles=300,
                             colorOverLifetime=fade("#ffffff", "#ff9030", "#a02010"),
                             sizeOverLifetime={"keys": [[0, 1], [1, 0.2]]})]),
    ], tag="meteor")


def menu_meteor(spot_position, star_position):
    """The menu meteor, landing at `spot_position`; a star falls from
    `star_position` each time `BintangSpot`'s SpawnMeteor is called, and the
    ground catches it."""
    meteor = meteor_body("MenuMeteor", "MeteorSpot", [
        {"type": "MeteorMainMenu", "Spawnpoint": {"object": "MeteorSpot"}, "meteormeledak": "MeteorBurst",
         "objek": {"object": "MeteorCrater"}, "audiometeormeledak": BURST_SOUND, "lubangawan": "MeteorSkyOpening"}])
    return [obj("MeteorSpot", position=list(spot_position)), meteor, crater("MeteorCrater"),
            obj("BintangSpot", [{"type": "SpawnMeteor", "Spawnpoint": {"object": "BintangSpot"},
                                 "ObjectToCreate": "BintangJatuh"}], position=list(star_position)),
            obj("Tanah", [{"type": "BoxCollider", "size": [800, 1, 800]}, {"type": "DestroyMeteor"}],
                position=[0, -0.5, 0])]


def template_text(o, header):
    return header + json.dumps({"objects": [o]}, indent=1) + "\n"


def templates():
    made = "// Made by tools/meteors/meteor_show.py; change it there.\n"
    return {
        "MeteorSkyOpening": template_text(sky_opening(), "// The opening in the clouds the meteor falls through: a slow swirl of fire\n"
                                          "// high in the sky with a bright core; it lives 10 seconds.\n" + made),
        "BintangJatuh": template_text(shooting_star(), "// A falling star of the main menu: a glowing body tagged \"meteor\" with a\n"
                                      "// fiery tail; the menu's ground catches it (DestroyMeteor).\n" + made),
        "MeteorBurst": template_text(burst(), "// The meteor's burst: a flash that lights the whole map, a fireball, a ring of\n"
                                     "// fire along the ground, sparks, embers and a cloud of smoke.\n" + made),
    }


# Where the village's meteor lands: the meadow west of the houses.
VILLAGE_SPOT = [-34, 0, 22]


def village_scene():
    text = SCENE.read_text()
    lines = text.splitlines()
    header = [line for line in lines if line.startswith("//")]
    data = json.loads("\n".join(line for line in lines if not line.startswith("//")))
    mine = ("MeteorSpot", "Meteor", "MeteorCrater", "MeteorCanvas")
    objects = [o for o in data["objects"] if o["name"] not in mine]
    # After the items (the shooting range's tool puts its own before the HUD).
    at = next(i for i, o in enumerate(objects) if o["name"] == "Items") + 1
    objects[at:at] = [obj("MeteorSpot", position=VILLAGE_SPOT)] + world_meteor("MeteorSpot")
    data["objects"] = objects
    return "\n".join(header) + "\n" + json.dumps(data, indent=1) + "\n"


def main():
    check = "--check" in sys.argv[1:]
    files = {TEMPLATES / (name + ".json"): t for name, t in templates().items()}
    files[SCENE] = village_scene()
    stale = [p for p, t in files.items() if not p.exists() or p.read_text() != t]
    if check:
        for p in stale:
            print("out of date: %s (run tools/meteors/meteor_show.py)" % p.relative_to(REPO))
        return 1 if stale else 0
    for p in stale:
        p.write_text(files[p])
    return 0


if __name__ == "__main__":
    sys.exit(main())
