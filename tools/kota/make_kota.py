#!/usr/bin/env python3
"""Writes the city "Kota": content/scenes/Kota.json, its materials
(content/resources/Kota/*.json) and its window pictures
(content/textures/kota/*.png).

    python3 tools/kota/make_kota.py            # rewrite both
    python3 tools/kota/make_kota.py --check    # exit 1 when they are out of date
    python3 tools/kota/make_kota.py --stats    # what the city holds

The scene file is what the game loads; this program is how it is made, so
change the city here and run it again rather than editing the JSON.

The city at night, 320 m a side inside its wall: a grid of streets around
5 x 5 blocks of 46 m. The middle block is the square where fireworks look
best; north of it the market hall, east the park with its pond and
fountain, south the car park, west a row of shops; houses, apartment
blocks and office towers fill the rest. Everything repeated (windows,
lamps, trees, kerbs, road marks, cars, bins...) uses one mesh recipe and
one material resource per kind, so the renderer can draw the copies
together. Colliders are boxes (capsules for posts and trunks).
"""

import argparse
import json
import math
import random
import struct
import sys
import zlib
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
SCENE = REPO / "content" / "scenes" / "Kota.json"
MATERIALS = REPO / "content" / "resources" / "Kota"
TEXTURES = REPO / "content" / "textures" / "kota"

# ------------------------------------------------------------------ materials

MATS = {}


def material(name, color, emission=None, smoothness=None, shader=None, texture=None):
    m = {"type": "Material"}
    if shader:
        m["shader"] = shader
    m["color"] = color
    if texture:
        m["texture"] = texture
    if emission:
        m["emission"] = emission
    if smoothness is not None:
        m["smoothness"] = smoothness
    MATS[name] = m
    return "Kota/" + name


ASPHALT = material("Asphalt", [0.1, 0.1, 0.11], smoothness=0.15)
PARKING = material("ParkingAsphalt", [0.14, 0.14, 0.15], smoothness=0.1)
PAVEMENT = material("Pavement", [0.4, 0.39, 0.37], smoothness=0.1)
KERB = material("Kerb", [0.62, 0.61, 0.58], smoothness=0.1)
TILES = material("SquareTiles", [0.52, 0.46, 0.4], smoothness=0.2)
MOSAIC = material("SquareMosaic", [0.74, 0.66, 0.52], smoothness=0.2)
MOSAIC2 = material("SquareMosaicRing", [0.5, 0.22, 0.16], smoothness=0.2)
GRASS = material("Grass", [0.13, 0.26, 0.11], smoothness=0.05)
FIELD = material("Field", [0.08, 0.12, 0.07], smoothness=0.0)
PATH = material("ParkPath", [0.5, 0.43, 0.33], smoothness=0.05)
ROADLINE = material("RoadLine", [0.8, 0.8, 0.76], emission=[0.05, 0.05, 0.05], smoothness=0.2)
BAYLINE = material("BayLine", [0.8, 0.75, 0.3], emission=[0.06, 0.05, 0.01], smoothness=0.2)
WATER = material("Water", [0.04, 0.1, 0.18], emission=[0.02, 0.05, 0.1], smoothness=0.95)
STONE = material("Stone", [0.55, 0.53, 0.5], smoothness=0.2)
CITYWALL = material("CityWall", [0.3, 0.22, 0.2], smoothness=0.1)

WALLS = [
    material("WallCream", [0.8, 0.74, 0.62]),
    material("WallPink", [0.78, 0.56, 0.55]),
    material("WallBlue", [0.52, 0.6, 0.72]),
    material("WallGreen", [0.56, 0.68, 0.55]),
    material("WallWhite", [0.84, 0.84, 0.8]),
    material("WallOchre", [0.78, 0.62, 0.38]),
]
CONCRETE = material("WallConcrete", [0.56, 0.56, 0.57])
BRICK = material("WallBrick", [0.55, 0.3, 0.22])
GLASSWALL = material("TowerGlass", [0.16, 0.2, 0.26], smoothness=0.8)
ROOFS = [
    material("RoofRed", [0.55, 0.18, 0.12]),
    material("RoofBrown", [0.36, 0.22, 0.15]),
    material("RoofSlate", [0.25, 0.27, 0.32]),
]
FLATROOF = material("RoofFlat", [0.22, 0.22, 0.24])
MARKETROOF = material("MarketRoof", [0.5, 0.28, 0.16], smoothness=0.3)
DOOR = material("Door", [0.3, 0.19, 0.11])
WIN_LIT = material("WindowLit", [0.3, 0.24, 0.14], emission=[0.95, 0.72, 0.38], smoothness=0.6)
WIN_COOL = material("WindowCool", [0.15, 0.2, 0.3], emission=[0.42, 0.55, 0.85], smoothness=0.6)
WIN_DARK = material("WindowDark", [0.06, 0.08, 0.12], smoothness=0.85)
SHOPWIN = material("ShopWindow", [0.4, 0.36, 0.3], emission=[1.0, 0.9, 0.7], smoothness=0.6)
BAND_LIT = material("OfficeLit", [0.3, 0.3, 0.3], emission=[0.82, 0.86, 0.9], smoothness=0.6)
AWNINGS = [
    material("AwningRed", [0.7, 0.14, 0.12]),
    material("AwningGreen", [0.12, 0.5, 0.22]),
    material("AwningBlue", [0.14, 0.3, 0.65]),
    material("AwningYellow", [0.85, 0.65, 0.1]),
]
SIGNS = [
    material("SignPink", [0.5, 0.1, 0.3], emission=[1.0, 0.25, 0.6]),
    material("SignCyan", [0.1, 0.4, 0.5], emission=[0.2, 0.9, 1.0]),
    material("SignGreen", [0.1, 0.5, 0.2], emission=[0.35, 1.0, 0.4]),
    material("SignOrange", [0.5, 0.3, 0.1], emission=[1.0, 0.55, 0.15]),
]
POST = material("LampPost", [0.16, 0.16, 0.18], smoothness=0.4)
BULB = material("LampBulb", [1, 0.9, 0.6], emission=[1.0, 0.85, 0.55])
POOL = material("LampPool", [0.16, 0.11, 0.05], shader="Additive")
TRUNK = material("TreeTrunk", [0.32, 0.22, 0.14])
LEAVES = material("TreeLeaves", [0.1, 0.3, 0.14])
LEAVES2 = material("TreeLeavesRound", [0.14, 0.34, 0.12])
CARS = [
    material("CarRed", [0.6, 0.08, 0.07], smoothness=0.7),
    material("CarBlue", [0.1, 0.22, 0.55], smoothness=0.7),
    material("CarWhite", [0.85, 0.85, 0.85], smoothness=0.7),
    material("CarBlack", [0.06, 0.06, 0.07], smoothness=0.8),
    material("CarSilver", [0.55, 0.57, 0.6], smoothness=0.8),
    material("CarTaxi", [0.85, 0.6, 0.08], smoothness=0.7),
]
CARGLASS = material("CarGlass", [0.05, 0.07, 0.1], smoothness=0.9)
TYRE = material("Tyre", [0.04, 0.04, 0.04])
HEADLIGHT = material("Headlight", [1, 1, 0.9], emission=[1.0, 0.95, 0.8])
TAILLIGHT = material("Taillight", [0.6, 0.05, 0.05], emission=[0.9, 0.05, 0.04])
WOOD = material("Wood", [0.5, 0.34, 0.2])
CRATE = material("Crate", [0.58, 0.42, 0.22])
CARDBOARD = material("Cardboard", [0.6, 0.48, 0.32])
BINS = [material("BinGreen", [0.1, 0.35, 0.18], smoothness=0.4), material("BinBlue", [0.12, 0.22, 0.45], smoothness=0.4)]
CONE = material("Cone", [0.95, 0.35, 0.05], emission=[0.12, 0.04, 0.0])
METAL = material("Metal", [0.3, 0.31, 0.33], smoothness=0.6)
CANVAS = [material("StallRed", [0.7, 0.2, 0.15]), material("StallBlue", [0.2, 0.35, 0.7]),
          material("StallWhite", [0.85, 0.82, 0.75])]
