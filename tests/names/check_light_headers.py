#!/usr/bin/env python3
"""Fails when a header of the engine, the service, the packages or the game
brings in a heavy library header (JSON, Bullet, SDL, GL, OpenAL, ENet).

Every component includes the engine's headers; one heavy include there adds
seconds to each of hundreds of compiles. Those libraries belong in the .cpp
files that use them. The few headers below are the libraries' gateways: they
may include them, and only .cpp files (or another gateway) may include those.
Lightweight forward headers (nlohmann/json_fwd.hpp) are fine anywhere.

The headers every component sees (the world, components, the reflection
table) must also stay clear, through everything they include, of
<filesystem> and of GLM's functions (glm/glm.hpp, glm/gtc/, glm/gtx/): the
world's options name the content folder as a string, and .cpp files that
compute with GLM include engine/core/MathFunctions.h.
"""
import re
import sys
from pathlib import Path

root = Path(sys.argv[1])
folders = ["engine", "service", "packages", "game", "apps", "tools"]

# Headers included only by .cpp files; each wraps one library for its layer.
gateways = {
    "engine/core/Json.h",
    "engine/core/EventTrace.h",
    "engine/physics/PhysicsWorldImpl.h",
    "engine/render/GlApi.h",
    "engine/render/GlDevice.h",
}

heavy = re.compile(
    r"^(nlohmann/(?!json_fwd\.hpp$)"
    r"|bullet/|btBullet|Bullet(Collision|Dynamics)/|LinearMath/"
    r"|SDL2?/|SDL[._]|GL/|GLES\d?/|EGL/|KHR/|AL/|enet/)"
)
include = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')

problems = []
for folder in folders:
    for path in sorted((root / folder).rglob("*")):
        if path.suffix not in (".h", ".hpp", ".inl"):
            continue
        name = path.relative_to(root).as_posix()
        if name in gateways:
            continue
        for number, line in enumerate(path.read_text(errors="ignore").splitlines(), 1):
            m = include.match(line)
            if not m:
                continue
            target = m.group(2)
            if heavy.match(target):
                problems.append(f"{name}:{number}: includes <{target}>; include it in the .cpp file")
            elif target in gateways:
                problems.append(f"{name}:{number}: includes {target}, which only .cpp files may include")

# Every component compiles these and all they include.
component_base = ["engine/core/World.h", "engine/core/Component.h", "engine/core/Reflection.h"]
base_heavy = re.compile(r"^(filesystem$|glm/glm\.hpp$|glm/gtc/|glm/gtx/)")


def reach(header, seen, via):
    if header in seen:
        return
    seen.add(header)
    path = root / header
    if not path.is_file():
        return
    for number, line in enumerate(path.read_text(errors="ignore").splitlines(), 1):
        m = include.match(line)
        if not m:
            continue
        target = m.group(2)
        if m.group(1) == '"':
            reach(target, seen, via + [f"{header}:{number}"])
        elif base_heavy.match(target):
            chain = " -> ".join(via + [f"{header}:{number}"])
            problems.append(f"{chain}: brings <{target}> to every component")


seen = set()
for header in component_base:
    reach(header, seen, [])

for p in problems:
    print(p)
if problems:
    print(f"{len(problems)} heavy include(s) in headers; forward-declare, pass engine types, or move the code "
          "into the .cpp file (see the gateways in this script)")
    sys.exit(1)
