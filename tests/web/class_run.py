#!/usr/bin/env python3
"""The classroom road of the browser program (the web preset's site folder) in headless Chromium,
served with a class's records folder by a private Apache, and the desktop program over the same
folder:

1. one page: a pupil signs in with a Japanese name; on the beginner quiz (Alt+2) the foods are told
   from their pictures on the page and a board is cleared, then one food of the next board goes onto
   a wrong target; on the best menu (Alt+4) five dishes from the three lists go on the table by the
   keyboard and the menu is scored. On the server, Nibnib.ini and Nibnib.dat are byte for byte what
   the desktop program writes for the same pupil (web_menu_row_driver), and the page's run has one
   file in answers/: the log's header and the eleven answers, in the order given;
2. three more pupils sign in on three pages (a Chromium each) at the same moment: every row is in
   Nibnib.ini as the desktop writes it, and the first pupil's row is as it was;
3. the desktop program's --class-csv over the same address lists the four pupils with the first one's
   best run, menu and score, and its --mistakes-csv the wrong answer.

Screenshots go to OUT (quiz-cleared.png, menu-scored.png, signed-in-1.png .. signed-in-3.png).
Usage: class_run.py SITE PICTURES OUT NIBNIB MENU_ROW_DRIVER
(PICTURES: the pictures the web build drew, with food/NN@2x.png; NIBNIB: the desktop program;
MENU_ROW_DRIVER: tests/web/menurowdriver.cpp built for the desktop)"""
import contextlib
import csv
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading

from cdp import Chromium
from davserver import MENU_HEADER, apache, copy_site, make_class_folder
from pageplay import (ALT, ANSWER_HEADER, FOODS, NOVICE_CAPTIONS, NOVICE_GREEN, NOVICE_SQUARE, SHOWN,
                      answer_files, answers, centre, check, come_up, enter, failures, find_shape, focus_canvas,
                      food_sources, key, novice_target, pupil_line, px, quiz_frame, read, read_board, require,
                      shot, slot_rect, source, target_rect, type_name, wait, wait_change)

site, pictures, out, nibnib, driver = sys.argv[1:6]
os.makedirs(out, exist_ok=True)

PUPIL = "佐藤ひかり"
# Kanji of IBM's extension (髙, which CP932 holds twice), half-width katakana and NEC's row 13 (①).
CLASS = ["髙橋ﾐｻｷ", "鈴木一郎", "田中①"]
# Five dishes from the three lists (list, position): ごはん, たこ焼き, ハンバーグ, コーラ, ヨーグルト.
# Groups 5 and 6 come more often than they count, so the score is 70 and not 90.
MENU = [(0, 1), (0, 5), (1, 11), (2, 14), (2, 29)]
MENU_POINTS = 70

# The quiz page's buttons in twips (src/widgets/quiz/quizlayout.h; the board in pageplay.py), 15
# twips a pixel at 100%, from the board's frame; the best-menu page's (src/widgets/menu/bestmenupage.cpp)
# from its frame.
QUIZ_BUTTON_LEFTS, QUIZ_BUTTON_TOP, BUTTON_SIZE = [5760, 7560, 9360], 6360, (1695, 375)
COMBO_LEFTS, COMBO_TOP, COMBO_SIZE = [480, 4200, 8040], 600, (3135, 315)
TABLE = (240, 5040, 8535, 1815)
TABLE_FILL = [0xFF, 0xF8, 0xE8]
MENU_IMAGE_LEFTS, MENU_IMAGE_TOP, MENU_IMAGE_SIZE = [480, 2160, 3840, 5520, 7200], 5280, 1335
MENU_OK = (9360, 5040)
MENU_SCORE = (8040, 4560, 3375, 375)

# The three dish lists ([name, groups]) as the program's catalogue has them (the foods: pageplay.py).
DISH_LISTS = [re.findall(r'\{u"([^"]+)", u"(\d+)"\}', body) for body in
              re.findall(r"constexpr std::array<Dish, \d+> \w+\{\{(.*?)\}\};",
                         source("src/core/catalogue/dishcatalogue.cpp"), re.S)]
assert len(FOODS) == 86 and [len(d) for d in DISH_LISTS] == [30, 25, 29], (len(FOODS), DISH_LISTS)


def menu_points(dishes):
    """The score of a menu: each group counted once for every dish that holds it, up to 2 (groups 1,
    2, 3 and 6) or 1 (groups 4 and 5), ten points a count."""
    caps = {1: 2, 2: 2, 3: 2, 4: 1, 5: 1, 6: 2}
    return 10 * sum(min(caps[g], sum(str(g) in groups for _, groups in dishes)) for g in caps)


def click(page, x, y):
    for kind in ("mousePressed", "mouseReleased"):
        page.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)


