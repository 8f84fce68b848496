#!/usr/bin/env python3
"""Writes the shop: the firework kinds added over the existing components
(their items, thrown fireworks and effects, in content/templates), a picture
of every item the shop sells drawn from the item's own meshes
(content/ui/shop/<Item>.png), and the 27 buttons of the shop panel's strip in
content/templates/GamePanels.json (the rest of that file is left as it is).

    python3 tools/shop/make_shop.py            # write what is out of date
    python3 tools/shop/make_shop.py --check    # exit 1 when something is
"""
import copy
import json
import math
import pathlib
import struct
import sys
import zlib

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import kinds  # noqa: E402

REPO = pathlib.Path(__file__).resolve().parents[2]
TEMPLATES = REPO / "content" / "templates"
PICTURES = REPO / "content" / "ui" / "shop"
MADE = "// Made by tools/shop/make_shop.py; change it there.\n"


def load(name):
    text = (TEMPLATES / (name + ".json")).read_text()
    lines = text.splitlines()
    return [l for l in lines if l.lstrip().startswith("//")], json.loads(
        "\n".join(l for l in lines if not l.lstrip().startswith("//")))


def dump(header, data):
    return header + json.dumps(data, indent=1) + "\n"


def comment(text):
    return "".join("// " + line + "\n" for line in text.split("\n"))


# ---------------------------------------------------------------- templates
def find(o, name):
    if o["name"] == name:
        return o
    for c in o.get("children", []):
        hit = find(c, name)
        if hit:
            return hit
    return None


def colour_of(o, name):
    part = find(o, name)
    return next(c["color"] for c in part["components"] if c["type"] == "MeshRenderer")


def set_colour(o, name, colour):
    for c in find(o, name)["components"]:
        if c["type"] == "MeshRenderer":
            c["color"] = colour


def component(o, kind):
    return next(c for c in o["components"] if c["type"] == kind)


def rocket_item(item, rocket, box):
    _, base = load("ItemRoketMerah")
    root = kinds.rename(copy.deepcopy(base["objects"][0]), "ItemRoketMerah", item)
    _, r = load(rocket) if (TEMPLATES / (rocket + ".json")).exists() and rocket not in BIG else (None, None)
    body, nose = (BIG[rocket][0], BIG[rocket][1]) if rocket in BIG else (
        colour_of(r["objects"][0], "Badan"),
        colour_of(r["objects"][0], "Kepala" if find(r["objects"][0], "Kepala") else "Pita"))
    throw = component(root, "ThrowGrenade")
    throw["grenade"] = rocket
    local = r is not None and not any(c["type"] == "NetworkingView" for c in r["objects"][0]["components"])
    if local:
        throw["type"] = "ThrowOffline"
    set_colour(root, "Kotak", box)
    set_colour(root, "Tutup", nose)
    for k in range(3):
        set_colour(root, "Roket%d" % k, body)
        set_colour(root, "Ujung%d" % k, nose)
    header = comment("A bundle of %s rockets (%s). Pick it up with \"Equip\"; holding \"Fire\" sets down a rocket\n"
                     "every second, standing on its fins on the ground below the hand; light it with the lighter.%s"
                     % (rocket[5:].lower() or rocket, rocket,
                        "\nEach rocket is a local copy that only this player sees and bursts." if local else "")) + MADE
    return header, {"objects": [root]}


BIG = {name: (body, nose, vfx, at, what) for name, vfx, body, nose, at, what in kinds.BIG_ROCKETS}


def big_rocket(name):
    body, nose, vfx, at, what = BIG[name]
    _, base = load("RoketMerah")
    root = kinds.rename(copy.deepcopy(base["objects"][0]), "RoketMerah", name)
    fire = component(root, "PetasanRoket")
    fire["explosionVFX"] = vfx
    fire["explosionkedua"] = at
    fire["radius"] = 7
    set_colour(root, "Badan", body)
    set_colour(root, "Kepala", nose)
    header = comment(what + " (%s). Light its fuse with the lighter's\nflame; it climbs on a smoke trail and bursts "
                     "high up, on every peer." % vfx) + MADE
    return header, {"objects": [root]}


