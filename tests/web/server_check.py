#!/usr/bin/env python3
"""Checks that the Apache configuration in packaging/web/ serves the program files as the browser build
needs them and gives the class's records folder the WebDAV behaviour the program relies on. Starts its own server (scripts/web-serve.sh) on a free port.

The record protocol: read a file with its ETag, merge, write it back with If-Match (412: read and
merge again), create it with If-None-Match: *. Apache's mod_dav_fs checks If-Match before it writes
but not atomically with the write, so concurrent writers additionally hold the file's exclusive DAV
write lock (LOCK ... PUT with If: (<token>) ... UNLOCK) for the read-merge-write."""
import gzip
import os
import random
import shutil
import sys
import tempfile
import threading
import time

from davserver import apache, lock, request, unlock

failures = []


def check(what, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + what + (": " + detail if detail and not ok else ""))
    if not ok:
        failures.append(what)


# PUTs refused under a lock (412: the server no longer held that lock for the file; seen only on a
# heavily loaded machine). The refused client locks again and repeats its read-merge-write, as the
# program does; the rows kept are checked below either way.
relocked = []


def locked_append(port, path, line):
    while True:
        token = lock(port, path)
        if token is None:
            time.sleep(random.uniform(0.01, 0.05))
            continue
        try:
            st, _, data = request(port, "GET", path)
            body = (data if st == 200 else b"") + line
            st = request(port, "PUT", path, body, {"If": "(%s)" % token})[0]
            if st == 412:
                relocked.append(line)
                continue
            if st not in (200, 201, 204):
                raise RuntimeError("PUT under lock: %d" % st)
        finally:
            unlock(port, path, token)
        return


program = tempfile.mkdtemp(prefix="nibnib-root-")
os.chmod(program, 0o755)
wasm = bytes(range(256)) * 4096 + b"\0asm" * 50000
with open(os.path.join(program, "nibnib.wasm"), "wb") as f:
    f.write(wasm)
with open(os.path.join(program, "nibnib.html"), "w") as f:
    f.write("<!doctype html><title>にぶにぶ</title>")

