#!/usr/bin/env python3
"""Fails when two files define a class, struct or enum of the same name.

All of the engine, the service, the packages and the game share one
namespace; two classes with one name link into one program without a word
from the compiler and then call each other's virtual functions, and two
enums of one name keep two lists that drift apart and cannot meet in one
file. Types in an anonymous namespace are private to their file and are not
counted.
"""
import re
import sys
from pathlib import Path

root = Path(sys.argv[1])
folders = ["engine", "service", "packages", "game", "apps", "tools"]
definition = re.compile(r"^(?:class|struct|enum(?:\s+class|\s+struct)?)\s+(?:\[\[[^\]]*\]\]\s*)?"
                        r"([A-Za-z_]\w*)(?!\w|::)\s*(?:final\s*)?(?::[^;{]*)?\{?\s*$")
# Short enums are written on one line: enum class Shape { Point, Box };
one_line_enum = re.compile(r"^enum(?:\s+class|\s+struct)?\s+([A-Za-z_]\w*)\s*(?::[^;{]*)?\{[^}]*\}\s*;\s*(?://.*)?$")
seen = {}
for folder in folders:
    for path in sorted((root / folder).rglob("*")):
        if path.suffix not in (".h", ".hpp", ".cpp", ".inl"):
            continue
        lines = path.read_text(errors="ignore").splitlines()
        namespaces = []  # "" for an anonymous one
        for number, line in enumerate(lines, 1):
            opened = re.match(r"^\s*namespace\s*([\w:]*)\s*\{", line)
            if opened:
                namespaces.append(opened.group(1))
                continue
            if namespaces and re.match(r"^\s*\}\s*//\s*namespace", line):
                namespaces.pop()
                continue
            if "" in namespaces:
                continue
            m = one_line_enum.match(line)
            if not m:
                m = definition.match(line)
                if not m or line.rstrip().endswith(";"):
                    continue
                # A definition spans to "{" on this or the next line.
                following = lines[number] if number < len(lines) else ""
                if "{" not in line and not following.strip().startswith("{") and ":" not in line:
                    continue
            seen.setdefault("::".join(namespaces + [m.group(1)]), set()).add(f"{path.relative_to(root)}:{number}")

clashes = {name: places for name, places in seen.items()
           if len({p.split(":")[0].rsplit(".", 1)[0] for p in places}) > 1}
for name, places in sorted(clashes.items()):
    print(f"type name {name} is defined in more than one place: {', '.join(sorted(places))}")
sys.exit(1 if clashes else 0)
