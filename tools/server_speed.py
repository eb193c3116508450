#!/usr/bin/env python3
"""Speed of the game server (build/bin/parkour-server) measured with wrk on this machine, in one
table: keep-alive GET /config/list with 64 connections beside nginx serving the same reply from a
file with as many worker processes as the server has threads (goal: at least half of nginx's
requests per second); draws with 1 and 64 clients; the latency of one client's draws with none and
with 95,000 of 100,000 codes handed out (goal: within 1.5 times of each other)."""

import argparse
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from server_storm import ROOT, free_port  # noqa: E402

DRAW_SCRIPT = 'wrk.method = "POST"\nwrk.body = "type=1"\nwrk.headers["Content-Type"] = "application/x-www-form-urlencoded"\n'


def wrk(url, connections, seconds, threads, script=None):
    args = ["wrk", "-t", str(min(threads, connections)), "-c", str(connections), "-d", "%ds" % seconds, "--latency"]
    if script:
        args += ["-s", script]
    out = subprocess.run(args + [url], check=True, capture_output=True, text=True).stdout
    rate = float(re.search(r"Requests/sec:\s+([\d.]+)", out).group(1))

    def ms(label):
        found = re.search(label + r"\s+([\d.]+)(us|ms|s)\b", out)
        value = float(found.group(1))
        return value / 1000 if found.group(2) == "us" else value * 1000 if found.group(2) == "s" else value

    return rate, ms("Latency"), ms("99%")


def start_server(binary, work, name, count, used, threads):
    folder = os.path.join(work, name)
    os.makedirs(folder)
    codes = ["C%07d" % i for i in range(count)]
    with open(os.path.join(folder, "codes.json"), "w") as f:
        json.dump({"1": codes}, f)
    if used:
        with open(os.path.join(folder, "codes.json.used"), "w") as f:
            json.dump({"1": codes[:used]}, f)
    shutil.copy(os.path.join(ROOT, "apps", "parkour-server", "data", "config.json"), folder)
    log = open(os.path.join(folder, "server.log"), "w")
    process = subprocess.Popen([binary, "--port", "0", "--threads", str(threads), "--codes", os.path.join(folder, "codes.json"),
                                "--config", os.path.join(folder, "config.json")], stdout=subprocess.PIPE, text=True)
    for line in process.stdout:
        if line.startswith("listening on "):
            url = line[len("listening on "):].strip()
            break
    else:
        raise RuntimeError("the server did not start")
    # Its log goes on to a file, as an operator's would.
    subprocess.Popen(["cat"], stdin=process.stdout, stdout=log)
    return process, url


def start_nginx(work, body, workers):
    folder = os.path.join(work, "nginx")
    os.makedirs(folder)
    with open(os.path.join(folder, "list.json"), "wb") as f:
        f.write(body)
    os.chmod(folder, 0o755)
    port = free_port()
    config = os.path.join(folder, "nginx.conf")
    with open(config, "w") as f:
        f.write("""daemon off; worker_processes %d; pid %s/nginx.pid; error_log %s/error.log;
events { worker_connections 4096; }
http { access_log off; keepalive_requests 100000000; client_body_temp_path %s; proxy_temp_path %s;
  fastcgi_temp_path %s; uwsgi_temp_path %s; scgi_temp_path %s;
  server { listen 127.0.0.1:%d; location = /config/list { default_type application/json; alias %s/list.json; } } }
""" % (workers, folder, folder, folder, folder, folder, folder, folder, port, folder))
    process = subprocess.Popen(["nginx", "-c", config, "-p", folder], stderr=subprocess.DEVNULL)
    for _ in range(100):
        try:
            urllib.request.urlopen("http://127.0.0.1:%d/config/list" % port).read()
            return process, "http://127.0.0.1:%d/" % port
        except OSError:
            time.sleep(0.05)
    raise RuntimeError("nginx did not start")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bin", default=os.path.join(ROOT, "build", "bin"))
    parser.add_argument("--seconds", type=int, default=10)
    parser.add_argument("--threads", type=int, default=os.cpu_count() or 2, help="server threads and nginx workers")
    args = parser.parse_args()
    binary = os.path.join(args.bin, "parkour-server")
    work = tempfile.mkdtemp(prefix="parkour-speed-")
    os.chmod(work, 0o755)
    script = os.path.join(work, "draw.lua")
    with open(script, "w") as f:
        f.write(DRAW_SCRIPT)
    processes = []
    rows = []
    try:
        server, url = start_server(binary, work, "list", 10, 0, args.threads)
        processes.append(server)
        body = urllib.request.urlopen(url + "config/list").read()
        nginx, nginx_url = start_nginx(work, body, args.threads)
        processes.append(nginx)
        ours = wrk(url + "config/list", 64, args.seconds, args.threads)
        theirs = wrk(nginx_url + "config/list", 64, args.seconds, args.threads)
        rows.append(("GET /config/list, 64 keep-alive connections", ours))
        rows.append(("nginx, the same reply from a file", theirs))
        draws, draws_url = start_server(binary, work, "draws", 400000, 0, args.threads)
        processes.append(draws)
        for clients in (1, 64):
            rows.append(("POST /code/draw, %d client%s" % (clients, "s" if clients > 1 else ""),
                         wrk(draws_url + "code/draw", clients, args.seconds, args.threads, script)))
        latency = []
        for used in (0, 95000):
            process, fresh_url = start_server(binary, work, "latency-%d" % used, 100000, used, args.threads)
            processes.append(process)
            result = wrk(fresh_url + "code/draw", 1, 2, 1, script)
            latency.append(result)
            rows.append(("POST /code/draw, 1 client, %d of 100,000 handed out" % used, result))
        print("| what | requests/s | mean latency ms | p99 ms |")
        print("|---|---:|---:|---:|")
        for name, (rate, mean, p99) in rows:
            print("| %s | %.0f | %.3f | %.3f |" % (name, rate, mean, p99))
        print("server / nginx requests per second: %.2f (goal at least 0.5)" % (ours[0] / theirs[0]))
        print("draw latency at 95,000 handed out / at none: %.2f (goal at most 1.5)" % (latency[1][1] / latency[0][1]))
        print("server threads and nginx workers: %d; load: %s" % (args.threads, open("/proc/loadavg").read().strip()))
    finally:
        for process in processes:
            process.send_signal(signal.SIGTERM)
            process.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
