"""The firework kinds the shop sells, in the order of its 27 buttons, and the
content the kinds added here are made of (items, thrown fireworks, effects),
written over the existing firework components."""
import copy

# (button name, the name on the button, item template, countdown steps).
# The first fifteen items throw the networked fireworks the game already had;
# the rest are made below.
BUTTONS = [
    ("Petasan", "Petasan", "ItemPetasan", 3),
    ("AsapBiru", "Asap Biru", "ItemPetasanAsapBiru", 3),
    ("Banting", "Banting", "ItemPetasanBanting", 3),
    ("Lempar", "Kembang Lempar", "ItemFireworkLempar", 3),
    ("Renteng", "Renteng", "ItemPetasanRenteng", 4),
    ("RoketMerah", "Roket Merah", "ItemRoketMerah", 5),
    ("PasKembang", "Pas Kembang", "ItemRoketPasKembang", 5),
    ("Pelangi", "Roket Pelangi", "ItemRoketPelangi", 5),
    ("RoketBiru", "Roket Biru", "ItemRoketBiru", 5),
    ("RoketHijau", "Roket Hijau", "ItemRoketHijau", 5),
    ("RoketEmas", "Roket Emas", "ItemRoketEmas", 5),
    ("RoketPerak", "Roket Perak", "ItemRoketPerak", 5),
    ("RoketUngu", "Roket Ungu", "ItemRoketUngu", 5),
    ("RoketGanda", "Roket Ganda", "ItemRoketGanda", 6),
    ("BomBanyak", "Bom Banyak", "ItemRoketBomBanyak", 6),
    ("AsapMerah", "Asap Merah", "ItemAsapMerah", 3),
    ("AsapHijau", "Asap Hijau", "ItemAsapHijau", 3),
    ("AsapKuning", "Asap Kuning", "ItemAsapKuning", 3),
    ("AsapUngu", "Asap Ungu", "ItemAsapUngu", 3),
    ("AirMancur", "Air Mancur", "ItemAirMancur", 4),
    ("KembangLidi", "Kembang Lidi", "ItemKembangLidi", 3),
    ("Gasing", "Gasing", "ItemGasing", 4),
    ("Kilat", "Petasan Kilat", "ItemKilat", 4),
    ("LilinRomawi", "Lilin Romawi", "ItemLilinRomawi", 5),
    ("KueKembang", "Kue Kembang", "ItemKueKembang", 6),
    ("RoketRaksasa", "Roket Raksasa", "ItemRoketRaksasa", 8),
    ("RoketKrisan", "Roket Krisan", "ItemRoketKrisan", 8),
]

# Rockets the game had without an item to take them from, and the two big
# shells added here: (item, rocket template, box colour). A rocket without a
# networking view (RoketBeracap) is set down as a local copy: each player
# sees only their own.
ROCKET_ITEMS = [
    ("ItemRoketBiru", "RoketBiru", "#20304a"),
    ("ItemRoketHijau", "RoketHijau", "#203a28"),
    ("ItemRoketEmas", "RoketEmas", "#3a3020"),
    ("ItemRoketPerak", "RoketPerak", "#383a40"),
    ("ItemRoketUngu", "RoketUngu", "#302040"),
    ("ItemRoketGanda", "RoketGanda", "#402020"),
    ("ItemRoketBomBanyak", "RoketBomBanyak", "#282828"),
    ("ItemRoketBeracap", "RoketBeracap", "#3a2030"),
    ("ItemRoketRaksasa", "RoketRaksasa", "#5a4010"),
    ("ItemRoketKrisan", "RoketKrisan", "#401838"),
]

# The big shells: copies of RoketMerah that climb higher and burst wider (their
# bursts come from tools/shells/make_shells.py).
BIG_ROCKETS = [
    # name, burst effect, body, nose, burst time, what it is
    ("RoketRaksasa", "Eff_Raksasa", "#e0a020", "#fff0a0", 2.6,
     "A big shell that bursts high into a wide golden willow whose stars hang and drip down"),
    ("RoketKrisan", "Eff_Krisan", "#c02080", "#ffffff", 2.4,
     "A big shell that bursts into a many-coloured chrysanthemum ringed with crackling stars"),
]

