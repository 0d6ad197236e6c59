#!/usr/bin/env python3
"""An HTTP proxy that puts faults between the program and the tests' private Apache
(davserver.py), so that a test can show how the program meets a network or a server that
misbehaves: a connection dropped or stalled, an answer cut short or lost, a filtering proxy's page
in place of a record file, an endless download, a status it did not expect.

    python3 tests/web/faultproxy.py --upstream-port N [--port P]

It listens on 127.0.0.1:P (P 0 or absent: a free port), prints "PORT <n>" as its first line and
serves until SIGTERM or SIGINT. Each request (any method, its body by Content-Length) goes to
127.0.0.1:N on a fresh connection with the client's headers (less the hop-by-hop ones), and the
upstream's status, headers and body come back; the client's connection is kept alive.

Control, on the proxy itself (never forwarded):
  POST /__fault__    {"method": "GET" or "*", "path": a substring of the request path ("" = any),
                      "mode": see below, "times": n (default 1; 0 = until cleared),
                      "seconds": s (stall, trickle), "bytes": n (truncate, huge, status)}
                     -> 201 {"id": n}
  DELETE /__fault__  clears every fault and the request log -> 204
  GET /__fault__     the requests seen since -> 200 [{"method", "path", "fault": mode or null,
                     "status": the status the client got or null}]
Faults are tried in the order they were added: the first that matches and has times left applies.

Modes:
  truncate     forwarded; the upstream's status line and headers (its Content-Length kept), then
               only the first `bytes` bytes of the body (default half), then the connection closed
  drop         not forwarded; the connection closed at once without a byte
  stall        not forwarded; the connection held `seconds` s (default 30) without a byte, then closed
  html200      not forwarded; 200 with a filtering proxy's HTML page
  lose_answer  forwarded, the whole answer read, then the connection closed without a byte of it
  trickle      forwarded; the answer sent one byte every `seconds` s (default 0.1)
  huge         not forwarded; 200 with `bytes` (default 64 MiB) bytes of "x" and a Content-Length;
               -1: no Content-Length, Connection: close, "x" until the client goes away
  status       not forwarded; the status `bytes` (e.g. 405, 500) with an empty body
"""
import argparse
import http
import http.client
import http.server
import json
import os
import signal
import socket
import sys
import threading
import time
from urllib.parse import urlsplit

HOP_BY_HOP = {"connection", "keep-alive", "proxy-connection", "proxy-authenticate", "proxy-authorization",
              "te", "trailer", "trailers", "transfer-encoding", "upgrade"}
MODES = {"truncate", "drop", "stall", "html200", "lose_answer", "trickle", "huge", "status"}
DEFAULT_SECONDS = {"stall": 30.0, "trickle": 0.1}
DEFAULT_HUGE = 64 << 20
FILTER_PAGE = "<html><body><h1>このサイトへのアクセスは制限されています</h1></body></html>".encode()
XS = b"x" * 65536


def without_hop_by_hop(headers):
    """(name, value) pairs less the hop-by-hop headers and those the Connection header names."""
    hop = HOP_BY_HOP | {t.strip().lower() for v in headers if v[0].lower() == "connection" for t in v[1].split(",")}
    return [(k, v) for k, v in headers if k.lower() not in hop]


def has_body(method, status):
    return method != "HEAD" and status >= 200 and status not in (204, 304)