FRUIT = [material("FruitOrange", [0.9, 0.5, 0.1]), material("FruitGreen", [0.4, 0.7, 0.2]),
         material("FruitRed", [0.75, 0.12, 0.1])]
MARKER = material("RecallMarker", [0.3, 0.6, 1], emission=[0.1, 0.25, 0.5])

# ------------------------------------------------------------------ facades
#
# Rows of windows are pictures on one thin box per face of a building, not
# a box per window: a lit picture (the wall in white, so the material's
# colour shows, the glass dark) and an additive one in front of it with the
# windows that have their lights on. Each picture is a grid of `cols` bays by
# `floors` floors, 32 pixels a bay.

TEXS = {}
BAY = 32


def png(width, height, rgba_rows):
    """PNG bytes of rows given top row first, each a bytes of width * 4."""
    raw = b"".join(b"\0" + row for row in rgba_rows)

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def grid_texture(name, cols, floors, cell):
    """cell(col, floor, x, y) -> (r, g, b, a) for a pixel of a bay, x and y
    from the bay's bottom-left, floor 0 at the bottom."""
    rows = []
    for py in range(floors * BAY - 1, -1, -1):
        f, y = divmod(py, BAY)
        row = bytearray()
        for px in range(cols * BAY):
            c, x = divmod(px, BAY)
            row += bytes(cell(c, f, x, y))
        rows.append(bytes(row))
    TEXS[name] = png(cols * BAY, floors * BAY, rows)
    return "textures/kota/%s.png" % name


def in_window(x, y, wide):
    return (4 if wide else 7) <= x < (28 if wide else 25) and 7 <= y < 27


def facade_textures(kind, cols, floors, wide=False, glass=(26, 32, 44), variants=3, lit_share=0.5, cool_share=0.12,
                    ground_dark=True):
    """The wall picture and `variants` glow pictures of a grid; returns
    (wall texture, [glow materials])."""
    def wall(c, f, x, y):
        if in_window(x, y, wide):
            return (*glass, 255)
        if in_window(x, y + 2, wide) or (wide and (x == 3 or x == 28) and 7 <= y < 27):
            return (150, 150, 150, 255)  # sill and frame
        return (255, 255, 255, 255)

    wall_tex = grid_texture("%s%dx%d" % (kind, cols, floors), cols, floors, wall)
    glows = []
    for v in range(variants):
        pick = random.Random("%s%d%d%d" % (kind, cols, floors, v))
        lights = {}
        for f in range(floors):
            for c in range(cols):
                roll = pick.random()
                if f == 0 and ground_dark:
                    roll = 1
                lights[(c, f)] = ((255, 196, 110) if roll < lit_share else
                                  (130, 165, 235) if roll < lit_share + cool_share else None)

        def glow(c, f, x, y, lights=lights):
            col = lights[(c, f)]
            if not col or not in_window(x, y, wide):
                return (0, 0, 0, 255)
            # A little brighter towards the top of the pane, as under a ceiling lamp.
            k = 0.75 + 0.25 * (y - 7) / 20
            return (int(col[0] * k), int(col[1] * k), int(col[2] * k), 255)

        tex = grid_texture("%s%dx%dGlow%d" % (kind, cols, floors, v), cols, floors, glow)
        glows.append(material("%s%dx%dGlow%d" % (kind, cols, floors, v), [1, 1, 1], shader="Additive",
                              texture=tex))
    return wall_tex, glows


FACADE_MATS = {}


def facade_parts(kind, wall_mat, cols, floors, width, height, z_face, y0, wide=False, glass=None,
                 lit_share=0.5, ground_dark=True, rot=None):
    """The two boxes that draw a face's windows, centred across `width`, from
    y0 up `height`, on the plane z = z_face (its outer side facing -z when z_face < 0)."""
    key = (kind, cols, floors)
    if key not in FACADE_MATS:
        FACADE_MATS[key] = facade_textures(kind, cols, floors, wide=wide, glass=glass or (26, 32, 44),
                                           lit_share=lit_share, ground_dark=ground_dark)
    wall_tex, glows = FACADE_MATS[key]
    wall_name = "%s%dx%d%s" % (kind, cols, floors, wall_mat.split("/")[1])
    if wall_name not in MATS:
        material(wall_name, MATS[wall_mat.split("/")[1]]["color"], texture=wall_tex, smoothness=0.25)
    out = 1 if z_face > 0 else -1
    yaw = math.radians(rot[1]) if rot else 0.0

    def at(zz):  # the point (0, zz) of the face's own frame, turned by its yaw
        return [zz * math.sin(yaw), y0 + height / 2, zz * math.cos(yaw)]

    COUNTS["facades"] = COUNTS.get("facades", 0) + 1
    return [part("Facade", at(z_face), box(width, height, 0.06), "Kota/" + wall_name, rot=rot),
            part("Glow", at(z_face + out * 0.04), box(width, height, 0.02), rng.choice(glows), rot=rot)]


# ------------------------------------------------------------------ helpers


def r3(v):
    if isinstance(v, (list, tuple)):
        return [r3(x) for x in v]
    f = round(float(v), 3)
    return int(f) if f == int(f) else f


def box(x, y, z):
    return {"shape": "box", "size": r3([x, y, z])}


def cyl(radius, height, segments=16):
    return {"shape": "cylinder", "radius": r3(radius), "height": r3(height), "segments": segments}


def cone(radius, height, segments=12):
    return {"shape": "cone", "radius": r3(radius), "height": r3(height), "segments": segments}


