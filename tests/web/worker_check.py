#!/usr/bin/env python3
"""The page's service worker (packaging/web/nibnib-worker.js) in Debian's headless Chromium, against the
private Apache (scripts/web-serve.sh) serving a small stand-in of the browser program: the page made
from packaging/web/nibnib.html.in, a stand-in qtloader.js that fetches nibnib.js and nibnib.wasm as
Qt's loader does, runs the script and instantiates the module, and the build manifest made by
packaging/web/build-manifest.cmake. Every file says which build it is, so the page can tell what it
received.

  - on an origin that is not secure the page starts as it always did, without a worker;
  - the first visit starts from the server, and the worker keeps the program files;
  - a start of the page takes the program files from the worker, the class's records (GET, PUT,
    PROPFIND) go to the server untouched and are never kept;
  - with the server stopped (SIGSTOP: it takes connections and never answers) a new tab starts from
    what the worker kept, and a request for records/ gets no answer from any cache;
  - a build deployed half-way (the manifest and some files new, the wasm old) is not taken; once it is
    whole the worker takes it, a page that had started from the old build still gets the old wasm,
    the next start gets every file of the new build, and the old build's cache goes.

Usage: worker_check.py [CMAKE]. Exit 77 when Chromium, or Apache as a user who cannot install it, is
missing."""
import gzip
import hashlib
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from contextlib import contextmanager

from cdp import Chromium
from davserver import SRC, apache, make_class_folder, request

CMAKE = sys.argv[1] if len(sys.argv) > 1 else "cmake"
PROGRAM_FILES = ["nibnib.html", "nibnib.js", "nibnib.wasm", "qtloader.js"]  # as packaging/web/web.cmake names them
RUNNING = "typeof qtLoader !== 'undefined' && (qtLoader.status === 'Running' || qtLoader.status === 'Error')"

if not shutil.which("chromium"):
    print("SKIP: chromium is not installed")
    sys.exit(77)
if os.geteuid() != 0 and not (os.access("/usr/sbin/apache2", os.X_OK) and shutil.which("brotli")):
    print("SKIP: Apache httpd or brotli is missing (scripts/setup-debian.sh installs them)")
    sys.exit(77)

failures = []


def check(what, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + what + (": " + str(detail) if not ok and detail != "" else ""))
    if not ok:
        failures.append(what)
    return ok


# --- The stand-in program, one build of it ---

QTLOADER = r"""// Stand-in for Qt's qtloader.js, %(build)s.
function QtLoader(config) {
  const loader = {status: "Created", received: null};
  loader.loadEmscriptenModule = function(name) {
    loader.status = "Loading";
    config.showLoader("Downloading");
    const ok = function(response) {
      if (!response.ok)
        throw new Error(response.status + " " + response.url);
      return response;
    };
    const script = fetch(name + ".js").then(ok).then(r => r.text());
    // A test may hold the wasm back until it lets it go (nibnibHoldWasm, set before the page loads).
    const module = (window.nibnibHoldWasm || Promise.resolve()).then(() => fetch(name + ".wasm")).then(ok)
        .then(r => WebAssembly.compileStreaming(r));
    Promise.all([script, module]).then(function([source, compiled]) {
      (0, eval)(source);
      return WebAssembly.instantiate(compiled);
    }).then(function(instance) {
      loader.received = {page: (document.querySelector("footer").textContent.match(/build-\d+/) || ["?"])[0],
                         loader: "%(build)s", script: window.nibnibStandInScript,
                         wasm: "build-" + instance.exports.build()};
      loader.status = "Running";
      config.showCanvas();
    }).catch(function(error) {
      loader.status = "Error";
      loader.error = String(error);
      config.showError(String(error));
    });
  };
  return loader;
}
"""


