#!/usr/bin/python3
"""The browser program (the web preset's site folder) in WebKitGTK, the engine family of Safari on an
iPad, served with a class's records folder by a private Apache, on an X server of its own (Xvfb):

- the page starts the program (WebGL through Mesa's software renderer): the title, qtLoader Running,
  the main window drawn on the canvas with the page's text box over the name box;
- the name is typed on the X keyboard (XTEST, through xdotool) and composed in WebKit by GTK's own
  input method, one character at a time with Ctrl+Shift+U and its code: the text box sees what an
  input method gives it (compositionstart/update/end, key code 229 while composing), and the Enter
  that ends a composition is not taken as the pupil's Enter;
- Enter then signs the pupil in: the pupil's row reaches Nibnib.ini on the server in CP932
  through WebKit's requests, and the main window changes (its quiz tabs come alive) on the X screen
  as in WebKit's snapshot.

Screenshots go to OUT: start.png and signed-in.png (the web view's snapshot), screen.png (the web
view's part of the X screen, as Xvfb has it, after signing in: checked against the snapshot).
Runs with Debian's Python (python3-gi, gir1.2-webkit2-4.1, python3-gi-cairo; Xvfb, xdotool).
Usage: webkit_run.py SITE OUT"""
import json
import os
import shutil
import subprocess
import sys
import time

site, out = sys.argv[1:3]
os.makedirs(out, exist_ok=True)
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from davserver import apache, copy_site, make_class_folder  # noqa: E402

# Each character of the name with the key that ends its composition: Enter for the second, so that
# an Enter ending a composition comes before the pupil's own Enter.
NAME = "山田花子"
ENDS = ("space", "Return", "space", "space")
SETTLED = "typeof qtLoader !== 'undefined' && ['Running', 'Error', 'Exited'].indexOf(qtLoader.status) >= 0"
INPUT = "document.getElementById('nibnib-name-input')"
SHOWN = "(function(){ var i = %s; return !!i && i.style.display === 'block'; })()" % INPUT
# What the page says on its console and what it throws, kept from the page's first script on.
CONSOLE_HOOK = """
window.nibnibConsole = [];
['log', 'info', 'warn', 'error'].forEach(function(level) {
    var original = console[level];
    console[level] = function() {
        window.nibnibConsole.push(level + ': ' + Array.prototype.map.call(arguments, String).join(' '));
        return original.apply(console, arguments);
    };
});
window.addEventListener('error', function(e) { window.nibnibConsole.push('exception: ' + e.message); });
window.addEventListener('unhandledrejection', function(e) {
    window.nibnibConsole.push('exception: unhandled rejection ' + e.reason
                              + (e.reason && e.reason.stack ? ' at ' + e.reason.stack : ''));
});
"""
# The text box's events, as the page's handlers see them.
EVENT_LOG = """(function(){ var i = %s; window.nibnibEvents = [];
    ['compositionstart', 'compositionend'].forEach(function(t) {
        i.addEventListener(t, function(e) { nibnibEvents.push(t + ' ' + e.data); }); });
    i.addEventListener('input', function(e) {
        nibnibEvents.push('input ' + e.inputType + ' composing=' + e.isComposing + ' value=' + i.value); });
    i.addEventListener('keydown', function(e) {
        nibnibEvents.push('keydown ' + e.key + ' keyCode=' + e.keyCode + ' composing=' + e.isComposing); }, true);
    return true; })()""" % INPUT
failures = []


def check(what, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + what + ("" if ok or not detail else ": " + str(detail)))
    if not ok:
        failures.append(what)


def start_x():
    """Xvfb on a display it picks itself (-displayfd: the number is written once it takes clients)."""
    read, write = os.pipe()

    def end_with_this_process():
        import ctypes
        ctypes.CDLL(None, use_errno=True).prctl(1, 15)  # PR_SET_PDEATHSIG, SIGTERM: no Xvfb left behind

    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x900x24", "-nolisten", "tcp"],
                              pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              start_new_session=True, preexec_fn=end_with_this_process)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        byte = os.read(read, 1)
        if not byte:
            server.wait()
            raise SystemExit("FAIL Xvfb did not start (exit %s)" % server.returncode)
        number += byte
    os.close(read)
    return server, ":" + number.decode().strip()


x_server, display = start_x()
os.environ.update(DISPLAY=display, GDK_BACKEND="x11", GTK_IM_MODULE="gtk-im-context-simple", NO_AT_BRIDGE="1")
os.environ.pop("WAYLAND_DISPLAY", None)

import gi  # noqa: E402

gi.require_version("Gtk", "3.0")
gi.require_version("WebKit2", "4.1")
from gi.repository import GLib, Gtk, WebKit2  # noqa: E402


