#!/usr/bin/env python3
"""The beginner quiz of the browser program played by touch, as pupils on tablets and Chromebooks
play it: headless Chromium with touch emulation, served with a class's records folder by a private
Apache. A pupil signs in and opens the beginner quiz (Alt+2); the foods are told from their pictures
on the page; the first five go to their targets by two taps (the food, then the target), the other
five by dragging (touch the food, move to the target, lift). The cleared board's answers reach the
server in the run's answers file, in the order given, and the pupil's best run of 1 reaches
Nibnib.ini. Only touches are sent to the page after signing in; the page's own listeners count what
arrives, and the page sees no touch-less mouse press of ours.

The helpers come from class_run.py, which runs its road when imported; the few needed are here.
Screenshot: OUT/touch-cleared.png.
Usage: touch_run.py SITE PICTURES OUT"""
import base64
import csv
import io
import json
import os
import re
import shutil
import sys
import time

from cdp import Chromium
from davserver import apache, copy_site, make_class_folder

site, pictures, out = sys.argv[1:4]
os.makedirs(out, exist_ok=True)
SRC = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ANSWER_HEADER = "\ufeff日時,氏名,レベル,食べ物,答え,正解\r\n".encode()
RUNNING = "typeof qtLoader !== 'undefined' && qtLoader.status === 'Running'"
INPUT = "document.getElementById('nibnib-name-input')"
SHOWN = "(function(){ var i = %s; return !!i && i.style.display === 'block'; })()" % INPUT
PUPIL = "山本さくら"

# The quiz page's layout in twips (src/widgets/quiz/quizlayout.h), 15 twips a pixel at 100%.
SLOT_LEFTS = [750, 2685, 4680, 6660, 8640, 1080, 3000, 4995, 6990, 9000]
SLOT_TOPS = [480] * 5 + [2160] * 5
SLOT_SIZE = (1215, 1095)
NOVICE_TARGET_LEFTS = [1320, 5160, 8760]
TARGET_TOP, TARGET_SIZE = 4320, 1335
NOVICE_SQUARE = (1200, 4200, 1575)  # the first target's square: left, top, size
NOVICE_GREEN = [0x00, 0xC0, 0x00]
NOVICE_CAPTIONS = ["おもに体の調子を整える食品", "おもに体を作る食品", "おもにエネルギーのもとになる食品"]

with open(os.path.join(SRC, "src/core/catalogue/foodcatalogue.cpp"), encoding="utf-8") as f:
    FOODS = {int(n): (name, int(group)) for name, group, n in
             re.findall(r'\{u"([^"]+)", (\d)\},\s*// (\d+)', f.read())}
assert len(FOODS) == 86, len(FOODS)

