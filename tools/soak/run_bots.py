#!/usr/bin/env python3
"""Soak run: many bots in one room against one room server.

Starts fireworks-server on a free loopback port, then N headless games that
join one room and play on their own (--bot, each with its own seed), lets
them play for a while, samples the resident memory of every process as it
goes, stops them all and prints the figures: memory over time, error and
warning lines, what the bots did, and how each program ended. Every sample
is kept in memory.csv in the run's folder.

    tools/soak/run_bots.py --build build --bots 20 --seconds 120

It exits with 1 when a program failed, wrote an error line or grew in
memory beyond the allowance after the warm-up; 0 otherwise. Not part of
the test suite: it takes minutes and the machine's load shapes its figures.
"""

import argparse
import json
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]


def rss_kb(pid):
    """Resident memory of a live process in kB, None once it is gone."""
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        return None
    return None


def slope_per_minute(samples):
    """Least-squares growth of (seconds, kB) samples, in kB per minute."""
    if len(samples) < 2:
        return 0.0
    xs = [s for s, _ in samples]
    ys = [kb for _, kb in samples]
    mx, my = statistics.fmean(xs), statistics.fmean(ys)
    den = sum((x - mx) ** 2 for x in xs)
    if den == 0:
        return 0.0
    return 60.0 * sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / den


def start_server(binary, work):
    out = open(work / "server.out", "w+")
    proc = subprocess.Popen([str(binary), "--port", "0", "--bind", "127.0.0.1"], stdout=out,
                            stderr=subprocess.STDOUT)
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        text = (work / "server.out").read_text()
        at = text.find("listening on ")
        if at >= 0 and " (" in text[at:]:
            return proc, text[at + len("listening on "):].split(" (")[0]
        if proc.poll() is not None:
            break
        time.sleep(0.05)
    proc.kill()
    sys.exit("run_bots: the server did not start:\n" + (work / "server.out").read_text())


