#!/usr/bin/env python3
"""The browser program's first and second visits in headless Chromium, served as a school's server
serves it (scripts/web-serve.sh: Apache, the program files precompressed with brotli -q 11 and gzip -9,
revalidated with no-cache):

- first visit: the bytes on the wire (DevTools' encodedDataLength: compressed bodies and headers)
  of everything the page loads until the main window is there, and the time to it;
- second visit (the browser's cache, each file revalidated: 304): the time from navigating to the
  main window shown (the page's text box over the name box), RUNS times.

Usage: page_bench.py [SITE] [RUNS]   (SITE: build/web/site, which scripts/web-build.sh makes)"""
import os
import shutil
import statistics
import sys
import time
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
SRC = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(SRC, "tests", "web"))
from cdp import Chromium  # noqa: E402
from davserver import apache, copy_site  # noqa: E402

site = sys.argv[1] if len(sys.argv) > 1 else os.path.join(SRC, "build", "web", "site")
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
SHOWN = ("(function(){ var i = document.getElementById('nibnib-name-input');"
         " return !!i && i.style.display === 'block'; })()")

root = copy_site(site, prefix="nibnib-bench-site-")


def visit(page, url):
    """Navigates and waits for the main window; returns (seconds, wire bytes, files)."""
    page.events.clear()
    t0 = time.monotonic()
    page.call("Page.navigate", url=url)
    page.wait_for(SHOWN, timeout=300, interval=0.01)
    seconds = time.monotonic() - t0
    # Events that arrived while polling are in page.events too.
    finished = [e["params"] for e in page.events if e.get("method") == "Network.loadingFinished"]
    urls = {e["params"]["requestId"]: (e["params"]["response"]["url"], e["params"]["response"]["status"])
            for e in page.events if e.get("method") == "Network.responseReceived"}
    files = [(urls.get(f["requestId"], ("?", 0)), f["encodedDataLength"]) for f in finished]
    return seconds, sum(f["encodedDataLength"] for f in finished), files


try:
    print("compressing the program files (brotli -q 11) as the server's start does ...", flush=True)
    with apache(root) as (port, records, state):
        url = "http://127.0.0.1:%d/" % port
        # The server listens once it has compressed the program files (brotli -q 11 takes a while).
        t0 = time.monotonic()
        while True:
            try:
                urllib.request.urlopen(url, timeout=5).read()
                break
            except OSError:
                if time.monotonic() - t0 > 900:
                    raise SystemExit("the server did not come up")
                time.sleep(0.5)
        with Chromium(1280, 900) as browser:
            page = browser.open("about:blank")
            page.call("Network.enable")
            seconds, wire, files = visit(page, url)
            print("first visit: %.2f MB on the wire (%d files), main window after %.2f s"
                  % (wire / 1e6, len(files), seconds))
            for (name, status), size in sorted(files, key=lambda f: -f[1])[:6]:
                print("  %9d bytes  %d  %s" % (size, status, name.replace(url, "/")))
            times = []
            for _ in range(runs):
                page.call("Page.navigate", url="about:blank")
                time.sleep(0.5)
                seconds, wire, files = visit(page, url)
                times.append(seconds)
            print("second visit: main window after %.2f s (median of %d; %.2f–%.2f s), %d bytes on the wire"
                  % (statistics.median(times), runs, min(times), max(times), wire))
            statuses = sorted({status for (_, status), _ in files})
            print("  statuses of the second visit's requests: %s" % statuses)
finally:
    shutil.rmtree(root, ignore_errors=True)
