#!/usr/bin/env python3
"""The browser program (the web preset's site folder) in headless Chromium, served with a class's
records folder by a private Apache:

- the page starts the program, whose main window is drawn with the page's text box over the name box, and
  its footer links to the licence texts (on the server) and to Qt's source;
- a larger page gets a larger zoom;
- Japanese typed into that text box (DevTools' Input.insertText: headless Chromium has no input
  method, this is the text an input method commits) and Enter sign the pupil in, and the pupil's row
  reaches the records folder on the server in CP932 through the browser's requests; so does a name
  composed with an input method (DevTools' Input.imeSetComposition), once it is committed;
- answers not yet written are written when the page is hidden;
- クラスのきろく's CSV reaches the browser's downloads;
- the help window comes up at its own size, over the name box, whose text box goes meanwhile and
  comes back when it is closed;
- ﾌｧｲﾙ > 終了 ends the program, and the page says so.

Screenshots go to OUT (start.png, larger.png, signed-in.png, quiz.png, class-records.png, help.png, ended.png).
Usage: program_run.py SITE OUT"""
import base64
import os
import shutil
import struct
import sys
import tempfile
import time
import zlib

from cdp import Chromium
from davserver import apache, copy_site, make_class_folder, request

site, out = sys.argv[1:3]
os.makedirs(out, exist_ok=True)
NAME = "山田花子"
RUNNING = "typeof qtLoader !== 'undefined' && qtLoader.status === 'Running'"
INPUT = "document.getElementById('nibnib-name-input')"
SHOWN = "(function(){ var i = %s; return !!i && i.style.display === 'block'; })()" % INPUT
failures = []


def check(what, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + what + ("" if ok or not detail else ": " + str(detail)))
    if not ok:
        failures.append(what)