def pump(done, timeout):
    """Runs GTK's main loop until done() holds (True) or timeout seconds have passed (False)."""
    context = GLib.MainContext.default()
    t0 = time.monotonic()
    while True:
        while context.pending():
            context.iteration(False)
        if done():
            return True
        if time.monotonic() - t0 > timeout:
            return False
        time.sleep(0.02)


class Page:
    def __init__(self, width, height):
        self.terminated = None
        content = WebKit2.UserContentManager()
        content.add_script(WebKit2.UserScript.new(CONSOLE_HOOK, WebKit2.UserContentInjectedFrames.TOP_FRAME,
                                                  WebKit2.UserScriptInjectionTime.START, None, None))
        self.view = WebKit2.WebView(web_context=WebKit2.WebContext.new_ephemeral(), user_content_manager=content)
        settings = self.view.get_settings()
        settings.set_enable_webgl(True)
        settings.set_hardware_acceleration_policy(WebKit2.HardwareAccelerationPolicy.ALWAYS)
        self.view.connect("web-process-terminated", lambda view, reason: setattr(self, "terminated", reason))
        self.window = Gtk.Window(title="webkit_run")
        self.window.set_default_size(width, height)
        self.window.add(self.view)
        self.window.show_all()

    def evaluate(self, script, timeout=60):
        """The value of a JavaScript expression in the page, through JSON."""
        result = {}

        def finished(view, task):
            try:
                result["value"] = view.evaluate_javascript_finish(task).to_string()
            except GLib.Error as e:
                result["error"] = e

        self.view.evaluate_javascript("JSON.stringify(%s)" % script, -1, None, None, None, finished)
        if not pump(lambda: result or self.terminated, timeout):
            raise TimeoutError("no answer from the page to " + script[:80])
        if self.terminated:
            raise SystemExit("FAIL WebKit's web process ended: %s" % self.terminated.value_nick)
        if "error" in result:
            raise RuntimeError("%s: %s" % (script[:80], result["error"].message))
        value = result["value"]
        return None if value in (None, "undefined") else json.loads(value)

    def wait_for(self, script, timeout):
        """Seconds until the expression holds; TimeoutError when it does not within timeout."""
        t0 = time.monotonic()
        while not self.evaluate(script):
            if time.monotonic() - t0 > timeout:
                raise TimeoutError(script)
            pump(lambda: False, 0.2)
        return time.monotonic() - t0

    def snapshot(self):
        """The visible page as a cairo image surface (what WebKit has composited, WebGL included)."""
        result = {}

        def finished(view, task):
            try:
                result["surface"] = view.get_snapshot_finish(task)
            except GLib.Error as e:
                result["error"] = e

        self.view.get_snapshot(WebKit2.SnapshotRegion.VISIBLE, WebKit2.SnapshotOptions.NONE, None, finished)
        if not pump(lambda: result, 60):
            raise TimeoutError("no snapshot")
        if "error" in result:
            raise RuntimeError("snapshot: " + result["error"].message)
        return result["surface"]

    def console(self):
        return self.evaluate("window.nibnibConsole || []")


def pixels(surface):
    """A snapshot's pixels as (data, stride, width, height): B, G, R, unused per pixel, little-endian."""
    import cairo
    image = cairo.ImageSurface(cairo.FORMAT_RGB24, surface.get_width(), surface.get_height())
    context = cairo.Context(image)
    context.set_source_surface(surface, 0, 0)
    context.paint()
    image.flush()
    return bytes(image.get_data()), image.get_stride(), image.get_width(), image.get_height()


def drawn_share(surface, rect):
    """The share of the pixels in rect (left, top, width, height) that are not the page's #333."""
    data, stride, width, height = pixels(surface)
    left, top = max(0, int(rect[0])), max(0, int(rect[1]))
    right, bottom = min(width, int(rect[0] + rect[2])), min(height, int(rect[1] + rect[3]))
    total = drawn = 0
    for y in range(top, bottom, 4):
        for x in range(left, right, 4):
            offset = y * stride + x * 4
            total += 1
            drawn += data[offset:offset + 3] != b"\x33\x33\x33"
    return drawn / total if total else 0.0


def samples(surface, skip):
    """A snapshot's colours (r, g, b) on a 4-pixel grid, outside the rectangle skip (the text box,
    where the text cursor blinks)."""
    data, stride, width, height = pixels(surface)
    return [tuple(data[y * stride + x * 4 + 2 - i] for i in range(3)) for y in range(0, height, 4)
            for x in range(0, width, 4) if not (skip[0] <= x < skip[0] + skip[2] and skip[1] <= y < skip[1] + skip[3])]


