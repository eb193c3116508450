#!/usr/bin/env python3
"""Storms against the game server (build/bin/parkour-server), each ending in one summary line and a
status of 0 when it held:

  crash        16 clients draw while the server is killed with SIGKILL at random moments and
               restarted on the same database, --rounds times: no code handed out twice; "lost"
               counts codes marked handed out whose reply no client received (a kill between the
               commit and the reply), which are never handed out again
  two-servers  two servers on one PostgreSQL database under 64 clients until the codes run out:
               no code twice, every client ends on refusal 2
  slow         1,000 connections from 127.0.0.2 and up sending a byte every 3 s while one client
               asks GET /config/list: that client's p99

--db sqlite (a file in a temporary folder) or postgres (a throw-away cluster started by
tools/pg_test_cluster, or the one whose state folder --pg-state names)."""

import argparse
import http.client
import json
import os
import random
import shutil
import signal
import socket
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
KEY = "KPZ.RVN"


def unscramble(code):
    return "".join(chr(ord(c) ^ ord(KEY[i % len(KEY)])) for i, c in enumerate(code))


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Database:
    """Where the codes live: a SQLite file, or a fresh database on a PostgreSQL cluster."""

    def __init__(self, kind, work, pg_state):
        self.kind = kind
        self.own_cluster = None
        if kind == "sqlite":
            self.url = os.path.join(work, "codes.db")
            return
        if not pg_state:
            pg_state = os.path.join(work, "pg")
            subprocess.run([os.path.join(ROOT, "tools", "pg_test_cluster"), "start", pg_state], check=True,
                           stdout=subprocess.DEVNULL)
            self.own_cluster = pg_state
        with open(os.path.join(pg_state, "password")) as f:
            os.environ["PGPASSWORD"] = f.read().strip()
        with open(os.path.join(pg_state, "url")) as f:
            server = f.read().strip()
        name = "storm_%d" % random.randrange(1 << 30)
        self.psql(server, "CREATE DATABASE " + name)
        self.url = server.rsplit("/", 1)[0] + "/" + name

    @staticmethod
    def psql(url, sql):
        return subprocess.run(["psql", "-qAt", "-v", "ON_ERROR_STOP=1", url, "-c", sql], check=True,
                              capture_output=True, text=True).stdout.strip()

    def handed_out(self):
        if self.kind == "sqlite":
            with sqlite3.connect(self.url) as db:
                return db.execute("SELECT count(*) FROM codes WHERE handed_out = 1").fetchone()[0]
        return int(self.psql(self.url, "SELECT count(*) FROM codes WHERE handed_out"))

    def close(self):
        if self.own_cluster:
            subprocess.run([os.path.join(ROOT, "tools", "pg_test_cluster"), "stop", self.own_cluster], check=False)


class Server:
    def __init__(self, binary, work, db, port=0, extra=()):
        args = [binary, "--port", str(port), "--db", db.url, "--codes", os.path.join(work, "codes.json"),
                "--config", os.path.join(work, "config.json")] + list(extra)
        self.process = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.port = None
        for line in self.process.stdout:
            if line.startswith("listening on "):
                self.port = int(line.strip().rstrip("/").rsplit(":", 1)[1])
                break
        if self.port is None:
            raise RuntimeError("the server did not start: " + " ".join(args))
        # The log is read and dropped, so that a full pipe never stalls the server.
        threading.Thread(target=lambda: [None for _ in self.process.stdout], daemon=True).start()

    def kill(self, sig=signal.SIGKILL):
        self.process.send_signal(sig)
        self.process.wait()


def write_files(work, count):
    with open(os.path.join(work, "codes.json"), "w") as f:
        json.dump({"1": ["S%07d" % i for i in range(count)]}, f)
    shutil.copy(os.path.join(ROOT, "apps", "parkour-server", "data", "config.json"), os.path.join(work, "config.json"))


def draw(connection):
    """One draw on a keep-alive connection: (status code, code or None)."""
    connection.request("POST", "/code/draw", "type=1", {"Content-Type": "application/x-www-form-urlencoded"})
    reply = json.loads(connection.getresponse().read())
    if reply["status"]["success"]:
        return 0, unscramble(reply["enity"]["code"])
    return reply["status"]["code"], None


