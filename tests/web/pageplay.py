"""Playing the browser program's page in headless Chromium (cdp.py), shared by class_run.py and
touch_run.py: the checks and their tally, the page's coming up and signing in, the quiz page's
layout, the foods told from their pictures in the page itself, and reading the records folder the
server keeps."""
import base64
import csv
import io
import json
import os
import re
import time

SRC = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ANSWER_HEADER = "\ufeff日時,氏名,レベル,食べ物,答え,正解\r\n".encode()
RUNNING = "typeof qtLoader !== 'undefined' && qtLoader.status === 'Running'"
INPUT = "document.getElementById('nibnib-name-input')"
SHOWN = "(function(){ var i = %s; return !!i && i.style.display === 'block'; })()" % INPUT
ALT = 1

# The quiz page's layout in twips (src/widgets/quiz/quizlayout.h), 15 twips a pixel at 100%, from
# the board's frame.
SLOT_LEFTS = [750, 2685, 4680, 6660, 8640, 1080, 3000, 4995, 6990, 9000]
SLOT_TOPS = [480] * 5 + [2160] * 5
SLOT_SIZE = (1215, 1095)
NOVICE_TARGET_LEFTS = [1320, 5160, 8760]
TARGET_TOP, TARGET_SIZE = 4320, 1335
NOVICE_SQUARE = (1200, 4200, 1575)  # the first target's square: left, top, size
NOVICE_GREEN = [0x00, 0xC0, 0x00]
NOVICE_CAPTIONS = ["おもに体の調子を整える食品", "おもに体を作る食品", "おもにエネルギーのもとになる食品"]

failures = []


def check(what, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + what + ("" if ok or not detail else ": " + str(detail)))
    if not ok:
        failures.append(what)
    return ok


def require(what, ok, detail=""):
    """A check the rest of the road cannot go on without."""
    if not check(what, ok, detail):
        raise SystemExit("%d checks failed" % len(failures))


def source(path):
    with open(os.path.join(SRC, path), encoding="utf-8") as f:
        return f.read()


# The foods (position: name, group) as the program's catalogue has them.
FOODS = {int(n): (name, int(group)) for name, group, n in
         re.findall(r'\{u"([^"]+)", (\d)\},\s*// (\d+)', source("src/core/catalogue/foodcatalogue.cpp"))}


def novice_target(food):
    return (FOODS[food][1] - 1) // 2


