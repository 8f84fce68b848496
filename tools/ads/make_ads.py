#!/usr/bin/env python3
"""Writes our house adverts into content/ads/: the pictures (a map of the city
drawn from content/scenes/Kota.json, friends around a fire fountain, the
shop's fireworks drawn from its own item pictures in content/ui/shop/), the
frames of the animated rewarded creative, a banner strip for each, and
house_ads.json, the inventory the game's house network reads (each
creative's lines, pictures, the advert kinds it serves and the scenes whose
players it suits).

    python3 tools/ads/make_ads.py            # write what is out of date
    python3 tools/ads/make_ads.py --check    # exit 1 when something is
"""
import json
import math
import pathlib
import random
import struct
import sys
import zlib

REPO = pathlib.Path(__file__).resolve().parents[2]
OUT = REPO / "content" / "ads"
SHOP = REPO / "content" / "ui" / "shop"
KOTA = REPO / "content" / "scenes" / "Kota.json"

PICTURE = (640, 360)
BANNER = (640, 100)
FRAMES = 12


# ---------------------------------------------------------------- canvas
class Canvas:
    def __init__(self, w, h, colour):
        self.w, self.h = w, h
        self.px = [list(colour) + [255] for _ in range(w * h)]

    def blend(self, x, y, colour, a):
        if 0 <= x < self.w and 0 <= y < self.h and a > 0:
            p = self.px[y * self.w + x]
            a = min(1.0, a)
            for i in range(3):
                p[i] = int(p[i] * (1 - a) + colour[i] * a + 0.5)

    def rect(self, x0, y0, x1, y1, colour, a=1.0):
        for y in range(max(0, int(y0)), min(self.h, int(math.ceil(y1)))):
            for x in range(max(0, int(x0)), min(self.w, int(math.ceil(x1)))):
                self.blend(x, y, colour, a)

    def disc(self, cx, cy, r, colour, a=1.0):
        for y in range(max(0, int(cy - r - 1)), min(self.h, int(cy + r + 2))):
            for x in range(max(0, int(cx - r - 1)), min(self.w, int(cx + r + 2))):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                self.blend(x, y, colour, a * max(0.0, min(1.0, r - d + 0.5)))

    def glow(self, cx, cy, r, colour, a=1.0):
        for y in range(max(0, int(cy - r)), min(self.h, int(cy + r + 1))):
            for x in range(max(0, int(cx - r)), min(self.w, int(cx + r + 1))):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy) / r
                if d < 1:
                    self.blend(x, y, colour, a * (1 - d) ** 2)

    def line(self, x0, y0, x1, y1, colour, width=1.5, a=1.0):
        n = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        for i in range(n + 1):
            t = i / n
            self.disc(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width / 2, colour, a)

    def paste(self, image, x0, y0, size):
        w, h, px = image
        for y in range(size):
            for x in range(size):
                sx, sy = x * w // size, y * h // size
                p = px[sy * w + sx]
                self.blend(x0 + x, y0 + y, p[:3], p[3] / 255)

    def png(self):
        raw = b"".join(b"\0" + bytes(v for p in self.px[y * self.w:(y + 1) * self.w] for v in p)
                       for y in range(self.h))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def read_png(path):
    """RGBA pixels of an 8-bit RGBA PNG without interlacing (the shop's pictures)."""
    data = path.read_bytes()
    pos, idat = 8, b""
    w = h = 0
    while pos < len(data):
        n = struct.unpack(">I", data[pos:pos + 4])[0]
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour == 6, path
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = w * 4
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, h, [list(rows[y][x * 4:x * 4 + 4]) for y in range(h) for x in range(w)]


NIGHT = (10, 14, 34)
GOLD = (255, 204, 90)
COLOURS = [(255, 90, 70), (90, 200, 255), (255, 210, 80), (140, 255, 120), (230, 120, 255), (255, 255, 255)]


def stars(c, rng, n):
    for _ in range(n):
        c.disc(rng.uniform(0, c.w), rng.uniform(0, c.h * 0.7), rng.uniform(0.4, 1.1), (255, 255, 240),
               rng.uniform(0.3, 0.9))


def burst(c, cx, cy, r, colour, rays=18, phase=1.0, rng=None):
    """A firework burst: rays out from its centre, `phase` 0..1 of its life."""
    reach = r * min(1.0, phase * 1.6)
    fade = 1.0 if phase < 0.6 else max(0.0, 1 - (phase - 0.6) / 0.4)
    c.glow(cx, cy, reach * 0.6 + 2, colour, 0.5 * fade)
    for k in range(rays):
        a = 2 * math.pi * k / rays + (rng.uniform(0, 0.2) if rng else 0)
        ex, ey = cx + math.cos(a) * reach, cy + math.sin(a) * reach + phase * phase * r * 0.25
        c.line(cx + math.cos(a) * reach * 0.35, cy + math.sin(a) * reach * 0.35, ex, ey, colour, 1.6, 0.8 * fade)
        c.disc(ex, ey, 2.2, (255, 255, 255), fade)