def crash(args, binary, work, db):
    write_files(work, args.codes)
    port = free_port()
    received = []
    lock = threading.Lock()
    done = threading.Event()

    def client():
        connection = None
        while not done.is_set():
            try:
                if connection is None:
                    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=5)
                status, code = draw(connection)
                if code:
                    with lock:
                        received.append(code)
                elif status == 2:
                    return
            except (OSError, http.client.HTTPException, ValueError):
                connection = None
                time.sleep(0.005)

    clients = [threading.Thread(target=client) for _ in range(16)]
    server = Server(binary, work, db, port)
    for thread in clients:
        thread.start()
    for _ in range(args.rounds):
        time.sleep(random.uniform(0.02, 0.25))
        server.kill()
        server = Server(binary, work, db, port)
    time.sleep(0.2)
    done.set()
    for thread in clients:
        thread.join()
    server.kill(signal.SIGTERM)
    twice = len(received) - len(set(received))
    marked = db.handed_out()
    lost = marked - len(set(received))
    print("crash storm (%s): %d kills, %d codes received, %d handed out twice, %d lost" %
          (db.kind, args.rounds, len(received), twice, lost))
    return twice == 0 and lost >= 0


def two_servers(args, binary, work, db):
    write_files(work, args.codes)
    servers = [Server(binary, work, db), Server(binary, work, db)]
    received = []
    endings = []
    lock = threading.Lock()

    def client(port):
        connection = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
        mine = []
        while True:
            status, code = draw(connection)
            if not code:
                break
            mine.append(code)
        with lock:
            received.extend(mine)
            endings.append(status)

    start = time.monotonic()
    clients = [threading.Thread(target=client, args=(servers[i % 2].port,)) for i in range(64)]
    for thread in clients:
        thread.start()
    for thread in clients:
        thread.join()
    seconds = time.monotonic() - start
    for server in servers:
        server.kill(signal.SIGTERM)
    twice = len(received) - len(set(received))
    all_two = all(status == 2 for status in endings)
    print("two servers, 64 clients: %d codes in %.1f s (%.0f draws/s), %d handed out twice, every client ended on "
          "refusal 2: %s" % (len(received), seconds, len(received) / seconds, twice, "yes" if all_two else "no"))
    return twice == 0 and all_two and len(received) == args.codes


def slow(args, binary, work, db):
    write_files(work, 10)
    server = Server(binary, work, db, extra=["--head-timeout", "60", "--max-connections-per-address", "64"])
    sockets = []
    for i in range(1000):
        s = socket.socket()
        s.bind(("127.0.0.%d" % (2 + i // 50), 0))
        s.connect(("127.0.0.1", server.port))
        s.setblocking(False)
        sockets.append(s)
    request = b"GET /config/list HTTP/1.1\r\nHost: x\r\nX-Slow: " + b"a" * 4096
    sent = [0] * len(sockets)
    latencies = []
    connection = http.client.HTTPConnection("127.0.0.1", server.port, timeout=5)
    end = time.monotonic() + args.seconds
    next_trickle = time.monotonic()
    while time.monotonic() < end:
        if time.monotonic() >= next_trickle:
            for i, s in enumerate(sockets):
                try:
                    s.send(request[sent[i]:sent[i] + 1])
                    sent[i] += 1
                except OSError:
                    pass
            next_trickle += 3
        start = time.perf_counter()
        connection.request("GET", "/config/list")
        body = connection.getresponse().read()
        latencies.append(time.perf_counter() - start)
        assert b'"success":true' in body
        time.sleep(0.01)
    alive = 0
    for s in sockets:
        try:
            alive += s.recv(1) == b""
        except BlockingIOError:
            alive += 1
        except OSError:
            pass
        s.close()
    server.kill(signal.SIGTERM)
    latencies.sort()
    p50 = latencies[len(latencies) // 2] * 1000
    p99 = latencies[int(len(latencies) * 0.99)] * 1000
    print("slow clients: 1000 connections from 20 addresses a byte every 3 s, %d still open at the end; normal client "
          "%d requests, p50 %.2f ms, p99 %.2f ms (goal 50 ms)" % (alive, len(latencies), p50, p99))
    return p99 <= 50


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("storm", choices=["crash", "two-servers", "slow"])
    parser.add_argument("--db", choices=["sqlite", "postgres"], default="sqlite")
    parser.add_argument("--bin", default=os.path.join(ROOT, "build", "bin"))
    parser.add_argument("--pg-state", help="state folder of a running tools/pg_test_cluster")
    parser.add_argument("--rounds", type=int, default=100, help="kills of the crash storm")
    parser.add_argument("--codes", type=int, default=20000, help="codes in the database")
    parser.add_argument("--seconds", type=float, default=15, help="length of the slow-client storm")
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="parkour-storm-")
    db = Database("postgres" if args.storm == "two-servers" else args.db, work, args.pg_state)
    try:
        storm = {"crash": crash, "two-servers": two_servers, "slow": slow}[args.storm]
        ok = storm(args, os.path.join(args.bin, "parkour-server"), work, db)
    finally:
        db.close()
        shutil.rmtree(work, ignore_errors=True)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
