#!/usr/bin/env python3
"""Figures for the class's records on Apache mod_dav (a private server from scripts/web-serve.sh):
  1. one answers file per program run: MKCOL and PUT of many small files, one client and 40 at once,
  2. 40 pupils adding a row to one record file at once, with If-Match alone and under a DAV lock
     (rows kept, requests, wall time)."""
import os
import random
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "web"))
from davserver import apache, lock, request, unlock  # noqa: E402

PUPILS = 40


def run_threads(fn, n):
    ts = [threading.Thread(target=fn, args=(i,)) for i in range(n)]
    t0 = time.perf_counter()
    [t.start() for t in ts]
    [t.join() for t in ts]
    return time.perf_counter() - t0


with apache() as (port, records, state):
    R = "/records/answers/"
    body = ("2026-12-13 10:00:00;山田花子;1;12;3;1\r\n" * 3).encode("cp932")
    t0 = time.perf_counter()
    for i in range(100):
        assert request(port, "MKCOL", R + "solo%03d/" % i)[0] == 201
    t1 = time.perf_counter()
    for i in range(500):
        assert request(port, "PUT", R + "solo000/%04d.csv" % i, body, {"If-None-Match": "*"})[0] == 201
    t2 = time.perf_counter()
    print("one client: MKCOL %.2f ms each, PUT of a %d-byte new file %.2f ms each"
          % ((t1 - t0) * 10, len(body), (t2 - t1) * 2))

    def pupil(i):
        assert request(port, "MKCOL", R + "run%02d/" % i)[0] == 201
        for k in range(25):
            assert request(port, "PUT", R + "run%02d/%04d.csv" % (i, k), body, {"If-None-Match": "*"})[0] == 201
    secs = run_threads(pupil, PUPILS)
    st, _, listing = request(port, "PROPFIND", R, None, {"Depth": "1"})
    print("%d clients at once: %d folders + %d files in %.2f s (%.0f requests/s); PROPFIND of answers/: %d bytes"
          % (PUPILS, PUPILS, PUPILS * 25, secs, PUPILS * 26 / secs, len(listing)))

    for mode in ("If-Match only", "LOCK + PUT"):
        for attempt in range(3):
            path = "/records/race%s%d.ini" % ("L" if mode.startswith("LOCK") else "M", attempt)
            request(port, "PUT", path, b"")
            count = {"req": 0}

            def add_row(i):
                line = ("児童%02d;1\r\n" % i).encode("cp932")
                while True:
                    if mode.startswith("LOCK"):
                        token = lock(port, path)
                        count["req"] += 1
                        if token is None:
                            time.sleep(random.uniform(0.01, 0.05))
                            continue
                        _, _, data = request(port, "GET", path)
                        request(port, "PUT", path, data + line, {"If": "(%s)" % token})
                        unlock(port, path, token)
                        count["req"] += 3
                        return
                    _, h, data = request(port, "GET", path)
                    st = request(port, "PUT", path, data + line, {"If-Match": h["etag"]})[0]
                    count["req"] += 2
                    if st != 412:
                        return
            secs = run_threads(add_row, PUPILS)
            kept = len(request(port, "GET", path)[2].splitlines())
            print("%s: %d of %d rows kept, %d requests, %.2f s" % (mode, kept, PUPILS, count["req"], secs))