def screen_samples(page, surface, skip):
    """The X screen's colours where the web view is, on the grid of samples(surface, skip), and its image."""
    from gi.repository import Gdk
    width, height = surface.get_width(), surface.get_height()
    allocation = page.view.get_allocation()
    origin = page.window.get_window().get_origin()
    screen = Gdk.pixbuf_get_from_window(Gdk.get_default_root_window(), origin[-2] + allocation.x,
                                        origin[-1] + allocation.y, width, height)
    data, stride, channels = screen.get_pixels(), screen.get_rowstride(), screen.get_n_channels()
    return [tuple(data[y * stride + x * channels + i] for i in range(3)) for y in range(0, height, 4)
            for x in range(0, width, 4) if not (skip[0] <= x < skip[0] + skip[2] and skip[1] <= y < skip[1] + skip[3])
            ], screen


def alike(first, second):
    """The share of two lists of colours that match, to within 8 in each channel."""
    same = sum(max(abs(a - b) for a, b in zip(one, other)) <= 8 for one, other in zip(first, second))
    return same / len(first) if len(first) == len(second) and first else 0.0


def wait_drawn(page, rect, share, timeout):
    """The first snapshot on which at least share of rect is drawn, or the last one taken."""
    t0 = time.monotonic()
    while True:
        surface = page.snapshot()
        seen = drawn_share(surface, rect)
        if seen >= share or time.monotonic() - t0 > timeout:
            return surface, seen
        pump(lambda: False, 0.5)


def gpu_summary(page):
    """What WebKit's own page about its graphics says of the renderer it uses."""
    page.view.load_uri("webkit://gpu")
    try:
        page.wait_for("document.body && document.body.innerText.indexOf('GL_RENDERER') >= 0", 30)
    except TimeoutError:
        return "webkit://gpu did not answer"
    lines = page.evaluate("document.body.innerText").split("\n")
    wanted = ("WebKit version", "Policy", "WebGL enabled", "Renderer", "Platform", "GL_RENDERER", "GL_VERSION")
    return "; ".join("%s: %s" % (lines[i], lines[i + 1]) for i in range(len(lines) - 1) if lines[i] in wanted)


def rows(path):
    """The pupils' rows of a Nibnib.ini (CP932), without the header."""
    with open(path, "rb") as f:
        return f.read().decode("cp932").split("\r\n")[1:]


def xdotool(*args):
    subprocess.run(["xdotool"] + list(args), check=True, timeout=60)


root = copy_site(site)
os.environ.setdefault("BROTLI_QUALITY", "5")

