#!/usr/bin/env python3
"""The city against the village, in one run: fw-village-load on each scene in
turn (village, city, village, city, ...), each in its own process under
/usr/bin/time -v for its peak memory, then the medians of every figure and
the city's ratios to the village.

    bench/village/compare_scenes.py [--build build] [--rounds 2] [--seconds 10]
    xvfb-run -a -s "-screen 0 1280x720x24" bench/village/compare_scenes.py --render offscreen

Alternating the scenes spreads the machine's changing load over both. Not
part of the test suite: the figures depend on the machine.
"""

import argparse
import re
import statistics
import subprocess
import sys
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]

FIGURES = [
    ("start ms", r"start to first frame: ([\d.]+) ms"),
    ("cpu median ms", r"cpu per frame: median ([\d.]+)"),
    ("cpu worst ms", r"cpu per frame: .* worst ([\d.]+)"),
    ("wall median ms", r"wall per frame: median ([\d.]+)"),
    ("wall worst ms", r"wall per frame: .* worst ([\d.]+)"),
    ("draw calls median", r"draw calls per frame: median ([\d.]+)"),
    ("draw calls worst", r"draw calls per frame: median [\d.]+, worst ([\d.]+)"),
    ("triangles median", r"triangles: median ([\d.]+)"),
    ("worst: mesh draws", r"worst frame's draw calls: meshes (\d+)"),
    ("worst: particle draws", r"worst frame's draw calls: .*particles (\d+)"),
    ("worst: glow draws", r"worst frame's draw calls: .*glow (\d+)"),
    ("worst: 2D draws", r"worst frame's draw calls: .*2D (\d+)"),
    ("peak MB (time -v)", r"Maximum resident set size \(kbytes\): (\d+)"),
]


def run_once(program, scene, args):
    cmd = ["/usr/bin/time", "-v", str(program), "--scene", scene, "--seconds", str(args.seconds),
           "--fireworks", str(args.fireworks), "--kinds", args.kinds, "--render", args.render, "--resolution", args.resolution]
    done = subprocess.run(cmd, capture_output=True, text=True)
    text = done.stdout + done.stderr
    if done.returncode != 0:
        sys.exit("compare_scenes: %s failed (%d):\n%s" % (" ".join(cmd), done.returncode, text))
    out = {}
    for name, pattern in FIGURES:
        m = re.search(pattern, text)
        if m:
            value = float(m.group(1))
            out[name] = value / 1024 if name.startswith("peak") else value
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--build", default=str(REPO / "build"))
    ap.add_argument("--rounds", type=int, default=2)
    ap.add_argument("--seconds", type=float, default=10)
    ap.add_argument("--fireworks", type=int, default=50)
    ap.add_argument("--kinds", default="all", help="all, shells or one template's name")
    ap.add_argument("--render", default="null")
    ap.add_argument("--resolution", default="1280x720")
    ap.add_argument("--scenes", default="SampleScene,Kota", help="the baseline first")
    args = ap.parse_args()
    program = Path(args.build) / "bench" / "village" / "fw-village-load"
    scenes = args.scenes.split(",")
    runs = {s: [] for s in scenes}
    for _ in range(args.rounds):
        for s in scenes:
            runs[s].append(run_once(program, s, args))
    print("%d fireworks (%s), render %s %s, %d rounds of %g s" % (args.fireworks, args.kinds, args.render,
                                                                  args.resolution, args.rounds, args.seconds))
    print("%-20s" % "" + "".join("%14s" % s for s in scenes) + "%10s" % "ratio")
    base = scenes[0]
    for name, _ in FIGURES:
        values = [statistics.median(r[name] for r in runs[s]) if all(name in r for r in runs[s]) else None
                  for s in scenes]
        if values[0] is None or (values[0] == 0 and values[-1] == 0):
            continue
        ratio = values[-1] / values[0] if values[0] else float("nan")
        print("%-20s" % name + "".join("%14.2f" % v for v in values) + "%10.2f" % ratio)


if __name__ == "__main__":
    main()
