#!/usr/bin/env python3
"""Writes the aerial shells' bursts (content/templates): what each rocket kind
opens into high up, so each is known by its look.

Every burst is built the same way: the root emitter carries the sound (a few
dim particles: their births are the boom, their deaths the crackle, so the
sound does not follow the number of stars), a flash with a glow that lights
the smoke and the ground below and fades, the stars on a child emitter with
what makes the kind (trails, a droop, a split, a ring, a change of colour,
a flicker, crackling tails), and a cloud of smoke that the glow lights.

    python3 tools/shells/make_shells.py            # write what is out of date
    python3 tools/shells/make_shells.py --check    # exit 1 when something is
"""
import json
import pathlib
import sys

REPO = pathlib.Path(__file__).resolve().parents[2]
# The shop's content is built of the same emitters and objects.
sys.path.insert(0, str(REPO / "tools" / "shop"))
from kinds import emitter, obj  # noqa: E402
TEMPLATES = REPO / "content" / "templates"
MADE = "// Made by tools/shells/make_shells.py; change it there.\n"

BOOM = ["sounds/rocket_burst.ogg"]
CRACKLE = ["sounds/crackle_burst_1.ogg", "sounds/crackle_burst_2.ogg"]
SPARKLE = ["sounds/sparkle_burst.ogg"]
BANGS = ["sounds/firecracker_bang_1.ogg", "sounds/firecracker_bang_2.ogg", "sounds/firecracker_bang_3.ogg",
         "sounds/firecracker_bang_4.ogg"]


# Stars, tails and pieces are drawn this much larger than set below: seen from
# the ground, 40 m under the burst, they read as points of light.
STAR, TAIL, PIECE = 1.6, 1.8, 1.5


def scaled(size, k):
    return [round(v * k, 3) for v in size] if isinstance(size, list) else round(size * k, 3)


def burst(count, at=0):
    return [{"time": at, "count": count}]


def fade(*colors, alphas=None):
    """Colour over life through `colors`, evenly spaced, fading out at the end."""
    n = len(colors) - 1
    out = {"colors": [[round(i / n, 3), c] for i, c in enumerate(colors)]} if n > 0 else {}
    out["alphas"] = alphas or [[0, 1], [0.75, 0.9], [1, 0]]
    return out


def flicker(times, low=0.08):
    """Alpha that blinks on and off `times` times over a life: a strobing star."""
    keys = []
    for k in range(times):
        t = k / times
        keys += [[round(t, 3), 1], [round(t + 0.5 / times, 3), low]]
    keys.append([1, 0])
    return keys


def trail(path, rate, life, size, colour, gravity=0.15, damping=1.2, inherit=False, alphas=None, maxp=6000):
    """A trailing sub-emitter: every living star leaves `rate` sparks a second."""
    sub = {"emitter": {"object": path}, "event": "Birth", "count": 0, "inheritVelocity": 0.05}
    if inherit:
        sub["inheritColor"] = True
    e = emitter(playOnCreation=False, rateOverTime=rate, startLifetime=life, startSpeed=[0, 0.3],
                startSize=scaled(size, TAIL), startColor=colour, gravityModifier=gravity, damping=damping, maxParticles=maxp,
                colorOverLifetime={"alphas": alphas or [[0, 0.9], [1, 0]]},
                sizeOverLifetime={"keys": [[0, 1], [1, 0.35]]})
    return sub, e


def pieces(path, count, speed, life, size, colour, inherit=False, gravity=0.35, damping=1.4, colours=None,
           alphas=None, maxp=4000, subs=None):
    """A death sub-emitter: each star ends in `count` pieces (glitter, a split, a bang)."""
    sub = {"emitter": {"object": path}, "event": "Death", "count": count, "inheritVelocity": 0.3}
    if inherit:
        sub["inheritColor"] = True
    e = emitter(playOnCreation=False, startLifetime=life, startSpeed=speed, startSize=scaled(size, PIECE),
                startColor=colour,
                gravityModifier=gravity, damping=damping, maxParticles=maxp,
                shape={"type": "Sphere", "radius": 0.05, "fromShell": True},
                colorOverLifetime=colours or {"alphas": alphas or [[0, 1], [1, 0]]})
    if subs:
        e["subEmitters"] = subs
    return sub, e


