#!/usr/bin/env python3
"""The soak: the autoplay bot plays against the reference server and the simulated host for
MINUTES minutes; resident memory, frame cost and the distance played are sampled every minute and
printed as a table, then one verdict line. Exit status 0 when the verdict passes: memory flat, no
fault, a valid save, and the distance played growing every minute (a bot stuck on a screen, or a
run that no longer moves, plays none).

Each minute is a minute of game time (3,600 headless frames), paced to a minute of real time
unless --fast is given. Frame cost is the real time the minute's frames took, per frame.

    tools/soak.py --bin build/bin --minutes 60
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

# Error-level lines the game writes by design: a failed run, an ad's completion, the save's path
# on a first start. Any other error line, or a script error, is a fault.
BY_DESIGN = [
    re.compile(r"^\w+  GameFail$"),
    re.compile(r"^NIVO   \d+$"),
    re.compile(r"/Res/SaveData\.json$"),
]
WARM_UP_MINUTE = 10
# Growth allowed between the warm-up minute and the last: allocator noise, not a leak.
MARGIN_KIB = 4096
MARGIN_FRACTION = 0.05


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


class Game:
    """The game driven line by line; each Do returns the output lines up to an echo marker."""

    def __init__(self, argv):
        self.process = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        self.count = 0

    def do(self, commands):
        self.count += 1
        marker = f"soak-{self.count}"
        self.process.stdin.write(commands + f"\necho {marker}\n")
        self.process.stdin.flush()
        lines = []
        for raw in self.process.stdout:
            try:
                line = json.loads(raw)
            except ValueError:
                lines.append({"kind": "error", "text": "not JSON: " + raw.strip()})
                continue
            if line.get("kind") == "echo" and line.get("text") == marker:
                return lines
            lines.append(line)
        raise RuntimeError("the game ended early")

    def close(self):
        self.process.stdin.close()
        return self.process.wait(timeout=60)


def start_server(bin_dir, work):
    codes = os.path.join(work, "codes.json")
    shutil.copy(os.path.join(os.path.dirname(__file__), "..", "apps", "parkour-server", "data", "codes.json"), codes)
    server = subprocess.Popen([os.path.join(bin_dir, "parkour-server"), "--port", "0", "--codes", codes],
                              stdout=subprocess.PIPE, text=True)
    for line in server.stdout:
        if line.startswith("listening on "):
            return server, line[len("listening on "):].strip()
    raise RuntimeError("the reference server did not start")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", default="build/bin", help="folder of parkour and parkour-server")
    parser.add_argument("--minutes", type=int, default=60)
    parser.add_argument("--fast", action="store_true", help="do not pace game minutes to real minutes")
    parser.add_argument("--seed", default="1")
    args = parser.parse_args()
    if args.minutes < 1:
        parser.error("--minutes: at least 1")

    work = tempfile.mkdtemp(prefix="parkour-soak-")
    server, url = start_server(args.bin, work)
    data = os.path.join(work, "data")
    game = Game([os.path.join(args.bin, "parkour"), "--headless", "--autoplay", "--host", "simulated",
                 "--server", url, "--seed", args.seed, "--data-dir", data, "--script", "-"])
    faults = []
    samples = []
    stalled = []
    played = 0
    try:
        print(f"{'minute':>6} {'rss MiB':>8} {'ms/frame':>9} {'runs':>5} {'best':>6} {'revives':>8} {'distance':>9}")
        for minute in range(1, args.minutes + 1):
            started = time.monotonic()
            lines = game.do("wait 60\ndump autoplay")
            took = time.monotonic() - started
            bot = {}
            for line in lines:
                if line.get("kind") == "error" or (line.get("kind") == "log" and line.get("level") == "error" and
                                                    not any(p.search(line.get("text", "")) for p in BY_DESIGN)):
                    faults.append(line)
                if line.get("kind") == "state" and line.get("key") == "autoplay":
                    bot = line["value"]
            rss = rss_kib(game.process.pid)
            samples.append(rss)
            if bot.get("distancePlayed", 0) <= played:
                stalled.append(minute)
            played = bot.get("distancePlayed", 0)
            print(f"{minute:>6} {rss / 1024:>8.1f} {took * 1000 / 3600:>9.3f} {bot.get('runs', 0):>5} "
                  f"{bot.get('bestDistance', 0):>6} {bot.get('revives', 0):>8} {played:>9}", flush=True)
            if not args.fast and took < 60:
                time.sleep(60 - took)
        save_lines = game.do("dump save")
        save = next((l["value"] for l in save_lines if l.get("kind") == "state" and l.get("key") == "save"), None)
        status = game.close()
    finally:
        if game.process.poll() is None:
            game.process.kill()
        server.terminate()
        server.wait(timeout=10)

    save_ok = False
    try:
        with open(os.path.join(data, "Res", "SaveData.json")) as f:
            on_disk = json.load(f)
        save_ok = save is not None and isinstance(on_disk, dict) and save.get("maxDistance") == bot.get("bestDistance")
    except (OSError, ValueError):
        pass
    first = samples[min(WARM_UP_MINUTE, len(samples)) - 1]
    growth = samples[-1] - first
    flat = growth <= max(MARGIN_KIB, first * MARGIN_FRACTION)
    ok = flat and not faults and save_ok and status == 0 and not stalled
    for fault in faults[:10]:
        print("fault:", json.dumps(fault, ensure_ascii=False))
    print(f"verdict: {'PASS' if ok else 'FAIL'}: memory {'flat' if flat else 'grew'} "
          f"({first / 1024:.1f} MiB at minute {min(WARM_UP_MINUTE, len(samples))}, {samples[-1] / 1024:.1f} MiB "
          f"at minute {len(samples)}), {len(faults)} faults, save {'valid' if save_ok else 'INVALID'}, "
          f"{bot.get('runs', 0)} runs, best distance {bot.get('bestDistance', 0)}, distance played {played}"
          f"{' (none in minutes ' + ', '.join(map(str, stalled)) + ')' if stalled else ' (growing every minute)'}, "
          f"exit status {status}")
    shutil.rmtree(work, ignore_errors=True)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