def ground_firework(thrown, effect, body, band, fuse, radius, power, what):
    _, base = load("petasanasapbiruVariant")
    root = kinds.rename(copy.deepcopy(base["objects"][0]), "petasanasapbiruVariant", thrown)
    gas = component(root, "GrenadeGas")
    gas.update({"explosionSpeed": fuse, "radius": radius, "power": power, "explosionVFX": effect})
    set_colour(root, "Badan", body)
    set_colour(root, "CincinAtas", band)
    set_colour(root, "CincinBawah", band)
    header = comment("%s: lit where it lies, %g s later it %s (%s),\nthen removes itself." % (
        thrown, fuse, what, effect)) + MADE
    return header, {"objects": [root]}


def ground_item(item, thrown, fire_rate=0.7):
    _, base = load("ItemPetasanAsapBiru")
    root = kinds.rename(copy.deepcopy(base["objects"][0]), "ItemPetasanAsapBiru", item)
    component(root, "ThrowGrenade")["grenade"] = thrown
    box, lid, label = kinds.GROUND_BOX[item]
    set_colour(root, "Kotak", box)
    set_colour(root, "Tutup", lid)
    set_colour(root, "Label", label)
    set_colour(root, "Contoh", box)
    header = comment("A box of %s: \"Fire\" drops one every %g s; light it where it lies." % (thrown, fire_rate)) + MADE
    return header, {"objects": [root]}


def smoke_effect(name):
    _, base = load("ExplosionPetasanAsapBiru")
    return (comment("A smoke cracker's explosion: a bang, a sparkling pop and a thick cloud of coloured\n"
                    "smoke that drifts up and spreads.") + MADE,
            {"objects": [kinds.smoke(base["objects"][0], name, kinds.SMOKES[name])]})


def templates():
    out = {}
    for item, rocket, box in kinds.ROCKET_ITEMS:
        out[item] = rocket_item(item, rocket, box)
    for name in BIG:
        out[name] = big_rocket(name)
    for thrown, item, effect, body, band, fuse, radius, power, what in kinds.GROUND:
        out[thrown] = ground_firework(thrown, effect, body, band, fuse, radius, power, what)
        out[item] = ground_item(item, thrown)
        if effect in kinds.SMOKES:
            out[effect] = smoke_effect(effect)
    for name, (what, o) in kinds.effects().items():
        out[name] = (comment(what) + MADE, {"objects": [o]})
    return {name: dump(h, d) for name, (h, d) in out.items()}


# ---------------------------------------------------------------- pictures
def rot_x(v, a):
    c, s = math.cos(a), math.sin(a)
    return (v[0], v[1] * c - v[2] * s, v[1] * s + v[2] * c)


def rot_y(v, a):
    c, s = math.cos(a), math.sin(a)
    return (v[0] * c + v[2] * s, v[1], -v[0] * s + v[2] * c)


def rot_z(v, a):
    c, s = math.cos(a), math.sin(a)
    return (v[0] * c - v[1] * s, v[0] * s + v[1] * c, v[2])


def placed(point, position, euler):
    # z, then x, then y (yaw outermost), then the offset.
    p = rot_y(rot_x(rot_z(point, math.radians(euler[2])), math.radians(euler[0])), math.radians(euler[1]))
    return (p[0] + position[0], p[1] + position[1], p[2] + position[2])


def shape_triangles(mesh):
    kind = mesh["shape"]
    if kind == "box":
        sx, sy, sz = [v / 2 for v in mesh["size"]]
        c = [(x, y, z) for x in (-sx, sx) for y in (-sy, sy) for z in (-sz, sz)]
        faces = [(0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)]
        return [t for a, b, cc, d in faces for t in ((c[a], c[b], c[cc]), (c[a], c[cc], c[d]))]
    n = int(mesh.get("segments", 16))
    r = mesh.get("radius", 0.5)
    if kind in ("cylinder", "cone"):
        h = mesh.get("height", 1) / 2
        top_r = 0 if kind == "cone" else r
        ring = [(math.cos(2 * math.pi * k / n), math.sin(2 * math.pi * k / n)) for k in range(n)]
        tris = []
        for k in range(n):
            (c0, s0), (c1, s1) = ring[k], ring[(k + 1) % n]
            b0, b1 = (r * c0, -h, r * s0), (r * c1, -h, r * s1)
            t0, t1 = (top_r * c0, h, top_r * s0), (top_r * c1, h, top_r * s1)
            tris += [(b0, b1, t1), (b0, t1, t0), ((0, -h, 0), b1, b0)]
            if top_r:
                tris.append(((0, h, 0), t0, t1))
        return tris
    if kind == "sphere":
        rings = int(mesh.get("rings", 8))
        pts = lambda i, k: (r * math.sin(math.pi * i / rings) * math.cos(2 * math.pi * k / n), r * math.cos(
            math.pi * i / rings), r * math.sin(math.pi * i / rings) * math.sin(2 * math.pi * k / n))
        return [t for i in range(rings) for k in range(n)
                for t in ((pts(i, k), pts(i + 1, k), pts(i + 1, k + 1)), (pts(i, k), pts(i + 1, k + 1), pts(i, k + 1)))]
    return []