def shell(name, what, stars, children=(), lifetime=4.5, glow="#ffd8a0", glow_intensity=2.5, glow_range=80,
          glow_time=1.6, carriers=3, carrier_life=(1.4, 2.0), born=BOOM, died=CRACKLE, smoke=12, extra=(),
          star_rotation=None):
    """One burst: `stars` is the star emitter's fields (without type), `children` more objects."""
    root_components = [
        {"type": "SelfDestruct", "lifetime": lifetime},
        # The sound's carriers: one boom each as they are born, one crackle
        # each as they die, about when the stars burn out.
        emitter(duration=0.1, bursts=burst(carriers), startLifetime=list(carrier_life), startSpeed=0,
                startSize=0.01, startColor=[0, 0, 0, 0], maxParticles=64),
        {"type": "FireworksParticleSoundSystem", "BornSounds": born, "DieSounds": died},
        {"type": "ExplosionPhysicsForceEffect"},
    ]
    star_emitter = emitter(duration=0.1, **stars)
    star_emitter["startSize"] = scaled(star_emitter["startSize"], STAR)
    kids = [
        obj("Kilat", [emitter(duration=0.1, bursts=burst(1), startLifetime=0.14, startSpeed=0, startSize=6,
                              startColor=glow, colorOverLifetime={"alphas": [[0, 1], [1, 0]]},
                              sizeOverLifetime={"keys": [[0, 0.5], [1, 1.2]]})]),
        # The glow that lights the smoke and the ground below, dying with the stars.
        obj("Cahaya", [{"type": "PointLight", "color": glow, "intensity": glow_intensity, "range": glow_range},
                       {"type": "PointLightFade", "duration": glow_time,
                        "intensityOverLife": {"keys": [[0, 1], [0.12, 0.7], [0.5, 0.3], [1, 0]]}},
                       {"type": "SelfDestruct", "lifetime": glow_time + 0.1}]),
        obj("Bintang", [star_emitter], **({"rotation": star_rotation} if star_rotation else {})),
    ]
    kids += list(children)
    if smoke:
        kids.append(obj("Asap", [emitter(duration=0.2, bursts=burst(smoke, 0.05), startLifetime=[3.5, 5],
                                         startSpeed=[0.4, 1.6], startSize=[4, 7],
                                         startColor={"min": "#403c38", "max": "#58544e"}, blend="Alpha", lit=True,
                                         gravityModifier=-0.02, damping=0.5, shape={"type": "Sphere", "radius": 5},
                                         maxParticles=64, sizeOverLifetime={"keys": [[0, 0.6], [1, 1.8]]},
                                         colorOverLifetime={"alphas": [[0, 0.0], [0.08, 0.3], [1, 0]]})]))
    kids += list(extra)
    return name, what, obj(name, root_components, kids)


# A ring lies level: seen from the ground below it is nearly round.
FLAT = [90, 0, 0]


def path(name, *parts):
    return "/".join((name,) + parts)


def sphere(radius=0.3):
    return {"type": "Sphere", "radius": radius, "fromShell": True}


# ------------------------------------------------------------------ the kinds


def peony():
    n = "Eff_FireWorks_01_oneShot"
    glitter_sub, glitter = pieces(path(n, "Bintang", "Pecah"), 3, [1, 2.5], [0.3, 0.6], 0.16, "#ffd76a",
                                  gravity=0.3, damping=1.0)
    return shell(n, "A red peony: a round ball of bright red stars without tails that turn orange\n"
                    "and burn out in gold glitter.",
                 dict(bursts=burst([100, 120]), startLifetime=[1.4, 1.8], startSpeed=[13, 16], startSize=[0.55, 0.75],
                      startColor="#ffffff", gravityModifier=0.3, damping=1.2, shape=sphere(), maxParticles=400,
                      colorOverLifetime=fade("#ff2a2a", "#ff3a20", "#ff8a20"),
                      subEmitters=[glitter_sub]),
                 glow="#ff7a5a", children=[], extra=[]), [("Bintang", "Pecah", glitter)]


def willow():
    n = "Eff_FireWorks_02_oneShot"
    sub, tail = trail(path(n, "Bintang", "Ekor"), 40, [1.3, 1.8], 0.14, {"min": "#ffcf60", "max": "#ff9a30"},
                      gravity=0.45, damping=1.0, maxp=9000)
    return shell(n, "A green willow: heavy green stars that hang, droop and fall, each leaving a long\n"
                    "golden streamer behind it.",
                 dict(bursts=burst([60, 70]), startLifetime=[2.8, 3.4], startSpeed=[11, 13], startSize=[0.4, 0.55],
                      startColor="#ffffff", gravityModifier=0.9, damping=1.8, shape=sphere(), maxParticles=300,
                      colorOverLifetime=fade("#70ff80", "#b0ff60", "#e0c040"),
                      subEmitters=[sub]),
                 lifetime=6, glow="#90ff90", glow_time=2.4, carrier_life=(2.6, 3.4)), [("Bintang", "Ekor", tail)]


