#!/usr/bin/env python3
"""scripts/web.sh and scripts/web-serve.sh run from a checkout in a folder only its owner may enter
(every home folder on Debian is 0700), with nothing but their defaults: the program where
web-build.sh leaves it (build/web/site/ of the checkout), the records and the server's state where
the scripts put them. The page must come, the records folder list, take a record file and its lock.

Started as root, Apache's workers run as www-data, who cannot enter such a folder; as root both
scripts are run as root and as an ordinary account (nobody, with a 0700 home of its own). The
checkout is a clone of this one with the working copy's server scripts over it; web.sh's build
steps (setup-debian.sh, web-build.sh) are stood in for: the browser build needs Qt for WebAssembly."""
import os
import pwd
import re
import shutil
import socket
import stat
import subprocess
import sys
import tempfile
import time

from davserver import LOCK_BODY, SRC, free_port, request, stop_server, unlock

# What the server needs of the checkout, copied from the working copy over the clone.
SERVER_FILES = ("scripts/web.sh", "scripts/web-serve.sh", "packaging/web/nibnib-site.conf")
# web.sh's build steps as stand-ins: nothing to install, and the site folder web-build.sh names.
STAND_INS = {
    "scripts/setup-debian.sh": "#!/bin/bash\nexit 0\n",
    "scripts/web-build.sh": '#!/bin/bash\necho "$(cd "$(dirname "$0")/.." && pwd)/build/web/site"\n',
}
PAGE = "<!doctype html><title>にぶにぶ</title><p>stand-in page\n".encode()
ROW = "山田花子;3;1;2;3;4;5\r\n".encode("cp932")
ROOT_STATE = "/var/lib/nibnib"

failures = []


def check(what, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + what + (": " + detail if detail and not ok else ""))
    if not ok:
        failures.append(what)


def make_checkout(owner):
    """A 0700 folder owned by `owner` holding a checkout (nibnib/) with the stand-in site; returns both."""
    private = tempfile.mkdtemp(prefix="nibnib-home-")
    checkout = os.path.join(private, "nibnib")
    cloned = subprocess.run(["git", "clone", "-q", SRC, checkout], stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True) if shutil.which("git") else None
    if cloned is None or cloned.returncode != 0:
        why = (cloned.stderr.strip().splitlines() or ["git failed"])[0] if cloned else "no git"
        print("note: no clone (%s); the server's files are copied" % why)
    for name in SERVER_FILES:
        os.makedirs(os.path.dirname(os.path.join(checkout, name)), exist_ok=True)
        shutil.copy2(os.path.join(SRC, name), os.path.join(checkout, name))
    for name, text in STAND_INS.items():
        with open(os.path.join(checkout, name), "w") as f:
            f.write(text)
        os.chmod(os.path.join(checkout, name), 0o755)
    site = os.path.join(checkout, "build", "web", "site")
    os.makedirs(site)
    with open(os.path.join(site, "nibnib.html"), "wb") as f:
        f.write(PAGE)
    if owner.pw_uid != os.geteuid():
        for top, dirs, files in os.walk(private):
            for name in [top] + [os.path.join(top, n) for n in dirs + files]:
                os.lchown(name, owner.pw_uid, owner.pw_gid)
    os.chmod(private, 0o700)
    return private, checkout


def serve(command, owner, home, port, log):
    """Starts `command` as `owner` with `home` as its home folder and nothing else set for the server."""
    env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_") and k != "HOME"}
    env.update(HOME=home, PORT=str(port), USER=owner.pw_name, LOGNAME=owner.pw_name)
    if owner.pw_uid != os.geteuid():
        command = ["setpriv", "--reuid=%d" % owner.pw_uid, "--regid=%d" % owner.pw_gid, "--init-groups"] + command
    return subprocess.Popen(command, env=env, cwd=home, stdout=log, stderr=subprocess.STDOUT, start_new_session=True)


def run(script, owner):
    what = "%s as %s" % (script, owner.pw_name)
    private, checkout = make_checkout(owner)
    modes = {p: stat.S_IMODE(os.stat(p).st_mode) for p in (private, checkout)}
    # A port whose state folder root's server would find already there is left to its owner.
    port = free_port()
    while os.path.exists(os.path.join(ROOT_STATE, "web-%d" % port)):
        port = free_port()
    had_root_state = os.path.isdir(ROOT_STATE)
    log = open(os.path.join(tempfile.gettempdir(), "nibnib-private-%d.log" % port), "w+")
    proc = serve([os.path.join(checkout, "scripts", script)], owner, private, port, log)
    try:
        up = False
        for _ in range(600):
            if proc.poll() is not None:
                break
            try:
                socket.create_connection(("127.0.0.1", port), timeout=1).close()
                up = True
                break
            except OSError:
                time.sleep(0.05)
        log.seek(0)
        printed = log.read()
        check(what + ": the server starts", up, printed)
        if not up:
            return
        st, _, body = request(port, "GET", "/")
        check(what + ": the page is at / (200)", st == 200 and body == PAGE, "%d %r" % (st, body[:200]))
        st, _, body = request(port, "PROPFIND", "/records/", None, {"Depth": "1"})
        check(what + ": PROPFIND /records/ Depth 1 lists the folder (207)", st == 207 and b"/records/answers/" in body,
              "%d %s" % (st, body[:300].decode(errors="replace")))
        st = request(port, "PUT", "/records/Nibnib.ini", ROW)[0]
        check(what + ": PUT /records/Nibnib.ini writes (201/204)", st in (201, 204), str(st))
        st, h, _ = request(port, "LOCK", "/records/Nibnib.ini", LOCK_BODY,
                           {"Timeout": "Second-10", "Depth": "0", "Content-Type": "application/xml"})
        check(what + ": LOCK /records/Nibnib.ini takes the lock (200)", st == 200 and "lock-token" in h, str(st))
        if "lock-token" in h:
            check(what + ": UNLOCK frees it (204)", unlock(port, "/records/Nibnib.ini", h["lock-token"]) == 204)
        # The records folder the server names at start holds what was written.
        m = re.search(r"^records:.*\(folder: (.*)\)$", printed, re.M)
        folder = m.group(1) if m else ""
        try:
            with open(os.path.join(folder, "Nibnib.ini"), "rb") as f:
                kept = f.read()
        except OSError as e:
            kept = repr(e).encode()
        check(what + ": the records folder it names holds the row", kept == ROW, "%s: %r" % (folder, kept))
        check(what + ": the private folder and the checkout keep their modes",
              all(stat.S_IMODE(os.stat(p).st_mode) == m for p, m in modes.items()),
              str({p: oct(stat.S_IMODE(os.stat(p).st_mode)) for p in modes}))
    finally:
        stop_server(proc)
        log.close()
        os.unlink(log.name)
        shutil.rmtree(private)
        shutil.rmtree(os.path.join(ROOT_STATE, "web-%d" % port), ignore_errors=True)
        if not had_root_state:
            try:
                os.rmdir(ROOT_STATE)
            except OSError:
                pass


if not os.access("/usr/sbin/apache2", os.X_OK) and os.geteuid() != 0:
    print("SKIP: Apache httpd is missing (scripts/setup-debian.sh installs it)")
    sys.exit(77)
accounts = [pwd.getpwuid(os.geteuid())]
if os.geteuid() == 0:
    accounts.append(pwd.getpwnam("nobody"))
for account in accounts:
    for script in ("web-serve.sh", "web.sh"):
        run(script, account)
print("%d failed" % len(failures) if failures else "all passed")
sys.exit(1 if failures else 0)
