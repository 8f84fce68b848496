#!/usr/bin/env python3
"""The shooting ranges of the game scenes: a walled yard with targets on the
"Target" layer, ammunition boxes and the rack where the player takes the
weapons kit, plus the scene's weapon systems (pools, world sounds, impacts).
Behind the crates that shatter, two boards wait on rails; the plate by the
firing line sets them moving back and forth when the player steps onto it.

    from shooting_range import shooting_range, weapon_systems
    objects += [weapon_systems(), shooting_range("KotaRange", (x, y, z), yaw, width=14, depth=24, targets=5)]

Run as a program it writes the village's range into
content/scenes/SampleScene.json (replacing the one there):
    python3 tools/range/shooting_range.py
The targets, crates and boxes are copies of content/templates/RangeTarget.json,
RangeCrate.json and AmmoBox*.json, so the scenes follow those files when
this runs again.
"""
import copy
import json
import pathlib

REPO = pathlib.Path(__file__).resolve().parents[2]
TEMPLATES = REPO / "content" / "templates"


def _load(name):
    text = (TEMPLATES / f"{name}.json").read_text()
    body = "\n".join(line for line in text.splitlines() if not line.lstrip().startswith("//"))
    return json.loads(body)["objects"][0]


def _rebase(o, old_root, new_root):
    """Points the object's {"object": ...} references from its template's root to its place in the scene."""
    if isinstance(o, dict):
        for k, v in o.items():
            if k == "object" and isinstance(v, str) and (v == old_root or v.startswith(old_root + "/")):
                o[k] = new_root + v[len(old_root):]
            else:
                _rebase(v, old_root, new_root)
    elif isinstance(o, list):
        for v in o:
            _rebase(v, old_root, new_root)


def _copy(template, name, pos, path, rot=None):
    o = copy.deepcopy(_load(template))
    _rebase(o, template, path + "/" + name)
    o["name"] = name
    o["position"] = [round(c, 3) for c in pos]
    if rot:
        o["rotation"] = rot
    return o


def _box(name, pos, size, color=None, material=None, collider=True, rot=None):
    r = {"type": "MeshRenderer", "mesh": {"shape": "box", "size": size}}
    if material:
        r["material"] = material
    else:
        r["color"] = color
    comps = [r]
    if collider:
        comps.append({"type": "BoxCollider", "size": size})
    o = {"name": name, "position": [round(c, 3) for c in pos], "components": comps}
    if rot:
        o["rotation"] = rot
    return o


def weapon_systems():
    """The scene's pool registry, world sound pool, impact effects and ammunition label (one per scene)."""
    return {"name": "WeaponSystems", "components": [
        {"type": "PoolSystem"},
        {"type": "WeaponInfoUI"},
        {"type": "WorldAudioPool", "WorldSFXSourceTemplate": "WorldSFXSource"},
        {"type": "ImpactManager",
         "DefaultSettings": {"ParticleTemplate": "ImpactDirt", "ImpactSound": "sounds/impact_dirt.wav"},
         "ImpactSettings": [
             {"ParticleTemplate": "ImpactMetal", "ImpactSound": "sounds/impact_metal.wav", "TargetMaterial": "RangeMetal"},
             {"ParticleTemplate": "ImpactWood", "ImpactSound": "sounds/impact_wood.wav", "TargetMaterial": "RangeWood"}]}]}


