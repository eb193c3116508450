#!/usr/bin/env python3
"""Lives of the autoplay bot against a runner given no input, headless, seed by seed.

A life is the game time from a run's start, or a revival, to the next failure (a life still going
at the end counts as long as it has lasted). For each seed the
game plays SECONDS of game time twice: once with --autoplay, once with nobody steering (this tool
taps through the screens, reviving by ad like the bot, and never touches the run). Prints a table
of lives per seed and the medians over every life, then the ratio of the medians.

    tools/bot_lives.py --bin build/bin --seeds 1-10 --seconds 300
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

import soak

POLL = 0.1  # game seconds between two looks at the run
# Screens a runner left alone still has to get through, in the order they are tried.
SCREENS = ["ParkourFailView/n25", "ParkourFailView/n29", "ParkourFailView/n31", "ParkourFailView/n32",
           "PrivacyView/n14", "PosterView/n4", "MainView/n4"]
REVIVALS = 10


class Game(soak.Game):
    """The soak's game driver; a script error ends the measurement."""

    def do(self, commands):
        lines = super().do(commands)
        for line in lines:
            if line.get("kind") == "error":
                raise RuntimeError(line["text"])
        return lines


def state(lines, key):
    return next((l["value"] for l in lines if l.get("kind") == "state" and l.get("key") == key), None)


def play(bin_dir, seed, seconds, bot):
    data = tempfile.mkdtemp(prefix="parkour-lives-")
    argv = [os.path.join(bin_dir, "parkour"), "--headless", "--host", "simulated", "--ad-delay", "0.5",
            "--server", "http://127.0.0.1:9/", "--seed", str(seed), "--today", "20260305", "--data-dir", data,
            "--script", "-"]
    if bot:
        argv.append("--autoplay")
    game = Game(argv)
    lives = []
    started = None
    time = 0.0
    quiet_until = 0.0
    try:
        while time < seconds:
            run = state(game.do(f"wait {POLL}\ndump run"), "run")
            time += POLL
            moving = bool(run and run["isStart"])
            if moving and started is None:
                started = time
            elif not moving and started is not None:
                lives.append(time - started)
                started = None
            if bot or moving or time < quiet_until:
                continue
            listed = game.do("dump views\ndump windows")
            classes = {v["class"] for v in (state(listed, "views") or {}).get("views", []) if v["visible"]}
            classes |= {w["class"] for w in (state(listed, "windows") or {}).get("windows", []) if w["showing"]}
            candidates = [path for path in SCREENS if path.split("/")[0] in classes]
            looks = game.do("\n".join(f"visible {path}" for path in candidates)) if candidates else []
            shown = [l["path"] for l in looks if l.get("kind") == "ui" and l.get("visible")]
            for path in SCREENS:
                if path not in shown:
                    continue
                if path.endswith("n25") and run and run["resurrectionTimes"] >= REVIVALS:
                    continue
                game.do(f"click {path}")
                quiet_until = time + (1.5 if path.endswith("n25") else 0.3)
                break
        if started is not None:  # still alive at the end: counted as long as it has lasted
            lives.append(time - started)
    finally:
        game.close()
    return lives


def seeds_of(text):
    first, _, last = text.partition("-")
    return list(range(int(first), int(last or first) + 1))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", default="build/bin")
    parser.add_argument("--seeds", default="1-10", help="a seed or a range, 1-10")
    parser.add_argument("--seconds", type=float, default=300, help="game time per seed and player")
    args = parser.parse_args()

    every_bot, every_idle = [], []
    print(f"{'seed':>4} {'bot lives':>9} {'bot median s':>12} {'idle lives':>10} {'idle median s':>13}")
    for seed in seeds_of(args.seeds):
        bot = play(args.bin, seed, args.seconds, True)
        idle = play(args.bin, seed, args.seconds, False)
        every_bot += bot
        every_idle += idle
        median = lambda lives: statistics.median(lives) if lives else float("nan")
        print(f"{seed:>4} {len(bot):>9} {median(bot):>12.1f} {len(idle):>10} {median(idle):>13.1f}", flush=True)
    bot_median = statistics.median(every_bot) if every_bot else args.seconds
    idle_median = statistics.median(every_idle)
    print(f"all  bot median {bot_median:.1f} s over {len(every_bot)} lives, no input {idle_median:.1f} s over "
          f"{len(every_idle)} lives: {bot_median / idle_median:.1f} times")
    return 0


if __name__ == "__main__":
    sys.exit(main())
