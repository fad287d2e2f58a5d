#!/usr/bin/env python3
"""Tries content variants of the easy sublevels against the novice benchmark.

Each variant is a set of knobs (below) applied to a copy of assets/; bench_novice_bench plays
every copy through HOOPFALL_BENCH_ASSETS, a few at a time, and one line per variant is logged:
novice median score and seconds, scoreless runs, and the skilled bot's rings per run.

  scripts/tune-novice.py [--bench PATH] [--jobs 4] [--log FILE] [--keep DIR] [--no-bot]
                         [--seeds first,count] VARIANT...

A VARIANT is a comma-separated list of knob=value (an empty string or "base" is the content
as it is). Knobs, applied to the easy sublevels (pool indices 0-10) unless `only` narrows them:
  speed=F      obstacle speeds (turning and patrol pace) times F
  size=F       bar, cross and blade lengths, circle and saw radii times F
  mid=D        obstacles on the centre line moved D units to the left (the first kick of a run
               goes right), before `out`
  out=D        obstacles moved D units away from the centre line (those on it stay), clamped
               so that they stay inside the walls
  low=L        one more obstacle: a bar of length L turning low over the ring, where the ball
               passes last (a slow newcomer spends the least time there)
  ringx=X      every ring at x X
  top=Y        the top of the column (the manager's y)
  only=A:B:C   only these sublevels (names)
Several knob sets joined by + are applied in turn (size=0.2,only=A+speed=0.5,only=B).
A value may list alternatives, a|b|c: the variant then stands for the whole grid of them
(size=0.4|0.6,speed=0.3|0.5 is four variants).
A variant the game refuses to load is logged with the loader's message.
"""
import argparse
import concurrent.futures
import itertools
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EASY = 11  # pool indices 0..10 are drawn while the level count is 20 or less


def expand_grid(text):
    """The variants a text with a|b alternatives stands for, in order."""
    if text in ("", "base"):
        return [text]
    if "+" in text:
        return ["+".join(combo) for combo in itertools.product(*map(expand_grid, text.split("+")))]
    parts = []
    for part in text.split(","):
        key, sep, value = part.partition("=")
        parts.append([key + sep + v for v in value.split("|")] if key != "only" else [part])
    return [",".join(combo) for combo in itertools.product(*parts)]


def parse_variant(text):
    knobs = {}
    if text in ("", "base"):
        return knobs
    for part in text.split(","):
        key, sep, value = part.partition("=")
        if not sep:
            raise SystemExit("variant '%s': expected knob=value, got '%s'" % (text, part))
        if key == "only":
            knobs[key] = value.split(":")
        elif key in ("speed", "size", "mid", "out", "low", "ringx", "top"):
            knobs[key] = float(value)
        else:
            raise SystemExit("variant '%s': unknown knob '%s'" % (text, key))
    return knobs


def scale_obstacle(o, knobs):
    if "speed" in knobs and "speed" in o:
        o["speed"] = round(o["speed"] * knobs["speed"], 3)
    if "size" in knobs:
        f = knobs["size"]
        if o.get("shape") in ("circle", "saw") and "radius" in o:
            o["radius"] = round(o["radius"] * f, 3)
        elif "size" in o:
            o["size"][0] = round(o["size"][0] * f, 3)
    for child in o.get("children", []):
        scale_obstacle(child, knobs)


def half_width(o):
    """How far the obstacle reaches sideways from its pivot, through its motion."""
    shape, motion = o.get("shape", "bar"), o.get("motion", "none")
    length, thick = (o.get("size") or [1, 0.3])[:2]
    if shape in ("circle", "saw"):
        reach = o.get("radius", length)
    elif shape == "blades":
        reach = math.hypot(length, thick / 2)
    elif shape == "none":
        reach = 0
    elif motion == "rotator" or shape == "cross":
        reach = math.hypot(length / 2, thick / 2)
    else:
        reach = length / 2
    for child in o.get("children", []):
        reach = max(reach, abs(child["at"][0]) + half_width(child))
    return reach


def move_out(o, d, wall):
    """Moves the obstacle `d` away from the centre line, as far as the walls let it."""
    x = o["at"][0]
    if x == 0 or d == 0:
        return
    side = 1 if x > 0 else -1
    lo, hi = x, x
    if o.get("motion") == "patrol" and not o.get("vertical"):
        lo, hi = min(x, x + o["distance"]), max(x, x + o["distance"])
    reach = half_width(o)
    # The room left between the obstacle's outer reach and the wall on its side.
    room = (wall - (hi + reach)) if side > 0 else ((lo - reach) + wall)
    o["at"][0] = round(x + side * max(0.0, min(d, room - 0.02)), 3)