# Pictures compared in the page itself (the browser decodes and scales them): a picture is told by
# the least mean difference from the food pictures the build drew, each drawn at the slot's size
# over the page's background, as the program shows them.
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
  // The mean difference per channel of two pictures of one size.
  difference: function(a, b) {
    return Promise.all([this.image(a), this.image(b)]).then(([i, j]) => {
      if (i.width !== j.width || i.height !== j.height) return 255;
      return this.diff(this.pixels(i, i.width, i.height, [0, 0, 0]), i.width, 0, 0,
                       this.pixels(j, j.width, j.height, [0, 0, 0]), i.width, i.height);
    });
  },
  // A screenshot's most frequent colour, the bounding box of one colour in it (null when it has
  // none), and for each rectangle [x, y] of w x h the best and the next best of the pictures (''
  // for none), each within `search` pixels of the rectangle.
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
"""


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
    """Polls until the condition holds; its last value (falsy when the time ran out)."""
    t0 = time.monotonic()
    while True:
        value = condition()
        if value or time.monotonic() - t0 > timeout:
            return value
        time.sleep(interval)


def wait_change(page, rect, before, timeout=60):
    """Waits until the page shows something else in the rectangle than the screenshot `before`."""
    return wait(lambda: page.evaluate("nibnibTest.difference(%s, %s)" % (json.dumps(before), json.dumps(shot(page, rect))))
                > 3, timeout)


def find_shape(page, colour, size, timeout=60):
    """Waits until the canvas shows a shape of this colour and size (within 4 pixels): its bounding
    box on the page. (The introduction page has a larger box of the first target's colour.)"""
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


def centre(rect):
    return rect[0] + rect[2] // 2, rect[1] + rect[3] // 2


def come_up(page):
    """Waits until the program runs on the page and shows the text box over the name box, then puts
    the picture matcher into the page; ends the run when it does not come up."""
    try:
        page.wait_for(RUNNING, timeout=300)
        page.wait_for(SHOWN, timeout=120)
    except TimeoutError as e:
        print("\n".join(page.console[-30:]))
        raise SystemExit("FAIL the program did not come up: %s" % e)
    page.evaluate(MATCHER)


def type_name(page, name):
    page.evaluate("%s.focus()" % INPUT)
    page.call("Input.insertText", text=name)
    return page.evaluate("%s.value" % INPUT) == name


def enter(page):
    key(page, "Enter", "Enter", 13, text="\r")


def focus_canvas(page):
    page.evaluate("document.getElementById('qtcanvas').focus()")


def food_sources(pictures):
    """The food pictures in PICTURES (the web build's, food/NN@2x.png) as [position, data URL]."""
    sources = []
    for n in sorted(FOODS):
        with open(os.path.join(pictures, "food", "%02d@2x.png" % n), "rb") as f:
            sources.append([str(n), "data:image/png;base64," + base64.b64encode(f.read()).decode()])
    return sources


def quiz_frame(square):
    """The quiz board's frame on the page, from the bounding box of the first target's square."""
    left, top, size = (px(v) for v in NOVICE_SQUARE)
    return ((square[0] + square[2]) // 2 - (left + (size - 1) // 2),
            (square[1] + square[3]) // 2 - (top + (size - 1) // 2))


def read_board(page, frame):
    """The food in each slot of the quiz board (0 for an empty slot), told from the pictures."""
    rects = [(frame[0] + px(left), frame[1] + px(top)) for left, top in zip(SLOT_LEFTS, SLOT_TOPS)]
    rect = canvas_rect(page)
    found = analyse(page, rect, None, [(x - rect[0], y - rect[1]) for x, y in rects],
                    (px(SLOT_SIZE[0]), px(SLOT_SIZE[1])), 2)["found"]
    board = [int(f[0] or 0) for f in found]
    # Each picture is far nearer to its own food than to any other (about 1 against 8 or more).
    clear = all(f[1] < 4 and f[3] > f[1] + 4 for f in found)
    check("the foods on the board are told from their pictures (%s)" % " ".join(FOODS[f][0] if f else "-" for f in board),
          clear, [[FOODS[int(f[0])][0] if f[0] else "-", round(f[1], 1), FOODS[int(f[2])][0] if f[2] else "-",
                   round(f[3], 1)] for f in found])
    return board if clear else None


def slot_rect(frame, slot):
    return (frame[0] + px(SLOT_LEFTS[slot]), frame[1] + px(SLOT_TOPS[slot]), px(SLOT_SIZE[0]), px(SLOT_SIZE[1]))


def target_rect(frame, target):
    return (frame[0] + px(NOVICE_TARGET_LEFTS[target]), frame[1] + px(TARGET_TOP), px(TARGET_SIZE), px(TARGET_SIZE))


def read(path):
    return open(path, "rb").read() if os.path.exists(path) else b""


def pupil_line(data, name):
    """The line of the record file (CP932 bytes, without its CR LF) that holds the pupil, or None.
    The name is compared as text: Python writes 髙 with NEC's code for it, the program with IBM's."""
    for line in data.split(b"\r\n"):
        if line.split(b";")[0].decode("cp932", "replace") == name:
            return line
    return None


def answer_files(records):
    folder = os.path.join(records, "answers")
    return sorted(os.path.join(folder, n) for n in os.listdir(folder)) if os.path.isdir(folder) else []


def answers(records):
    """The answers in the server's answers/ files (each a run's), without their headers."""
    rows = []
    for path in answer_files(records):
        rows += list(csv.reader(io.StringIO(read(path).decode("utf-8-sig"), newline="")))[1:]
    return rows
