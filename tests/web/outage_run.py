#!/usr/bin/env python3
"""The browser program in headless Chromium while its records server stops answering (Apache's
processes stopped with SIGSTOP: the kernel still takes connections, nothing answers), for 30 s:

- a pupil signs in (the page's text box and Enter) while the server is silent;
- the page goes on running all through the silence: it answers every probe (a DevTools
  Runtime.evaluate over a second connection, twice a second); a page held by a request that waits
  for the server answers none until the server does;
- a new tab opened while the server is silent shows the name box (from what the service worker kept);
- the pupil's row is kept in the page's storage, and the tab is closed before the server answers
  again; a new tab opened once it does sends it: the row is in Nibnib.ini, once.

The probes' longest answer in each phase is printed as measured (not judged: a busy machine answers
slower); a probe is missed only when it gets no answer in 10 s. Usage: outage_run.py SITE OUT"""
import os
import shutil
import signal
import sys
import time
import urllib.request

from cdp import Chromium, Page
from davserver import apache, copy_site, make_class_folder

site, out = sys.argv[1:3]
os.makedirs(out, exist_ok=True)
NAME = "山田花子"
RUNNING = "typeof qtLoader !== 'undefined' && qtLoader.status === 'Running'"
INPUT = "document.getElementById('nibnib-name-input')"
SHOWN = "(function(){ var i = %s; return !!i && i.style.display === 'block'; })()" % INPUT
SILENCE = 30
failures = []


def check(what, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + what + ("" if ok else "  [%s]" % (detail,)))
    if not ok:
        failures.append(what)


def probe(prober, timeout):
    """Seconds the page took to evaluate 1+1, or None when it did not within the timeout."""
    prober.ws.sock.settimeout(timeout)
    t0 = time.monotonic()
    try:
        prober.evaluate("1+1")
    except OSError:
        return None
    finally:
        prober.ws.sock.settimeout(60)
    return time.monotonic() - t0


def probe_for(prober, seconds, timeout):
    """Probes twice a second for this long: the longest answer, and how many probes went unanswered."""
    longest, missed, t0 = 0.0, 0, time.monotonic()
    while time.monotonic() - t0 < seconds:
        took = probe(prober, timeout)
        if took is None:
            missed += 1
            return longest, missed  # the connection cannot be read on after a timeout
        longest = max(longest, took)
        time.sleep(max(0.0, 0.5 - took))
    return longest, missed


def rows(records):
    with open(os.path.join(records, "Nibnib.ini"), "rb") as f:
        return f.read().count(NAME.encode("cp932") + b";")


root = copy_site(site, prefix="nibnib-outage-")
os.environ.setdefault("BROTLI_QUALITY", "5")
try:
    with apache(root) as (port, records, state):
        make_class_folder(records)
        pid_file = os.path.join(state, "run", "httpd.pid")
        t0 = time.monotonic()
        while not (os.path.exists(pid_file) and open(pid_file).read().strip()) and time.monotonic() - t0 < 300:
            time.sleep(0.1)
        group = os.getpgid(int(open(pid_file).read()))
        assert group != os.getpgrp()
        with Chromium(1024, 768) as browser:
            page = browser.open("http://127.0.0.1:%d/" % port)
            page.wait_for(RUNNING, timeout=300)
            page.wait_for(SHOWN, timeout=120)
            time.sleep(2.0)  # the records as the program starts
            # A second connection to the same page, which answers only when the page runs.
            targets = [t for t in page.call("Target.getTargets")["targetInfos"] if t["type"] == "page"
                       and t["url"].startswith("http://127.0.0.1:%d/" % port)]
            prober = Page("ws://127.0.0.1:%d/devtools/page/%s" % (browser.port, targets[0]["targetId"]))

            os.killpg(group, signal.SIGSTOP)
            try:
                page.evaluate("%s.focus()" % INPUT)
                page.call("Input.insertText", text=NAME)
                for kind in ("keyDown", "keyUp"):
                    page.call("Input.dispatchKeyEvent", type=kind, key="Enter", code="Enter",
                              windowsVirtualKeyCode=13, nativeVirtualKeyCode=13, text="\r" if kind == "keyDown" else "")
                longest, missed = probe_for(prober, SILENCE, 10.0)
                print("while the server was silent: longest probe %.3f s, %d unanswered" % (longest, missed))
                check("the page answers every probe while the server is silent", missed == 0, missed)
                page.screenshot(os.path.join(out, "outage.png"))
                kept = page.evaluate("localStorage.getItem('nibnib-journal') || ''")
                check("the pupil's row is kept in the page's storage", NAME in kept, kept[:200])
                # A new tab while the server is still silent starts from what the service worker kept.
                t0 = time.monotonic()
                silent = browser.open("http://127.0.0.1:%d/" % port)
                try:
                    silent.wait_for(SHOWN, timeout=120)
                    shown = time.monotonic() - t0
                except TimeoutError:
                    shown = None
                print("a new tab with the server silent showed the name box after %s s" %
                      ("%.1f" % shown if shown is not None else "never (120)"))
                check("a new tab with the server silent shows the name box", shown is not None)
                # The pupil closes the tab before the server answers again.
                urllib.request.urlopen("http://127.0.0.1:%d/json/close/%s" % (browser.port, targets[0]["targetId"]),
                                       timeout=30).read()
                time.sleep(1.0)
            finally:
                os.killpg(group, signal.SIGCONT)
            again = browser.open("http://127.0.0.1:%d/" % port)
            again.wait_for(RUNNING, timeout=300)
            again.wait_for(SHOWN, timeout=120)
            t0 = time.monotonic()
            while time.monotonic() - t0 < 120 and rows(records) == 0:
                time.sleep(0.5)
            check("a tab opened once the server answers stores the pupil of the closed tab, once",
                  rows(records) == 1, rows(records))
            if failures:
                print("\n".join(again.console[-30:]))
finally:
    shutil.rmtree(root, ignore_errors=True)
print("%d of the checks failed" % len(failures) if failures else "all checks passed")
sys.exit(1 if failures else 0)