class Faults:
    """The faults asked for and the requests seen, shared by the connections' threads."""

    def __init__(self):
        self.lock = threading.Lock()
        self.faults = []
        self.log = []
        self.next_id = 1

    def add(self, asked):
        if not isinstance(asked, dict) or asked.get("mode") not in MODES:
            raise ValueError("mode must be one of " + ", ".join(sorted(MODES)))
        times = int(asked.get("times", 1))
        if times < 0:
            raise ValueError("times must be 0 or more")
        fault = {"method": str(asked.get("method", "*")).upper(), "path": str(asked.get("path", "")),
                 "mode": asked["mode"], "left": times or None,  # None: until cleared
                 "seconds": float(asked.get("seconds", DEFAULT_SECONDS.get(asked["mode"], 0)))}
        fault["bytes"] = None if asked.get("bytes") is None else int(asked["bytes"])
        if fault["mode"] == "status" and not (fault["bytes"] and 200 <= fault["bytes"] <= 599):
            raise ValueError("status needs bytes: a status from 200 to 599")
        with self.lock:
            fault["id"] = self.next_id
            self.next_id += 1
            self.faults.append(fault)
        return fault["id"]

    def clear(self):
        with self.lock:
            self.faults.clear()
            self.log.clear()

    def take(self, method, path):
        """The fault for this request (one of its times used up) or None, and the request's log entry."""
        with self.lock:
            fault = next((f for f in self.faults if (f["left"] is None or f["left"] > 0)
                          and f["method"] in ("*", method.upper()) and f["path"] in path), None)
            if fault and fault["left"] is not None:
                fault["left"] -= 1
            entry = {"method": method, "path": path, "fault": fault and fault["mode"], "status": None}
            self.log.append(entry)
        return fault, entry

    def report(self):
        with self.lock:
            return json.dumps(self.log, ensure_ascii=False).encode()