# Ground fireworks over the smoke cracker's component (lit where they lie,
# they burst after their fuse): (thrown template, item, effect, body colour,
# band colour, fuse seconds, push radius, push power, what it does).
GROUND = [
    ("petasanasapmerahVariant", "ItemAsapMerah", "ExplosionPetasanAsapMerah", "#d02828", "#f4f4f4", 3.0, 2, 20,
     "pops and pours out a cloud of red smoke"),
    ("petasanasaphijauVariant", "ItemAsapHijau", "ExplosionPetasanAsapHijau", "#20a040", "#f4f4f4", 3.0, 2, 20,
     "pops and pours out a cloud of green smoke"),
    ("petasanasapkuningVariant", "ItemAsapKuning", "ExplosionPetasanAsapKuning", "#e8c020", "#303030", 3.0, 2, 20,
     "pops and pours out a cloud of yellow smoke"),
    ("petasanasapunguVariant", "ItemAsapUngu", "ExplosionPetasanAsapUngu", "#8030c0", "#f4f4f4", 3.0, 2, 20,
     "pops and pours out a cloud of purple smoke"),
    ("airmancurVariant", "ItemAirMancur", "EfekAirMancur", "#2060c0", "#ffd040", 2.0, 1.5, 5,
     "sprays a golden fountain of sparks two storeys high for six seconds"),
    ("kembanglidiVariant", "ItemKembangLidi", "EfekKembangLidi", "#808080", "#d0d0d0", 1.0, 1, 2,
     "fizzes into a white ball of sparks for five seconds"),
    ("gasingVariant", "ItemGasing", "EfekGasing", "#e03030", "#40c0ff", 1.5, 1.5, 5,
     "whirls on the ground, throwing a ring of coloured sparks"),
    ("kilatVariant", "ItemKilat", "EfekKilat", "#f0f0f0", "#202020", 2.0, 2, 15,
     "crackles with blinding white flashes for four seconds"),
    ("lilinromawiVariant", "ItemLilinRomawi", "EfekLilinRomawi", "#3040a0", "#ffd040", 2.0, 2, 10,
     "shoots eight coloured stars into the sky, one after the other"),
    ("kuekembangVariant", "ItemKueKembang", "EfekKueKembang", "#b02020", "#ffd040", 2.5, 3, 20,
     "fires a volley of shells in a fan that burst over it in turn"),
]

# Item box colours of the ground fireworks: (box, lid, label).
GROUND_BOX = {
    "ItemAsapMerah": ("#d02828", "#f4f4f4", "#ffc0c0"),
    "ItemAsapHijau": ("#20a040", "#f4f4f4", "#c0ffd0"),
    "ItemAsapKuning": ("#e8c020", "#303030", "#fff4b0"),
    "ItemAsapUngu": ("#8030c0", "#f4f4f4", "#e0c0ff"),
    "ItemAirMancur": ("#2060c0", "#ffd040", "#ffffff"),
    "ItemKembangLidi": ("#505058", "#c0c0c0", "#ffffff"),
    "ItemGasing": ("#e03030", "#40c0ff", "#ffff80"),
    "ItemKilat": ("#f0f0f0", "#202020", "#ffff60"),
    "ItemLilinRomawi": ("#3040a0", "#ffd040", "#ffe0a0"),
    "ItemKueKembang": ("#b02020", "#ffd040", "#fff0c0"),
}

SMOKES = {
    # effect: (smoke min, smoke max, sparks min, sparks max, flash light, flash fade)
    "ExplosionPetasanAsapMerah": ("#e02a2a", "#ff8a7a", "#ffd0c0", "#ff5040", [1, 0.5, 0.45], "#ff3a3a"),
    "ExplosionPetasanAsapHijau": ("#20b040", "#8af0a0", "#d0ffd8", "#40e070", [0.5, 1, 0.6], "#3aff6a"),
    "ExplosionPetasanAsapKuning": ("#e8c020", "#fff08a", "#fff8c0", "#ffd040", [1, 0.95, 0.5], "#ffe03a"),
    "ExplosionPetasanAsapUngu": ("#8a30d0", "#c890ff", "#ecd0ff", "#a050ff", [0.75, 0.5, 1], "#a03aff"),
}


def emitter(**fields):
    e = {"type": "ParticleEmitter", "looping": False, "rateOverTime": 0, "simulationSpace": "World"}
    e.update(fields)
    return e


def obj(name, components, children=None, **placement):
    o = {"name": name}
    o.update(placement)
    o["components"] = components
    if children:
        o["children"] = children
    return o


def fade(*colors, hold=0.7):
    n = len(colors) - 1
    return {"colors": [[round(i / n, 3), c] for i, c in enumerate(colors)], "alphas": [[0, 1], [hold, 0.9], [1, 0]]}


def sound(born, died):
    return {"type": "FireworksParticleSoundSystem", "BornSounds": born, "DieSounds": died}


def light(name, color, intensity, rng, life, **placement):
    return obj(name, [{"type": "PointLight", "color": color, "intensity": intensity, "range": rng},
                      {"type": "SelfDestruct", "lifetime": life}], **placement)