def sphere(radius, segments=14, rings=10):
    return {"shape": "sphere", "radius": r3(radius), "segments": segments, "rings": rings}


def mr(mesh, mat):
    return {"type": "MeshRenderer", "mesh": mesh, "material": mat}


def boxcol(size, centre=None):
    c = {"type": "BoxCollider", "size": r3(size)}
    if centre and any(centre):
        c["centre"] = r3(centre)
    return c


def capcol(radius, height, centre=None):
    c = {"type": "CapsuleCollider", "radius": r3(radius), "height": r3(height)}
    if centre and any(centre):
        c["centre"] = r3(centre)
    return c


def body(mass, drag=None, angular=None):
    b = {"type": "RigidBody", "mass": r3(mass)}
    if drag is not None:
        b["drag"] = r3(drag)
    if angular is not None:
        b["angularDrag"] = r3(angular)
    return b


NIGHT_AMBIENCE = {"type": "AudioSource", "clip": "sounds/night_ambience.ogg", "playOnAwake": True, "loop": True,
                  "volume": 0.22, "spatialBlend": 0}


def obj(name, pos=None, rot=None, comps=None, children=None, tag=None, scale=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if pos is not None:
        o["position"] = r3(pos)
    if rot is not None and any(rot):
        o["rotation"] = r3(rot)
    if scale is not None:
        o["scale"] = r3(scale)
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def part(name, pos, mesh, mat, rot=None, scale=None):
    return obj(name, pos, rot, [mr(mesh, mat)], scale=scale)


OBJECTS = []
COUNTS = {}


def add(o, kind=None):
    OBJECTS.append(o)
    if kind:
        COUNTS[kind] = COUNTS.get(kind, 0) + 1
    return o


def unique(prefix):
    COUNTS["#" + prefix] = COUNTS.get("#" + prefix, -1) + 1
    return "%s%d" % (prefix, COUNTS["#" + prefix])


# The yaw that turns an object's front (its -z side) toward a direction.
FACING = {"-z": 0, "+z": 180, "-x": 90, "+x": -90}

rng = random.Random(2027)

# ------------------------------------------------------------------ layout

BLOCK = 46.0  # block side
HALF = BLOCK / 2
CENTRES = [-120.0, -60.0, 0.0, 60.0, 120.0]  # block centres along x and z
STREETS = [-150.0, -90.0, -30.0, 30.0, 90.0, 150.0]  # street centre lines
SLAB = 0.15  # pavement height above the road
WALL_AT = 162.0

# ------------------------------------------------------------------ windows


def window_grid(w, floors, floor_h, z_face, lit_share, first_floor=0, cols=None, spacing=3.0, y0=0.0):
    """Window parts on the face z = z_face of a building (its front when
    z_face < 0), columns centred across width w."""
    n = cols or max(1, int((w - 1.5) // spacing))
    parts = []
    for f in range(first_floor, floors):
        y = y0 + f * floor_h + floor_h * 0.55
        for c in range(n):
            x = (c - (n - 1) / 2) * spacing
            roll = rng.random()
            mat = WIN_LIT if roll < lit_share else (WIN_COOL if roll < lit_share + 0.1 else WIN_DARK)
            parts.append(part("Window", [x, y, z_face], box(1.2, 1.4, 0.1), mat))
    COUNTS["windows"] = COUNTS.get("windows", 0) + len(parts)
    return parts


# ------------------------------------------------------------------ buildings


def building_root(name, x, z, face, w, h, d, children):
    return add(obj(name, [x, SLAB, z], [0, FACING[face], 0], [boxcol([w, h, d], [0, h / 2, 0])], children),
               "buildings")


def house(x, z, face, w=8.0, d=9.0, floors=2):
    h = floors * 3.0
    wall = rng.choice(WALLS)
    roof = rng.choice(ROOFS)
    ch = [part("Walls", [0, h / 2, 0], box(w, h, d), wall),
          part("Roof", [0, h + 1.1, 0], cone(max(w, d) * 0.78, 2.2, 4), roof, rot=[0, 45, 0]),
          part("Door", [0, 1.05, -d / 2 - 0.12], box(1.0, 2.1, 0.08), DOOR)]
    ch += facade_parts("House", wall, 2, floors, w - 0.8, h, -d / 2 - 0.04, 0, lit_share=0.6, ground_dark=False)
    building_root(unique("House"), x, z, face, w, h + 2.2, d, ch)


def shop(x, z, face, w=10.0, d=12.0, floors=3):
    h = floors * 3.2
    wall = rng.choice(WALLS)
    ch = [part("Walls", [0, h / 2, 0], box(w, h, d), wall),
          part("Parapet", [0, h + 0.3, 0], box(w + 0.2, 0.6, d + 0.2), FLATROOF),
          part("ShopWindow", [-0.6, 1.5, -d / 2 - 0.05], box(w - 2.6, 2.4, 0.1), SHOPWIN),
          part("Door", [w / 2 - 0.9, 1.1, -d / 2 - 0.04], box(1.0, 2.2, 0.08), DOOR),
          part("Awning", [0, 3.0, -d / 2 - 0.8], box(w - 0.6, 0.12, 1.7), rng.choice(AWNINGS), rot=[-12, 0, 0]),
          part("Sign", [0, 3.75, -d / 2 - 0.06], box(w * 0.6, 0.6, 0.12), rng.choice(SIGNS))]
    ch += facade_parts("Shop", wall, 3, floors - 1, w - 0.4, (floors - 1) * 3.2, -d / 2 - 0.04, 3.2, lit_share=0.55,
                       ground_dark=False)
    building_root(unique("Shop"), x, z, face, w, h + 0.6, d, ch)


def apartment(x, z, face, w=30.0, d=12.0, floors=7):
    h = floors * 3.0
    wall = rng.choice([CONCRETE, BRICK, WALLS[2], WALLS[4]])
    ch = [part("Walls", [0, h / 2, 0], box(w, h, d), wall),
          part("Parapet", [0, h + 0.4, 0], box(w + 0.2, 0.8, d + 0.2), FLATROOF),
          part("WaterTank", [w * 0.3, h + 1.6, d * 0.1], cyl(1.2, 2.4, 12), METAL),
          part("Entrance", [0, 1.3, -d / 2 - 0.1], box(2.4, 2.6, 0.1), SHOPWIN)]
    cols = int(w // 3.4)
    for zf in (-d / 2 - 0.04, d / 2 + 0.04):
        ch += facade_parts("Apartment", wall, cols, floors, cols * 3.4, h, zf, 0, lit_share=0.5)
    building_root(unique("Apartment"), x, z, face, w, h + 0.8, d, ch)


def tower(x, z, face, w=20.0, floors=14):
    h = floors * 3.2
    ch = [part("Walls", [0, h / 2, 0], box(w, h, w), GLASSWALL),
          part("Crown", [0, h + 0.6, 0], box(w + 0.4, 1.2, w + 0.4), CONCRETE),
          part("Lobby", [0, 2.0, -w / 2 - 0.1], box(w * 0.6, 3.6, 0.1), SHOPWIN),
          part("Beacon", [0, h + 3.2, 0], sphere(0.35, 10, 6), TAILLIGHT),
          part("Mast", [0, h + 1.6, 0], cyl(0.08, 3.2, 6), METAL)]
    # Office floors on all four faces; one grid, turned to each face.
    cols = 6
    for side in range(4):
        yaw = side * 90
        # The part's own -z side faces out: local -z turned by yaw.
        ch += facade_parts("Office", CONCRETE, cols, floors - 1, w - 1.0, h - 3.2, -w / 2 - 0.04, 3.2, wide=True,
                           glass=(20, 26, 36), lit_share=0.45, rot=[0, yaw, 0])
    building_root(unique("Tower"), x, z, face, w, h + 1.2, w, ch)


def market_hall(x, z):
    w, d, h = 36.0, 24.0, 7.0
    ch = [part("Walls", [0, h / 2, 0], box(w, h, d), WALLS[5]),
          part("Roof", [0, h, 0], cyl(d / 2, w + 1.0, 24), MARKETROOF, rot=[0, 0, 90], scale=[0.45, 1, 1]),
          part("Eaves", [0, h + 0.1, -d / 2 - 0.5], box(w + 1.0, 0.2, 1.2), MARKETROOF),
          part("Entrance", [0, 2.6, -d / 2 - 0.05], box(8, 5.2, 0.1), SHOPWIN),
          part("Sign", [0, 6.2, -d / 2 - 0.08], box(12, 1.2, 0.14), SIGNS[3])]
    for side in (-1, 1):
        for i in range(4):
            ch.append(part("Window", [side * (7 + i * 3.2), 3.2, -d / 2 - 0.05], box(2.2, 2.6, 0.1), SHOPWIN))
    sign = obj("SignText", [0, 6.2, -d / 2 - 0.2], None,
               [{"type": "TextMesh", "text": "PASAR KOTA", "characterSize": 2.2, "fontSize": 48,
                 "color": [0.15, 0.05, 0.0, 1]}])
    ch.append(sign)
    add(obj("MarketHall", [x, SLAB, z], None, [boxcol([w, h + 5.5, d], [0, (h + 5.5) / 2, 0])], ch), "buildings")


# ------------------------------------------------------------------ street furniture


def lamp(x, z, yaw, tall=5.0):
    """A street lamp, the post itself its root; the head leans over the local +z side."""
    name = unique("Lamp")
    add(obj(name, [x, SLAB + tall / 2, z], [0, yaw, 0], [mr(cyl(0.09, tall, 8), POST), capcol(0.12, tall)], [
        obj("Head", [0, tall / 2 - 0.15, 0.55], None, [
            mr(box(0.36, 0.16, 1.2), BULB),
            {"type": "PointLight", "color": [1, 0.8, 0.5, 1], "intensity": 1.5, "range": 13}]),
        part("Pool", [0, 0.02 - tall / 2, 1.0], cyl(4.5, 0.02, 20), POOL),
    ]), "lamps")


def tree(x, z, kind=None, size=None):
    """A tree, its trunk the root."""
    kind = kind or rng.choice(["cone", "round"])
    s = size or rng.uniform(0.85, 1.2)
    name = unique("Tree")
    if kind == "cone":
        trunk = 2.2
        ch = [part("Leaves", [0, 2.1, 0], cone(1.6, 3.4, 12), LEAVES),
              part("Top", [0, 3.4, 0], cone(1.1, 2.2, 12), LEAVES)]
    else:
        trunk = 2.8
        ch = [part("Crown", [0, 2.5, 0], sphere(2.0, 14, 10), LEAVES2)]
    add(obj(name, [x, SLAB + trunk / 2 * s, z], [0, rng.uniform(0, 360), 0],
            [mr(cyl(0.21, trunk, 10), TRUNK), capcol(0.3, trunk)], ch, scale=[s, s, s]), "trees")


def bench(x, z, yaw):
    add(obj(unique("Bench"), [x, SLAB + 0.26, z], [0, yaw, 0],
            [boxcol([1.8, 0.52, 0.6], [0, 0, 0]), body(6), {"type": "ReturnFromFall"}], [
                part("Seat", [0, 0.2, 0], box(1.8, 0.08, 0.5), WOOD),
                part("Back", [0, 0.5, 0.24], box(1.8, 0.45, 0.06), WOOD),
                part("LegL", [-0.75, -0.06, 0], box(0.08, 0.44, 0.45), METAL),
                part("LegR", [0.75, -0.06, 0], box(0.08, 0.44, 0.45), METAL)]), "benches")


def bin_(x, z):
    add(obj(unique("Bin"), [x, SLAB + 0.45, z], None,
            [mr(cyl(0.3, 0.9, 14), rng.choice(BINS)), capcol(0.3, 0.9), body(4), {"type": "ReturnFromFall"}]),
        "bins")


def cone_(x, z):
    add(obj(unique("Cone"), [x, SLAB + 0.3, z], None,
            [mr(cone(0.2, 0.6, 12), CONE), capcol(0.18, 0.6), body(0.8), {"type": "ReturnFromFall"}]), "cones")


def crate(x, y, z, yaw=0.0, breakable=True, name=None):
    comps = [mr(box(0.6, 0.6, 0.6), CRATE), boxcol([0.6, 0.6, 0.6]), body(1.0 if breakable else 4)]
    if breakable:
        comps.append({"type": "Breakable"})
    comps.append({"type": "ReturnFromFall"})
    add(obj(name or unique("Crate"), [x, y + 0.3, z], [0, yaw, 0], comps), "crates")


def carton(x, y, z, yaw=0.0):
    add(obj(unique("Box"), [x, y + 0.2, z], [0, yaw, 0],
            [mr(box(0.5, 0.4, 0.4), CARDBOARD), boxcol([0.5, 0.4, 0.4]), body(1.0), {"type": "ReturnFromFall"}]),
        "boxes")


def car(x, z, yaw, y=0.0):
    """A small car, its front along local +z; the root is its lower body."""
    paint = rng.choice(CARS)
    ch = [part("Cabin", [0, 0.6, -0.2], box(1.5, 0.5, 2.1), CARGLASS),
          part("Roof", [0, 0.88, -0.25], box(1.46, 0.08, 1.9), paint),
          part("Lights", [0, 0.05, 1.96], box(1.4, 0.14, 0.04), HEADLIGHT),
          part("Tail", [0, 0.1, -1.96], box(1.4, 0.12, 0.04), TAILLIGHT),
          part("AxleFront", [0, -0.23, 1.25], cyl(0.32, 1.78, 14), TYRE, rot=[0, 0, 90]),
          part("AxleRear", [0, -0.23, -1.25], cyl(0.32, 1.78, 14), TYRE, rot=[0, 0, 90])]
    add(obj(unique("Car"), [x, y + 0.55, z], [0, yaw, 0],
            [mr(box(1.7, 0.7, 3.9), paint), boxcol([1.7, 1.1, 3.9], [0, 0.0, 0]), body(3, 0.05, 0.3),
             {"type": "ReturnFromFall"}], ch), "cars")


def cart(x, z, yaw, y=SLAB):
    """A street vendor's cart on two wheels."""
    ch = [part("Bed", [0, 0.85, 0], box(1.8, 0.5, 1.0), WOOD),
          part("Canopy", [0, 2.0, 0], box(2.0, 0.06, 1.2), rng.choice(CANVAS)),
          part("PoleL", [-0.85, 1.4, 0], cyl(0.03, 1.2, 6), METAL),
          part("PoleR", [0.85, 1.4, 0], cyl(0.03, 1.2, 6), METAL),
          part("Handle", [0, 0.9, -0.8], box(1.2, 0.05, 0.6), METAL),
          part("WheelL", [-0.95, 0.35, 0], cyl(0.35, 0.08, 14), TYRE, rot=[0, 0, 90]),
          part("WheelR", [0.95, 0.35, 0], cyl(0.35, 0.08, 14), TYRE, rot=[0, 0, 90]),
          part("Goods", [0, 1.18, 0], box(1.5, 0.16, 0.7), rng.choice(FRUIT))]
    add(obj(unique("Cart"), [x, y, z], [0, yaw, 0],
            [boxcol([2.0, 1.1, 1.0], [0, 0.6, 0]), body(4, 0.05, 0.2), {"type": "ReturnFromFall"}], ch), "carts")


def stall(x, z, yaw):
    """A fixed market stall: a table under an awning."""
    add(obj(unique("Stall"), [x, SLAB, z], [0, yaw, 0], [boxcol([2.4, 0.9, 1.2], [0, 0.45, 0])], [
        part("Table", [0, 0.85, 0], box(2.4, 0.1, 1.2), WOOD),
        part("Front", [0, 0.42, -0.58], box(2.4, 0.8, 0.05), WOOD),
        part("Roof", [0, 2.3, 0], box(2.7, 0.06, 1.6), rng.choice(CANVAS), rot=[-8, 0, 0]),
        part("PoleL", [-1.15, 1.55, -0.55], cyl(0.04, 1.5, 6), METAL),
        part("PoleR", [1.15, 1.55, -0.55], cyl(0.04, 1.5, 6), METAL),
        part("Goods", [0, 0.98, 0.1], box(2.0, 0.16, 0.8), rng.choice(FRUIT))]), "stalls")


# ------------------------------------------------------------------ ground


def ground():
    # Beyond 220 m the fog has nearly swallowed everything anyway.
    add(obj("VisibilityCulling", None, None, [{"type": "VisibilityCulling", "maxDistance": 220, "cellSize": 24}]))
    add(obj("Night", None, None, [{
        "type": "RenderEnvironment", "starCount": 2200, "fog": True, "fogStart": 45, "fogEnd": 250,
        "fogColor": [0.05, 0.06, 0.13, 1],
        "ambientSky": [0.24, 0.26, 0.4, 1], "ambientGround": [0.1, 0.09, 0.1, 1]}]))
    add(obj("Moon", None, [40, -35, 0], [{"type": "DirectionalLight", "intensity": 0.5, "color": [0.75, 0.8, 1, 1]}]))
    # Wind, crickets and fireworks far off, heard everywhere, so the night is never silent.
    add(obj("NightAmbience", None, None, [NIGHT_AMBIENCE]))
    add(obj("Streets", [0, -0.5, 0], None, [mr(box(326, 1, 326), ASPHALT), boxcol([326, 1, 326])], tag="Terrain"))
    add(obj("Outskirts", [0, -0.56, 0], None, [mr(box(900, 1, 900), FIELD), boxcol([900, 1, 900])], tag="Terrain"))
    # The city wall keeps players and props in.
    for i, (x, z, sx, sz) in enumerate([(0, WALL_AT, 2 * WALL_AT + 1, 1), (0, -WALL_AT, 2 * WALL_AT + 1, 1),
                                        (WALL_AT, 0, 1, 2 * WALL_AT + 1), (-WALL_AT, 0, 1, 2 * WALL_AT + 1)]):
        add(obj("CityWall%d" % i, [x, 0, z], None,
                [boxcol([sx, 8, sz], [0, 4, 0])], [part("Wall", [0, 1.5, 0], box(sx, 3, sz), CITYWALL)]))
    # Road marks: dashes down the middle of every street, between crossings.
    for s in STREETS:
        for i in range(len(STREETS) - 1):
            a, b = STREETS[i] + 7, STREETS[i + 1] - 7
            for k in range(2):
                t = a + (b - a) * (k + 0.5) / 2
                add(part(unique("Dash"), [t, 0.01, s], box(8, 0.02, 0.18), ROADLINE), "dashes")
                add(part(unique("Dash"), [s, 0.01, t], box(8, 0.02, 0.18), ROADLINE, rot=[0, 90, 0]), "dashes")
    # Crossings on the four streets round the square.
    for (cx, cz, along_x) in [(0, -30, True), (0, 30, True), (-30, 0, False), (30, 0, False)]:
        for k in range(9):
            o = (k - 4) * 1.2
            if along_x:
                add(part(unique("Zebra"), [cx + o, 0.011, cz], box(0.6, 0.02, 10), ROADLINE), "zebra")
            else:
                add(part(unique("Zebra"), [cx, 0.011, cz + o], box(10, 0.02, 0.6), ROADLINE), "zebra")


def slab(name, cx, cz, mat):
    add(obj(name, [cx, SLAB / 2, cz], None, [mr(box(BLOCK, SLAB, BLOCK), mat), boxcol([BLOCK, SLAB, BLOCK])],
            tag="Terrain"), "slabs")
    for i, (dx, dz, yaw) in enumerate([(0, -HALF, 0), (0, HALF, 0), (-HALF, 0, 90), (HALF, 0, 90)]):
        add(part(unique("Kerb"), [cx + dx, 0.09, cz + dz], box(BLOCK + 0.3, 0.18, 0.3), KERB, rot=[0, yaw, 0]),
            "kerbs")


def block_lamps(cx, cz, per_side=2):
    # On the pavement, the head leaning over the road.
    # Every street has lamps along one side: the north and east sides of
    # each block, and the south and west ones along the city's edge.
    offs = [-12.0, 12.0] if per_side == 2 else [-15.0, 0.0, 15.0]
    for o in offs:
        lamp(cx + o, cz + HALF - 0.8, 0)
        lamp(cx + HALF - 0.8, cz + o, 90)
        if cz == CENTRES[0]:
            lamp(cx + o, cz - HALF + 0.8, 180)  # head toward -z
        if cx == CENTRES[0]:
            lamp(cx - HALF + 0.8, cz + o, -90)


# ------------------------------------------------------------------ blocks


def houses_block(cx, cz):
    for ox in (-14, 0, 14):
        house(cx + ox, cz - HALF + 7.5, "-z")
        house(cx + ox, cz + HALF - 7.5, "+z")
    house(cx - HALF + 7.5, cz, "-x")
    house(cx + HALF - 7.5, cz, "+x")
    for _ in range(3):
        tree(cx + rng.uniform(-8, 8), cz + rng.uniform(-6, 6))
    bin_(cx - HALF + 2.2, cz - HALF + 4)
    bin_(cx + HALF - 2.2, cz + HALF - 4)


def shops_block(cx, cz, faces=("-z", "+z")):
    for face in faces:
        for ox in (-15, -5, 5, 15):
            if face == "-z":
                shop(cx + ox, cz - HALF + 9, face)
            elif face == "+z":
                shop(cx + ox, cz + HALF - 9, face)
            elif face == "-x":
                shop(cx - HALF + 9, cz + ox, face)
            else:
                shop(cx + HALF - 9, cz + ox, face)
    for ox in (-10, 10):
        bin_(cx + ox, cz - HALF + 1.6)
        bin_(cx + ox, cz + HALF - 1.6)


def apartments_block(cx, cz):
    apartment(cx, cz - HALF + 9.5, "-z", floors=rng.choice([6, 7, 8]))
    apartment(cx, cz + HALF - 9.5, "+z", floors=rng.choice([6, 7, 8]))
    for ox in (-12, 0, 12):
        tree(cx + ox, cz, kind="round")
    bench(cx - 6, cz + 3, 0)
    bench(cx + 6, cz - 3, 180)
    car(cx - HALF - 3.6, cz - 8, 0, y=0.02)
    car(cx + HALF + 3.6, cz + 10, 180, y=0.02)


def towers_block(cx, cz):
    tower(cx, cz, "-z" if cz < 0 else "+z", floors=rng.choice([12, 14, 16]))
    for ox in (-16, 16):
        tree(cx + ox, cz - 16, kind="round")
        tree(cx + ox, cz + 16, kind="round")


def square(cx, cz):
    slab("Square", cx, cz, TILES)
    add(part("Mosaic", [cx, SLAB + 0.005, cz], cyl(11, 0.02, 40), MOSAIC), None)
    add(part("MosaicRing", [cx, SLAB + 0.008, cz], cyl(9.5, 0.02, 40), MOSAIC2), None)
    add(part("MosaicMiddle", [cx, SLAB + 0.011, cz], cyl(3, 0.02, 24), MOSAIC), None)
    # Lamps round the edge, benches and bins; the middle stays open.
    for o in (-18, -6, 6, 18):
        lamp(cx + o, cz - HALF + 1, 0)
        lamp(cx + o, cz + HALF - 1, 180)
        lamp(cx - HALF + 1, cz + o, 90)
        lamp(cx + HALF - 1, cz + o, -90)
    for o in (-12, 12):
        bench(cx + o, cz + HALF - 3, 180)
        bench(cx - HALF + 3, cz + o, -90)
        bench(cx + HALF - 3, cz + o, 90)
    for (x, z) in [(-20, -20), (20, -20), (-20, 20), (20, 20)]:
        tree(cx + x, cz + z, kind="round", size=1.1)
        bin_(cx + x * 0.8, cz + z * 0.8 + 1.5)
    # A stack of crates by the first set of items, to burst apart.
    for k, (x, y, z) in enumerate([(-6.5, 0, -5.5), (-5.85, 0, -5.4), (-6.2, 0.6, -5.45)]):
        crate(cx + x, SLAB + y, cz + z, [10, -15, 5][k], name="SquareCrate%d" % k)


def market(cx, cz):
    slab("MarketBlock", cx, cz, PAVEMENT)
    market_hall(cx, cz + 6)
    # The forecourt facing the square: stalls, carts and crates of goods.
    for i, ox in enumerate((-16, -10, 10, 16)):
        stall(cx + ox, cz - 16, 0)
    for ox in (-4.5, 4.5):
        cart(cx + ox, cz - 17, 0)
    for (ox, oz) in [(-13, -19.5), (13, -19.5), (-7, -13), (7, -13)]:
        crate(cx + ox, SLAB, cz + oz, rng.uniform(-20, 20))
        crate(cx + ox + 0.7, SLAB, cz + oz + 0.1, rng.uniform(-20, 20))
        crate(cx + ox + 0.35, SLAB + 0.6, cz + oz + 0.05, rng.uniform(-20, 20))
        carton(cx + ox - 0.8, SLAB, cz + oz + 0.4, rng.uniform(-30, 30))
    for ox in (-20, 20):
        bin_(cx + ox, cz - 20)
    block_lamps(cx, cz)


def park(cx, cz):
    slab("ParkBlock", cx, cz, PAVEMENT)
    add(obj("Lawn", [cx, SLAB + 0.005, cz], None, [mr(box(BLOCK - 6, 0.02, BLOCK - 6), GRASS)]))
    add(part("PathNS", [cx, SLAB + 0.012, cz], box(3, 0.02, BLOCK - 6), PATH))
    add(part("PathEW", [cx, SLAB + 0.012, cz], box(BLOCK - 6, 0.02, 3), PATH))
    # The pond with its fountain, in the north-east quarter.
    px, pz = cx + 10, cz + 10
    add(obj("Pond", [px, SLAB, pz], None, None, [
        part("Water", [0, 0.05, 0], cyl(6.6, 0.06, 32), WATER),
        obj("Basin", [0, 0.35, 0], None, [mr(cyl(1.4, 0.7, 20), STONE), boxcol([2.2, 0.7, 2.2])]),
        part("Spout", [0, 1.2, 0], cyl(0.2, 1.2, 10), STONE),
        part("Bowl", [0, 1.85, 0], cyl(0.8, 0.15, 16), STONE),
        part("BowlWater", [0, 1.94, 0], cyl(0.7, 0.04, 16), WATER),
        # Its own seed: taking one from the world's generator would change every
        # draw after it (where players spawn, for one).
        obj("Jet", [0, 2.0, 0], [-90, 0, 0], [{
            "type": "ParticleEmitter", "randomSeed": 41, "looping": True, "duration": 1, "rateOverTime": 120, "maxParticles": 260,
            "startLifetime": [1.1, 1.5], "startSpeed": [4.6, 5.4], "startSize": [0.12, 0.22],
            "gravityModifier": 1, "shape": {"type": "Cone", "radius": 0.05, "angle": 9},
            "startColor": {"min": "#9fd4ff", "max": "#e8f6ff"}, "blend": "Additive",
            "colorOverLifetime": {"colors": [[0, "#c8ecff"], [1, "#4a8acc"]], "alphas": [[0, 0.7], [1, 0]]}}])]))
    for k in range(12):
        a = k * math.tau / 12
        add(obj("PondRim%d" % k, [px + math.cos(a) * 7, SLAB + 0.2, pz + math.sin(a) * 7], [0, -math.degrees(a), 0],
                [mr(box(0.5, 0.4, 3.75), STONE), boxcol([0.5, 0.4, 3.75])]), "rim")
    # Trees all round, away from the paths and the pond.
    placed = 0
    while placed < 30:
        x, z = rng.uniform(-19, 19), rng.uniform(-19, 19)
        if abs(x) < 3 or abs(z) < 3 or math.hypot(cx + x - px, cz + z - pz) < 9.5:
            continue
        if -16 < x < -4 and -16 < z < -4:  # the open lawn (meteor spot)
            continue
        tree(cx + x, cz + z)
        placed += 1
    for (x, z, yaw) in [(-2.5, 8, -90), (-2.5, 14, -90), (2.5, -8, 90), (2.5, -14, 90), (8, -2.5, 180),
                        (14, -2.5, 180), (-8, 2.5, 0), (-14, 2.5, 0)]:
        bench(cx + x, cz + z, yaw)
    for (x, z) in [(-2.5, -2.5), (2.5, 2.5), (-2.5, 18), (18, -2.5)]:
        lamp(cx + x, cz + z, 45)
    block_lamps(cx, cz)
    add(obj("MeteorSpot", [cx - 10, SLAB, cz - 10], None))


def car_park(cx, cz):
    slab("CarPark", cx, cz, PARKING)
    for row_z, face in ((cz + 8, 180), (cz - 8, 0)):
        for k in range(15):
            x = cx - 18.2 + k * 2.6
            add(part(unique("Bay"), [x, SLAB + 0.01, row_z + (2.5 if face == 180 else -2.5)], box(0.12, 0.02, 5),
                     BAYLINE), "baylines")
        for k in range(14):
            if rng.random() < 0.35:
                continue
            x = cx - 16.9 + k * 2.6
            car(x, row_z + (2.5 if face == 180 else -2.5), face + rng.uniform(-4, 4), y=SLAB + 0.02)
    # A booth at the entrance, cones along the lane.
    add(obj("Booth", [cx - 19, SLAB, cz], None, [boxcol([2.2, 2.6, 2.2], [0, 1.3, 0])], [
        part("Walls", [0, 1.3, 0], box(2.2, 2.6, 2.2), WALLS[4]),
        part("Window", [1.12, 1.6, 0], box(0.1, 1.0, 1.6), SHOPWIN),
        part("Roof", [0, 2.7, 0], box(2.6, 0.2, 2.6), FLATROOF)]))
    for k in range(8):
        cone_(cx - 12 + k * 3.4, cz)
    for (x, z) in [(-20, -20), (20, -20), (-20, 20), (20, 20)]:
        lamp(cx + x, cz + z, 0, tall=7)
    for k in range(3):
        carton(cx + 21, SLAB, cz + 4 + k * 0.7)
    cart(cx + 20, cz - 4, 90)


def west_shops(cx, cz):
    slab("ShopsBlock", cx, cz, PAVEMENT)
    shops_block(cx, cz, faces=("+x", "-x"))
    block_lamps(cx, cz)
    for oz in (-12, 12):
        car(cx + HALF + 3.6, cz + oz, 0, y=0.02)
    for oz in (-17, -5, 7, 19):
        crate(cx + HALF - 2, SLAB, cz + oz, rng.uniform(-20, 20))


def city():
    ground()
    for bi, cx in enumerate(CENTRES):
        for bj, cz in enumerate(CENTRES):
            i, j = bi - 2, bj - 2
            if (i, j) == (0, 0):
                square(cx, cz)
                continue
            if (i, j) == (0, 1):
                market(cx, cz)
                continue
            if (i, j) == (1, 0):
                park(cx, cz)
                continue
            if (i, j) == (0, -1):
                car_park(cx, cz)
                continue
            if (i, j) == (-1, 0):
                west_shops(cx, cz)
                continue
            slab(unique("Block"), cx, cz, PAVEMENT)
            block_lamps(cx, cz)
            if abs(i) == 2 and abs(j) == 2:
                towers_block(cx, cz)
            elif abs(i) == 1 and abs(j) == 1:
                apartments_block(cx, cz)
            elif i == 0 or j == 0:
                shops_block(cx, cz, faces=("-x", "+x") if i == 0 else ("-z", "+z"))
            elif (i + j) % 2 == 0:
                apartments_block(cx, cz)
            else:
                houses_block(cx, cz)
    # Cars parked along a few streets, carts by the market road.
    for k in range(6):
        car(-80 + k * 32, -27.4 if k % 2 else 27.4, 90 if k % 2 else -90, y=0.02)
    for k in range(4):
        cart(-20 + k * 13, 26.8, 90)


# ------------------------------------------------------------------ play


ITEM_SET = ["ItemPetasan", "ItemPetasan", "ItemPetasanAsapBiru", "ItemPetasanBanting", "ItemFireworkLempar",
            "ItemPetasanRenteng", "ItemRoketMerah", "ItemRoketPasKembang", "ItemRoketPelangi", "GasLighter",
            "GasLighter"]
MORE_KINDS = ["ItemRoketBiru", "ItemRoketHijau", "ItemRoketEmas", "ItemRoketPerak", "ItemRoketUngu",
              "ItemRoketGanda", "ItemRoketBomBanyak", "ItemRoketBeracap", "ItemSumbuKabel"]
# Where each item of a set lies, from the set's middle (x across, z away from the square's middle).
SET_LAYOUT = [(1.5, 0), (2.1, 0.3), (-1.5, 0.2), (-2.2, -0.2), (0.6, 1.0), (3.0, 3.0), (-3.0, 3.0), (-3.6, 3.5),
              (-2.6, 4.0), (0, -0.5), (0.8, -0.6)]


def play():
    y = SLAB
    # Four sets of items round the square, the first in front of the spawn.
    templates, positions, rotations = [], [], []
    for (sx, sz, yaw) in [(0, -8, 0), (9, 0, 90), (-9, 0, -90), (0, 9, 180)]:
        a = math.radians(yaw)
        for k, (name, (lx, lz)) in enumerate(zip(ITEM_SET, SET_LAYOUT)):
            if sx or sz != -8:
                # The items' first-frame drop flings them ~3 m along the spawned
                # player's view (+z), the lighter ~1 m: in the turned sets the
                # first lighter would land on the big cracker, so it lies further in.
                lz = -1.2 if k == 9 else lz
            # Turn the layout so "away" points out from the middle.
            wx = sx + lx * math.cos(a) - (-lz) * math.sin(a)
            wz = sz + lx * math.sin(a) + (-lz) * math.cos(a)
            templates.append(name)
            positions.append(r3([wx, y + (0.06 if name == "GasLighter" else 0.3), wz]))
    # One item of every kind the sets lack, in a row across the square beyond the first set.
    for k, name in enumerate(MORE_KINDS):
        templates.append(name)
        positions.append(r3([-4.2 + 1.2 * k, y + 0.3, -4.5]))
    add(obj("CallSpot", [-7, y + 0.3, -15], None, None, [
        part("Pad", [0, -0.28, 0], cyl(0.5, 0.04, 20), MARKER),
        obj("Marker", [0, 1.2, 0], [180, 0, 0],
            [mr(cone(0.2, 0.45, 4), MARKER), {"type": "Spinner", "degreesPerSecond": [0, 90, 0]}])]))
    add(obj("Recall", None, None, [{"type": "NetworkingView", "viewId": 1},
                                   {"type": "CallObjek", "lokasicall": {"object": "CallSpot"},
                                    "efekcall": "EfekPanggil"}]))
    add(obj("RecallCanvas", None, None, [
        {"type": "Canvas", "sortingOrder": 11},
        {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1280, 720],
         "screenMatchMode": "MatchWidthOrHeight", "matchWidthOrHeight": 1},
        {"type": "RectTransform"}], [
        obj("Recall", None, None, [
            {"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1], "anchoredPosition": [-80, -190],
             "sizeDelta": [96, 96]},
            {"type": "Image", "sprite": "ui/button.png", "color": [0.35, 0.7, 1, 0.85]},
            {"type": "Button"}], [
            obj("Icon", None, None, [{"type": "RectTransform", "sizeDelta": [56, 56]},
                                     {"type": "Image", "sprite": "ui/icon_equip.png", "raycastTarget": False}])])]))
    add(obj("Spawner", None, None, [{"type": "SpawnPlayers", "PlayerTemplate": "Player", "minx": -6, "maxx": 6,
                                     "minz": -20, "maxz": -16}]))
    add(obj("Items", None, None, [{"type": "NetworkingView", "viewId": 2},
                                  {"type": "SceneItemSpawner", "templates": templates, "positions": positions,
                                   "recall": {"object": "Recall"}, "recallItem": 0,
                                   "recallButton": {"object": "RecallCanvas/Recall"}}]))
    add(obj("HUD", None, None, [{"type": "HudSpawner", "hud": "GameHud"}]))
    # Room for what later work puts here.
    add(obj("ShopKioskSpot", [-17, SLAB, 14], [0, 90, 0]))
    # Where the tour scenario stands and looks (content/scenarios/kota_tour.json).
    for name, pos in [("ViewStreet", [30, 1.6, -128]), ("ViewStreetEnd", [30, 1.6, 150]),
                      ("ViewSquare", [-21, 1.6, -9]), ("ViewSquareEnd", [8, 3, 12]),
                      ("ViewCar", [16, 1.6, -21]), ("ViewPark", [44, 1.6, -16]), ("ViewParkEnd", [70, 1.2, 10]),
                      ("ViewSky", [4, 22, 2]), ("ViewCarSide", [22, 1.6, -25])]:
        add(obj(name, pos))


def panels():
    # The settings menu, the shop and the loading screen, shared with the village.
    add(obj("Panels", None, None, [{"type": "HudSpawner", "hud": "GamePanels"}]))


def meteor():
    # The world meteor lands on the park's open lawn (tools/meteors/meteor_show.py).
    sys.path.insert(0, str(REPO / "tools" / "meteors"))
    from meteor_show import world_meteor
    for o in world_meteor("MeteorSpot"):
        add(o)


# ------------------------------------------------------------- shooting range
# The weapons kit's range on the car park's free north strip, across the
# street from where players spawn; the same yard as the village's, from
# tools/range/shooting_range.py.
def shooting_range_block():
    sys.path.insert(0, str(REPO / "tools" / "range"))
    from shooting_range import shooting_range, weapon_systems
    add(weapon_systems())
    add(shooting_range("KotaRange", (-18.0, SLAB, -43.5), 90, width=9, depth=24, targets=5, floor=SLAB + 0.05))


HEADER = """// The city "Kota" at night: streets and pavements round 25 blocks, the square
// where fireworks look best, the market hall, the park with its pond, the car
// park, shops, houses, apartment blocks and towers; props that bursts push
// around or break; items, the recall, the touch HUD and the local player.
// Made by tools/kota/make_kota.py: change that and run it again.
"""


def render():
    OBJECTS.clear()
    COUNTS.clear()
    TEXS.clear()
    FACADE_MATS.clear()
    rng.seed(2027)
    city()
    play()
    panels()
    meteor()
    shooting_range_block()
    text = HEADER + json.dumps({"objects": OBJECTS}, separators=(",", ":"), indent=None)
    # One root object a line keeps diffs readable.
    text = text.replace('{"objects":[{', '{"objects":[\n{', 1).replace('},{"name"', '},\n{"name"') + "\n"
    mats = {name: json.dumps(m, indent=1) + "\n" for name, m in MATS.items()}
    return text, mats, dict(TEXS)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--check", action="store_true", help="only compare with the files in content/")
    ap.add_argument("--stats", action="store_true", help="print what the city holds")
    args = ap.parse_args()
    text, mats, texs = render()
    if args.stats:
        for k in sorted(COUNTS):
            if not k.startswith("#"):
                print("%-10s %d" % (k, COUNTS[k]))
        print("roots      %d" % len(OBJECTS))
        print("bytes      %d" % len(text))
    if args.check:
        stale = [str(SCENE)] if not SCENE.exists() or SCENE.read_text() != text else []
        for name, body_ in mats.items():
            p = MATERIALS / (name + ".json")
            if not p.exists() or p.read_text() != body_:
                stale.append(str(p))
        for name, data in texs.items():
            p = TEXTURES / (name + ".png")
            if not p.exists() or p.read_bytes() != data:
                stale.append(str(p))
        extra = [str(p) for p in MATERIALS.glob("*.json") if p.stem not in mats] if MATERIALS.exists() else []
        extra += [str(p) for p in TEXTURES.glob("*.png") if p.stem not in texs] if TEXTURES.exists() else []
        if stale or extra:
            print("out of date (run tools/kota/make_kota.py): " + " ".join(stale + extra), file=sys.stderr)
            return 1
        return 0
    SCENE.write_text(text)
    MATERIALS.mkdir(parents=True, exist_ok=True)
    for p in MATERIALS.glob("*.json"):
        if p.stem not in mats:
            p.unlink()
    for name, body_ in mats.items():
        (MATERIALS / (name + ".json")).write_text(body_)
    TEXTURES.mkdir(parents=True, exist_ok=True)
    for p in TEXTURES.glob("*.png"):
        if p.stem not in texs:
            p.unlink()
    for name, data in texs.items():
        (TEXTURES / (name + ".png")).write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
