#!/usr/bin/env python3
"""The desktop program's command line over a class's folder on a server that asks for a password:
nibnib --class-csv / --mistakes-csv with the password on standard input (a pipe, and a terminal
where it is typed unseen), with the password in the address (it works, with a warning), with a
wrong password (the server refused it), and against a port nobody listens on (no answer).

The private Apache of scripts/web-serve.sh serves the records without any password, so the class's
password is asked for by a small gate in front of it, as a school's server does with Basic
authentication (packaging/web/nibnib-school.conf): every request without the right name and
password is answered 401, every other one is passed on to Apache and its answer passed back.

Usage: command_check.py NIBNIB"""
import base64
import fcntl
import http.client
import os
import select
import subprocess
import sys
import termios
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

from davserver import MENU_HEADER, apache, free_port, make_class_folder

NIBNIB = sys.argv[1]
USER = "class"
# Every character that used to break an address, as a teacher would type it.
PASSWORD = "a#b/c?d@e:f%41"
PUPIL = "たろう"

failures = []


def check(what, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + what + (": " + repr(detail) if detail and not ok else ""))
    if not ok:
        failures.append(what)


class Gate(BaseHTTPRequestHandler):
    """Basic authentication in front of Apache."""
    apache_port = 0
    expected = "Basic " + base64.b64encode((USER + ":" + PASSWORD).encode()).decode()
    let_through = 0
    asked = 0

    def forward(self):
        Gate.asked += 1
        body = self.rfile.read(int(self.headers.get("Content-Length") or 0))
        if self.headers.get("Authorization") != self.expected:
            self.send_response(401)
            self.send_header("WWW-Authenticate", 'Basic realm="nibnib class"')
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        Gate.let_through += 1
        headers = {k: v for k, v in self.headers.items()
                   if k.lower() not in ("host", "connection", "keep-alive", "authorization", "content-length")}
        c = http.client.HTTPConnection("127.0.0.1", self.apache_port, timeout=30)
        c.request(self.command, self.path, body=body if body else None, headers=headers)
        r = c.getresponse()
        data = r.read()
        c.close()
        self.send_response(r.status)
        for k, v in r.getheaders():
            if k.lower() not in ("connection", "keep-alive", "transfer-encoding", "content-length"):
                self.send_header(k, v)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(data)

    do_GET = do_HEAD = do_PUT = do_PROPFIND = do_LOCK = do_UNLOCK = do_MKCOL = do_OPTIONS = forward

    def log_message(self, *args):
        pass


def nibnib(arguments, stdin=None):
    return subprocess.run([NIBNIB] + arguments, input=stdin, stdin=None if stdin is not None else subprocess.DEVNULL,
                          capture_output=True, timeout=120)


def on_a_terminal(arguments, typed):
    """Runs the program with a terminal as its standard input (its controlling terminal, as in a
    shell): waits for the prompt on standard error, checks that the terminal shows no typing then,
    and types `typed` there. Gives (the finished process, its output and error, what the terminal
    echoed, whether it echoes again afterwards, whether it echoed while the prompt showed)."""
    master, slave = os.openpty()

    def own_terminal():
        os.setsid()
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)

    proc = subprocess.Popen([NIBNIB] + arguments, stdin=slave, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            preexec_fn=own_terminal)
    err = b""
    deadline = time.monotonic() + 60
    while "ください".encode() not in err and time.monotonic() < deadline and proc.poll() is None:
        ready, _, _ = select.select([proc.stderr], [], [], 1)
        if ready:
            err += os.read(proc.stderr.fileno(), 4096)
    echoed_at_prompt = bool(termios.tcgetattr(slave)[3] & termios.ECHO)
    os.write(master, typed)
    out, rest = proc.communicate(timeout=120)
    echoed = b""
    os.set_blocking(master, False)
    try:
        echoed = os.read(master, 4096)
    except (BlockingIOError, OSError):
        pass
    echoes_again = bool(termios.tcgetattr(slave)[3] & termios.ECHO)
    os.close(master)
    os.close(slave)
    return proc, out, err + rest, echoed, echoes_again, echoed_at_prompt