def tube(radius, height, color, **placement):
    """The spent tube left standing where a ground firework burns."""
    return obj("Tabung", [{"type": "MeshRenderer", "mesh": {"shape": "cylinder", "radius": radius, "height": height,
                                                           "segments": 16}, "color": color}], **placement)


UP = [-90, 0, 0]


def fountain():
    return obj("EfekAirMancur", [{"type": "SelfDestruct", "lifetime": 8}], [
        obj("Semprot", [emitter(duration=6, rateOverTime=160, startLifetime=[0.9, 1.3], startSpeed=[7, 10], startSize=[0.08, 0.16],
                startColor={"min": "#fff4c0", "max": "#ffa020"}, gravityModifier=0.9, damping=0.3,
                shape={"type": "Cone", "radius": 0.04, "angle": 11}, maxParticles=1500,
                colorOverLifetime=fade("#ffffff", "#ffc040", "#ff6010"),
                subEmitters=[{"emitter": {"object": "EfekAirMancur/Ekor"}, "event": "Birth", "count": 0,
                              "inheritVelocity": 0.05}])], rotation=UP),
        obj("Ekor", [emitter(rateOverTime=25, playOnCreation=False, startLifetime=[0.2, 0.35], startSpeed=0,
                             startSize=0.06, startColor="#ffd080", maxParticles=6000,
                             colorOverLifetime={"alphas": [[0, 1], [1, 0]]})]),
        obj("Desis", [{"type": "AudioSource", "clip": "sounds/fuse_hiss.ogg", "playOnAwake": True, "loop": True,
                       "volume": 1, "spatialBlend": 1, "minDistance": 2, "maxDistance": 50},
                      {"type": "SelfDestruct", "lifetime": 6}]),
        light("Cahaya", [1, 0.75, 0.35], 2.5, 14, 6, position=[0, 1.5, 0]),
        tube(0.05, 0.22, "#2060c0", position=[0, 0.11, 0]),
    ])


def sparkler():
    return obj("EfekKembangLidi", [
        {"type": "SelfDestruct", "lifetime": 6},
        emitter(duration=5, rateOverTime=260, startLifetime=[0.2, 0.45], startSpeed=[2, 4.5], startSize=[0.04, 0.08],
                startColor={"min": "#ffffff", "max": "#ffe8b0"}, gravityModifier=0.3, damping=2,
                shape={"type": "Sphere", "radius": 0.05}, maxParticles=1200,
                colorOverLifetime=fade("#ffffff", "#fff0c0", "#ffb040")),
    ], [
        obj("Cabang", [emitter(duration=5, rateOverTime=40, startLifetime=[0.08, 0.16], startSpeed=[5, 8],
                               startSize=[0.15, 0.25], startColor="#ffffff", shape={"type": "Sphere", "radius": 0.05},
                               colorOverLifetime={"alphas": [[0, 1], [1, 0]]})]),
        obj("Desis", [{"type": "AudioSource", "clip": "sounds/lighter_flame.ogg", "playOnAwake": True, "loop": True,
                       "volume": 1, "spatialBlend": 1, "minDistance": 1, "maxDistance": 30},
                      {"type": "SelfDestruct", "lifetime": 5}]),
        light("Cahaya", [1, 0.95, 0.85], 2.2, 9, 5, position=[0, 0.6, 0]),
    ], position=[0, 0, 0])


def spinner():
    ring = []
    for i, (angle, color) in enumerate([(0, "#ff4040"), (120, "#40c0ff"), (240, "#ffff60")]):
        ring.append(obj("Api%d" % i, [
            emitter(duration=5, rateOverTime=90, startLifetime=[0.35, 0.6], startSpeed=[2, 4], startSize=[0.06, 0.12],
                    startColor={"min": "#ffffff", "max": color}, gravityModifier=0.4, damping=0.8,
                    shape={"type": "Cone", "radius": 0.01, "angle": 15}, maxParticles=600,
                    colorOverLifetime=fade("#ffffff", color))],
            position=[0.18, 0.06, 0], rotation=[0, angle + 90, 0]))
    return obj("EfekGasing", [
        {"type": "SelfDestruct", "lifetime": 6},
        emitter(duration=0.1, bursts=[{"time": 0, "count": 1}], startLifetime=0.3, startSpeed=0, startSize=0.8,
                startColor="#ffffff", colorOverLifetime={"alphas": [[0, 1], [1, 0]]}),
        {"type": "AudioSource", "clip": "sounds/firecracker_bang_2.ogg", "playOnAwake": True, "volume": 0.8,
         "spatialBlend": 1, "minDistance": 2, "maxDistance": 60},
    ], [
        obj("Roda", [{"type": "Spinner", "degreesPerSecond": [0, 900, 0]},
                     {"type": "SelfDestruct", "lifetime": 5}], [
            obj("Cakram", [{"type": "MeshRenderer", "mesh": {"shape": "cylinder", "radius": 0.18, "height": 0.04,
                                                             "segments": 18}, "color": "#e03030"}],
                position=[0, 0.04, 0]),
        ] + [obj("Lengan%d" % i, [o["components"][0]], position=o["position"], rotation=o["rotation"])
             for i, o in enumerate(ring)]),
        obj("Desis", [{"type": "AudioSource", "clip": "sounds/fuse_hiss.ogg", "playOnAwake": True, "loop": True,
                       "volume": 1, "spatialBlend": 1, "minDistance": 2, "maxDistance": 40},
                      {"type": "SelfDestruct", "lifetime": 5}]),
        light("Cahaya", [1, 0.6, 0.6], 1.8, 8, 5, position=[0, 0.5, 0]),
    ])