# Pictures compared in the page (as in class_run.py): each slot is told by the least mean difference
# from the food pictures the build drew, drawn at the slot's size over the page's background.
MATCHER = r"""
window.nibnibTest = {
  image: function(url) {
    return new Promise((ok, bad) => { const i = new Image(); i.onload = () => ok(i); i.onerror = () => bad(url.slice(0, 40)); i.src = url; });
  },
  load: function(sources) {
    return Promise.all(sources.map(s => this.image(s[1]).then(i => [s[0], i]))).then(r => { this.refs = r; return r.length; });
  },
  pixels: function(img, w, h, bg, scaled) {
    const c = document.createElement('canvas'); c.width = w; c.height = h;
    const g = c.getContext('2d');
    g.fillStyle = 'rgb(' + bg.join(',') + ')'; g.fillRect(0, 0, w, h);
    if (img) {
      g.imageSmoothingEnabled = true; g.imageSmoothingQuality = 'high';
      if (scaled) g.drawImage(img, 0, 0, w, h); else g.drawImage(img, 0, 0);
    }
    return g.getImageData(0, 0, w, h).data;
  },
  diff: function(shot, sw, x, y, ref, w, h) {
    let sum = 0;
    for (let j = 0; j < h; ++j) {
      let p = ((y + j) * sw + x) * 4, q = j * w * 4;
      for (let i = 0; i < w; ++i, p += 4, q += 4)
        sum += Math.abs(shot[p] - ref[q]) + Math.abs(shot[p + 1] - ref[q + 1]) + Math.abs(shot[p + 2] - ref[q + 2]);
    }
    return sum / (w * h * 3);
  },
  difference: function(a, b) {
    return Promise.all([this.image(a), this.image(b)]).then(([i, j]) => {
      if (i.width !== j.width || i.height !== j.height) return 255;
      return this.diff(this.pixels(i, i.width, i.height, [0, 0, 0]), i.width, 0, 0,
                       this.pixels(j, j.width, j.height, [0, 0, 0]), i.width, i.height);
    });
  },
  analyse: function(url, colour, rects, w, h, search) {
    return this.image(url).then(img => {
      const sw = img.width, sh = img.height, shot = this.pixels(img, sw, sh, [0, 0, 0]);
      const counts = new Map();
      let bg = 0, most = 0, box = null;
      for (let p = 0; p < shot.length; p += 4) {
        const k = (shot[p] << 16) | (shot[p + 1] << 8) | shot[p + 2], n = (counts.get(k) || 0) + 1;
        counts.set(k, n);
        if (n > most) { most = n; bg = k; }
        if (colour && shot[p] === colour[0] && shot[p + 1] === colour[1] && shot[p + 2] === colour[2]) {
          const x = (p / 4) % sw, y = Math.floor(p / 4 / sw);
          if (!box) box = [x, y, x, y];
          box = [Math.min(box[0], x), Math.min(box[1], y), Math.max(box[2], x), Math.max(box[3], y)];
        }
      }
      const background = [bg >> 16, (bg >> 8) & 255, bg & 255];
      const refs = rects.length ? [['', this.pixels(null, w, h, background)]].concat(
        this.refs.map(r => [r[0], this.pixels(r[1], w, h, background, true)])) : [];
      const found = rects.map(r => {
        const scores = refs.map(ref => {
          let best = Infinity;
          for (let dy = -search; dy <= search; ++dy) for (let dx = -search; dx <= search; ++dx) {
            const x = r[0] + dx, y = r[1] + dy;
            if (x >= 0 && y >= 0 && x + w <= sw && y + h <= sh)
              best = Math.min(best, this.diff(shot, sw, x, y, ref[1], w, h));
          }
          return [ref[0], best];
        }).sort((a, b) => a[1] - b[1]);
        return [scores[0][0], scores[0][1], scores[1][0], scores[1][1]];
      });
      return {background: background, box: box, found: found};
    });
  },
};
// What reaches the page: each kind of touch, pointer and mouse event, with the pointer's type and
// whether it was aimed at Qt's canvas.
window.nibnibSeen = {};
['touchstart', 'touchmove', 'touchend', 'touchcancel', 'pointerdown', 'pointermove', 'pointerup',
 'mousedown', 'mousemove', 'mouseup'].forEach(kind => window.addEventListener(kind, e => {
  const key = kind + (e.pointerType ? ':' + e.pointerType : '') + (e.target && e.target.id === 'qtcanvas' ? '@canvas' : '@' + (e.target && (e.target.id || e.target.tagName)));
  nibnibSeen[key] = (nibnibSeen[key] || 0) + 1;
}, {capture: true, passive: true}));
"""

failures = []


def check(what, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + what + ("" if ok or not detail else ": " + str(detail)))
    if not ok:
        failures.append(what)
    return ok


def require(what, ok, detail=""):
    if not check(what, ok, detail):
        raise SystemExit("%d checks failed" % len(failures))


def px(twips):
    return twips // 15


def shot(page, rect):
    x, y, w, h = rect
    data = page.call("Page.captureScreenshot", format="png",
                     clip={"x": x, "y": y, "width": w, "height": h, "scale": 1})["data"]
    return "data:image/png;base64," + data


def canvas_rect(page):
    return page.evaluate("(function(){ var r = document.getElementById('qtcanvas').getBoundingClientRect();"
                         " return [Math.round(r.left), Math.round(r.top), Math.round(r.width), Math.round(r.height)]; })()")


def analyse(page, rect, colour=None, rects=(), size=(0, 0), search=0):
    return page.evaluate("nibnibTest.analyse(%s, %s, %s, %d, %d, %d)" % (
        json.dumps(shot(page, rect)), json.dumps(colour), json.dumps([list(r) for r in rects]), size[0], size[1],
        search))


def wait(condition, timeout=60, interval=0.1):
    t0 = time.monotonic()
    while True:
        value = condition()
        if value or time.monotonic() - t0 > timeout:
            return value
        time.sleep(interval)


def wait_change(page, rect, before, timeout=60):
    return wait(lambda: page.evaluate("nibnibTest.difference(%s, %s)" % (json.dumps(before), json.dumps(shot(page, rect))))
                > 3, timeout)


def find_shape(page, colour, size, timeout=60):
    def box():
        rect = canvas_rect(page)
        found = analyse(page, rect, colour)["box"]
        return (found and abs(found[2] - found[0] + 1 - size[0]) <= 4 and abs(found[3] - found[1] + 1 - size[1]) <= 4
                and [found[0] + rect[0], found[1] + rect[1], found[2] + rect[0], found[3] + rect[1]])
    return wait(box, timeout, 0.3)