with apache() as (port, records, state):
    make_class_folder(records)
    with open(os.path.join(records, "Nibnib.ini"), "wb") as f:
        f.write(MENU_HEADER + (PUPIL + ";3;;;;;\r\n").encode("cp932"))
    Gate.apache_port = port
    gate = ThreadingHTTPServer(("127.0.0.1", free_port()), Gate)
    threading.Thread(target=gate.serve_forever, daemon=True).start()
    gate_port = gate.server_address[1]
    address = "http://%s@127.0.0.1:%d/records/" % (USER, gate_port)
    shown = address
    refused = ("「%s」のサーバーが、名前かパスワードを受け付けませんでした。名前とパスワードをたしかめてください。\n"
               % shown).encode()

    run = nibnib(["--class-csv", address], stdin=(PASSWORD + "\n").encode())
    check("the password from a pipe opens the folder", run.returncode == 0, (run.returncode, run.stderr.decode()))
    check("the class is listed", PUPIL.encode() + b",3," in run.stdout, run.stdout.decode())
    check("nothing on standard error (no prompt without a terminal)", run.stderr == b"", run.stderr.decode())
    check("the server had the password", Gate.let_through > 0)

    run = nibnib(["--class-csv", address], stdin=PASSWORD.encode())
    check("a last line without its line end is the password", run.returncode == 0, run.stderr.decode())

    in_address = "http://%s:%s@127.0.0.1:%d/records/" % (USER, PASSWORD, gate_port)
    run = nibnib(["--class-csv", in_address])
    check("the password in the address still opens the folder", run.returncode == 0,
          (run.returncode, run.stderr.decode()))
    check("the class is listed", PUPIL.encode() + b",3," in run.stdout, run.stdout.decode())
    warning = run.stderr.decode()
    check("with a one-line warning that does not show the password",
          warning.startswith("注意: ") and warning.count("\n") == 1 and warning.endswith("\n") and
          "ほかの利用者" in warning and "標準入力" in warning and PASSWORD not in warning, warning)

    for command in ("--class-csv", "--mistakes-csv"):
        run = nibnib([command, address], stdin=b"wrong\n")
        check("%s, a wrong password: the server refused it" % command,
              run.returncode == 2 and run.stderr == refused and run.stdout == b"", (run.returncode, run.stderr.decode()))
        nowhere = "http://127.0.0.1:%d/records/" % free_port()
        run = nibnib([command, nowhere])
        check("%s, nobody at the port: no answer" % command,
              run.returncode == 2 and run.stdout == b"" and
              run.stderr == ("「%s」のサーバーから返事がありません。アドレスと、ネットワークにつながっているかを"
                             "たしかめてください。\n" % nowhere).encode(), (run.returncode, run.stderr.decode()))
        run = nibnib([command, "http://127.0.0.1:%d/records/nothing-here/" % port])
        check("%s, a folder the server does not have: not found" % command,
              run.returncode == 2 and
              run.stderr == ("フォルダー「http://127.0.0.1:%d/records/nothing-here/」が見つかりません。\n" % port).encode(),
              (run.returncode, run.stderr.decode()))

    asked = Gate.asked
    run = nibnib(["--class-csv", address], stdin=b"")
    check("no password on standard input: said so, nothing asked of the server",
          Gate.asked == asked and run.returncode == 2 and run.stderr.decode() == "「%s」のパスワードがありません。パスワードを標準入力の1行目に書いてください。\n"
          % shown, (run.returncode, run.stderr.decode()))

    proc, out, err, echoed, echoes_again, echoed_at_prompt = on_a_terminal(
        ["--class-csv", address], (PASSWORD + "\n").encode())
    prompt = "%s@127.0.0.1 のパスワードを入れてください（入力した文字は表示されません）: \n" % USER
    check("typed at a terminal: the folder opens", proc.returncode == 0 and PUPIL.encode() in out,
          (proc.returncode, err.decode()))
    check("the prompt on standard error, then a line end for the Enter", err.decode() == prompt, err.decode())
    check("the terminal did not show the typing while the prompt showed", not echoed_at_prompt)
    check("nothing typed was echoed", PASSWORD.encode() not in echoed and b"#" not in echoed, echoed)
    check("the terminal shows typing again afterwards", echoes_again)

    proc, out, err, echoed, echoes_again, echoed_at_prompt = on_a_terminal(["--class-csv", address], b"a#b\x03")
    check("Ctrl+C at the prompt ends the program", proc.returncode == -2, proc.returncode)
    check("and the terminal shows typing again", echoes_again and not echoed_at_prompt)
    gate.shutdown()

print("%d failure(s)" % len(failures))
sys.exit(1 if failures else 0)