def strobe():
    return obj("EfekKilat", [
        {"type": "SelfDestruct", "lifetime": 5},
        emitter(duration=4, bursts=[{"time": round(0.13 * k, 2), "count": [1, 2]} for k in range(30)],
                startLifetime=[0.05, 0.08], startSpeed=0, startSize=[1.2, 1.8], startColor="#ffffff",
                shape={"type": "Sphere", "radius": 0.6}, colorOverLifetime={"alphas": [[0, 1], [1, 0.6]]}),
    ], [
        obj("Letup", [emitter(duration=4, rateOverTime=60, startLifetime=[0.1, 0.2], startSpeed=[4, 7],
                              startSize=[0.05, 0.09], startColor="#fffff0", shape={"type": "Sphere", "radius": 0.3},
                              colorOverLifetime={"alphas": [[0, 1], [1, 0]]})]),
        obj("Gemeretak", [{"type": "AudioSource", "clip": "sounds/crackle_burst_1.ogg", "playOnAwake": True,
                           "loop": True, "volume": 1, "spatialBlend": 1, "minDistance": 3, "maxDistance": 80},
                          {"type": "SelfDestruct", "lifetime": 4}]),
        light("Cahaya", [1, 1, 1], 2.5, 12, 4, position=[0, 1, 0]),
    ])


def roman_candle():
    return obj("EfekLilinRomawi", [{"type": "SelfDestruct", "lifetime": 8}], [
        obj("Tembak", [sound(["sounds/rocket_whoosh.ogg"], ["sounds/sparkle_burst.ogg"]), emitter(duration=5, bursts=[{"time": 0.6 * k, "count": 1} for k in range(8)], startLifetime=[1.6, 1.9],
                startSpeed=[17, 20], startSize=[0.35, 0.45], startColor={"min": "#ff3060", "max": "#40ff80"},
                gravityModifier=0.5, shape={"type": "Cone", "radius": 0.02, "angle": 4},
                colorOverLifetime={"alphas": [[0, 1], [0.85, 1], [1, 0]]},
                subEmitters=[{"emitter": {"object": "EfekLilinRomawi/Ekor"}, "event": "Birth", "count": 0,
                              "inheritVelocity": 0.1},
                             {"emitter": {"object": "EfekLilinRomawi/Pecah"}, "event": "Death", "count": 24,
                              "inheritVelocity": 0}])], position=[0, 0.5, 0], rotation=UP),
        obj("Ekor", [emitter(rateOverTime=40, playOnCreation=False, startLifetime=[0.3, 0.5], startSpeed=0,
                             startSize=0.12, startColor="#ffe0a0", maxParticles=3000,
                             colorOverLifetime={"alphas": [[0, 0.9], [1, 0]]})]),
        obj("Pecah", [emitter(playOnCreation=False, startLifetime=[0.4, 0.8], startSpeed=[3, 5], startSize=0.16,
                              startColor={"min": "#ffffff", "max": "#ffd060"}, gravityModifier=0.4, damping=1.5,
                              shape={"type": "Sphere", "radius": 0.1, "fromShell": True}, maxParticles=2000,
                              colorOverLifetime={"alphas": [[0, 1], [1, 0]]})]),
        light("Cahaya", [0.9, 0.7, 1], 1.5, 10, 5, position=[0, 1, 0]),
        tube(0.04, 0.5, "#3040a0", position=[0, 0.25, 0]),
    ])


