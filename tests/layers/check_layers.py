#!/usr/bin/env python3
"""Fails when a source file includes past its layer.

The build's per-library include trees already refuse most such includes;
this names the rule outright and also catches the few client and protocol
records the facade lets through (service/engine/ServiceTypes.h), when game
code includes them directly.

  check_layers.py ROOT         checks the tree at ROOT
  check_layers.py --self-test  checks the rules against a table of cases
"""
import re
import sys
import tempfile
from pathlib import Path

# (folder of the including file, included prefixes it must not use, why)
RULES = [
    ("engine/", ("game/", "packages/", "service/"), "the engine is the bottom layer"),
    ("packages/", ("game/",), "packages sit under the game"),
    ("game/", ("service/protocol/", "service/client/", "service/server/", "service/transport/"),
     "the game reaches the room service only through service/engine/"),
    ("packages/", ("service/protocol/", "service/client/", "service/server/", "service/transport/"),
     "packages reach the room service only through service/engine/"),
    ("service/client/", ("service/server/",), "the client layer does not depend on the server"),
]
SOURCES = (".h", ".hpp", ".cpp", ".inl")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')


def violations(root):
    found = []
    for folder in ("engine", "service", "packages", "game"):
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in SOURCES or not path.is_file():
                continue
            where = path.relative_to(root).as_posix()
            for number, line in enumerate(path.read_text(errors="ignore").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                included = match.group(1)
                for folder_prefix, banned, why in RULES:
                    if where.startswith(folder_prefix) and included.startswith(banned):
                        found.append(f"{where}:{number}: includes {included}: {why}")
    return found


def self_test():
    # (file, line, expected to be refused)
    cases = [
        ("game/net/A.cpp", '#include "service/protocol/Limits.h"', True),
        ("game/net/A.cpp", '#include "service/client/PlayerRecord.h"', True),
        ("game/player/A.h", '#include "service/server/RoomServer.h"', True),
        ("game/player/A.h", '#  include <service/transport/Transport.h>', True),
        ("game/net/A.cpp", '#include "service/engine/NetworkingService.h"', False),
        ("game/net/A.cpp", '#include "engine/core/World.h"', False),
        ("engine/core/A.cpp", '#include "game/player/Controller.h"', True),
        ("engine/ui/A.h", '#include "packages/ik/TwoBoneIK.h"', True),
        ("engine/render/A.cpp", '#include "service/engine/NetworkingView.h"', True),
        ("engine/ui/A.cpp", '#include "engine/render/Camera.h"', False),
        ("packages/ik/A.cpp", '#include "game/fireworks/Grenade.h"', True),
        ("packages/ik/A.cpp", '#include "service/client/RoomClient.h"', True),
        ("service/client/A.cpp", '#include "service/server/EmbeddedServer.h"', True),
        ("service/client/A.cpp", '#include "service/transport/Transport.h"', False),
        ("service/engine/A.cpp", '#include "service/server/EmbeddedServer.h"', False),
        ("game/net/A.cpp", '// #include "service/protocol/Limits.h" is not an include', False),
    ]
    failures = 0
    for file, line, refused in cases:
        with tempfile.TemporaryDirectory() as tmp:
            path = Path(tmp) / file
            path.parent.mkdir(parents=True)
            path.write_text(line + "\n")
            got = bool(violations(Path(tmp)))
        if got != refused:
            failures += 1
            print(f"{file}: {line}: {'refused' if got else 'allowed'}, expected {'refused' if refused else 'allowed'}")
    return failures


def main():
    if sys.argv[1:] == ["--self-test"]:
        return 1 if self_test() else 0
    found = violations(Path(sys.argv[1]))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