def rgb(colour):
    if isinstance(colour, str):
        return tuple(int(colour[i:i + 2], 16) / 255 for i in (1, 3, 5))
    return tuple(colour[:3])


def item_triangles(o, transform=lambda p: p, top=True):
    here = (lambda p, o=o, t=transform: t(placed(p, [0, 0, 0] if top else o.get("position", [0, 0, 0]),
                                                 [0, 0, 0] if top else o.get("rotation", [0, 0, 0]))))
    out = []
    if o.get("active", True) is False:
        return out
    for c in o["components"]:
        if c["type"] == "MeshRenderer":
            col = rgb(c.get("color", [1, 1, 1]))
            out += [(tuple(here(p) for p in t), col) for t in shape_triangles(c["mesh"])]
    for child in o.get("children", []):
        out += item_triangles(child, here, False)
    return out


SIZE = 128
SS = 2  # samples a side per pixel


def render(o):
    """An orthographic view from the front right, a little above, lit from the upper left."""
    tris = item_triangles(o)
    yaw, pitch = math.radians(210), math.radians(28)
    view = lambda p: rot_x(rot_y(p, -yaw), -pitch)
    light = (-0.45, 0.75, 0.5)
    ln = math.sqrt(sum(v * v for v in light))
    light = tuple(v / ln for v in light)
    cam = [([view(p) for p in t], col, t) for t, col in tris]
    xs = [p[0] for t, _, _ in cam for p in t]
    ys = [p[1] for t, _, _ in cam for p in t]
    span = max(max(xs) - min(xs), max(ys) - min(ys)) or 1
    n = SIZE * SS
    scale = n * 0.86 / span
    cx, cy = (max(xs) + min(xs)) / 2, (max(ys) + min(ys)) / 2
    depth = [float("inf")] * (n * n)
    colour = [None] * (n * n)
    for t, col, world in cam:
        (ax, ay, az), (bx, by, bz), (qx, qy, qz) = [((p[0] - cx) * scale + n / 2, n / 2 - (p[1] - cy) * scale, p[2])
                                                    for p in t]
        area = (bx - ax) * (qy - ay) - (qx - ax) * (by - ay)
        if abs(area) < 1e-9:
            continue
        e1 = [world[1][i] - world[0][i] for i in range(3)]
        e2 = [world[2][i] - world[0][i] for i in range(3)]
        nx, ny, nz = e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]
        nl = math.sqrt(nx * nx + ny * ny + nz * nz) or 1
        lit = abs(nx * light[0] + ny * light[1] + nz * light[2]) / nl
        shade = tuple(min(1.0, c * (0.38 + 0.72 * lit)) for c in col)
        x0, x1 = max(0, int(min(ax, bx, qx))), min(n - 1, int(max(ax, bx, qx)) + 1)
        y0, y1 = max(0, int(min(ay, by, qy))), min(n - 1, int(max(ay, by, qy)) + 1)
        for y in range(y0, y1 + 1):
            py = y + 0.5
            for x in range(x0, x1 + 1):
                px = x + 0.5
                w0 = ((bx - px) * (qy - py) - (qx - px) * (by - py)) / area
                w1 = ((qx - px) * (ay - py) - (ax - px) * (qy - py)) / area
                w2 = 1 - w0 - w1
                if w0 < 0 or w1 < 0 or w2 < 0:
                    continue
                z = w0 * az + w1 * bz + w2 * qz
                i = y * n + x
                if z < depth[i]:
                    depth[i] = z
                    colour[i] = shade
    rows = []
    for y in range(SIZE):
        row = bytearray([0])
        for x in range(SIZE):
            r = g = b = a = 0.0
            for sy in range(SS):
                for sx in range(SS):
                    c = colour[(y * SS + sy) * n + x * SS + sx]
                    if c:
                        r, g, b, a = r + c[0], g + c[1], b + c[2], a + 1
            k = SS * SS
            row += bytes([int(r / a * 255 + 0.5) if a else 0, int(g / a * 255 + 0.5) if a else 0,
                          int(b / a * 255 + 0.5) if a else 0, int(a / k * 255 + 0.5)])
        rows.append(bytes(row))
    return png(SIZE, SIZE, b"".join(rows))