def shooting_range(name, origin, yaw, width=10.0, depth=14.0, targets=3, floor=0.1):
    """A yard whose entrance is at `origin`, shooting along its local +z turned by `yaw` degrees."""
    w, d, top = width, depth, floor
    kids = [
        _box("Floor", (0, top - 0.5, d / 2), [w, 1, d], color="#5f5a52"),
        _box("FiringLine", (0, top + 0.005, 3.2), [w - 0.6, 0.01, 0.08], color="#d8d0b8", collider=False),
        _box("BackWall", (0, top + 1.6, d + 0.2), [w + 0.6, 3.2, 0.4], material="RangeWood"),
        _box("WallLeft", (-w / 2 - 0.15, top + 1.1, d / 2), [0.3, 2.2, d], color="#7d7b76"),
        _box("WallRight", (w / 2 + 0.15, top + 1.1, d / 2), [0.3, 2.2, d], color="#7d7b76"),
    ]
    side = (w - 3.0) / 2
    kids += [
        _box("FrontLeft", (-w / 2 + side / 2, top + 0.55, 0), [side, 1.1, 0.3], color="#7d7b76"),
        _box("FrontRight", (w / 2 - side / 2, top + 0.55, 0), [side, 1.1, 0.3], color="#7d7b76"),
    ]
    path = name
    # Targets along the far end, boards facing the entrance; the last is a steel plate.
    for i in range(targets):
        x = -w / 2 + w * (i + 0.5) / targets
        tz = d - 2.0 - (i % 2) * 1.5
        if i == targets - 1:
            t = _copy("RangeTarget", f"Plate{i}", (x, top, tz), path)
            t["components"][1]["health"] = 6
            t["components"][0] = {"type": "BoxCollider", "size": [0.6, 0.6, 0.06], "centre": [0, 1.3, 0]}
            for c in t["children"]:
                if c["name"] == "Board":
                    c["components"][0] = {"type": "MeshRenderer", "mesh": {"shape": "box", "size": [0.6, 0.6, 0.05]},
                                          "material": "RangeMetal"}
                    c["position"] = [0, 1.3, 0]
            t["children"] = [c for c in t["children"] if c["name"] in ("Board", "Post")]
            for c in t["children"]:
                if c["name"] == "Post":
                    c["components"][0]["mesh"]["size"] = [0.08, 1.0, 0.08]
                    c["position"] = [0, 0.5, 0.06]
        else:
            t = _copy("RangeTarget", f"Target{i}", (x, top, tz), path)
        kids.append(t)
    # Crates on stands by the side walls past the firing line, which shatter; the launcher's shells break them best.
    for i, x in enumerate((-w / 2 + 1.0, w / 2 - 1.0)):
        kids.append(_copy("RangeCrate", f"ShatterCrate{i}", (x, top + 0.95, d * 0.35), path))
    # Two boards on rails across the yard, at rest by the side walls until the plate is stepped on.
    rail = w / 2 - 1.2
    movers = []
    for i, (z, x0, speed) in enumerate(((d * 0.52, -rail, 1.4), (d * 0.64, rail, 1.1))):
        t = _copy("RangeTarget", f"Mover{i}", (x0, top, z), path)
        t["components"].append({"type": "MovingAction", "speed": speed, "path": {
            "pathType": "BackForth", "localNodes": [[0, 0, 0], [round(-2 * x0, 3), 0, 0]]}})
        kids.append(t)
        kids.append(_box(f"Rail{i}", (0, top + 0.01, z + 0.12), [2 * rail + 0.6, 0.02, 0.06], material="RangeMetal",
                         collider=False))
        movers.append({"object": f"{path}/Mover{i}"})
    # The plate left of the middle, just past the firing line.
    kids.append({"name": "StartPlate", "position": [-1.6, top, 3.9], "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [1.2, 1.2, 1.2], "centre": [0, 0.6, 0]},
        {"type": "TriggerPlate", "actions": movers}], "children": [
        _box("Face", (0, 0.015, 0), [1.2, 0.03, 1.2], material="RangePlate", collider=False)]})
    # The rack by the entrance, on the right; the boxes on the left.
    rack = {"name": "Rack", "position": [w / 2 - 1.0, top, 1.6], "components": [
        {"type": "WeaponRack", "reachRange": 2.2, "display": {"object": f"{path}/Rack/Display"}}], "children": [
        _box("Table", (0, 0.45, 0), [0.7, 0.9, 1.8], material="RangeMetal"),
        {"name": "Display", "children": [
            _box("PistolShape", (0, 0.93, -0.55), [0.12, 0.05, 0.25], color="#2b2d31", collider=False),
            _box("RifleShape", (0, 0.93, 0.0), [0.12, 0.06, 0.7], color="#3b4233", collider=False),
            _box("LauncherShape", (0, 0.95, 0.55), [0.14, 0.1, 0.5], color="#556b2f", collider=False)]}]}
    kids.append(rack)
    for i, box in enumerate(["AmmoBoxPistol", "AmmoBoxRifle", "AmmoBoxLauncher"]):
        kids.append(_copy(box, box, (-w / 2 + 0.7, top + 0.14, 1.2 + i * 0.9), path))
    kids.append({"name": "Light", "position": [0, top + 4.5, d / 2], "components": [
        {"type": "PointLight", "color": [1, 0.92, 0.8], "intensity": 2.2, "range": max(w, d) * 1.3}]})
    kids.append({"name": "RackLight", "position": [w / 2 - 1.0, top + 2.6, 1.6], "components": [
        {"type": "PointLight", "color": [1, 0.85, 0.6], "intensity": 1.4, "range": 6}]})
    return {"name": name, "position": [round(c, 3) for c in origin], "rotation": [0, yaw, 0], "children": kids}


def write_village():
    scene = REPO / "content" / "scenes" / "SampleScene.json"
    text = scene.read_text()
    lines = text.splitlines()
    header = [line for line in lines if line.startswith("//")]
    data = json.loads("\n".join(line for line in lines if not line.startswith("//")))
    objects = [o for o in data["objects"] if o["name"] not in ("WeaponSystems", "VillageRange")]
    # After the items and the player's spawner, whose first frames then draw from
    # the world's random numbers before the pools' particle effects are made;
    # before the HUD.
    at = next(i for i, o in enumerate(objects) if o["name"] == "HUD")
    objects[at:at] = [weapon_systems(), shooting_range("VillageRange", (27.0, 0.0, 5.0), 90, width=9, depth=12,
                                                        targets=3, floor=0.12)]
    data["objects"] = objects
    scene.write_text("\n".join(header) + "\n" + json.dumps(data, indent=1) + "\n")


if __name__ == "__main__":
    write_village()