with apache(program) as (port, records, state):
    # The program: its page at /, the wasm with its type, compressed once, revalidated with a 304.
    st, h, data = request(port, "GET", "/")
    check("the page is at /", st == 200 and "にぶにぶ".encode() in data, str(st))
    for enc, name in (("br", "br"), ("gzip, deflate", "gzip"), ("identity", None)):
        st, h, data = request(port, "GET", "/nibnib.wasm", None, {"Accept-Encoding": enc})
        ok = (st == 200 and h.get("content-type") == "application/wasm" and h.get("content-encoding") == name
              and "accept-encoding" in h.get("vary", "").lower() and h.get("cache-control") == "no-cache")
        check("nibnib.wasm for Accept-Encoding: %s is application/wasm, %s" % (enc, name or "uncompressed"),
              ok, "%d %s" % (st, h))
        if name == "gzip":
            check("the gzip copy holds the wasm", gzip.decompress(data) == wasm)
        if name is None:
            check("the uncompressed wasm is the file", data == wasm)
        st2 = request(port, "GET", "/nibnib.wasm", None, {"Accept-Encoding": enc, "If-None-Match": h.get("etag", "")})[0]
        check("revalidating nibnib.wasm (%s) gives 304" % enc, st2 == 304, str(st2))

    R = "/records/"
    # Create only when absent.
    row = "山田花子;3;1;2;3;4;5\r\n".encode("cp932")
    st = request(port, "PUT", R + "Nibnib.ini", row, {"If-None-Match": "*"})[0]
    check("PUT If-None-Match: * creates a missing file (201)", st == 201, str(st))
    st = request(port, "PUT", R + "Nibnib.ini", b"x\r\n", {"If-None-Match": "*"})[0]
    check("PUT If-None-Match: * on an existing file is refused (412)", st == 412, str(st))

    # Read back byte for byte, with a strong ETag even right after the write.
    st, h, data = request(port, "GET", R + "Nibnib.ini")
    check("GET returns the CP932 bytes unchanged", st == 200 and data == row, repr(data))
    etag = h.get("etag", "")
    check("the ETag is strong right after a write", etag.startswith('"'), etag)
    check("records are not compressed and not cached",
          "content-encoding" not in h and h.get("cache-control") == "no-store", str(h))
    st, _, body = request(port, "PROPFIND", R + "Nibnib.ini", None, {"Depth": "0"})
    check("PROPFIND reports the same ETag", st == 207 and etag.encode() in body, body[:300].decode(errors="replace"))

    # Conditional update, even of the same size within the same second.
    row2 = "山田花子;4;1;2;3;4;5\r\n".encode("cp932")
    st = request(port, "PUT", R + "Nibnib.ini", row2, {"If-Match": etag})[0]
    check("PUT If-Match with the current ETag writes (204)", st == 204, str(st))
    st, h, data = request(port, "GET", R + "Nibnib.ini")
    check("the ETag changes with a same-size write in the same second", h.get("etag") != etag, h.get("etag"))
    st = request(port, "PUT", R + "Nibnib.ini", b"stale\r\n", {"If-Match": etag})[0]
    check("PUT If-Match with a stale ETag is refused (412)", st == 412, str(st))
    st = request(port, "PUT", R + "Nibnib.dat", b"x", {"If-Match": etag})[0]
    check("PUT If-Match on a missing file is refused (412)", st == 412, str(st))
    check("a refused write leaves the file alone", request(port, "GET", R + "Nibnib.ini")[2] == row2)

    # The lock keeps out writers without the token.
    token = lock(port, R + "Nibnib.ini")
    st = request(port, "PUT", R + "Nibnib.ini", b"intruder\r\n")[0]
    check("PUT without the lock token on a locked file is refused (423)", st == 423, str(st))
    check("a second LOCK waits for the first (423)", lock(port, R + "Nibnib.ini") is None)
    check("UNLOCK frees it (204)", unlock(port, R + "Nibnib.ini", token) == 204)

    # Forty pupils adding their row at once: none lost.
    request(port, "PUT", R + "class.ini", b"")
    lines = [("児童%02d;1\r\n" % i).encode("cp932") for i in range(40)]
    threads = [threading.Thread(target=locked_append, args=(port, R + "class.ini", l)) for l in lines]
    [t.start() for t in threads]
    [t.join() for t in threads]
    kept = request(port, "GET", R + "class.ini")[2]
    if relocked:
        print("note %d PUTs under a lock were refused (412) and done again under a new lock" % len(relocked))
    check("40 locked read-merge-writes at once keep all 40 rows",
          sorted(kept.splitlines(keepends=True)) == sorted(lines), "%d rows" % len(kept.splitlines()))

    # One answers file per program run.
    st = request(port, "MKCOL", R + "answers/run1/")[0]
    check("MKCOL makes a folder (201)", st == 201, str(st))
    st = request(port, "PUT", R + "answers/run1/0001.csv", b"a", {"If-None-Match": "*"})[0]
    check("a new answers file is created (201)", st == 201, str(st))
    st, _, body = request(port, "PROPFIND", R + "answers/run1/", None, {"Depth": "1"})
    check("PROPFIND Depth 1 lists it", st == 207 and b"/records/answers/run1/0001.csv" in body, str(st))

    # The program itself is read-only.
    st = request(port, "PUT", "/evil.html", b"x")[0]
    check("the program folder refuses PUT", st in (403, 405), str(st))
    st, h, _ = request(port, "OPTIONS", R)
    check("OPTIONS on the records announces DAV", "1" in h.get("dav", ""), str(h))

shutil.rmtree(program)
print("%d failed" % len(failures) if failures else "all passed")
sys.exit(1 if failures else 0)