# ---------------------------------------------------------------- the city map
def kota_map():
    text = KOTA.read_text()
    scene = json.loads("\n".join(l for l in text.splitlines() if not l.lstrip().startswith("//")))
    c = Canvas(*PICTURE, (38, 40, 52))
    span, (w, h) = 330.0, PICTURE
    scale = (h - 20) / span
    ox, oy = w * 0.36, h / 2

    def to(x, z):
        return ox + x * scale, oy - z * scale

    def footprint(o, colour, a=1.0):
        pos = o.get("position") or [0, 0, 0]
        size = next((cp.get("size") for cp in o.get("components", []) if cp["type"] == "BoxCollider"), None)
        if not size:
            return
        x0, y0 = to(pos[0] - size[0] / 2, pos[2] + size[2] / 2)
        x1, y1 = to(pos[0] + size[0] / 2, pos[2] - size[2] / 2)
        c.rect(x0, y0, x1, y1, colour, a)

    kinds = [("Block", (70, 74, 88)), ("ParkBlock", (52, 110, 60)), ("House", (200, 150, 110)),
             ("Shop", (230, 190, 90)), ("Apartment", (150, 160, 200)), ("Tower", (120, 180, 230))]
    for prefix, colour in kinds:
        for o in scene["objects"]:
            name = o["name"]
            if name.startswith(prefix) and (name[len(prefix):].isdigit() or name == prefix):
                footprint(o, colour)
    for o in scene["objects"]:
        pos = o.get("position")
        if o["name"].startswith("Tree") and pos:
            c.disc(*to(pos[0], pos[2]), 1.6, (90, 170, 90))
        elif o["name"].startswith("PondRim") and pos:
            c.disc(*to(pos[0], pos[2]), 1.8, (90, 150, 230))
    # Where the square's show is: a burst over the city.
    burst(c, *to(-7, -15), 26, GOLD, rays=16, phase=0.55)
    c.rect(w * 0.72, 0, w, h, (14, 18, 40), 0.9)
    rng = random.Random(3)
    for i, colour in enumerate(COLOURS[:3]):
        burst(c, w * 0.86, 80 + i * 100, 30, colour, 14, 0.5, rng)
    return c


# ---------------------------------------------------------------- friends
def person(c, x, y, colour, s=1.0, arm=0.0):
    c.disc(x, y - 46 * s, 9 * s, (240, 205, 170))
    c.rect(x - 9 * s, y - 36 * s, x + 9 * s, y - 8 * s, colour)
    c.line(x - 5 * s, y - 8 * s, x - 7 * s, y + 16 * s, (40, 44, 70), 5 * s)
    c.line(x + 5 * s, y - 8 * s, x + 7 * s, y + 16 * s, (40, 44, 70), 5 * s)
    c.line(x - 9 * s, y - 32 * s, x - 20 * s, y - 14 * s, colour, 4 * s)
    c.line(x + 9 * s, y - 32 * s, x + 16 * s + arm * 8, y - 44 * s - arm * 14, colour, 4 * s)


def friends():
    c = Canvas(*PICTURE, NIGHT)
    rng = random.Random(7)
    stars(c, rng, 80)
    w, h = PICTURE
    c.rect(0, h * 0.78, w, h, (30, 44, 36))
    # A fountain in the middle, sparks up and over.
    fx, fy = w * 0.5, h * 0.78
    c.rect(fx - 10, fy - 16, fx + 10, fy, (200, 60, 60))
    for k in range(60):
        a = rng.uniform(-0.5, 0.5)
        t = rng.uniform(0.2, 1)
        x = fx + math.sin(a) * 140 * t
        y = fy - 16 - (math.cos(a) * 190 * t - 150 * t * t)
        c.disc(x, y, rng.uniform(1, 2.5), GOLD, 0.9)
    c.glow(fx, fy - 30, 60, GOLD, 0.6)
    for i, (x, colour) in enumerate([(0.18, (220, 80, 80)), (0.32, (80, 140, 230)), (0.68, (90, 200, 120)),
                                     (0.82, (230, 170, 60))]):
        person(c, w * x, h * 0.8, colour, 1.3, arm=1.0 if i % 2 == 0 else 0.0)
        c.rect(w * x - 24, h * 0.8 - 92, w * x + 24, h * 0.8 - 78, (20, 20, 30), 0.7)
    burst(c, w * 0.25, h * 0.25, 50, COLOURS[1], 18, 0.5, rng)
    burst(c, w * 0.78, h * 0.2, 44, COLOURS[4], 18, 0.5, rng)
    return c


# ---------------------------------------------------------------- the shop's fireworks
SHOWN = ["ItemRoketMerah", "ItemRoketEmas", "ItemAirMancur", "ItemKueKembang", "ItemPetasan", "ItemRoketKrisan"]