def key(page, name, code, virtual_key, modifiers=0, text=""):
    for kind in ("keyDown", "keyUp"):
        page.call("Input.dispatchKeyEvent", type=kind, key=name, code=code, windowsVirtualKeyCode=virtual_key,
                  nativeVirtualKeyCode=virtual_key, modifiers=modifiers, text=text if kind == "keyDown" else "")


def touch(page, kind, x=None, y=None):
    points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 1, "radiusX": 4, "radiusY": 4, "force": 1}]
    page.call("Input.dispatchTouchEvent", type=kind, touchPoints=points)


def tap(page, x, y):
    touch(page, "touchStart", x, y)
    touch(page, "touchEnd")


def centre(rect):
    return rect[0] + rect[2] // 2, rect[1] + rect[3] // 2


def read(path):
    return open(path, "rb").read() if os.path.exists(path) else b""


def pupil_line(data, name):
    for line in data.split(b"\r\n"):
        if line.split(b";")[0].decode("cp932", "replace") == name:
            return line
    return None


def answer_files(records):
    folder = os.path.join(records, "answers")
    return sorted(os.path.join(folder, n) for n in os.listdir(folder)) if os.path.isdir(folder) else []


def answers(records):
    rows = []
    for path in answer_files(records):
        rows += list(csv.reader(io.StringIO(read(path).decode("utf-8-sig"), newline="")))[1:]
    return rows


def food_sources():
    sources = []
    for n in sorted(FOODS):
        with open(os.path.join(pictures, "food", "%02d@2x.png" % n), "rb") as f:
            sources.append([str(n), "data:image/png;base64," + base64.b64encode(f.read()).decode()])
    return sources


def novice_target(food):
    return (FOODS[food][1] - 1) // 2


def slot_rect(frame, slot):
    return (frame[0] + px(SLOT_LEFTS[slot]), frame[1] + px(SLOT_TOPS[slot]), px(SLOT_SIZE[0]), px(SLOT_SIZE[1]))


def target_rect(frame, target):
    return (frame[0] + px(NOVICE_TARGET_LEFTS[target]), frame[1] + px(TARGET_TOP), px(TARGET_SIZE), px(TARGET_SIZE))


def read_board(page, frame):
    rects = [(frame[0] + px(left), frame[1] + px(top)) for left, top in zip(SLOT_LEFTS, SLOT_TOPS)]
    rect = canvas_rect(page)
    found = analyse(page, rect, None, [(x - rect[0], y - rect[1]) for x, y in rects],
                    (px(SLOT_SIZE[0]), px(SLOT_SIZE[1])), 2)["found"]
    board = [int(f[0] or 0) for f in found]
    clear = all(f[1] < 4 and f[3] > f[1] + 4 for f in found)
    check("the foods on the board are told from their pictures (%s)" % " ".join(FOODS[f][0] if f else "-" for f in board),
          clear, found)
    return board if clear else None


def seen(page):
    return page.evaluate("JSON.stringify(nibnibSeen)")


def tap_tap(page, frame, slot, target):
    """The food of the slot tapped, then the target: true once the food has left its slot and the
    target shows it."""
    rect = slot_rect(frame, slot)
    before = shot(page, rect)
    tap(page, *centre(rect))
    if not check("a tap picks up the food of slot %d" % (slot + 1), wait_change(page, rect, before), seen(page)):
        return False
    rect = target_rect(frame, target)
    before = shot(page, rect)
    tap(page, *centre(rect))
    return check("a tap on target %d puts it there" % (target + 1), wait_change(page, rect, before), seen(page))