class Proxy(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def handle_one_request(self):
        # BaseHTTPRequestHandler's, with every method going to one place.
        self.raw_requestline = self.rfile.readline(65537)
        if not self.raw_requestline or len(self.raw_requestline) > 65536:
            self.close_connection = True
            return
        if not self.parse_request():
            return
        if self.path.startswith("http://"):  # a client that was told to use this as its proxy
            url = urlsplit(self.path)
            self.path = (url.path or "/") + ("?" + url.query if url.query else "")
        try:
            if "chunked" in self.headers.get("Transfer-Encoding", "").lower():
                self.close_connection = True
                self.answer(None, 411, [], b"")
            elif self.path.startswith("/__fault__"):
                self.control()
            else:
                self.proxy()
        except OSError:  # the client went away
            self.close_connection = True

    def handle_expect_100(self):
        return True  # "100 Continue" goes out only when the body is wanted (read_body)

    def log_request(self, code="-", size="-"):
        pass

    def read_body(self, answering=True):
        """The request's body. A fault that answers nothing leaves a body the client holds back for
        "100 Continue" unasked for, so that the client gets no byte."""
        length = int(self.headers.get("Content-Length") or 0)
        if length and self.headers.get("Expect", "").lower() == "100-continue":
            if not answering:
                return b""
            self.wfile.write(b"HTTP/1.1 100 Continue\r\n\r\n")
        return self.rfile.read(length)

    def head(self, status, reason, headers):
        lines = ["HTTP/1.1 %d %s" % (status, reason)] + ["%s: %s" % h for h in headers]
        return ("\r\n".join(lines) + "\r\n\r\n").encode("latin-1")

    def answer(self, entry, status, headers, body):
        """An answer of the proxy's own; the connection stays open unless the client asked otherwise."""
        headers = list(headers)
        if has_body("GET", status):
            headers.append(("Content-Length", str(len(body))))
        if self.close_connection:
            headers.append(("Connection", "close"))
        try:
            phrase = http.HTTPStatus(status).phrase
        except ValueError:
            phrase = "Status %d" % status
        self.wfile.write(self.head(status, phrase, headers) + (body if has_body(self.command, status) else b""))
        if entry is not None:
            entry["status"] = status

    def control(self):
        body = self.read_body()
        faults = self.server.faults
        json_type = [("Content-Type", "application/json")]
        if self.command == "POST":
            try:
                fault_id = faults.add(json.loads(body or b"null"))
            except (ValueError, TypeError) as e:
                self.answer(None, 400, [("Content-Type", "text/plain; charset=utf-8")], str(e).encode())
                return
            self.answer(None, 201, json_type, json.dumps({"id": fault_id}).encode())
        elif self.command == "DELETE":
            faults.clear()
            self.answer(None, 204, [], b"")
        elif self.command == "GET":
            self.answer(None, 200, json_type, faults.report())
        else:
            self.answer(None, 405, [("Allow", "GET, POST, DELETE")], b"")

    def forward(self, body):
        """Sends the request upstream on a connection of its own: (status, reason, headers, body)."""
        lines = ["%s %s HTTP/1.1" % (self.command, self.path)]
        lines += ["%s: %s" % h for h in without_hop_by_hop(self.headers.items())] + ["Connection: close"]
        with socket.create_connection(("127.0.0.1", self.server.upstream_port), timeout=120) as up:
            up.sendall(("\r\n".join(lines) + "\r\n\r\n").encode("latin-1") + body)
            r = http.client.HTTPResponse(up, method=self.command)
            r.begin()
            data = r.read()
        headers = without_hop_by_hop(r.getheaders())
        if has_body(self.command, r.status) and r.getheader("Content-Length") is None:
            headers.append(("Content-Length", str(len(data))))  # it came chunked or up to the close
        return r.status, r.reason, headers, data

    def proxy(self):
        fault, entry = self.server.faults.take(self.command, self.path)
        mode = fault and fault["mode"]
        if mode in ("drop", "stall"):
            self.read_body(answering=False)
            if mode == "stall":
                time.sleep(fault["seconds"])
            self.close_connection = True
            return
        body = self.read_body()
        if mode == "html200":
            self.answer(entry, 200, [("Content-Type", "text/html; charset=utf-8")], FILTER_PAGE)
            return
        if mode == "status":
            self.answer(entry, fault["bytes"], [], b"")
            return
        if mode == "huge":
            self.huge(entry, DEFAULT_HUGE if fault["bytes"] is None else fault["bytes"])
            return
        try:
            status, reason, headers, data = self.forward(body)
        except (OSError, http.client.HTTPException):
            self.answer(entry, 502, [], b"")
            return
        if mode == "lose_answer":
            self.close_connection = True
            return
        if mode != "truncate" and self.close_connection:
            headers.append(("Connection", "close"))
        head = self.head(status, reason, headers)
        if mode == "truncate":
            self.wfile.write(head)
            entry["status"] = status
            self.wfile.write(data[:len(data) // 2 if fault["bytes"] is None else fault["bytes"]])
            self.close_connection = True
        elif mode == "trickle":
            answer = head + data
            status_line_end = answer.index(b"\r\n") + 1
            for i in range(len(answer)):
                time.sleep(fault["seconds"])
                self.wfile.write(answer[i:i + 1])
                if i == status_line_end:
                    entry["status"] = status
        else:
            self.wfile.write(head + data)
            entry["status"] = status

    def huge(self, entry, size):
        headers = [("Content-Type", "application/octet-stream")]
        if size < 0:
            self.close_connection = True
            self.wfile.write(self.head(200, "OK", headers + [("Connection", "close")]))
            entry["status"] = 200
            while self.command != "HEAD":
                self.wfile.write(XS)
            return
        headers.append(("Content-Length", str(size)))
        if self.close_connection:
            headers.append(("Connection", "close"))
        self.wfile.write(self.head(200, "OK", headers))
        entry["status"] = 200
        while size > 0 and self.command != "HEAD":
            self.wfile.write(XS[:size])
            size -= len(XS)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    request_queue_size = 64


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--upstream-port", type=int, required=True)
    parser.add_argument("--port", type=int, default=0)
    args = parser.parse_args()
    server = Server(("127.0.0.1", args.port), Proxy)
    server.upstream_port = args.upstream_port
    server.faults = Faults()
    print("PORT %d" % server.server_address[1], flush=True)

    def stop(signum, frame):
        # Connections may be stalled or mid-write: end their (daemon) threads with the process.
        server.socket.close()
        os._exit(0)

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
