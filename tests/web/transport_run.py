#!/usr/bin/env python3
"""Serves the transport's check page (tests/web/transport/, built in BUILD) with a private Apache,
loads it in headless Chromium and prints each check the page made; fails when one failed or the page
made none. Usage: transport_run.py BUILD"""
import os
import shutil
import sys
import tempfile

from cdp import Chromium
from davserver import apache

build = sys.argv[1]
root = tempfile.mkdtemp(prefix="nibnib-transport-")
os.chmod(root, 0o755)
for name in ("transportcheck.html", "transportcheck.js", "transportcheck.wasm", "qtloader.js"):
    shutil.copy(os.path.join(build, name), root)

failed = 0
try:
    with apache(root) as (port, records, state), Chromium(800, 600) as browser:
        page = browser.open("http://127.0.0.1:%d/transportcheck.html" % port)
        page.wait_for("Array.isArray(window.nibnibTransportChecks)", timeout=300)
        checks = page.evaluate("window.nibnibTransportChecks")
        for c in checks:
            print(("ok   " if c["pass"] else "FAIL ") + c["check"] + ("" if c["pass"] else ": " + c["got"]))
        failed = sum(not c["pass"] for c in checks) + (0 if checks else 1)
        with open(os.path.join(records, "bytes.bin"), "rb") as f:
            on_server = f.read()
        # The last write to bytes.bin was the five bytes "fresh".
        if on_server != b"fresh":
            print("FAIL the server holds %r" % on_server[:40])
            failed += 1
finally:
    shutil.rmtree(root, ignore_errors=True)
print("%d of the checks failed" % failed if failed else "all checks passed")
sys.exit(1 if failed else 0)