def touch_drag(page, frame, slot, target):
    """The food of the slot dragged onto the target by one touch: true once the food has left its
    slot and the target shows it."""
    source, goal = slot_rect(frame, slot), target_rect(frame, target)
    start, end = centre(source), centre(goal)
    # Halfway, between the board's lower row and the targets, the picture follows the finger.
    middle = ((start[0] + end[0]) // 2, (start[1] + end[1]) // 2)
    halfway = (middle[0] - 20, middle[1] - 20, 40, 40)
    before_source, before_goal, before_halfway = shot(page, source), shot(page, goal), shot(page, halfway)
    touch(page, "touchStart", *start)
    for i in range(1, 7):
        touch(page, "touchMove", start[0] + (middle[0] - start[0]) * i // 6, start[1] + (middle[1] - start[1]) * i // 6)
    followed = check("the food of slot %d follows the finger" % (slot + 1), wait_change(page, halfway, before_halfway))
    for i in range(1, 7):
        touch(page, "touchMove", middle[0] + (end[0] - middle[0]) * i // 6, middle[1] + (end[1] - middle[1]) * i // 6)
    touch(page, "touchEnd")
    return check("a touch drags the food of slot %d onto target %d" % (slot + 1, target + 1),
                 wait_change(page, goal, before_goal) and wait_change(page, source, before_source), seen(page)) and followed


root = copy_site(site)
os.environ.setdefault("BROTLI_QUALITY", "5")
try:
    with apache(root) as (port, records, state):
        ini = os.path.join(records, "Nibnib.ini")
        make_class_folder(records)
        with Chromium(1024, 768) as browser:
            page = browser.open("http://127.0.0.1:%d/" % port)
            # A touch screen from the start, as a tablet's page is.
            page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
            page.call("Page.reload")
            try:
                page.wait_for(RUNNING, timeout=300)
                page.wait_for(SHOWN, timeout=120)
            except TimeoutError as e:
                print("\n".join(page.console[-30:]))
                raise SystemExit("FAIL the program did not come up: %s" % e)
            page.evaluate(MATCHER)
            require("the page is on a touch screen", page.evaluate("navigator.maxTouchPoints") == 5 and
                    page.evaluate("'ontouchstart' in window"))
            require("the food pictures are loaded into the page",
                    page.evaluate("nibnibTest.load(%s)" % json.dumps(food_sources())) == len(FOODS))

            # Signing in as class_run.py does: the text box over the name box, and Enter.
            page.evaluate("%s.focus()" % INPUT)
            page.call("Input.insertText", text=PUPIL)
            require("the name is typed into the text box", page.evaluate("%s.value" % INPUT) == PUPIL)
            key(page, "Enter", "Enter", 13, text="\r")
            require("Enter signs %s in" % PUPIL,
                    wait(lambda: pupil_line(read(ini), PUPIL) == (PUPIL + ";0;;;;;").encode("cp932")), read(ini))
            page.evaluate("document.getElementById('qtcanvas').focus()")
            key(page, "2", "Digit2", 50, 1)
            left, top, size = (px(v) for v in NOVICE_SQUARE)
            square = find_shape(page, NOVICE_GREEN, (size, size))
            require("Alt+2 opens the beginner quiz", square)
            frame = ((square[0] + square[2]) // 2 - (left + (size - 1) // 2),
                     (square[1] + square[3]) // 2 - (top + (size - 1) // 2))
            board = read_board(page, frame)
            require("a full board is dealt", board and all(board))
            page.evaluate("nibnibSeen = {}")

            # Slots 1-5 by two taps, 6-10 by dragging; every food to its own target.
            done = all(tap_tap(page, frame, slot, novice_target(board[slot])) for slot in range(5))
            events = json.loads(seen(page))
            print("(the page saw, tapping: %s)" % events)
            check("the taps reached Qt's canvas as touches", events.get("touchstart@canvas", 0) >= 10
                  and events.get("touchend@canvas", 0) >= 10, events)
            check("no mouse event reached the page: the touches did it",
                  not any(k.startswith(("mouse", "pointerdown:mouse", "pointerup:mouse")) for k in events), events)
            check("the answers of a board not yet over wait in the program", not answers(records), answers(records))
            page.evaluate("nibnibSeen = {}")
            done = done and all(touch_drag(page, frame, slot, novice_target(board[slot])) for slot in range(5, 10))
            events = json.loads(seen(page))
            print("(the page saw, dragging: %s)" % events)
            check("the drags reached Qt's canvas as touches with moves", events.get("touchstart@canvas", 0) >= 5
                  and events.get("touchmove@canvas", 0) >= 5 * 12, events)
            check("and no mouse event", not any(k.startswith(("mouse", "pointerdown:mouse", "pointerup:mouse"))
                                                for k in events), events)
            check("each food left its slot for its target, by touch", done)

            check("the cleared board's answers are on the server", wait(lambda: len(answers(records)) == 10),
                  answers(records))
            files = answer_files(records)
            check("one answers file for the page's run", len(files) == 1, files)
            check("it starts with the log's header", files and read(files[0]).startswith(ANSWER_HEADER))
            expected = [[PUPIL, "初級", FOODS[f][0], NOVICE_CAPTIONS[novice_target(f)],
                         NOVICE_CAPTIONS[novice_target(f)]] for f in board]
            check("the answers, in order: tapped then dragged, each on its right target",
                  [r[1:] for r in answers(records)] == expected, answers(records))
            check("a cleared board is the pupil's best run: 1 on the server",
                  wait(lambda: pupil_line(read(ini), PUPIL) == (PUPIL + ";1;;;;;").encode("cp932")),
                  pupil_line(read(ini), PUPIL))
            page.screenshot(os.path.join(out, "touch-cleared.png"))
            errors = [line for line in page.console if "exception" in line or "Error" in line]
            check("no errors on the page's console", not errors, errors[:5])
finally:
    shutil.rmtree(root, ignore_errors=True)
print("%d checks failed" % len(failures) if failures else "all checks passed")
sys.exit(1 if failures else 0)