def apply(knobs, assets_dir):
    path = os.path.join(assets_dir, "sublevels.json")
    with open(path) as f:
        doc = json.load(f)
    wall = 4.2
    for i, s in enumerate(doc["sublevels"][:EASY]):
        if "only" in knobs and s["name"] not in knobs["only"]:
            continue
        for o in s["obstacles"]:
            scale_obstacle(o, knobs)
            if "mid" in knobs and o["at"][0] == 0:
                o["at"][0] = -0.01  # just off the line, so that it has a side
                move_out(o, knobs["mid"], wall)
            if "out" in knobs:
                move_out(o, knobs["out"], wall)
        if "ringx" in knobs:
            s["parts"]["Ring"]["x"] = knobs["ringx"]
        if "low" in knobs:
            length = knobs["low"]
            s["obstacles"].append({
                "name": "LowGuard", "shape": "bar", "size": [length, 0.26],
                "at": [s["parts"]["Ring"].get("x", 0), round(length / 2 + 0.05, 3)],
                "motion": "rotator", "speed": 60})
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
    if "top" in knobs:
        path = os.path.join(assets_dir, "scene.json")
        with open(path) as f:
            scene = json.load(f)
        scene["manager"]["position"][1] = knobs["top"]
        with open(path, "w") as f:
            json.dump(scene, f, indent=1)


def run(bench, variant, args):
    steps = [parse_variant(v) for v in variant.split("+")]
    work = tempfile.mkdtemp(prefix="hoopfall-tune-")
    try:
        assets = os.path.join(work, "assets")
        shutil.copytree(os.path.join(ROOT, "assets"), assets)
        for knobs in steps:
            apply(knobs, assets)
        env = dict(os.environ, HOOPFALL_BENCH_ASSETS=assets, SDL_VIDEODRIVER="offscreen",
                   SDL_AUDIODRIVER="dummy")
        if args.no_bot:
            env["HOOPFALL_BENCH_NO_BOT"] = "1"
        if args.seeds:
            env["HOOPFALL_NOVICE_SEEDS"] = args.seeds
        p = subprocess.run([bench], env=env, capture_output=True, text=True)
        if args.keep:
            os.makedirs(args.keep, exist_ok=True)
            name = re.sub(r"[^\w.=-]+", "_", variant or "base")[:120]
            with open(os.path.join(args.keep, name + ".txt"), "w") as f:
                f.write(p.stdout)
        figures = dict(re.findall(r"^(\w+)=([-\d.]+)$", p.stdout, re.M))
        if p.returncode != 0 or "novice_median_score" not in figures:
            reason = (p.stderr.strip().splitlines() or ["exit %d" % p.returncode])[-1]
            return "%-50s FAILED %s" % (variant or "base", reason)
        return "%-50s score=%5s seconds=%6s scoreless=%3s bot_rings=%s" % (
            variant or "base", figures["novice_median_score"], figures["novice_median_seconds"],
            figures.get("novice_scoreless_runs", "?"), figures.get("bot_rings_per_run", "-"))
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--bench", default=os.path.join(ROOT, "build/default/bench/bench_novice_bench"))
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--log", help="append the result lines to this file as well")
    ap.add_argument("--no-bot", action="store_true", help="novice figures only (faster)")
    ap.add_argument("--seeds", help="first,count novice seeds instead of 1,200")
    ap.add_argument("--keep", help="folder for each variant's whole benchmark output (the "
                    "per-sublevel losses)")
    ap.add_argument("variants", nargs="+")
    args = ap.parse_args()
    if args.jobs > 4:
        raise SystemExit("--jobs: at most 4 (the machine is shared)")
    variants = [v for text in args.variants for v in expand_grid(text)]
    for v in variants:
        for step in v.split("+"):
            parse_variant(step)  # refuse a bad knob before anything runs
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for line in pool.map(lambda v: run(args.bench, v, args), variants):
            print(line, flush=True)
            if args.log:
                with open(args.log, "a") as f:
                    f.write(line + "\n")


if __name__ == "__main__":
    sys.exit(main())