def chrysanthemum():
    n = "Eff_FireWorks_03_oneShot"
    sub, tail = trail(path(n, "Bintang", "Ekor"), 70, [0.35, 0.5], 0.14, "#d8e8ff", gravity=0.1, maxp=6000)
    return shell(n, "A blue chrysanthemum: a ball of fast blue stars, each with a silver tail, that\n"
                    "turn white as they burn out.",
                 dict(bursts=burst([90, 110]), startLifetime=[1.5, 1.9], startSpeed=[16, 19], startSize=[0.45, 0.6],
                      startColor="#ffffff", gravityModifier=0.25, damping=1.3, shape=sphere(), maxParticles=400,
                      colorOverLifetime=fade("#3060ff", "#4090ff", "#e8f0ff"),
                      subEmitters=[sub]),
                 glow="#8ab0ff"), [("Bintang", "Ekor", tail)]


def ring():
    n = "Eff_FireWorks_04_oneShot"
    sub, tail = trail(path(n, "Bintang", "Ekor"), 45, [0.25, 0.4], 0.14, "#ffffff", inherit=True, maxp=3000)
    pistil = obj("Putik", [emitter(duration=0.1, bursts=burst(24), startLifetime=[0.9, 1.2], startSpeed=[3, 4],
                                   startSize=0.35, startColor="#fff0ff", gravityModifier=0.2, damping=1.4,
                                   shape=sphere(0.1), colorOverLifetime=fade("#ffffff", "#ffa0e0"))])
    return shell(n, "A purple ring: stars thrown out in one level circle that fade from violet to\n"
                    "pink round a little white heart.",
                 dict(bursts=burst(56), startLifetime=[1.6, 1.8], startSpeed=[14, 14.5], startSize=[0.55, 0.65],
                      startColor="#ffffff", gravityModifier=0.12, damping=1.2,
                      shape={"type": "Ring", "radius": 0.3, "angle": 2}, maxParticles=200,
                      colorOverLifetime=fade("#a040ff", "#d050ff", "#ff80d0"),
                      subEmitters=[sub]),
                 glow="#c070ff", children=[pistil], star_rotation=FLAT), [("Bintang", "Ekor", tail)]


def palm():
    n = "Eff_FireWorks_05_oneShot"
    sub, tail = trail(path(n, "Bintang", "Ekor"), 70, [0.7, 1.0], [0.2, 0.3], {"min": "#fff0b0", "max": "#ffb040"},
                      gravity=0.35, damping=1.5, maxp=6000)
    csub, crackle = pieces(path(n, "Bintang", "Pecah"), 30, [2, 4], [0.15, 0.35], 0.14, "#fff6d0", gravity=0.2,
                           damping=2.5, alphas=flicker(3))
    return shell(n, "A gold palm: a few big comets that rise out in fronds, drip thick golden sparks\n"
                    "and droop, and end in a crackle of white glitter.",
                 dict(bursts=burst([8, 10]), startLifetime=[1.4, 1.7], startSpeed=[17, 20], startSize=[0.9, 1.1],
                      startColor="#fff0c0", gravityModifier=0.5, damping=1.1, shape=sphere(), maxParticles=40,
                      colorOverLifetime=fade("#ffffff", "#ffd070", "#ffb040"),
                      subEmitters=[sub, csub]),
                 glow="#ffc060", carriers=8, carrier_life=(1.5, 2.1)), [("Bintang", "Ekor", tail),
                                                                       ("Bintang", "Pecah", crackle)]


def strobe():
    n = "Eff_FireWorks_09_oneShot"
    return shell(n, "A silver strobe: a wide, slow cloud of glitter whose flakes blink silver and\n"
                    "white out of step with each other, each popping as it goes out.",
                 dict(bursts=burst([150, 170]), startLifetime=[1.8, 2.6], startSpeed=[4, 13], startSize=[0.35, 0.5],
                      startColor={"min": "#ffffff", "max": "#c8d4ff"}, gravityModifier=0.15, damping=1.6,
                      shape={"type": "Sphere", "radius": 1.0}, maxParticles=400,
                      colorOverLifetime={"alphas": flicker(7, low=0.05)}),
                 glow="#e0e8ff", born=BOOM + SPARKLE, carriers=8, carrier_life=(1.8, 2.6)), []