def fitting_zoom(width, height):
    """The largest zoom whose main window (11910 x 8520 twips, 15 twips a pixel at 100%) fits."""
    fits = [z for z in (125, 150, 200) if 11910 * z // 1500 <= width and 8520 * z // 1500 <= height]
    return max(fits, default=100)


def shown_zoom(page):
    """The zoom the program shows at, from the text box's font: 9 points (12 pixels) at 100%."""
    # None while the page is rebuilt at another size: its text box is made again and not placed yet.
    pixels = page.evaluate("(function(){ var i = %s; return i ? parseFloat(i.style.fontSize) || null : null; })()"
                           % INPUT)
    return round(pixels * 100 / 12) if pixels else None


def canvas_size(page):
    return page.evaluate("(function(){ var r = document.getElementById('qtcanvas').getBoundingClientRect();"
                         " return [r.width, r.height]; })()")


def pixel(page, x, y):
    """The colour (r, g, b) the page shows at x, y: a one-pixel screenshot, decoded."""
    png = base64.b64decode(page.call("Page.captureScreenshot", format="png",
                                     clip={"x": x, "y": y, "width": 1, "height": 1, "scale": 1})["data"])
    pos, data, colour_type = 8, b"", None
    while pos < len(png):
        length, kind = struct.unpack(">I4s", png[pos:pos + 8])
        chunk = png[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            colour_type = chunk[9]
        elif kind == b"IDAT":
            data += chunk
        pos += 12 + length
    row = zlib.decompress(data)
    # One pixel in one row: every PNG filter leaves its bytes as they are (nothing left of or above).
    assert colour_type in (2, 6) and len(row) in (4, 5), (colour_type, row)
    return tuple(row[1:4])


def key(page, name, code, virtual_key, modifiers=0, text=""):
    for kind in ("keyDown", "keyUp"):
        page.call("Input.dispatchKeyEvent", type=kind, key=name, code=code, windowsVirtualKeyCode=virtual_key,
                  modifiers=modifiers, text=text if kind == "keyDown" else "")
    time.sleep(0.8)


def click(page, x, y):
    for kind in ("mousePressed", "mouseReleased"):
        page.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)
    time.sleep(1.0)


def wait_download(folder, suffix, timeout=30):
    t0 = time.monotonic()
    while time.monotonic() - t0 < timeout:
        done = [n for n in os.listdir(folder) if n.endswith(suffix)]
        if done:
            return open(os.path.join(folder, done[0]), "rb").read()
        time.sleep(0.3)
    return None


def answer_lines(records):
    """The answers in the records folder's answers/ files (each a run's), without their headers."""
    lines = []
    for name in sorted(os.listdir(os.path.join(records, "answers"))):
        if name.endswith(".csv"):
            lines += open(os.path.join(records, "answers", name), encoding="utf-8-sig").read().splitlines()[1:]
    return lines


def input_box(page):
    return page.evaluate("(function(){ var r = %s.getBoundingClientRect();"
                         " return [r.left, r.top, r.width, r.height]; })()" % INPUT)


def wait_file(path, wanted, timeout=30):
    t0 = time.monotonic()
    while time.monotonic() - t0 < timeout:
        if os.path.exists(path) and wanted in open(path, "rb").read():
            return True
        time.sleep(0.2)
    return False


root = copy_site(site)
downloads = tempfile.mkdtemp(prefix="nibnib-downloads-")
os.environ.setdefault("BROTLI_QUALITY", "5")

try:
    with apache(root) as (port, records, state):
        make_class_folder(records)
        with Chromium(1024, 768) as browser:
            browser.allow_downloads(downloads)
            page = browser.open("http://127.0.0.1:%d/" % port)
            try:
                print("running after %.1f s" % page.wait_for(RUNNING, timeout=300))
                page.wait_for(SHOWN, timeout=120)
            except TimeoutError as e:
                page.screenshot(os.path.join(out, "start.png"))
                print("\n".join(page.console[-30:]))
                raise SystemExit("FAIL the program did not come up: %s" % e)
            time.sleep(1.0)
            page.screenshot(os.path.join(out, "start.png"))
            check("the page's title", page.evaluate("document.title") == "にぶにぶ")
            # The footer names the licences: each text it links to is on the server, and Qt's source
            # is linked.
            links = page.evaluate("Array.from(document.querySelectorAll('footer a')).map(a => a.href)")
            local = [link for link in links if link.startswith("http://127.0.0.1:%d/" % port)]
            missing = [link for link in local if request(port, "GET", link.split(str(port), 1)[1])[0] != 200]
            check("the footer's licence texts are served", len(local) >= 5 and not missing, (local, missing))
            check("the footer links to Qt's source",
                  any(link.startswith("https://sources.debian.org/src/qt6-base/") for link in links), links)
            box = input_box(page)
            canvas = page.evaluate("(function(){ var r = document.getElementById('qtcanvas')"
                                   ".getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()")
            check("the text box lies on the program's canvas",
                  box[2] > 0 and box[3] > 0 and canvas[0] <= box[0] and box[0] + box[2] <= canvas[0] + canvas[2]
                  and canvas[1] <= box[1] and box[1] + box[3] <= canvas[1] + canvas[3], (box, canvas))

            size = canvas_size(page)
            first = shown_zoom(page)
            check("the program is shown at the largest size that fits the page", first == fitting_zoom(*size),
                  (size, first))
            # A larger page: the program takes the larger size that fits it, and back.
            page.call("Emulation.setDeviceMetricsOverride", width=1700, height=1000, deviceScaleFactor=1,
                      mobile=False)
            t0 = time.monotonic()
            while time.monotonic() - t0 < 30 and not (page.evaluate(SHOWN) and shown_zoom(page) not in (None, first)):
                time.sleep(0.5)
            larger = canvas_size(page)
            check("a larger page shows it larger (%d%% for %dx%d)" % (fitting_zoom(*larger), *larger),
                  fitting_zoom(*larger) > first and shown_zoom(page) == fitting_zoom(*larger), shown_zoom(page))
            time.sleep(1.0)
            page.screenshot(os.path.join(out, "larger.png"))
            page.call("Emulation.clearDeviceMetricsOverride")
            t0 = time.monotonic()
            while time.monotonic() - t0 < 30 and not (page.evaluate(SHOWN) and input_box(page) == box):
                time.sleep(0.5)
            check("back at the first size, in the same place", input_box(page) == box and shown_zoom(page) == first,
                  (box, input_box(page)))
            page.evaluate("%s.focus()" % INPUT)
            page.call("Input.insertText", text=NAME)
            check("the text box holds the name", page.evaluate("%s.value" % INPUT) == NAME)
            for kind in ("keyDown", "keyUp"):
                page.call("Input.dispatchKeyEvent", type=kind, key="Enter", code="Enter",
                          windowsVirtualKeyCode=13, nativeVirtualKeyCode=13, text="\r" if kind == "keyDown" else "")
            saved = wait_file(os.path.join(records, "Nibnib.ini"), NAME.encode("cp932") + b";")
            check("Enter signs the pupil in: the name reaches Nibnib.ini on the server in CP932", saved,
                  open(os.path.join(records, "Nibnib.ini"), "rb").read())
            time.sleep(1.0)
            page.screenshot(os.path.join(out, "signed-in.png"))

            # Another name composed with an input method (DevTools' Input.imeSetComposition: kana
            # being composed, then the kanji committed) reaches the program when it is committed.
            page.evaluate("%s.focus(); %s.select()" % (INPUT, INPUT))
            page.call("Input.imeSetComposition", text="やまだたろう", selectionStart=6, selectionEnd=6)
            time.sleep(0.3)
            check("the text box is composing", page.evaluate("%s.nibnibComposing" % INPUT) is True)
            page.call("Input.insertText", text="山田太郎")
            # The program's own sign-in button (not Enter in the text box, which hands the text over
            # itself): it signs in whatever name the program got from the box. At 100% it lies
            # (9480 - 6240) / 15 = 216 pixels right of the name box, 1695 / 15 = 113 wide.
            click(page, box[0] + (216 + 113 // 2) * first // 100 - 2, box[1] + box[3] // 2)
            saved = wait_file(os.path.join(records, "Nibnib.ini"), "山田太郎;".encode("cp932"))
            check("a composed name reaches the program once committed", saved and "やまだ".encode("cp932") not in
                  open(os.path.join(records, "Nibnib.ini"), "rb").read(),
                  open(os.path.join(records, "Nibnib.ini"), "rb").read().decode("cp932"))

            # Answers of a board not yet over wait in the program; when the page is hidden (another tab,
            # a tablet's home screen) they are written. A wrong answer on a fresh board spoils it and
            # is written at once with those before it, so foods are answered (the top row's first
            # three, at their places in the 100% main window in the middle of the page) until one
            # waits: the first if it is right, else the second.
            width, height = canvas_size(page)
            left, top = (width - 794) // 2, (height - 568) // 2
            click(page, left + 128, top + 39)  # 栄養クイズ(初級)
            given = 0
            for slot_left in (100, 230, 360):
                click(page, left + slot_left, top + 150)  # a food
                click(page, left + 142, top + 415)  # おもに体の調子を整える食品
                given += 1
                time.sleep(1.0)
                if len(answer_lines(records)) < given:
                    break
            page.screenshot(os.path.join(out, "quiz.png"))
            before = answer_lines(records)
            page.evaluate("Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});"
                          " document.dispatchEvent(new Event('visibilitychange'));")
            t0 = time.monotonic()
            while time.monotonic() - t0 < 20 and len(answer_lines(records)) < given:
                time.sleep(0.3)
            page.evaluate("delete document.visibilityState")
            after = answer_lines(records)
            check("the page hidden: the answers not yet written are written",
                  len(before) < given and len(after) == given and all(",山田太郎,初級," in line for line in after),
                  (given, before, after))
            click(page, left + 690, top + 520)  # 栄養クイズ終了: back to はじめに
            check("back on はじめに, the text box over the name box", page.evaluate(SHOWN))

            # クラスのきろく from the keyboard (Alt+T, K) on a page of a fixed size, where its buttons lie
            # at a fixed distance from the canvas's bottom right corner; its CSV reaches the browser's
            # downloads, with the pupil just signed in.
            page.call("Emulation.setDeviceMetricsOverride", width=1024, height=700, deviceScaleFactor=1,
                      mobile=False)
            time.sleep(1.0)
            page.evaluate("document.getElementById('qtcanvas').focus()")
            key(page, "t", "KeyT", 84, modifiers=1)
            key(page, "k", "KeyK", 75)
            time.sleep(2.0)
            page.screenshot(os.path.join(out, "class-records.png"))
            width, height = canvas_size(page)
            click(page, width - 256, height - 28)  # CSVで保存...
            csv = wait_download(downloads, ".csv")
            check("CSVで保存... in the browser: a download with the pupil's row",
                  csv is not None and "\r\n山田花子,0,".encode() in csv, csv)
            click(page, width - 84, height - 28)  # 閉じる
            # The main window takes the keyboard again: a click on its empty bottom edge (100%: 568
            # pixels high, in the middle of the page).
            click(page, width // 2, height // 2 + 568 // 2 - 6)

            # The help window from the keyboard (Alt+H, Enter on ﾍﾙﾌﾟ): a window of its own size in the
            # middle of the page, not full screen as Qt's browser platform would show it, and the
            # page's text box goes while a window lies over the name box.
            check("the page around the main window", pixel(page, 4, 4) == (0x33, 0x33, 0x33), pixel(page, 4, 4))
            page.evaluate("document.getElementById('qtcanvas').focus()")
            key(page, "h", "KeyH", 72, modifiers=1)
            key(page, "Enter", "Enter", 13, text="\r")
            t0 = time.monotonic()
            while time.monotonic() - t0 < 20 and page.evaluate(SHOWN):
                time.sleep(0.3)
            time.sleep(1.0)
            page.screenshot(os.path.join(out, "help.png"))
            check("the help window hides the page's text box over the name box", not page.evaluate(SHOWN))
            check("the help window is not full screen", pixel(page, 4, 4) == (0x33, 0x33, 0x33), pixel(page, 4, 4))

            # Its title bar's close button (the help viewer at 100% is 640 x 520 in the middle of the
            # page: the button lies 310 pixels right of the middle and 274 above it): the text box
            # comes back. Then ﾌｧｲﾙ > 終了 (Alt+F, X) ends the program and the page says so.
            width, height = canvas_size(page)
            click(page, width // 2 + 310, height // 2 - 274)
            t0 = time.monotonic()
            while time.monotonic() - t0 < 20 and not page.evaluate(SHOWN):
                time.sleep(0.3)
            check("the help window closed: the text box is back over the name box", page.evaluate(SHOWN))
            click(page, width // 2, height // 2 + 568 // 2 - 6)  # the main window takes the keyboard
            key(page, "f", "KeyF", 70, modifiers=1)
            key(page, "x", "KeyX", 88)
            t0 = time.monotonic()
            status = "document.getElementById('qtstatus').textContent"
            while time.monotonic() - t0 < 20 and "終わりました" not in page.evaluate(status):
                time.sleep(0.3)
            ended = page.evaluate(status)
            check("終了: the page says the program has ended", "終わりました" in ended and
                  page.evaluate("document.getElementById('qtcanvas').style.display") == "none" and
                  not page.evaluate(SHOWN), ended)
            page.screenshot(os.path.join(out, "ended.png"))

            errors = [line for line in page.console if "exception" in line or "Error" in line]
            check("no errors on the page's console", not errors, errors[:5])
finally:
    shutil.rmtree(root, ignore_errors=True)
    shutil.rmtree(downloads, ignore_errors=True)
print("%d checks failed" % len(failures) if failures else "all checks passed")
sys.exit(1 if failures else 0)