def wasm_module(number, padding):
    """A WebAssembly module exporting build() -> number, with a custom section of padding."""
    assert 0 < number < 64
    def section(kind, body):
        assert len(body) < 128
        return bytes([kind, len(body)]) + body
    def uleb(n):
        out = b""
        while True:
            byte, n = n & 0x7F, n >> 7
            out += bytes([byte | (0x80 if n else 0)])
            if not n:
                return out
    custom = b"\x07padding" + padding
    return (b"\0asm\x01\0\0\0" + section(1, b"\x01\x60\x00\x01\x7f") + section(3, b"\x01\x00")
            + section(7, b"\x01\x05build\x00\x00") + section(10, b"\x01\x04\x00\x41" + bytes([number]) + b"\x0b")
            + b"\x00" + uleb(len(custom)) + custom)


def page_html(build):
    """The real page, configured as web.cmake does, its version naming the build."""
    with open(os.path.join(SRC, "packaging", "web", "nibnib.html.in"), encoding="utf-8") as f:
        text = f.read()
    values = {"PROJECT_VERSION": build, "NIBNIB_SOURCE_LINK": "", "Qt6_VERSION": "6.4.2",
              "NIBNIB_QT_SOURCE_URL": "https://sources.debian.org/src/qt6-base/6.4.2+dfsg-10/",
              "NIBNIB_QT_SOURCE_VERSION": "6.4.2+dfsg-10"}
    text = re.sub(r"@(\w+)@", lambda m: values[m.group(1)], text)
    return text.encode()