def crossette():
    n = "Eff_FireWorks_14_oneShot"
    sub, tail = trail(path(n, "Bintang", "Ekor"), 50, [0.25, 0.35], 0.15, "#ffffff", inherit=True, maxp=3000)
    psub, piece = pieces(path(n, "Bintang", "Pecah"), 4, [7, 8], [0.7, 0.9], 0.42, "#ffffff", inherit=True,
                         gravity=0.35, damping=1.0,
                         subs=[{"emitter": {"object": path(n, "Bintang", "Pecah", "Ekor")}, "event": "Birth",
                                "count": 0, "inheritVelocity": 0.05, "inheritColor": True}])
    _, piece_tail = trail(path(n, "Bintang", "Pecah", "Ekor"), 45, [0.2, 0.3], 0.12, "#ffffff", maxp=4000)
    return shell(n, "A crossette of many colours: stars of every hue that each split into four\n"
                    "stars of their own colour halfway out, which fly on in a cross.",
                 dict(bursts=burst([22, 26]), startLifetime=[0.75, 0.9], startSpeed=[14, 16], startSize=[0.6, 0.72],
                      startColor={"oneOf": ["#ff3040", "#ffd030", "#40ff60", "#40a0ff", "#c050ff", "#ff70d0"]},
                      gravityModifier=0.15, damping=0.8, shape=sphere(), maxParticles=120,
                      colorOverLifetime={"alphas": [[0, 1], [1, 1]]},
                      subEmitters=[sub, psub]),
                 glow="#ffffff", carriers=4, carrier_life=(0.8, 1.8)), [("Bintang", "Ekor", tail),
                                                                       ("Bintang", "Pecah", piece),
                                                                       ("Bintang", "Pecah", "Ekor", piece_tail)]


def double():
    n = "Eff_FireWorks_15_oneShot"
    sub, tail = trail(path(n, "Bintang", "Ekor"), 50, [0.3, 0.45], 0.13, "#c0ffff", gravity=0.1, maxp=5000)
    csub, crackle = pieces(path(n, "Bintang", "Pecah"), 3, [1, 2], [0.3, 0.6], 0.16, "#ffd060")
    inner = obj("Dalam", [emitter(duration=0.5, startDelay=0.35, bursts=burst([40, 46]), startLifetime=[1.0, 1.3],
                                  startSpeed=[6, 7.5], startSize=[0.3, 0.4], startColor="#ffffff",
                                  gravityModifier=0.3, damping=1.3, shape=sphere(0.2), maxParticles=120,
                                  colorOverLifetime=fade("#ff30c0", "#ff60d8", "#ffa0f0"))])
    return shell(n, "A double shell: an outer ball of cyan stars with pale tails and, a moment\n"
                    "later, an inner heart of hot magenta stars; the outer ones end in gold crackle.",
                 dict(bursts=burst([70, 80]), startLifetime=[1.5, 1.8], startSpeed=[17, 19], startSize=[0.5, 0.6],
                      startColor="#ffffff", gravityModifier=0.3, damping=1.3, shape=sphere(), maxParticles=300,
                      colorOverLifetime=fade("#40fff0", "#40c0ff", "#a0e0ff"),
                      subEmitters=[sub, csub]),
                 glow="#a0f0ff", children=[inner], carriers=5, carrier_life=(1.4, 2.0)), [
        ("Bintang", "Ekor", tail), ("Bintang", "Pecah", crackle)]


