"""A private Apache httpd with the class's WebDAV folder (scripts/web-serve.sh) on a free local port,
small HTTP helpers for the WebDAV record protocol, and the fault-injecting proxy (faultproxy.py) to put
in front of it."""
import http.client
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
from contextlib import contextmanager

SRC = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

LOCK_BODY = ('<?xml version="1.0" encoding="utf-8"?><D:lockinfo xmlns:D="DAV:">'
             '<D:lockscope><D:exclusive/></D:lockscope><D:locktype><D:write/></D:locktype>'
             '<D:owner>nibnib</D:owner></D:lockinfo>')


# A class's folder as a teacher sets it up: both record files, nobody in them yet.
MENU_HEADER = "氏名;得点;メニュー１;メニュー２;メニュー３;メニュー４;メニュー５\r\n".encode("cp932")
NEW_STREAK_FILE = "氏名;得点\r\n;0\r\n".encode("cp932")


def copy_site(site, prefix="nibnib-site-"):
    """A copy of the browser program's folder without its compressed files (the server makes them
    beside the program files as it starts), readable by Apache's workers. The caller removes it."""
    root = tempfile.mkdtemp(prefix=prefix)
    os.chmod(root, 0o755)
    for name in os.listdir(site):
        src = os.path.join(site, name)
        if os.path.isdir(src):
            shutil.copytree(src, os.path.join(root, name))
        elif not name.endswith((".gz", ".br")):
            shutil.copy(src, root)
    return root


def make_class_folder(records):
    """Writes both record files of a new class into the records folder, owned by Apache's workers."""
    for name, data in (("Nibnib.ini", MENU_HEADER), ("Nibnib.dat", NEW_STREAK_FILE)):
        path = os.path.join(records, name)
        with open(path, "wb") as f:
            f.write(data)
        if os.geteuid() == 0:
            shutil.chown(path, "www-data", "www-data")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


@contextmanager
def apache(root=None):
    """Yields (port, records folder, state folder); stops the server afterwards."""
    with tempfile.TemporaryDirectory(prefix="nibnib-web-") as tmp:
        os.chmod(tmp, 0o755)
        port = free_port()
        root = root or os.path.join(tmp, "root")
        os.makedirs(root, exist_ok=True)
        state = os.path.join(tmp, "state")
        log = open(os.path.join(tmp, "serve.log"), "w+")
        proc = subprocess.Popen([os.path.join(SRC, "scripts", "web-serve.sh"), "--root", root, "--state", state],
                                env=dict(os.environ, PORT=str(port)), stdout=log, stderr=subprocess.STDOUT,
                                start_new_session=True)
        try:
            for _ in range(200):
                if proc.poll() is not None:
                    log.seek(0)
                    raise RuntimeError("Apache did not start:\n" + log.read())
                try:
                    socket.create_connection(("127.0.0.1", port), timeout=1).close()
                    break
                except OSError:
                    time.sleep(0.05)
            yield port, os.path.join(state, "records"), state
        finally:
            stop_server(proc)


def stop_server(proc):
    """Ends web-serve.sh (started in a session of its own) and its Apache: TERM, then KILL."""
    proc.send_signal(signal.SIGTERM)
    try:
        proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        os.killpg(proc.pid, signal.SIGKILL)
        proc.wait()


def request(port, method, path, body=None, headers=None):
    """One request on a fresh connection: (status, headers dict with lower-case names, body)."""
    c = http.client.HTTPConnection("127.0.0.1", port, timeout=30)
    c.request(method, path, body=body, headers=headers or {})
    r = c.getresponse()
    data = r.read()
    c.close()
    return r.status, {k.lower(): v for k, v in r.getheaders()}, data


def lock(port, path, seconds=10):
    """Takes the exclusive write lock: its token, or None while another client holds it (423)."""
    st, h, _ = request(port, "LOCK", path, LOCK_BODY,
                       {"Timeout": "Second-%d" % seconds, "Depth": "0", "Content-Type": "application/xml"})
    if st == 423:
        return None
    if st not in (200, 201):
        raise RuntimeError("LOCK %s: %d" % (path, st))
    return h["lock-token"]


def unlock(port, path, token):
    return request(port, "UNLOCK", path, None, {"Lock-Token": token})[0]


@contextmanager
def fault_proxy(upstream_port):
    """Starts faultproxy.py in front of 127.0.0.1:upstream_port and yields its port; stops it afterwards."""
    proc = subprocess.Popen([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "faultproxy.py"),
                             "--upstream-port", str(upstream_port)], stdout=subprocess.PIPE, text=True)
    try:
        line = proc.stdout.readline()
        if not line.startswith("PORT "):
            raise RuntimeError("the fault proxy did not start: %r" % line)
        yield int(line.split()[1])
    finally:
        proc.terminate()
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def add_fault(proxy_port, mode, path="", method="*", times=1, seconds=None, nbytes=None):
    """Asks the proxy for a fault (see faultproxy.py for the modes); returns its id."""
    fault = {"mode": mode, "path": path, "method": method, "times": times}
    if seconds is not None:
        fault["seconds"] = seconds
    if nbytes is not None:
        fault["bytes"] = nbytes
    status, _, body = request(proxy_port, "POST", "/__fault__", json.dumps(fault))
    if status != 201:
        raise RuntimeError("fault %r refused: %d %s" % (fault, status, body.decode(errors="replace")))
    return json.loads(body)["id"]


def clear_faults(proxy_port):
    """Clears every fault and the proxy's request log."""
    request(proxy_port, "DELETE", "/__fault__")


def proxied_requests(proxy_port):
    """The requests the proxy saw since the last clear: [{"method", "path", "fault", "status"}]."""
    return json.loads(request(proxy_port, "GET", "/__fault__")[2])