def make_build(folder, number):
    """Writes build `number` of the stand-in program and its manifest into folder; the files' bytes."""
    build = "build-%d" % number
    files = {
        "nibnib.html": page_html(build),
        "nibnib.js": ("// Stand-in for the program's script, %s.\nwindow.nibnibStandInScript = '%s';\n" % (build, build)).encode(),
        "nibnib.wasm": wasm_module(number, os.urandom(200000)),
        "qtloader.js": (QTLOADER % {"build": build}).encode(),
    }
    os.makedirs(folder, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    shutil.copy(os.path.join(SRC, "packaging", "web", "nibnib-worker.js"), folder)
    subprocess.run([CMAKE, "-DSITE=" + folder, "-P", os.path.join(SRC, "packaging", "web", "build-manifest.cmake"),
                    "--"] + PROGRAM_FILES, check=True)
    with open(os.path.join(folder, "nibnib-build.json")) as f:
        manifest = json.load(f)
    return files, manifest


def deploy(staging, root, names, precompressed=True, keep_times=False):
    """Copies files from staging into the served folder, each with its compressed copies (as
    web-serve.sh makes them) in place before the file itself, or without them (the server then
    compresses as it sends). keep_times: each file takes the time of the one it replaces, so that the
    server's validators (size and time) of a file of the same size stay the same."""
    for name in names:
        src, dst = os.path.join(staging, name), os.path.join(root, name)
        copies = [dst, dst + ".gz", dst + ".br"]
        times = {p: os.stat(p) for p in copies if keep_times and os.path.exists(p)}
        with open(src, "rb") as f:
            data = f.read()
        if precompressed and name.endswith((".html", ".js", ".wasm")):
            with open(dst + ".gz", "wb") as f:
                f.write(gzip.compress(data, 9, mtime=0))
            subprocess.run(["brotli", "-q", "5", "-n", "-f", "-o", dst + ".br", src], check=True)
        shutil.copy(src, dst)
        os.chmod(dst, 0o644)
        for path, st in times.items():
            os.utime(path, ns=(st.st_atime_ns, st.st_mtime_ns))


@contextmanager
def chromium(*args, **kwargs):
    """cdp.py's Chromium; once cdp.py has ended its first process, waits for the rest of its process
    group and removes what they left of the profile."""
    browser = Chromium(*args, **kwargs)
    try:
        with browser:
            yield browser
    finally:
        if hasattr(browser, "proc"):
            for _ in range(100):
                try:
                    os.killpg(browser.proc.pid, 0)
                except ProcessLookupError:
                    break
                time.sleep(0.1)
            else:
                os.killpg(browser.proc.pid, signal.SIGKILL)
        if hasattr(browser, "profile"):
            shutil.rmtree(browser.profile, ignore_errors=True)


def sha256(data):
    return hashlib.sha256(data).hexdigest()


# --- The browser side ---

CACHES = r"""(async () => {
  const hex = b => Array.from(new Uint8Array(b), x => x.toString(16).padStart(2, '0')).join('');
  const out = {};
  for (const name of await caches.keys()) {
    const cache = await caches.open(name);
    out[name] = {};
    for (const request of await cache.keys()) {
      const response = await cache.match(request);
      const body = await response.arrayBuffer();
      const type = response.headers.get('Content-Type') || '';
      out[name][request.url] = {sha256: hex(await crypto.subtle.digest('SHA-256', body)), type: type,
                                text: type.includes('json') ? new TextDecoder().decode(body) : null};
    }
  }
  return out;
})()"""

ACTIVE = """(async () => { const r = await navigator.serviceWorker.getRegistration();
  return !!(r && r.active && r.active.state === 'activated'); })()"""


class Tab:
    """A tab with the Network domain on from its first request; `before` runs before the page's scripts."""

    def __init__(self, browser, url, before=None):
        self.page = browser.open("about:blank")
        self.page.call("Network.enable")
        if before:
            self.page.call("Page.addScriptToEvaluateOnNewDocument", source=before)
        self.url = url
        self.navigate()

    def navigate(self, reload=False):
        self.mark = len(self.page.events)
        self.started = time.monotonic()
        if reload:
            self.page.call("Page.reload")
        else:
            self.page.call("Page.navigate", url=self.url)

    def wait_running(self, timeout=120):
        """Seconds from the navigation until the stand-in program ran (or failed), None if it never did."""
        try:
            self.page.wait_for(RUNNING, timeout=timeout)
        except TimeoutError:
            return None
        return time.monotonic() - self.started

    def received(self):
        return self.page.evaluate("qtLoader.status === 'Running' ? qtLoader.received : {error: qtLoader.error}")

    def responses(self):
        """[(method, url, status, fromServiceWorker)] of the requests since the last navigation."""
        methods, out = {}, []
        for event in self.page.events[self.mark:]:
            params = event.get("params", {})
            if event.get("method") == "Network.requestWillBeSent":
                methods[params["requestId"]] = params["request"]["method"]
            elif event.get("method") == "Network.responseReceived":
                r = params["response"]
                out.append((methods.get(params["requestId"]), r["url"], r["status"], bool(r.get("fromServiceWorker"))))
        return out

    def close(self):
        try:
            self.page.call("Page.close")
        except (ConnectionError, RuntimeError, OSError):
            pass


def wait(condition, timeout=60, interval=0.2, poke=None, poke_every=5.0):
    """Polls until the condition holds; its last value. poke() is called now and then meanwhile."""
    t0 = last = time.monotonic()
    while True:
        value = condition()
        now = time.monotonic()
        if value or now - t0 > timeout:
            return value
        if poke and now - last > poke_every:
            poke()
            last = now
        time.sleep(interval)


def all_of(build):
    return {"page": build, "loader": build, "script": build, "wasm": build}


# --- The run ---

tmp = tempfile.mkdtemp(prefix="nibnib-worker-")
os.chmod(tmp, 0o755)
root = os.path.join(tmp, "site")
files1, manifest1 = make_build(root, 1)
files2, manifest2 = make_build(os.path.join(tmp, "staging"), 2)
check("build-manifest.cmake lists the program files with their SHA-256",
      manifest1["files"] == {name: sha256(data) for name, data in files1.items()}, manifest1)
check("a new build has a new build id", re.fullmatch("[0-9a-f]{64}", manifest1["build"]) is not None
      and manifest1["build"] != manifest2["build"], (manifest1["build"], manifest2["build"]))
apache_group = None
try:
    with apache(root) as (port, records, state):
        make_class_folder(records)
        origin = "http://127.0.0.1:%d/" % port
        access_log = os.path.join(state, "logs", "access.log")
        pid_file = os.path.join(state, "run", "httpd.pid")
        wait(lambda: os.path.exists(pid_file) and open(pid_file).read().strip(), timeout=30)
        with open(pid_file) as f:
            apache_group = os.getpgid(int(f.read()))
        assert apache_group != os.getpgrp()
        STATE_CACHE = "nibnib " + origin
        # The wasm goes out compressed by the server as it sends it (no precompressed copies): its ETag
        # is then the plain file's, which a later deployment below keeps.
        for suffix in (".br", ".gz"):
            os.unlink(os.path.join(root, "nibnib.wasm" + suffix))

        def build_cache(manifest):
            return STATE_CACHE + " " + manifest["build"]

        # The server: the worker (its precompressed copy too) and the manifest are checked with the
        # server at every use.
        for path, encoding, sent in (("/nibnib-worker.js", "br", "br"), ("/nibnib-worker.js", "gzip", "gzip"),
                                     ("/nibnib-worker.js", "identity", None), ("/nibnib-build.json", "br", None)):
            st, h, _ = request(port, "GET", path, None, {"Accept-Encoding": encoding})
            check("%s (Accept-Encoding: %s) is served with Cache-Control: no-cache" % (path, encoding),
                  st == 200 and h.get("cache-control") == "no-cache" and h.get("content-encoding") == sent,
                  "%d %s" % (st, h))
        st, h, data = request(port, "GET", "/nibnib-build.json")
        check("the manifest is served as JSON, as built", st == 200 and h.get("content-type") == "application/json"
              and json.loads(data) == manifest1, "%d %s" % (st, h))

        rules = "--host-resolver-rules=MAP nibnib.test 127.0.0.1"
        with chromium(800, 600, extra_args=[rules]) as browser:
            # An origin that is not secure (plain http to a name): no worker, the page starts as ever.
            plain = Tab(browser, "http://nibnib.test:%d/" % port)
            ran = plain.wait_running()
            check("on an origin that is not secure the page starts from the server",
                  ran is not None and plain.received() == all_of("build-1"), plain.page.evaluate(RUNNING) and plain.received())
            check("... without a service worker and without an error",
                  plain.page.evaluate("!window.isSecureContext && !('serviceWorker' in navigator)")
                  and not any(line.startswith("exception") for line in plain.page.console), plain.page.console)
            plain.close()

            # The first visit: from the server; the worker installs and keeps the program files.
            main = Tab(browser, origin)
            first = main.wait_running()
            check("the first visit starts from the server", first is not None and main.received() == all_of("build-1"),
                               first and main.received())
            check("... its program files came from the server",
                  {url for _, url, _, sw in main.responses() if not sw} >= {origin, origin + "qtloader.js", origin + "nibnib.js", origin + "nibnib.wasm"},
                  main.responses())
            installed = wait(lambda: main.page.evaluate(ACTIVE), timeout=60)
            check("the page registers the worker, which installs", installed)
            kept = main.page.evaluate(CACHES)
            expected = {origin + name: sha256(data) for name, data in files1.items()}
            hashes = {url: entry["sha256"] for url, entry in kept.get(build_cache(manifest1), {}).items()
                      if url != origin + "nibnib-build.json"}
            check("the worker keeps every program file of the build, as served", hashes == expected,
                  {url: hashes.get(url) == sha for url, sha in expected.items()} if hashes else sorted(kept))
            check("... the wasm with its type", kept.get(build_cache(manifest1), {}).get(origin + "nibnib.wasm", {}).get("type")
                  == "application/wasm", kept.get(build_cache(manifest1)))
            pointer = kept.get(STATE_CACHE, {}).get(origin + "nibnib-build.json", {}).get("text")
            check("... and starts pages from that build", pointer is not None and json.loads(pointer)["build"] == manifest1["build"],
                  sorted(kept))

            # The next start: the program files from the worker; the records to and from the server, untouched.
            main.navigate(reload=True)
            cached = main.wait_running()
            check("a reload is started by the worker", cached is not None and main.received() == all_of("build-1")
                  and main.page.evaluate("navigator.serviceWorker.controller !== null"), cached and main.received())
            program = {url: sw for _, url, _, sw in main.responses()
                       if url in (origin, origin + "qtloader.js", origin + "nibnib.js", origin + "nibnib.wasm")}
            check("... its page, loader, script and wasm come from the worker", len(program) == 4 and all(program.values()), program)
            body = list("記録\r\n".encode("cp932"))
            o = main.page.evaluate(r"""(async () => {
              const bytes = new Uint8Array(%s), o = {};
              let r = await fetch('records/Nibnib.ini'); o.get = r.status; o.getBytes = Array.from(new Uint8Array(await r.arrayBuffer()));
              r = await fetch('records/worker-check.txt', {method: 'PUT', headers: {'If-None-Match': '*'}, body: bytes}); o.put = r.status;
              r = await fetch('records/worker-check.txt', {method: 'PUT', headers: {'If-None-Match': '*'}, body: 'again'}); o.putAgain = r.status;
              r = await fetch('records/', {method: 'PROPFIND', headers: {'Depth': '1'}}); o.propfind = r.status;
              o.lists = (await r.text()).includes('worker-check.txt');
              return o;
            })()""" % json.dumps(body))
            with open(os.path.join(records, "Nibnib.ini"), "rb") as f:
                ini = list(f.read())
            check("a GET of a record file is the server's", o["get"] == 200 and o["getBytes"] == ini, o)
            check("a PUT reaches the server with its body and headers (201, then If-None-Match: * refused with 412)",
                  (o["put"], o["putAgain"]) == (201, 412), o)
            with open(os.path.join(records, "worker-check.txt"), "rb") as f:
                check("... and the file holds the bytes sent", list(f.read()) == body)
            check("a PROPFIND reaches the server (207, listing the file)", o["propfind"] == 207 and o["lists"], o)
            records_answers = [(m, url, sw) for m, url, _, sw in main.responses() if "/records/" in url]
            check("no request for records/ is answered by the worker", len(records_answers) == 4
                  and not any(sw for _, _, sw in records_answers), records_answers)

            # The server stops answering: a new tab starts from what the worker kept.
            os.killpg(apache_group, signal.SIGSTOP)
            try:
                silent = Tab(browser, origin)
                offline = silent.wait_running(timeout=60)
                check("with the server silent, a new tab starts from what the worker kept",
                      offline is not None and silent.received() == all_of("build-1"),
                      silent.page.evaluate("document.readyState + ' ' + (typeof qtLoader)"))
                o = silent.page.evaluate("""Promise.race([
                  fetch('records/Nibnib.ini').then(r => 'answered ' + r.status, e => 'failed'),
                  new Promise(done => setTimeout(() => done('no answer'), 3000))])""")
                check("... and a GET of records/ is answered by no cache (it waits for the server)", o in ("no answer", "failed"), o)
                silent.close()
            finally:
                os.killpg(apache_group, signal.SIGCONT)

            # A new build deployed half-way (the manifest new, the wasm still the old one): not taken.
            staging = os.path.join(tmp, "staging")
            log_mark = os.path.getsize(access_log)
            deploy(staging, root, ["nibnib.html", "nibnib.js", "qtloader.js", "nibnib-build.json"])

            def worker_fetched_wasm():
                with open(access_log) as f:
                    f.seek(log_mark)
                    return '"GET /nibnib.wasm HTTP/1.1"' in f.read()

            def reload_main():
                main.navigate(reload=True)

            looked = wait(worker_fetched_wasm, timeout=90, poke=reload_main)
            check("the worker looks at a new manifest when a page starts", looked)
            gone = wait(lambda: build_cache(manifest2) not in main.page.evaluate("caches.keys()"), timeout=30)
            main.navigate(reload=True)
            main.wait_running()
            kept = main.page.evaluate(CACHES)
            pointer = kept.get(STATE_CACHE, {}).get(origin + "nibnib-build.json", {}).get("text")
            check("a build whose files are not all of it is not taken (nothing of it kept)",
                  gone and pointer is not None and json.loads(pointer)["build"] == manifest1["build"], sorted(kept))
            check("... and the page still starts whole from the old build", main.received() == all_of("build-1"), main.received())

            # A page starts from the old build (the only one the worker can have while the wasm on the
            # server is the old one) and holds its wasm back while the rest of the build is deployed: its
            # wasm with the old one's size and time, so that the server tells the browser's HTTP cache
            # that its old copy is current.
            held = Tab(browser, origin, before="window.nibnibHoldWasm = new Promise(go => { window.nibnibLetWasmGo = go; });")
            held.page.wait_for("typeof qtLoader !== 'undefined' && qtLoader.status === 'Loading'", timeout=60)
            etag = lambda: request(port, "GET", "/nibnib.wasm", None, {"Accept-Encoding": "br"})[1].get("etag")
            old_etag = etag()
            deploy(staging, root, ["nibnib.wasm"], precompressed=False, keep_times=True)
            check("(set-up) the new wasm has the old one's ETag", etag() == old_etag and old_etag is not None,
                  (old_etag, etag()))

            def taken():
                text = held.page.evaluate(CACHES).get(STATE_CACHE, {}).get(origin + "nibnib-build.json", {}).get("text")
                return text is not None and json.loads(text)["build"] == manifest2["build"]

            check("the worker takes the whole new build", wait(taken, timeout=90, poke=reload_main))
            held.page.evaluate("window.nibnibLetWasmGo()")
            held.wait_running()
            check("a page that started from the old build gets the old wasm after the switch",
                  held.received() == all_of("build-1"), held.received())
            held.close()

            main.navigate(reload=True)
            newer = main.wait_running()
            check("the next start gets every file of the new build", newer is not None and main.received() == all_of("build-2"),
                  newer and main.received())
            program = {url: sw for _, url, _, sw in main.responses()
                       if url in (origin, origin + "qtloader.js", origin + "nibnib.js", origin + "nibnib.wasm")}
            check("... from the worker", len(program) == 4 and all(program.values()), program)

            expected = {STATE_CACHE, build_cache(manifest2)}
            only_new = wait(lambda: set(main.page.evaluate("caches.keys()")) == expected, timeout=60, poke=reload_main)
            kept = main.page.evaluate(CACHES)
            check("the old build's cache is deleted once no page uses it", only_new, sorted(kept))
            hashes = {url: entry["sha256"] for url, entry in kept.get(build_cache(manifest2), {}).items()
                      if url != origin + "nibnib-build.json"}
            check("the new build's cache holds its files as built",
                  hashes == {origin + name: sha256(data) for name, data in files2.items()}, hashes)
            stored = [url for cache in kept.values() for url in cache]
            check("nothing under records/ is ever kept", not any("/records" in url for url in stored), stored)

            print("time to the program running: first visit %.2f s, a reload %.2f s, a new tab with the server silent %.2f s,"
                  " the new build %.2f s" % tuple(t if t is not None else float("nan") for t in (first, cached, offline, newer)))
finally:
    if apache_group is not None:
        try:
            os.killpg(apache_group, signal.SIGCONT)
        except ProcessLookupError:
            pass
    shutil.rmtree(tmp, ignore_errors=True)
print("%d failed" % len(failures) if failures else "all passed")
sys.exit(1 if failures else 0)