def bombs():
    # The root's own particles are the bombs here: each one's death is a bang.
    n = "roketbombanyakVariant"
    sub, tail = trail(path(n, "Ekor"), 40, [0.25, 0.4], 0.12, "#ffc060", maxp=3000)
    bsub, blast = pieces(path(n, "Pecah"), 26, [4, 7], [0.25, 0.5], [0.12, 0.22],
                         {"min": "#ffffff", "max": "#ffb040"}, gravity=0.4, damping=2.5)
    flash_sub = {"emitter": {"object": path(n, "Letup")}, "event": "Death", "count": 1}
    flash = emitter(playOnCreation=False, startLifetime=0.1, startSpeed=0, startSize=3.5, startColor="#fff0d0",
                    maxParticles=64, colorOverLifetime={"alphas": [[0, 1], [1, 0]]})
    root = {"type": "SelfDestruct", "lifetime": 4}
    bomb = emitter(duration=0.1, bursts=burst([12, 14]), startLifetime=[0.8, 1.3], startSpeed=[9, 13],
                   startSize=[0.35, 0.45], startColor={"min": "#ffe0a0", "max": "#ffa040"}, gravityModifier=0.4,
                   damping=0.8, shape=sphere(0.2), maxParticles=60, colorOverLifetime=fade("#ffe0a0", "#ffa040"),
                   subEmitters=[sub, bsub, flash_sub])
    o = obj(n, [root, bomb, {"type": "FireworksParticleSoundSystem", "BornSounds": BOOM, "DieSounds": BANGS},
                {"type": "ExplosionPhysicsForceEffect"}], [
        obj("Cahaya", [{"type": "PointLight", "color": "#ffc080", "intensity": 2.5, "range": 80},
                       {"type": "PointLightFade", "duration": 2.0,
                        "intensityOverLife": {"keys": [[0, 1], [0.1, 0.4], [0.5, 0.8], [0.65, 0.3], [1, 0]]}},
                       {"type": "SelfDestruct", "lifetime": 2.1}]),
        obj("Ekor", [tail]), obj("Pecah", [blast]), obj("Letup", [flash]),
        obj("Asap", [emitter(duration=0.2, bursts=burst(12, 0.05), startLifetime=[3.5, 5], startSpeed=[0.4, 1.6],
                             startSize=[4, 7], startColor={"min": "#403c38", "max": "#58544e"}, blend="Alpha", lit=True,
                             gravityModifier=-0.02, damping=0.5, shape={"type": "Sphere", "radius": 5},
                             maxParticles=64, sizeOverLifetime={"keys": [[0, 0.6], [1, 1.8]]},
                             colorOverLifetime={"alphas": [[0, 0.0], [0.08, 0.3], [1, 0]]})]),
    ])
    return (n, "A rocket full of bombs: a dozen little shells fly out on short tails and each\n"
               "goes off with a bang and a white flash of its own.", o), []


def colour_change():
    n = "Eff_Beracap"
    sub, tail = trail(path(n, "Bintang", "Ekor"), 40, [0.3, 0.45], 0.13, "#ffffff", inherit=True, maxp=6000)
    return shell(n, "The crossette rocket's own burst, for each player alone: a ball of stars that\n"
                    "change colour as they burn, pink, then white, then sea green, each leaving a\n"
                    "short tail of the colour it has.",
                 dict(bursts=burst([90, 100]), startLifetime=[1.9, 2.2], startSpeed=[14, 16], startSize=[0.5, 0.65],
                      startColor="#ffffff", gravityModifier=0.25, damping=1.3, shape=sphere(), maxParticles=300,
                      colorOverLifetime={"colors": [[0, "#ff40a0"], [0.3, "#ff40a0"], [0.42, "#ffffff"],
                                                    [0.58, "#ffffff"], [0.7, "#20ffb0"], [1, "#20ffb0"]],
                                         "alphas": [[0, 1], [0.85, 0.9], [1, 0]]},
                      subEmitters=[sub]),
                 glow="#ff90d0", carrier_life=(1.9, 2.3)), [("Bintang", "Ekor", tail)]


def big_crackle():
    n = "Eff_Krisan"
    # Crackling tails: the tail sparks blink and pop.
    sub, tail = trail(path(n, "Bintang", "Ekor"), 40, [0.25, 0.45], 0.16, "#fffff0", gravity=0.2, damping=2,
                      alphas=flicker(3, low=0.0), maxp=9000)
    ring_stars = obj("Cincin", [emitter(duration=0.1, startDelay=0.15, bursts=burst(60), startLifetime=[1.6, 2.0],
                                        startSpeed=[22, 23], startSize=[0.3, 0.4], startColor="#ffffff",
                                        gravityModifier=0.2, damping=1.1,
                                        shape={"type": "Ring", "radius": 0.3, "angle": 3}, maxParticles=120,
                                        colorOverLifetime={"alphas": flicker(6, low=0.05)})], rotation=FLAT)
    return shell(n, "The big chrysanthemum: a wide ball of red, green, blue and white stars whose\n"
                    "tails crackle, ringed with a circle of blinking white glitter.",
                 dict(bursts=burst([140, 160]), startLifetime=[2.2, 2.6], startSpeed=[20, 24], startSize=[0.55, 0.7],
                      startColor={"oneOf": ["#ff2050", "#40ff70", "#4080ff", "#ffffff"]}, gravityModifier=0.3,
                      damping=1.1, shape=sphere(), maxParticles=400,
                      colorOverLifetime={"alphas": [[0, 1], [0.8, 0.9], [1, 0]]},
                      subEmitters=[sub]),
                 lifetime=5.5, glow="#ffe0e0", glow_intensity=3.2, glow_range=95, glow_time=2.2, carriers=10,
                 carrier_life=(1.6, 2.8), smoke=16, children=[ring_stars]), [("Bintang", "Ekor", tail)]