def desktop_files(name, boards, dishes):
    """Nibnib.ini and Nibnib.dat as the desktop program writes them for this pupil in a new folder."""
    with tempfile.TemporaryDirectory(prefix="nibnib-desktop-") as folder:
        run = subprocess.run([driver, folder, name, str(boards)] + ["%d-%d" % dish for dish in dishes],
                             capture_output=True, timeout=120)
        require("the desktop program writes %s's record (web_menu_row_driver)" % name, run.returncode == 0,
                (run.returncode, run.stderr.decode(errors="replace")))
        return read(os.path.join(folder, "Nibnib.ini")), read(os.path.join(folder, "Nibnib.dat"))


def start(browser, port):
    page = browser.open("http://127.0.0.1:%d/" % port)
    come_up(page)
    return page


def answer(page, frame, slot, target):
    """Picks the food of the slot up and puts it on the target, as two clicks; true once the food
    has left its slot and the target shows it."""
    rect = slot_rect(frame, slot)
    before = shot(page, rect)
    click(page, *centre(rect))
    if not wait_change(page, rect, before):
        return False
    rect = target_rect(frame, target)
    before = shot(page, rect)
    click(page, *centre(rect))
    return wait_change(page, rect, before)


root = copy_site(site)
os.environ.setdefault("BROTLI_QUALITY", "5")

