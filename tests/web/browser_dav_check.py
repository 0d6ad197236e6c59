#!/usr/bin/env python3
"""Checks, in Debian's headless Chromium, that a page can speak the records protocol to the Apache
configuration in packaging/web/ with the browser's own XMLHttpRequest (what Qt's wasm network
access uses underneath): LOCK/UNLOCK and MKCOL/PROPFIND are allowed methods, the If, If-Match and
If-None-Match headers go through, and the Lock-Token and ETag headers can be read.
Exit 77 when chromium is missing."""
import json
import os
import shutil
import sys
import tempfile

from cdp import Chromium
from davserver import apache

if not shutil.which("chromium"):
    print("SKIP: chromium is not installed")
    sys.exit(77)

JS = r'''
(async () => {
  const xhr = (method, url, headers, body) => new Promise(res => {
    const x = new XMLHttpRequest(); x.open(method, url);
    for (const [k, v] of Object.entries(headers || {})) x.setRequestHeader(k, v);
    x.onload = () => res(x); x.onerror = () => res(x); x.send(body === undefined ? null : body);
  });
  const f = 'records/Nibnib.ini', o = {};
  let r = await xhr('PUT', f, {'If-None-Match': '*'}, new Uint8Array([0x8e, 0x52, 0x93, 0x63, 0x0d, 0x0a]));
  o.create = r.status;
  r = await xhr('PUT', f, {'If-None-Match': '*'}, 'again');
  o.createAgain = r.status;
  r = await xhr('LOCK', f, {'Timeout': 'Second-10', 'Depth': '0', 'Content-Type': 'application/xml'},
    '<?xml version="1.0" encoding="utf-8"?><D:lockinfo xmlns:D="DAV:"><D:lockscope><D:exclusive/>' +
    '</D:lockscope><D:locktype><D:write/></D:locktype></D:lockinfo>');
  o.lock = r.status; o.token = r.getResponseHeader('Lock-Token') || '';
  r = await xhr('PUT', f, {}, 'intruder');
  o.putWithoutToken = r.status;
  r = await xhr('GET', f);
  o.etag = r.getResponseHeader('ETag') || '';
  r = await xhr('PUT', f, {'If': '(' + o.token + ')', 'If-Match': o.etag}, new Uint8Array([0x8e, 0x52, 0x0d, 0x0a]));
  o.putUnderLock = r.status;
  r = await xhr('UNLOCK', f, {'Lock-Token': o.token});
  o.unlock = r.status;
  r = await xhr('PUT', f, {'If-Match': o.etag}, 'stale');
  o.putStale = r.status;
  r = await new Promise(res => { const x = new XMLHttpRequest(); x.open('GET', f); x.responseType = 'arraybuffer';
    x.onload = () => res(x); x.send(); });
  o.bytes = Array.from(new Uint8Array(r.response));
  r = await xhr('MKCOL', 'records/answers/run1/');
  o.mkcol = r.status;
  r = await xhr('PROPFIND', 'records/answers/', {'Depth': '1'});
  o.propfind = r.status; o.listsRun = r.responseText.includes('/records/answers/run1/');
  return JSON.stringify(o);
})()
'''

failures = []


def check(what, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + what + (": " + str(detail) if not ok else ""))
    if not ok:
        failures.append(what)


program = tempfile.mkdtemp(prefix="nibnib-root-")
os.chmod(program, 0o755)
with open(os.path.join(program, "nibnib.html"), "w") as f:
    f.write("<!doctype html><title>にぶにぶ</title>")
with apache(program) as (port, records, state):
    with Chromium() as browser:
        page = browser.open("http://127.0.0.1:%d/" % port)
        page.wait_for("document.readyState === 'complete' && document.title === 'にぶにぶ'")
        o = json.loads(page.evaluate(JS))
check("PUT If-None-Match: * creates (201), then refuses (412)", (o["create"], o["createAgain"]) == (201, 412), o)
check("LOCK is allowed and its Lock-Token header readable", o["lock"] == 200 and o["token"].startswith("<opaquelocktoken:"), o)
check("a PUT without the token on the locked file gets 423", o["putWithoutToken"] == 423, o)
check("PUT with If: (token) and If-Match writes (204)", o["putUnderLock"] == 204 and o["etag"].startswith('"'), o)
check("UNLOCK (204)", o["unlock"] == 204, o)
check("PUT If-Match with the old ETag gets 412", o["putStale"] == 412, o)
check("the CP932 bytes come back unchanged", o["bytes"] == [0x8e, 0x52, 0x0d, 0x0a], o["bytes"])
check("MKCOL and PROPFIND Depth 1", o["mkcol"] == 201 and o["propfind"] == 207 and o["listsRun"], o)
shutil.rmtree(program)
print("%d failed" % len(failures) if failures else "all passed")
sys.exit(1 if failures else 0)
