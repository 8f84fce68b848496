#!/usr/bin/env python3
"""Fails when a header of the engine, the service, the packages or the game
brings in a heavy library header (JSON, Bullet, SDL, GL, OpenAL, ENet).

Every component includes the engine's headers; one heavy include there adds
seconds to each of hundreds of compiles. Those libraries belong in the .cpp
files that use them. The few headers below are the libraries' gateways: they
may include them, and only .cpp files (or another gateway) may include those.
Lightweight forward headers (nlohmann/json_fwd.hpp) are fine anywhere.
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

for p in problems:
    print(p)
if problems:
    print(f"{len(problems)} heavy include(s) in headers; forward-declare, pass engine types, or move the code "
          "into the .cpp file (see the gateways in this script)")
    sys.exit(1)