def png(w, h, raw):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def pictures(made):
    out = {}
    for _, _, item, _ in kinds.BUTTONS:
        text = made.get(item) or (TEMPLATES / (item + ".json")).read_text()
        data = json.loads("\n".join(l for l in text.splitlines() if not l.lstrip().startswith("//")))
        out[item] = render(data["objects"][0])
    return out


# ---------------------------------------------------------------- the strip
STRIP = "GamePanels/Shop/Strip"
SPACING = 200


def ui(name, components, children=None):
    o = {"name": name, "components": components}
    if children:
        o["children"] = children
    return o


def rect(pos=(0, 0), size=(0, 0), anchor=(0.5, 0.5), amax=None):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(amax or anchor),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def full():
    return rect(anchor=(0, 0), amax=(1, 1))


def label(text, size, colour=(1, 1, 1, 1)):
    return {"type": "Text", "text": text, "fontSize": size, "alignment": "MiddleCenter", "color": list(colour)}


def button(i, key, name, item, steps):
    n = len(kinds.BUTTONS)
    slot = STRIP + "/" + key
    tombol = slot + "/Tombol"
    return ui(key, [rect(((i - (n - 1) / 2) * SPACING, 0), (180, 200))], [
        ui("Tombol", [
            full(),
            {"type": "Image", "color": [0.16, 0.15, 0.26, 0.92]},
            {"type": "Button", "onClick": [{"object": tombol, "component": "ShopItem", "method": "Beli"},
                                           {"object": tombol, "component": "DelayToko", "method": "MulaiDelay"}]},
            {"type": "ShopItem", "item": item},
            {"type": "DelayToko", "objectToActivate": {"object": slot + "/Hitung"}, "delay": 1,
             "CountDownTime": steps, "countDownDisplay": {"object": slot + "/Hitung/Angka"}},
        ], [
            ui("Gambar", [rect((0, 22), (128, 128)), {"type": "Image", "sprite": "ui/shop/%s.png" % item,
                                                     "raycastTarget": False}]),
            ui("Nama", [rect((0, 12), (170, 34), anchor=(0.5, 0)), label(name, 20, (1, 0.9, 0.6, 1))]),
        ]),
        # A sibling over the button, not a child: while shown it takes the
        # touches aimed at the button, so a counting button cannot be pressed.
        ui("Hitung", [
            full(),
            {"type": "CanvasGroup", "alpha": 0, "interactable": True, "blocksRaycasts": False},
            {"type": "Image", "color": [0.03, 0.03, 0.08, 0.88]},
        ], [ui("Angka", [full(), label("", 72, (1, 0.8, 0.35, 1))])]),
    ])


def panels():
    text = (TEMPLATES / "GamePanels.json").read_text()
    lines = text.splitlines()
    header = [l for l in lines if l.startswith("//")]
    data = json.loads("\n".join(l for l in lines if not l.startswith("//")))
    root = data["objects"][0]
    shop = find(root, "Shop")
    strip = find(shop, "Strip")
    strip["children"] = [button(i, *b) for i, b in enumerate(kinds.BUTTONS)]
    bar = find(shop, "Bar")
    size = round(1 / len(kinds.BUTTONS) * 2, 4)
    component(bar, "Scrollbar")["size"] = size
    handle = find(bar, "Handle")
    component(handle, "RectTransform")["anchorMax"] = [size, 1]
    return "\n".join(header) + "\n" + json.dumps(data, indent=1) + "\n"


def main():
    check = "--check" in sys.argv[1:]
    made = templates()
    files = {TEMPLATES / (name + ".json"): text for name, text in made.items()}
    files[TEMPLATES / "GamePanels.json"] = panels()
    for item, data in pictures(made).items():
        files[PICTURES / (item + ".png")] = data
    stale = []
    for path, content in files.items():
        old = path.read_bytes() if path.exists() else None
        new = content.encode() if isinstance(content, str) else content
        if old != new:
            stale.append((path, new))
    if check:
        for path, _ in stale:
            print("out of date: %s (run tools/shop/make_shop.py)" % path.relative_to(REPO))
        return 1 if stale else 0
    PICTURES.mkdir(parents=True, exist_ok=True)
    for path, new in stale:
        path.write_bytes(new)
    return 0


if __name__ == "__main__":
    sys.exit(main())