try:
    with apache(root) as (port, records, state):
        ini, dat = os.path.join(records, "Nibnib.ini"), os.path.join(records, "Nibnib.dat")
        make_class_folder(records)

        # 1. One pupil's road on one page.
        with Chromium(1024, 768) as browser:
            page = start(browser, port)
            require("the food pictures are loaded into the page", page.evaluate(
                "nibnibTest.load(%s)" % json.dumps(food_sources(pictures))) == len(FOODS))
            require("the name is typed into the text box over the name box", type_name(page, PUPIL))
            enter(page)
            require("Enter signs %s in: the row is on the server" % PUPIL,
                    wait(lambda: pupil_line(read(ini), PUPIL) == (PUPIL + ";0;;;;;").encode("cp932")),
                    read(ini))

            # Alt+2: the beginner quiz. Its first target's square places the board.
            focus_canvas(page)
            key(page, "2", "Digit2", 50, ALT)
            size = px(NOVICE_SQUARE[2])
            square = find_shape(page, NOVICE_GREEN, (size, size))
            require("Alt+2 opens the beginner quiz, at 100%% (its first target's square, %d pixels)" % size, square)
            frame = quiz_frame(square)
            check("the text box over the name box goes with はじめに", wait(lambda: not page.evaluate(SHOWN)))

            # Every food onto its own target: the board is cleared, the run is 1, and the answers
            # (written when a board is over) are on the server.
            board = read_board(page, frame)
            require("a full board is dealt", board and all(board))
            sorted_ok = all(answer(page, frame, slot, novice_target(food)) for slot, food in enumerate(board[:-1]))
            check("the answers of a board not yet over wait in the program", not answers(records), answers(records))
            sorted_ok = sorted_ok and answer(page, frame, len(board) - 1, novice_target(board[-1]))
            check("each food left its slot for its target", sorted_ok)
            check("the cleared board's answers are on the server", wait(lambda: len(answers(records)) == 10),
                  answers(records))
            check("a cleared board is the pupil's best run: 1 on the server",
                  wait(lambda: pupil_line(read(ini), PUPIL) == (PUPIL + ";1;;;;;").encode("cp932")),
                  pupil_line(read(ini), PUPIL))
            page.screenshot(os.path.join(out, "quiz-cleared.png"))

            # もう一度: a new board; its first food onto a wrong target spoils it, and that answer is
            # written at once.
            retry = (frame[0] + px(QUIZ_BUTTON_LEFTS[1]), frame[1] + px(QUIZ_BUTTON_TOP)) + tuple(map(px, BUTTON_SIZE))
            before = shot(page, slot_rect(frame, 0))
            click(page, *centre(retry))
            require("もう一度 deals a new board", wait_change(page, slot_rect(frame, 0), before))
            second = read_board(page, frame)
            require("the new board is full", second and all(second))
            wrong = (novice_target(second[0]) + 1) % 3
            rect = slot_rect(frame, 0)
            before = shot(page, rect)
            click(page, *centre(rect))
            check("the food is picked up", wait_change(page, rect, before))
            click(page, *centre(target_rect(frame, wrong)))
            check("a wrong answer is written at once", wait(lambda: len(answers(records)) == 11), answers(records))

            # The answers: one file for this page's run, the log's header, then every answer in
            # the order given, with the pupil's name.
            files = answer_files(records)
            check("one answers file for the page's run",
                  len(files) == 1 and re.fullmatch(r"\d{8}-\d{6}-[0-9a-f]{16}\.csv", os.path.basename(files[0])),
                  files)
            data = read(files[0]) if files else b""
            check("it starts with the log's header", data.startswith(ANSWER_HEADER), data[:80])
            rows = answers(records)
            expected = [[PUPIL, "初級", FOODS[f][0], NOVICE_CAPTIONS[novice_target(f)],
                         NOVICE_CAPTIONS[novice_target(f)]] for f in board]
            expected.append([PUPIL, "初級", FOODS[second[0]][0], NOVICE_CAPTIONS[wrong],
                             NOVICE_CAPTIONS[novice_target(second[0])]])
            check("the answers, in order: the pupil, the level, the food, the target chosen and the right one",
                  [r[1:] for r in rows] == expected, rows)
            check("each answer is dated", all(re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d", r[0]) for r in rows), rows)
            check("the lines end in CR LF", data.endswith(b"\r\n") and data.count(b"\r\n") == len(rows) + 1
                  and data.count(b"\n") == len(rows) + 1, data[-40:])

            # 栄養クイズ終了: back on はじめに, where the text box is over the name box again.
            finish = (frame[0] + px(QUIZ_BUTTON_LEFTS[2]), frame[1] + px(QUIZ_BUTTON_TOP)) + tuple(map(px, BUTTON_SIZE))
            click(page, *centre(finish))
            require("栄養クイズ終了 goes back to はじめに", wait(lambda: page.evaluate(SHOWN)))

            # Alt+4: the best menu. The table's fill places it. Each dish: a click opens its list,
            # Home or End and the arrows go to it, Enter puts it on the table.
            focus_canvas(page)
            key(page, "4", "Digit4", 52, ALT)
            table = find_shape(page, TABLE_FILL, (px(TABLE[2]), px(TABLE[3])))
            require("Alt+4 opens the best menu", table)
            frame = ((table[0] + table[2]) // 2 - (px(TABLE[0]) + (px(TABLE[2]) - 1) // 2),
                     (table[1] + table[3]) // 2 - (px(TABLE[1]) + (px(TABLE[3]) - 1) // 2))
            for slot, (dish_list, position) in enumerate(MENU):
                combo = (frame[0] + px(COMBO_LEFTS[dish_list]), frame[1] + px(COMBO_TOP)) + tuple(map(px, COMBO_SIZE))
                below = (combo[0], combo[1] + combo[3] + 6, combo[2], 60)
                before = shot(page, below)
                click(page, *centre(combo))
                require("a click opens the list of %s" % "和洋中"[dish_list], wait_change(page, below, before))
                count = len(DISH_LISTS[dish_list])
                if position == count:
                    key(page, "End", "End", 35)
                else:
                    key(page, "Home", "Home", 36)
                    for _ in range(position - 1):
                        key(page, "ArrowDown", "ArrowDown", 40)
                image = (frame[0] + px(MENU_IMAGE_LEFTS[slot]), frame[1] + px(MENU_IMAGE_TOP), px(MENU_IMAGE_SIZE),
                         px(MENU_IMAGE_SIZE))
                before = shot(page, image)
                key(page, "Enter", "Enter", 13, text="\r")
                require("%s is put on the table" % DISH_LISTS[dish_list][position - 1][0],
                        wait_change(page, image, before))
            # 献立出来上がり: the score is shown and the menu is stored in the pupil's row.
            score = (frame[0] + px(MENU_SCORE[0]), frame[1] + px(MENU_SCORE[1]), px(MENU_SCORE[2]), px(MENU_SCORE[3]))
            before = shot(page, score)
            click(page, frame[0] + px(MENU_OK[0]) + px(BUTTON_SIZE[0]) // 2, frame[1] + px(MENU_OK[1]) + px(BUTTON_SIZE[1]) // 2)
            dishes = [DISH_LISTS[l][p - 1] for l, p in MENU]
            row = ";".join([PUPIL, "1"] + [name for name, _ in dishes]).encode("cp932")
            check("献立出来上がり stores the menu in the pupil's row on the server",
                  wait(lambda: pupil_line(read(ini), PUPIL) == row), pupil_line(read(ini), PUPIL))
            check("the score is shown", wait_change(page, score, before))
            page.screenshot(os.path.join(out, "menu-scored.png"))

            # The files on the server are those the desktop program writes for the same pupil.
            desktop_ini, desktop_dat = desktop_files(PUPIL, 1, MENU)
            check("Nibnib.ini is byte for byte the desktop program's", read(ini) == desktop_ini,
                  (read(ini), desktop_ini))
            check("the row is name;best;dish1;...;dish5 in CP932 with CR LF",
                  read(ini) == MENU_HEADER + row + b"\r\n", read(ini))
            check("Nibnib.dat (the pupil the champion) is byte for byte the desktop program's",
                  read(dat) == desktop_dat, (read(dat), desktop_dat))
            errors = [line for line in page.console if "exception" in line or "Error" in line]
            check("no errors on the page's console", not errors, errors[:5])
        first_row = pupil_line(read(ini), PUPIL)

        # 2. Three pupils sign in on three pages at the same moment; each sign-in writes a row.
        access_log = os.path.join(state, "logs", "access.log")
        logged = len(read(access_log).splitlines())
        with contextlib.ExitStack() as stack:
            pages = [start(stack.enter_context(Chromium(1024, 768)), port) for _ in CLASS]
            for page, name in zip(pages, CLASS):
                require("%s is typed into a page's text box" % name, type_name(page, name))
            together = threading.Barrier(len(pages))
            errors = []

            def sign_in(page):
                try:
                    together.wait(timeout=60)
                    enter(page)
                except Exception as e:  # reported below
                    errors.append(repr(e))
            threads = [threading.Thread(target=sign_in, args=(page,)) for page in pages]
            for t in threads:
                t.start()
            for t in threads:
                t.join()
            check("Enter reaches the three pages", not errors, errors)
            everyone = wait(lambda: all(pupil_line(read(ini), name) for name in CLASS))
            check("the three rows are all in Nibnib.ini", everyone, read(ini).decode("cp932", "replace"))
            for i, page in enumerate(pages):
                page.screenshot(os.path.join(out, "signed-in-%d.png" % (i + 1)))
            errors = [line for page in pages for line in page.console if "exception" in line or "Error" in line]
            check("no errors on the three pages' consoles", not errors, errors[:5])
        turned = [l for l in read(access_log).splitlines()[logged:] if b'"LOCK /records/Nibnib.ini ' in l and b'" 423 ' in l]
        print("(the server turned away %d locks of Nibnib.ini held by another page meanwhile)" % len(turned))
        data = read(ini)
        for name in CLASS:
            desktop_row = pupil_line(desktop_files(name, 0, [])[0], name)
            check("%s's row is byte for byte the desktop program's" % name,
                  desktop_row is not None and pupil_line(data, name) == desktop_row,
                  (pupil_line(data, name), desktop_row))
        check("the first pupil's row is as it was", pupil_line(data, PUPIL) == first_row, pupil_line(data, PUPIL))
        lines = data.split(b"\r\n")
        check("the file holds the header and the four pupils, once each",
              lines[0] + b"\r\n" == MENU_HEADER and len(lines) == 6 and lines[-1] == b"", data.decode("cp932", "replace"))

        # 3. The desktop program over the same address.
        address = "http://127.0.0.1:%d/records/" % port
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        run = subprocess.run([nibnib, "--class-csv", address], capture_output=True, timeout=120, env=env)
        check("nibnib --class-csv %s" % address, run.returncode == 0, (run.returncode, run.stderr))
        listing = list(csv.reader(io.StringIO(run.stdout.decode("utf-8-sig"), newline="")))
        check("it lists every pupil", sorted(r[0] for r in listing[1:]) == sorted([PUPIL] + CLASS), listing)
        mine = [r for r in listing[1:] if r[0] == PUPIL]
        want = [PUPIL, "1"] + [name for name, _ in dishes] + [str(MENU_POINTS), "★"]
        check("with the first pupil's best run, menu, score (%d) and the champion's star" % MENU_POINTS,
              mine == [want] and menu_points(dishes) == MENU_POINTS, (mine, want, menu_points(dishes)))
        check("and the others' best runs of 0", all(r[1] == "0" for r in listing[1:] if r[0] in CLASS), listing)
        run = subprocess.run([nibnib, "--mistakes-csv", address], capture_output=True, timeout=120, env=env)
        check("nibnib --mistakes-csv %s" % address, run.returncode == 0, (run.returncode, run.stderr))
        listing = list(csv.reader(io.StringIO(run.stdout.decode("utf-8-sig"), newline="")))
        check("it counts the eleven answers", sum(int(r[1]) for r in listing[1:]) == 11, listing)
        # The food missed (answered once, or twice when the first board had it too) stands first.
        missed = FOODS[second[0]][0]
        given = [FOODS[f][0] for f in board + [second[0]]].count(missed)
        check("the wrong answer comes first and alone: %s on %s" % (missed, NOVICE_CAPTIONS[wrong]),
              [r for r in listing[1:] if r[2] != "0"] == listing[1:2] ==
              [[missed, str(given), "1", "%.1f%%" % (100 / given), NOVICE_CAPTIONS[wrong]]], listing)
finally:
    shutil.rmtree(root, ignore_errors=True)
print("%d checks failed" % len(failures) if failures else "all checks passed")
sys.exit(1 if failures else 0)