def big_willow():
    n = "Eff_Raksasa"
    sub, tail = trail(path(n, "Bintang", "Ekor"), 16, [1.4, 2.0], 0.16, {"min": "#ffd070", "max": "#ffa030"},
                      gravity=0.35, damping=1.2, maxp=9000)
    dsub, drip = pieces(path(n, "Bintang", "Pecah"), 4, [1, 2.5], [0.5, 0.9], 0.22, "#ffe080", gravity=0.5,
                        damping=2, alphas=flicker(3))
    return shell(n, "The big golden willow: a wide burst of gold stars with long tails that hang\n"
                    "and drip down, glittering as they go out.",
                 dict(bursts=burst([120, 140]), startLifetime=[3.4, 4.0], startSpeed=[22, 27], startSize=[0.55, 0.7],
                      startColor={"min": "#ffd060", "max": "#fff0c0"}, gravityModifier=0.7, damping=1.5,
                      shape=sphere(), maxParticles=400, colorOverLifetime=fade("#ffffff", "#ffd070", "#ffa040"),
                      subEmitters=[sub, dsub]),
                 lifetime=7, glow="#ffc060", glow_intensity=3.2, glow_range=95, glow_time=3.0, carriers=6,
                 carrier_life=(3.2, 4.2), smoke=16), [("Bintang", "Ekor", tail), ("Bintang", "Pecah", drip)]


KINDS = [peony, willow, chrysanthemum, ring, palm, strobe, crossette, double, bombs, colour_change, big_crackle,
         big_willow]


def place(root, where, e):
    """Puts emitter `e` on a new child at `where` (names under the root)."""
    node = root
    for i, name in enumerate(where):
        hit = next((c for c in node.get("children", []) if c["name"] == name), None)
        if hit is None:
            hit = {"name": name, "components": []}
            node.setdefault("children", []).append(hit)
        node = hit
    node["components"].append(e)


def most_alive(e):
    """The most particles emitter `e` has at once when it fires on its own."""
    if "bursts" in e:
        return sum(b["count"][1] if isinstance(b["count"], list) else b["count"] for b in e["bursts"])
    return e.get("maxParticles", 1000)


def longest(v):
    return v[1] if isinstance(v, list) else v


def size_sub_emitters(root):
    """Sizes every sub-emitter for what its parents can make of it at most,
    with a quarter to spare: the arrays are made when a burst first runs, so
    room that is never used would cost that frame for nothing."""
    emitters = {}

    def walk(o, at):
        here = at + [o["name"]]
        for c in o["components"]:
            if c["type"] == "ParticleEmitter":
                emitters["/".join(here)] = c
        for child in o.get("children", []):
            walk(child, here)

    walk(root, [])
    alive = {}
    for key, e in emitters.items():  # parents come before their children
        n = alive.get(key, most_alive(e))
        for sub in e.get("subEmitters", []):
            target = sub["emitter"]["object"]
            t = emitters[target]
            if sub["event"] == "Birth":
                made = n * t["rateOverTime"] * longest(t["startLifetime"])
            else:
                made = n * longest(sub["count"])
            alive[target] = alive.get(target, 0) + made
    for key, n in alive.items():
        emitters[key]["maxParticles"] = max(50, int(-(-n * 1.25 // 50) * 50))


def templates():
    out = {}
    for kind in KINDS:
        (name, what, root), subs = kind()
        for *where, e in subs:
            place(root, where, e)
        size_sub_emitters(root)
        text = "".join("// " + l + "\n" for l in what.split("\n")) + MADE
        out[name] = text + json.dumps({"objects": [root]}, indent=1) + "\n"
    return out


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for name, text in templates().items():
        p = TEMPLATES / (name + ".json")
        if not p.exists() or p.read_text() != text:
            stale.append((p, text))
    if check:
        for p, _ in stale:
            print("out of date: %s (run tools/shells/make_shells.py)" % p.relative_to(REPO))
        return 1 if stale else 0
    for p, text in stale:
        p.write_text(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