try:
    with apache(root) as (port, records, state):
        make_class_folder(records)
        ini = os.path.join(records, "Nibnib.ini")

        page = Page(1024, 768)
        print("WebKitGTK %d.%d.%d on %s; %s" % (WebKit2.get_major_version(), WebKit2.get_minor_version(),
                                                 WebKit2.get_micro_version(), display, gpu_summary(page)))
        print("user agent: " + page.view.get_settings().get_user_agent())
        t0 = time.monotonic()
        page.view.load_uri("http://127.0.0.1:%d/" % port)
        try:
            # Created, Loading, then Running; or Error or Exited (no WebGL, say): no use waiting on.
            waited = page.wait_for(SETTLED, timeout=300)
            status = page.evaluate("qtLoader.status")
            if status != "Running":
                raise TimeoutError("qtLoader's status is %s" % status)
            print("running after %.1f s" % waited)
            page.wait_for(SHOWN, timeout=120)
            print("the name box's text box shown after %.1f s" % (time.monotonic() - t0))
        except TimeoutError as e:
            page.snapshot().write_to_png(os.path.join(out, "start.png"))
            print("\n".join(page.console()[-30:]))
            print("WebGL in this page: " + str(page.evaluate(
                "(function(){ var c = document.createElement('canvas');"
                " var gl = c.getContext('webgl2') || c.getContext('webgl');"
                " return gl ? gl.getParameter(gl.VERSION) : 'none'; })()")))
            raise SystemExit("FAIL the program did not come up: %s" % e)
        check("the page's title", page.evaluate("document.title") == "にぶにぶ", page.evaluate("document.title"))
        canvas = page.evaluate("(function(){ var r = document.getElementById('qtcanvas').getBoundingClientRect();"
                               " return [r.left, r.top, r.width, r.height]; })()")
        box = page.evaluate("(function(){ var r = %s.getBoundingClientRect();"
                            " return [r.left, r.top, r.width, r.height]; })()" % INPUT)
        check("the text box lies on the program's canvas",
              box[2] > 0 and box[3] > 0 and canvas[0] <= box[0] and box[0] + box[2] <= canvas[0] + canvas[2]
              and canvas[1] <= box[1] and box[1] + box[3] <= canvas[1] + canvas[3], (box, canvas))
        # The main window covers most of a 1024 x 768 page; Qt draws it through WebGL.
        surface, share = wait_drawn(page, canvas, 0.5, 60)
        surface.write_to_png(os.path.join(out, "start.png"))
        check("the main window is drawn on the canvas (%.0f%% of it)" % (share * 100), share >= 0.5)

        # The X keyboard's focus on the window, the page's focus on its text box.
        page.view.grab_focus()
        page.window.get_window().focus(0)
        pump(lambda: page.window.is_active(), 30)
        page.evaluate("%s.focus()" % INPUT)
        page.evaluate(EVENT_LOG)
        check("the text box has the keyboard", page.window.is_active() and page.evaluate(
            "document.hasFocus() && document.activeElement === %s" % INPUT))

        for typed, (char, end) in enumerate(zip(NAME, ENDS), 1):
            xdotool("key", "--delay", "30", "ctrl+shift+u", *("%04x" % ord(char)), end)
            if not pump(lambda: page.evaluate("%s.value" % INPUT) == NAME[:typed], 60):
                break
        events = page.evaluate("nibnibEvents")
        check("the text box holds the name", page.evaluate("%s.value" % INPUT) == NAME,
              [page.evaluate("%s.value" % INPUT)] + events)
        check("the name came as input method compositions",
              sum(e.startswith("compositionstart") for e in events) == len(NAME)
              and any(e.startswith("keydown Unidentified keyCode=229") for e in events), events)
        plain_keys = [e for e in events if e.startswith("keydown") and "keyCode=229" not in e
                          and "Control" not in e and "Shift" not in e]
        check("while composing, the page saw no key but key code 229 (the Enter that ended one too)",
              not plain_keys, plain_keys)

        # The main window as the name left it, to tell the signed-in window from.
        typed_in = samples(page.snapshot(), box)
        xdotool("key", "Return")
        t1 = time.monotonic()
        saved = pump(lambda: any(row.startswith(NAME + ";") for row in rows(ini)), 60)
        if saved:
            print("the row on the server %.1f s after Enter" % (time.monotonic() - t1))
        check("Enter signs the pupil in: the name reaches Nibnib.ini on the server in CP932", saved,
              open(ini, "rb").read())
        names = [row.split(";")[0] for row in rows(ini) if row]
        check("one pupil's row, the whole name (the Enter that ended a composition signed nobody in)",
              names == [NAME], names)
        # What the pupil sees: the quiz tabs come alive on the canvas (a frame or two after the row is
        # written), on the X screen as in WebKit's snapshot.
        t1 = time.monotonic()
        while True:
            surface = page.snapshot()
            drawn = samples(surface, box)
            shown, screen = screen_samples(page, surface, box)
            changed, agrees = 1 - alike(drawn, typed_in), alike(drawn, shown)
            if (changed >= 0.001 and agrees >= 0.999) or time.monotonic() - t1 > 60:
                break
            pump(lambda: False, 0.3)
        surface.write_to_png(os.path.join(out, "signed-in.png"))
        screen.savev(os.path.join(out, "screen.png"), "png", [], [])
        check("the main window changes once the pupil is in (%.2f%% of the page)" % (changed * 100), changed >= 0.001)
        check("the X screen shows the page as WebKit's snapshot has it (%.2f%% of it)" % (agrees * 100),
              agrees >= 0.999)

        # Qt 6.4.2's clipboard asks navigator.permissions about 'clipboard-read' and 'clipboard-write' at
        # start-up and leaves the answer alone; WebKit (Safari too) knows no such permission and rejects
        # the query with a TypeError nobody handles. That one is Qt's and harmless; any other is not.
        errors = [line for line in page.console() if "exception" in line or "Error" in line]
        clipboard = [line for line in errors if line.startswith("exception: unhandled rejection TypeError")
                     and " at query@[native code]" in line and "callMain@" in line]
        if clipboard:
            print("note: %d unhandled rejections of Qt's clipboard permission queries at start-up" % len(clipboard))
        errors = [line for line in errors if line not in clipboard]
        check("no other errors on the page's console", not errors and len(clipboard) <= 2, errors[:5])
        check("WebKit's web process still runs", page.terminated is None, page.terminated)
finally:
    shutil.rmtree(root, ignore_errors=True)
    x_server.terminate()
    try:
        x_server.wait(timeout=10)
    except subprocess.TimeoutExpired:
        x_server.kill()
print("%d checks failed" % len(failures) if failures else "all checks passed")
sys.exit(1 if failures else 0)
