#!/usr/bin/env python3
"""Loads the smoke page in headless Chromium (DevTools protocol), waits until Qt runs and the page's
WebDAV steps reached the server, takes a screenshot, and loads it a second time from the cache.
Usage: smoke_run.py URL SCREENSHOT ACCESS_LOG"""
import sys
import time

from cdp import Chromium

url, shot, access_log = sys.argv[1:4]
RUNNING = "typeof qtLoader !== 'undefined' && qtLoader.status === 'Running'"
STATUS = "typeof qtLoader === 'undefined' ? 'no loader' : qtLoader.status + ' ' + document.querySelector('#qtstatus').innerText"


def wait_log(text, timeout=60):
    t0 = time.monotonic()
    while time.monotonic() - t0 < timeout:
        if text in open(access_log).read():
            return True
        time.sleep(0.1)
    return False


with Chromium(800, 600) as browser:
    page = browser.open(url)
    try:
        first = page.wait_for(RUNNING, timeout=300)
    except TimeoutError:
        print("Qt never ran:", page.evaluate(STATUS))
        print("\n".join(page.console))
        page.screenshot(shot)
        sys.exit(1)
    print("first visit: Qt running after %.2f s" % first)
    done = wait_log('"PUT /records/smoke.txt HTTP/1.1" 412')
    time.sleep(1.0)
    page.screenshot(shot)
    print("records steps %s; console:" % ("reached the server" if done else "NOT all seen"))
    print("\n".join("  " + line for line in page.console[-20:]))
    page.call("Page.reload")
    time.sleep(0.2)
    second = page.wait_for(RUNNING, timeout=300)
    print("second visit (cache): Qt running after %.2f s" % second)
sys.exit(0 if done else 1)