def cake():
    return obj("EfekKueKembang", [{"type": "SelfDestruct", "lifetime": 9}], [
        obj("Tembak", [sound(["sounds/projectile_burst.ogg"], ["sounds/rocket_burst.ogg", "sounds/crackle_burst_1.ogg"]),
                       emitter(duration=4.5, bursts=[{"time": 0.5 * k, "count": 4} for k in range(9)], startLifetime=[1.1, 1.4],
                startSpeed=[18, 24], startSize=[0.25, 0.3], startColor="#ffe0a0", gravityModifier=0.6,
                shape={"type": "Cone", "radius": 0.15, "angle": 28}, maxParticles=200,
                colorOverLifetime={"alphas": [[0, 1], [1, 1]]},
                subEmitters=[{"emitter": {"object": "EfekKueKembang/Ekor"}, "event": "Birth", "count": 0,
                              "inheritVelocity": 0.1},
                             {"emitter": {"object": "EfekKueKembang/Pecah"}, "event": "Death", "count": 40,
                              "inheritVelocity": 0}])], position=[0, 0.2, 0], rotation=UP),
        obj("Ekor", [emitter(rateOverTime=35, playOnCreation=False, startLifetime=[0.25, 0.45], startSpeed=0,
                             startSize=0.1, startColor="#ffc060", maxParticles=4000,
                             colorOverLifetime={"alphas": [[0, 0.9], [1, 0]]})]),
        obj("Pecah", [emitter(playOnCreation=False, startLifetime=[0.8, 1.2], startSpeed=[6, 8], startSize=[0.2, 0.3],
                              startColor={"min": "#ff3040", "max": "#40a0ff"}, gravityModifier=0.35, damping=1.4,
                              shape={"type": "Sphere", "radius": 0.2, "fromShell": True}, maxParticles=4000,
                              colorOverLifetime=fade("#ffffff", "#ffd060", "#ff4080"))]),
        light("Cahaya", [1, 0.8, 0.5], 2, 16, 5, position=[0, 2, 0]),
        obj("Kue", [{"type": "MeshRenderer", "mesh": {"shape": "box", "size": [0.3, 0.2, 0.3]}, "color": "#b02020"}],
            position=[0, 0.1, 0]),
    ])


def effects():
    return {
        "EfekAirMancur": ("The fountain's burn: a golden spray of sparks two storeys high for six seconds,\n"
                          "hissing, from the spent tube.", fountain()),
        "EfekKembangLidi": ("The sparkler's burn: a fizzing white ball of sparks for five seconds.", sparkler()),
        "EfekGasing": ("The ground spinner's burn: a wheel whirling on the ground, throwing a ring of\n"
                       "red, blue and yellow sparks for five seconds.", spinner()),
        "EfekKilat": ("The strobe's burn: blinding white flashes that crackle for four seconds.", strobe()),
        "EfekLilinRomawi": ("The Roman candle's burn: eight coloured stars shot up one after the other from\n"
                            "the tube, each ending in a little white burst.", roman_candle()),
        "EfekKueKembang": ("The cake's burn: a volley of shells fired in a fan, four at a time, each bursting\n"
                           "into a ball of coloured stars over the cake.", cake()),
    }


def recolour(o, mapping):
    """A copy of `o` with every colour string in `mapping` replaced."""
    if isinstance(o, dict):
        return {k: recolour(v, mapping) for k, v in o.items()}
    if isinstance(o, list):
        return [recolour(v, mapping) for v in o]
    if isinstance(o, str) and o in mapping:
        return mapping[o]
    return o


def rename(o, old, new):
    """A copy of `o` with its name and its own references moved from `old` to `new`."""
    if isinstance(o, dict):
        out = {}
        for k, v in o.items():
            if k == "object" and isinstance(v, str) and (v == old or v.startswith(old + "/")):
                v = new + v[len(old):]
            elif k == "name" and v == old:
                v = new
            out[k] = rename(v, old, new)
        return out
    if isinstance(o, list):
        return [rename(v, old, new) for v in o]
    return o


def smoke(base, name, colours):
    smoke_min, smoke_max, spark_min, spark_max, flash, fade_to = colours
    out = recolour(rename(copy.deepcopy(base), "ExplosionPetasanAsapBiru", name),
                   {"#2f6fe0": smoke_min, "#7fb0ff": smoke_max, "#bfe0ff": spark_min, "#4f8dff": spark_max,
                    "#3a7cff": fade_to, "#d8ecff": spark_min})
    for child in out["children"]:
        for c in child["components"]:
            if c["type"] == "PointLight":
                c["color"] = flash
    out["children"] = [rename(c, "AsapBiru", "Asap") if c["name"] == "AsapBiru" else c for c in out["children"]]
    return out
