#!/usr/bin/env python3
"""The beginner quiz of the browser program played by touch, as pupils on tablets and Chromebooks
play it: headless Chromium with touch emulation, served with a class's records folder by a private
Apache. A pupil signs in and opens the beginner quiz (Alt+2); the foods are told from their pictures
on the page; the first five go to their targets by two taps (the food, then the target), the other
five by dragging (touch the food, move to the target, lift). The cleared board's answers reach the
server in the run's answers file, in the order given, and the pupil's best run of 1 reaches
Nibnib.ini. Only touches are sent to the page after signing in; the page's own listeners count what
arrives, and the page sees no touch-less mouse press of ours.

The helpers shared with class_run.py are in pageplay.py.
Screenshot: OUT/touch-cleared.png.
Usage: touch_run.py SITE PICTURES OUT"""
import json
import os
import shutil
import sys

from cdp import Chromium
from davserver import apache, copy_site, make_class_folder
from pageplay import (ALT, ANSWER_HEADER, FOODS, NOVICE_CAPTIONS, NOVICE_GREEN, NOVICE_SQUARE, answer_files,
                      answers, centre, check, come_up, enter, failures, find_shape, focus_canvas, food_sources,
                      key, novice_target, pupil_line, px, quiz_frame, read, read_board, require, shot, slot_rect,
                      target_rect, type_name, wait, wait_change)

site, pictures, out = sys.argv[1:4]
os.makedirs(out, exist_ok=True)
PUPIL = "山本さくら"
assert len(FOODS) == 86, len(FOODS)

# What reaches the page: each kind of touch, pointer and mouse event, with the pointer's type and
# whether it was aimed at Qt's canvas.
SEEN = r"""
window.nibnibSeen = {};
['touchstart', 'touchmove', 'touchend', 'touchcancel', 'pointerdown', 'pointermove', 'pointerup',
 'mousedown', 'mousemove', 'mouseup'].forEach(kind => window.addEventListener(kind, e => {
  const key = kind + (e.pointerType ? ':' + e.pointerType : '') + (e.target && e.target.id === 'qtcanvas' ? '@canvas' : '@' + (e.target && (e.target.id || e.target.tagName)));
  nibnibSeen[key] = (nibnibSeen[key] || 0) + 1;
}, {capture: true, passive: true}));
"""


def touch(page, kind, x=None, y=None):
    points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 1, "radiusX": 4, "radiusY": 4, "force": 1}]
    page.call("Input.dispatchTouchEvent", type=kind, touchPoints=points)


def tap(page, x, y):
    touch(page, "touchStart", x, y)
    touch(page, "touchEnd")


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
            # A touch screen before the page loads, as a tablet's page is (a reload after the program
            # came up could let the checks below meet the page that is going away).
            page = browser.open("about:blank")
            page.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
            page.call("Page.navigate", url="http://127.0.0.1:%d/" % port)
            come_up(page)
            page.evaluate(SEEN)
            require("the page is on a touch screen", page.evaluate("navigator.maxTouchPoints") == 5 and
                    page.evaluate("'ontouchstart' in window"))
            require("the food pictures are loaded into the page",
                    page.evaluate("nibnibTest.load(%s)" % json.dumps(food_sources(pictures))) == len(FOODS))

            # Signing in as class_run.py does: the text box over the name box, and Enter.
            require("the name is typed into the text box", type_name(page, PUPIL))
            enter(page)
            require("Enter signs %s in" % PUPIL,
                    wait(lambda: pupil_line(read(ini), PUPIL) == (PUPIL + ";0;;;;;").encode("cp932")), read(ini))
            focus_canvas(page)
            key(page, "2", "Digit2", 50, ALT)
            size = px(NOVICE_SQUARE[2])
            square = find_shape(page, NOVICE_GREEN, (size, size))
            require("Alt+2 opens the beginner quiz", square)
            frame = quiz_frame(square)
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
            # Twelve moves a drag are sent; a busy page may have the browser coalesce some of them.
            check("the drags reached Qt's canvas as touches with moves", events.get("touchstart@canvas", 0) >= 5
                  and events.get("touchmove@canvas", 0) >= 5 * 6, events)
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