def read_trace(path):
    """Counts what one bot's trace says."""
    counts = {"errors": [], "warnings": 0, "activities": {}, "thrown": 0, "lit": 0, "pushes": 0,
              "disconnected": [], "joined": False}
    with open(path, errors="replace") as f:
        for line in f:
            if not line.endswith("\n"):
                break
            e = json.loads(line)
            ev = e.get("ev")
            if ev == "log":
                if e.get("level") == "error":
                    counts["errors"].append(e.get("text", ""))
                elif e.get("level") == "warning":
                    counts["warnings"] += 1
            elif ev == "bot":
                a = e.get("activity", "?")
                counts["activities"][a] = counts["activities"].get(a, 0) + 1
            elif ev == "rpc_sent" and e.get("method") == "PhotosMenyala":
                counts["lit"] += 1
            elif ev == "explosion_force":
                counts["pushes"] += 1
            elif ev == "service":
                if e.get("event") == "joined_room":
                    counts["joined"] = True
                    counts["actor"] = e.get("actor")
                elif e.get("event") == "disconnected":
                    counts["disconnected"].append(e.get("cause"))
            elif ev == "created" and e.get("net") and "Variant" in e.get("template", ""):
                counts.setdefault("creations", []).append(e.get("owner"))
    return counts


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--build", default=str(REPO / "build"), help="the build folder (default: build/)")
    p.add_argument("--bots", type=int, default=20)
    p.add_argument("--seconds", type=float, default=120, help="how long the bots play together")
    p.add_argument("--room", default="Soak")
    p.add_argument("--sample", type=float, default=5, help="seconds between memory samples")
    p.add_argument("--warmup", type=float, default=30, help="seconds before memory growth is measured")
    p.add_argument("--allowance", type=float, default=5.0,
                   help="percent of growth after the warm-up that still counts as none")
    p.add_argument("--keep", help="keep traces and outputs in this folder")
    args = p.parse_args()

    build = Path(args.build)
    game = build / "apps/fireworks/fireworks"
    server_bin = build / "apps/fireworks-server/fireworks-server"
    for b in (game, server_bin):
        if not b.exists():
            sys.exit(f"run_bots: {b} is missing; build it first (ninja -C {build} fireworks fireworks-server)")
    work = Path(args.keep) if args.keep else Path(tempfile.mkdtemp(prefix="fw-soak-"))
    work.mkdir(parents=True, exist_ok=True)
    env = dict(os.environ)
    env.setdefault("FW_CONTENT_DIR", str(REPO / "content"))

    server, address = start_server(server_bin, work)
    print(f"server {address} (pid {server.pid}); {args.bots} bots in room \"{args.room}\" for {args.seconds:.0f} s; "
          f"files in {work}", flush=True)
    bots = []
    for n in range(1, args.bots + 1):
        out = open(work / f"bot{n}.out", "w")
        cmd = [str(game), "--headless", "--join", args.room, "--server", address, "--bot", "--seed", str(n),
               "--nick", f"Bot{n}", "--trace", str(work / f"bot{n}.jsonl"), "--data-dir", str(work / f"data{n}")]
        bots.append(subprocess.Popen(cmd, stdout=out, stderr=subprocess.STDOUT, env=env))

    start = time.monotonic()
    samples = {"server": []}
    samples.update({f"bot{n}": [] for n in range(1, args.bots + 1)})
    died = {}
    while True:
        now = time.monotonic() - start
        for name, proc in [("server", server)] + [(f"bot{i + 1}", b) for i, b in enumerate(bots)]:
            if proc.poll() is not None:
                died.setdefault(name, (now, proc.returncode))
                continue
            kb = rss_kb(proc.pid)
            if kb is not None:
                samples[name].append((now, kb))
        if now >= args.seconds:
            break
        time.sleep(min(args.sample, max(0.0, args.seconds - now)))

    for b in bots:
        if b.poll() is None:
            b.send_signal(signal.SIGTERM)
    codes = []
    for b in bots:
        try:
            codes.append(b.wait(timeout=30))
        except subprocess.TimeoutExpired:
            b.kill()
            codes.append(b.wait())
    server.send_signal(signal.SIGINT)
    try:
        server_code = server.wait(timeout=30)
    except subprocess.TimeoutExpired:
        server.kill()
        server_code = server.wait()

    with open(work / "memory.csv", "w") as f:
        f.write("seconds,process,rss_kb\n")
        for name, s in samples.items():
            for t, kb in s:
                f.write(f"{t:.1f},{name},{kb}\n")

    # ---- figures ----
    failed = False
    print("\nmemory (resident, MB): at warm-up end / at the end / max; growth after warm-up (slope, MB per minute)")
    growths = []
    for name, s in samples.items():
        after = [x for x in s if x[0] >= args.warmup] or s[-1:]
        if not after:
            print(f"  {name:8s} no samples")
            failed = True
            continue
        first, last = after[0][1], after[-1][1]
        peak = max(kb for _, kb in s)
        slope = slope_per_minute(after)
        grew = 100.0 * (last - first) / first if first else 0.0
        growths.append((name, grew, slope))
        if name == "server" or args.bots <= 4:
            print(f"  {name:8s} {first / 1024:7.1f} / {last / 1024:7.1f} / {peak / 1024:7.1f}   "
                  f"{grew:+5.1f}%  {slope / 1024:+.3f} MB/min")
    bot_rows = [g for g in growths if g[0] != "server"]
    if bot_rows and args.bots > 4:
        firsts = [([x for x in samples[n] if x[0] >= args.warmup] or samples[n][-1:])[0][1] for n, _, _ in bot_rows]
        lasts = [samples[n][-1][1] for n, _, _ in bot_rows]
        print(f"  bots     median {statistics.median(firsts) / 1024:7.1f} / {statistics.median(lasts) / 1024:7.1f}; "
              f"growth median {statistics.median(g for _, g, _ in bot_rows):+.1f}%, "
              f"largest {max(g for _, g, _ in bot_rows):+.1f}% ({max(bot_rows, key=lambda r: r[1])[0]}); "
              f"slope median {statistics.median(s for _, _, s in bot_rows) / 1024:+.3f} MB/min")
    grown = [g for g in growths if g[1] > args.allowance]
    if grown:
        failed = True
        print("  grew beyond the allowance of " + f"{args.allowance:g}%: " + ", ".join(f"{n} {g:+.1f}%" for n, g, _ in grown))

    print("\nbots:")
    totals = {"errors": 0, "warnings": 0, "lit": 0, "pushes": 0, "joined": 0}
    activities = {}
    owners = {}
    for n in range(1, args.bots + 1):
        path = work / f"bot{n}.jsonl"
        c = read_trace(path) if path.exists() else None
        code = codes[n - 1]
        if c is None:
            print(f"  bot{n}: no trace; exit {code}")
            failed = True
            continue
        totals["errors"] += len(c["errors"])
        totals["warnings"] += c["warnings"]
        totals["lit"] += c["lit"]
        totals["pushes"] += c["pushes"]
        totals["joined"] += c["joined"]
        for a, k in c["activities"].items():
            activities[a] = activities.get(a, 0) + k
        for o in c.get("creations", []):
            owners[o] = owners.get(o, 0) + 1
        if code != 0 or c["errors"] or c["disconnected"] or not c["joined"]:
            failed = True
            print(f"  bot{n}: exit {code}, joined {c['joined']}, {len(c['errors'])} error lines, "
                  f"disconnected {c['disconnected']}")
            for text in c["errors"][:5]:
                print(f"      {text}")
            tail = (work / f"bot{n}.out").read_text().strip().splitlines()[-3:]
            for line in tail:
                print(f"      | {line}")
    print(f"  {totals['joined']}/{args.bots} joined the room; exit codes {sorted(set(codes))}; "
          f"{totals['errors']} error lines, {totals['warnings']} warning lines in all traces")
    print(f"  bot activities: " + ", ".join(f"{a} {k}" for a, k in sorted(activities.items())))
    print(f"  ignitions sent {totals['lit']}, explosion pushes {totals['pushes']}, "
          f"thrown firecrackers seen (per thrower's actor, summed over peers): {dict(sorted(owners.items()))}")

    server_out = (work / "server.out").read_text().strip().splitlines()
    print("\nserver: exit " + str(server_code))
    for line in server_out[-3:]:
        print("  " + line)
    if died:
        failed = True
        print("\nended early: " + ", ".join(f"{n} at {t:.0f} s (code {c})" for n, (t, c) in sorted(died.items())))
    if server_code != 0:
        failed = True
    print("\nresult: " + ("FAILED" if failed else "ok"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