def shop_pictures():
    return [read_png(SHOP / (name + ".png")) for name in SHOWN if (SHOP / (name + ".png")).exists()]


def shop_fireworks(items, phase=0.5, frame=None):
    c = Canvas(*PICTURE, NIGHT)
    rng = random.Random(11)
    stars(c, rng, 60)
    w, h = PICTURE
    shelf = h * 0.62
    c.rect(0, shelf, w, h, (36, 26, 50))
    c.rect(0, shelf, w, shelf + 6, GOLD, 0.8)
    n = len(items)
    for i, image in enumerate(items):
        x = (i + 0.5) * w / n - 45
        c.paste(image, int(x), int(shelf + 14), 90)
    spots = [(0.2, 0.28, 0), (0.5, 0.18, 2), (0.8, 0.3, 4), (0.35, 0.42, 1), (0.66, 0.45, 3)]
    for k, (x, y, colour) in enumerate(spots):
        p = phase if frame is None else ((frame / FRAMES) + k * 0.21) % 1.0
        if frame is not None:
            # The trail of the rocket before it bursts.
            if p < 0.25:
                ty = shelf - (shelf - h * y) * (p / 0.25)
                c.line(w * x, shelf, w * x, ty, (255, 230, 170), 2, 0.7)
                c.disc(w * x, ty, 3, (255, 255, 220))
                continue
            p = (p - 0.25) / 0.75
        burst(c, w * x, h * y, 46, COLOURS[colour], 16, p, random.Random(k))
    return c


# ---------------------------------------------------------------- banners
def banner(picture, accent):
    """The picture's middle band across the strip, darkening to the right
    where the game writes the headline."""
    w, h = BANNER
    c = Canvas(w, h, (16, 20, 44))
    pw, ph = picture.w, picture.h
    top = (ph - h * pw // w) // 2
    for y in range(h):
        for x in range(w):
            sx = x * pw // w
            sy = min(ph - 1, top + y * pw // w)
            p = picture.px[sy * pw + sx]
            c.blend(x, y, p[:3], max(0.15, 1 - x / w * 1.2))
    c.rect(0, 0, w, 4, accent)
    return c


CREATIVES = [
    {
        "id": "city_map",
        "kinds": ["interstitial", "banner"],
        "audience": ["MainMenu", "SampleScene"],
        "headline": "Kota waits after dark",
        "line": "Streets, a park with a pond and a market square: the city map is open offline and online.",
        "picture": "ads/city_map.png",
        "banner": "ads/city_map_banner.png",
    },
    {
        "id": "friends",
        "kinds": ["interstitial", "banner"],
        "audience": ["MainMenu", "SampleScene", "Kota"],
        "headline": "Better with friends",
        "line": "Make a room, tell your friends its name and light the whole square together.",
        "picture": "ads/friends.png",
        "banner": "ads/friends_banner.png",
    },
    {
        "id": "shop_fireworks",
        "kinds": ["interstitial", "rewarded", "banner"],
        "audience": ["Kota", "SampleScene"],
        "headline": "27 fireworks in the shop",
        "line": "Rockets, fountains, smoke and the giant one: watch to the end and every shop button waits only 3.",
        "picture": "ads/shop_fireworks.png",
        "banner": "ads/shop_fireworks_banner.png",
        "frames": ["ads/shop_fireworks_%02d.png" % i for i in range(FRAMES)],
        "fps": 6,
    },
]


def made():
    files = {}
    pictures = {"city_map": kota_map(), "friends": friends()}
    items = shop_pictures()
    pictures["shop_fireworks"] = shop_fireworks(items)
    accents = {"city_map": (120, 180, 230), "friends": (230, 170, 60), "shop_fireworks": GOLD}
    for key, picture in pictures.items():
        files[OUT / (key + ".png")] = picture.png()
        files[OUT / (key + "_banner.png")] = banner(picture, accents[key]).png()
    for i in range(FRAMES):
        files[OUT / ("shop_fireworks_%02d.png" % i)] = shop_fireworks(items, frame=i).png()
    inventory = {
        "// made by": "tools/ads/make_ads.py; change it there",
        "creatives": CREATIVES,
    }
    files[OUT / "house_ads.json"] = (json.dumps(inventory, indent=1) + "\n").encode()
    return files


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for path, new in made().items():
        old = path.read_bytes() if path.exists() else None
        if old != new:
            stale.append((path, new))
    if check:
        for path, _ in stale:
            print("out of date: %s (run tools/ads/make_ads.py)" % path.relative_to(REPO))
        return 1 if stale else 0
    OUT.mkdir(parents=True, exist_ok=True)
    for path, new in stale:
        path.write_bytes(new)
    print("make_ads: %d files written" % len(stale))
    return 0


if __name__ == "__main__":
    sys.exit(main())
