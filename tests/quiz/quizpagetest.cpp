// The quiz pages in the real main window, driven the way a pupil does: sign in, choose a quiz
// page, click or drag the foods onto the targets, finish.
#include "core/records/recordpaths.h"
#include "tests/support/quizroad.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace nibnib;
using namespace nibnib::test;

namespace {

const QByteArray MenuHeader = menuHeaderBytes();

// Only forwards the page index to openPage on the road's application, so the tests read as the
// pupil's steps.
void choosePage(QuizRoad& road, int page)
{
    openPage(*road.app, page);
}

// Clicking a food picks it up. In the click tests the slot's name and picture are emptied until
// the food is placed or put back.
void clickFood(QuizRoad& road, QuizLevel level, int slot)
{
    QTest::mouseClick(road.food(level, slot), Qt::LeftButton);
}

void clickTarget(QuizRoad& road, QuizLevel level, int k)
{
    QTest::mouseClick(road.target(level, k), Qt::LeftButton);
}

// Presses on the food, moves in steps to the point (given in the page's coordinates) and lets
// go there. The food picture keeps the mouse while the button is down, as on the screen.
void dragFood(QuizRoad& road, QuizLevel level, int slot, const QPoint& dropInWindow)
{
    // The food label gets the press, every move and the release, because the picture keeps the
    // mouse while the button is down; so every point must be in the food's own coordinates.
    QLabel* food = road.food(level, slot);
    const QPoint start = food->rect().center();
    // The drop point is converted from window coordinates to food coordinates. centreInWindow
    // makes the opposite conversion, so a target's centre lands on the same spot.
    const QPoint end = food->mapFrom(road.window(), dropInWindow);
    QTest::mousePress(food, Qt::LeftButton, {}, start);
    // Four moves from start to end. For an 81x73 picture the start is (40,36); with end (240,-64)
    // the moves reach (90,11), (140,-14), (190,-39) and (240,-64). The last move always ends on
    // the release point.
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(food, start + (end - start) * step / 4);
    QTest::mouseRelease(food, Qt::LeftButton, {}, end);
}

// Gives the widget's centre in the window's coordinates. This is the form dragFood expects for its
// drop point.
QPoint centreInWindow(QWidget* widget, QWidget* window)
{
    return widget->mapTo(window, widget->rect().center());
}

} // namespace

// Each test that uses the window builds its own signed-in road with signedInRoad, so no board, run
// or tab state carries from one test to the next.
class QuizPageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // If this check fails, the whole run stops before any page test starts.
    void initTestCase() { QVERIFY(fixtureGroupsHold()); }

    // A row has more captions than targets. The first `targets` captions are the targets'
    // accessible names; all captions are the texts of the EiyoLabel labels. Advanced has 6 target
    // captions followed by the 3 group captions, and the beginner page has only those 3.
    void pagesAreLaidOutForTheirLevel_data()
    {
        QTest::addColumn<QuizLevel>("level");
        QTest::addColumn<int>("targets");
        QTest::addColumn<QStringList>("captions");
        QTest::newRow("advanced") << QuizLevel::Advanced << 6
                                  << QStringList{QStringLiteral("その他の野菜・果物（ビタミンC）"),
                                                 QStringLiteral("色の濃い野菜（カロチン）"),
                                                 QStringLiteral("たんぱく質"),
                                                 QStringLiteral("無機質"),
                                                 QStringLiteral("しぼう"),
                                                 QStringLiteral("炭水化物"),
                                                 QStringLiteral("おもに体の調子を整える食品"),
                                                 QStringLiteral("おもに体を作る食品"),
                                                 QStringLiteral("おもにエネルギーのもとになる食品")};
        QTest::newRow("beginner") << QuizLevel::Novice << 3
                                  << QStringList{QStringLiteral("おもに体の調子を整える食品"),
                                                 QStringLiteral("おもに体を作る食品"),
                                                 QStringLiteral("おもにエネルギーのもとになる食品")};
    }
    void pagesAreLaidOutForTheirLevel()
    {
        QFETCH(QuizLevel, level);
        QFETCH(int, targets);
        QFETCH(QStringList, captions);
        const auto signedIn = signedInRoad();
        QuizRoad& road = *signedIn;
        // The page index comes from the level's rules, not from a fixed number, so both rows open
        // their own page.
        choosePage(road, quizRules(level).page);

        QCOMPARE(road.frame(level)->title(), QStringLiteral("食べ物を栄養ごとに分類しましょう"));
        QCOMPARE(road.frame(level)->size(), QSize(769, 457));
        for (int slot = 0; slot < BoardSlots; ++slot) {
            QVERIFY(road.food(level, slot));
            QCOMPARE(road.food(level, slot)->size(), QSize(81, 73));
            QVERIFY(road.foodName(level, slot));
            // The foods must be direct children of the frame. Drop points and the cursor checks
            // elsewhere rely on that one parent.
            QVERIFY(road.food(level, slot)->parentWidget() == road.frame(level));
        }
        // A lookup one index past the last one returns null. This proves there are exactly
        // BoardSlots food pictures, not just at least that many.
        QVERIFY(!road.control(level, "FoodImage", BoardSlots));
        for (int k = 0; k < targets; ++k) {
            QCOMPARE(road.target(level, k)->size(), QSize(89, 89));
            QCOMPARE(road.target(level, k)->accessibleName(), captions.at(k));
            QWidget* square = road.control(level, "Shape", k);
            QCOMPARE(square->size(), QSize(105, 105));
            // The 105-pixel square is centred on the 89-pixel target, which leaves 8 pixels of
            // frame on each side.
            QCOMPARE(square->geometry().center(), road.target(level, k)->geometry().center());
        }
        // The same past-the-end check: there are exactly `targets` EiyoImage controls on the page.
        QVERIFY(!road.control(level, "EiyoImage", targets));
        for (int i = 0; i < captions.size(); ++i)
            QCOMPARE(road.control<QLabel>(level, "EiyoLabel", i)->text(), captions.at(i));
        // There are exactly as many EiyoLabel labels as captions, 9 on the advanced page and 3 on
        // the beginner page.
        QVERIFY(!road.control(level, "EiyoLabel", int(captions.size())));
        // Target 1 stands leftmost; the others follow in order of their index.
        QList<int> lefts;
        for (int k = 0; k < targets; ++k)
            lefts.append(road.target(level, k)->x());
        // On the advanced page, this check together with the loop below gives the left-to-right
        // order 1, 0, 2, 3, 4, 5.
        if (level == QuizLevel::Advanced) {
            QVERIFY(lefts[1] < lefts[0]);
            QVERIFY(lefts[0] < lefts[2]);
        }
        for (int k = 2; k < targets; ++k)
            QVERIFY(lefts[k - 1] < lefts[k]);

        const QStringList buttons{QStringLiteral("最高点の確認"), QStringLiteral("もう一度"),
                                  QStringLiteral("栄養クイズ終了")};
        const char* roles[] = {"BestScoreCommand", "RetryCommand", "FinCommand"};
        // Starting at -1 lets a button at x = 0 pass. Each button must then stand to the right of
        // the one before it, in the order best score, retry, finish.
        int left = -1;
        for (int i = 0; i < 3; ++i) {
            auto* button = road.control<QPushButton>(level, roles[i]);
            QCOMPARE(button->text(), buttons.at(i));
            QCOMPARE(button->size(), QSize(113, 25));
            QVERIFY(button->x() > left);
            left = button->x();
        }
        // The window's load has shown the scoreboard line already.
        QCOMPARE(road.score(level),
                 QStringLiteral("ただいま連続 0 回正解中です。\u3000あなたの最高記録は 0 回です。"));
    }

    void clickRoadToTheLongScoreboardLine()
    {
        auto road = signedInRoad();
        const QuizLevel level = QuizLevel::Advanced;
        QVERIFY(road->tabs()->isTabEnabled(2));
        choosePage(*road, 2);
        QCOMPARE(road->tabs()->currentIndex(), 2);
        QVERIFY(!road->tabs()->isTabEnabled(0));
        QCOMPARE(road->foodName(level, 0)->text(), QStringLiteral("しめじ"));
        QVERIFY(!road->food(level, 0)->pixmap().isNull());
        // A freshly dealt board has nothing to redo, so retry starts disabled.
        QVERIFY(!road->control(level, "RetryCommand")->isEnabled());
        const QString before = road->score(level);
        QCOMPARE(before, QStringLiteral("ただいま連続 0 回正解中です。\u3000あなたの最高記録は 0 回です。"));

        // Each food is picked up, checked as lifted from its slot, then placed on its correct
        // target from AdvancedTargets. The scoreboard must not change for slots 0 to 8; only the
        // last placement updates it.
        for (int slot = 0; slot < BoardSlots; ++slot) {
            clickFood(*road, level, slot);
            QCOMPARE(road->foodName(level, slot)->text(), QString());
            QVERIFY(road->food(level, slot)->pixmap().isNull());
            clickTarget(*road, level, AdvancedTargets[slot]);
            if (slot < 9)
                QCOMPARE(road->score(level), before);
        }
        // Correct placements make no sound at all.
        QCOMPARE(road->app->beeper.count, 0);
        QVERIFY(road->control(level, "RetryCommand")->isEnabled());
        QCOMPARE(road->score(level), longScoreLine(1, 1, QStringLiteral("花子"), 1));
        QVERIFY(!road->target(level, 0)->pixmap().isNull());
        // Both record files live in the road's folder. The menu file gets the pupil's row with
        // best run 1; the streak file names the pupil as champion with 1.
        const QString ini = recordFilePath(road->folder.path(), QStringLiteral("/Nibnib.ini"));
        const QString dat = recordFilePath(road->folder.path(), QStringLiteral("/Nibnib.dat"));
        // Both files are written in CP932 with CRLF line ends, and each holds exactly one row for
        // the pupil.
        QCOMPARE(readBytes(ini), MenuHeader + cp932(QStringLiteral("花子;1;;;;;\r\n")));
        QCOMPARE(readBytes(dat), cp932(QStringLiteral("氏名;得点\r\n花子; 1\r\n")));

        // "もう一度" deals a fresh clean board; the run goes on.
        QTest::mouseClick(road->control(level, "RetryCommand"), Qt::LeftButton);
        // A different food in slot 3 shows that a new board was dealt.
        QCOMPARE(road->foodName(level, 3)->text(), QStringLiteral("牛乳"));
        QVERIFY(!road->control(level, "RetryCommand")->isEnabled());
        // Retry keeps the run: the scoreboard line is unchanged by the new deal.
        QCOMPARE(road->score(level), longScoreLine(1, 1, QStringLiteral("花子"), 1));

        // The beginner page shows the same champion at its next update.
        QTest::mouseClick(road->control(level, "FinCommand"), Qt::LeftButton);
        // Finishing returns to page 0 and enables all four tabs again.
        QCOMPARE(road->tabs()->currentIndex(), 0);
        for (int page = 0; page < 4; ++page)
            QVERIFY(road->tabs()->isTabEnabled(page));
        choosePage(*road, 1);
        // On a board where nothing has been placed, retry has nothing to deal and stays disabled.
        QTest::mouseClick(road->control(QuizLevel::Novice, "RetryCommand"), Qt::LeftButton);
        QVERIFY(!road->control(QuizLevel::Novice, "RetryCommand")->isEnabled()); // clean: nothing to deal
        QTest::mouseClick(road->control(QuizLevel::Novice, "FinCommand"), Qt::LeftButton);
        // The beginner page's line is refreshed by its own finish, and it names the champion set
        // on the advanced page.
        QCOMPARE(road->score(QuizLevel::Novice), longScoreLine(1, 1, QStringLiteral("花子"), 1));
    }

    void dragRoad()
    {
        auto road = signedInRoad();
        const QuizLevel level = QuizLevel::Novice;
        choosePage(*road, 1);
        QWidget* window = road->window();

        // Dropped beside the targets: back in its slot, nothing held, no sound.
        dragFood(*road, level, 4, centreInWindow(road->frame(level), window) + QPoint(0, -20));
        QCOMPARE(road->foodName(level, 4)->text(), QStringLiteral("マヨネーズ"));
        // heldSlot -1 in the model means nothing is held after the missed drop.
        QCOMPARE(road->classroom().quiz(QuizLevel::Novice).board().heldSlot, -1);
        QCOMPARE(road->frame(level)->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(road->app->beeper.count, 0);
        QVERIFY(!road->control(level, "RetryCommand")->isEnabled());

        // Each food is dragged to its correct target from NoviceTargets. One full board gives run
        // 1, as the clicking test does on the advanced page.
        for (int slot = 0; slot < BoardSlots; ++slot)
            dragFood(*road, level, slot, centreInWindow(road->target(level, NoviceTargets[slot]), window));
        QCOMPARE(road->app->beeper.count, 0);
        for (int slot = 0; slot < BoardSlots; ++slot)
            QCOMPARE(road->foodName(level, slot)->text(), QString());
        QVERIFY(road->control(level, "RetryCommand")->isEnabled());
        QCOMPARE(road->score(level), longScoreLine(1, 1, QStringLiteral("花子"), 1));

        // A wrong drop: two beeps and the food is back.
        QTest::mouseClick(road->control(level, "RetryCommand"), Qt::LeftButton);
        // Slot 5 does not belong on target 0, so this is a wrong answer.
        dragFood(*road, level, 5, centreInWindow(road->target(level, 0), window)); // じゃがいも
        QCOMPARE(road->app->beeper.count, 2);
        QCOMPARE(road->foodName(level, 5)->text(), QStringLiteral("じゃがいも"));
        QVERIFY(road->control(level, "RetryCommand")->isEnabled());
        // A wrong answer sets the current run back to 0; the rest of the line is not checked.
        QVERIFY(road->score(level).startsWith(QStringLiteral("ただいま連続 0 回正解中です。")));
    }

    void wrongClickBeepsTwiceAndPutsTheFoodBack()
    {
        auto road = signedInRoad();
        const QuizLevel level = QuizLevel::Advanced;
        choosePage(*road, 2);
        clickFood(*road, level, 1);   // きぬさや, カロチン
        clickTarget(*road, level, 0); // ビタミンC, second from the left
        // A wrong answer beeps twice, once per count in beeper.
        QCOMPARE(road->app->beeper.count, 2);
        QCOMPARE(road->foodName(level, 1)->text(), QStringLiteral("きぬさや"));
        QCOMPARE(road->food(level, 1)->accessibleName(), QStringLiteral("きぬさや"));
        QVERIFY(!road->food(level, 1)->pixmap().isNull());
        // The target stays empty after the wrong answer.
        QVERIFY(road->target(level, 0)->pixmap().isNull());
        // After a wrong answer the board is no longer clean, so retry becomes enabled.
        QVERIFY(road->control(level, "RetryCommand")->isEnabled());

        // A target clicked with nothing held: no sound.
        clickTarget(*road, level, 1);
        QCOMPARE(road->app->beeper.count, 2);
    }

    void questionPointerWhileAFoodIsHeld()
    {
        auto road = signedInRoad();
        const QuizLevel level = QuizLevel::Novice;
        choosePage(*road, 1);
        QCOMPARE(road->frame(level)->cursor().shape(), Qt::ArrowCursor);
        clickFood(*road, level, 2);
        // The question pointer is set on the frame as soon as a food is held.
        QCOMPARE(road->frame(level)->cursor().shape(), Qt::WhatsThisCursor);
        // The pointer shows over the whole board, the pictures included.
        QCOMPARE(road->target(level, 1)->cursor().shape(), Qt::WhatsThisCursor);
        clickTarget(*road, level, 1);
        // After the target click nothing is held, and the arrow pointer returns.
        QCOMPARE(road->frame(level)->cursor().shape(), Qt::ArrowCursor);
    }

    void finishingWhileAFoodIsHeld()
    {
        auto road = signedInRoad();
        const QuizLevel level = QuizLevel::Advanced;
        choosePage(*road, 2);
        clickFood(*road, level, 0);
        clickTarget(*road, level, 0);
        // A second food is left held when FinCommand is clicked.
        clickFood(*road, level, 1);
        // The run is set directly in the model, so the line at 279 must show 4 and not a value
        // counted from this board.
        ClassroomProbe::run(road->classroom()).current = 4; // a run carried from earlier boards
        QTest::mouseClick(road->control(level, "FinCommand"), Qt::LeftButton);

        QCOMPARE(road->tabs()->currentIndex(), 0);
        QVERIFY(road->tabs()->isTabEnabled(1));
        QVERIFY(road->tabs()->isTabEnabled(3));
        QCOMPARE(road->frame(level)->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(road->classroom().quiz(QuizLevel::Advanced).board().heldSlot, -1);
        for (int slot = 0; slot < BoardSlots; ++slot)
            QVERIFY(!road->foodName(level, slot)->text().isEmpty());
        QVERIFY(road->target(level, 0)->pixmap().isNull());
        // Finishing leaves the current run as it was.
        QCOMPARE(road->classroom().run().current, 4);
        QVERIFY(road->score(level).startsWith(QStringLiteral("ただいま連続 4 回")));
        QCOMPARE(road->app->beeper.count, 0);
    }

    void bestRunsListOpensReadOnly()
    {
        auto road = signedInRoad(QStringLiteral("花子"));
        const QString ini = recordFilePath(road->folder.path(), QStringLiteral("/Nibnib.ini"));
        const QString dat = recordFilePath(road->folder.path(), QStringLiteral("/Nibnib.dat"));
        // Another pupil on another computer has done better meanwhile.
        writeBytes(ini, readBytes(ini) + cp932(QStringLiteral("太郎;6;;;;;\r\n")));
        writeBytes(dat, cp932(QStringLiteral("氏名;得点\r\n太郎; 6\r\n")));
        const QByteArray iniBefore = readBytes(ini);
        choosePage(*road, 2);

        QStringList rows;
        bool sawDialog = false;
        // The first function opens the modal dialog. The second runs while the dialog is open and
        // must close it so that the click returns.
        whileModal(
            [&] {
                QTest::mouseClick(road->control(QuizLevel::Advanced, "BestScoreCommand"), Qt::LeftButton);
            },
            [&](QWidget* modal) {
                auto* dialog = qobject_cast<QDialog*>(modal);
                // Any other modal widget is ignored.
                if (!dialog)
                    return;
                sawDialog = dialog->objectName() == QStringLiteral("NibnibBestRunsDialog") &&
                            dialog->windowTitle() == QStringLiteral("最高点の確認");
                if (auto* table = dialog->findChild<QTableWidget*>(QStringLiteral("NibnibBestRunsTable"))) {
                    for (int r = 0; r < table->rowCount(); ++r) {
                        QStringList cells;
                        for (int col = 0; col < table->columnCount(); ++col)
                            cells.append(table->item(r, col)->text());
                        // Cells are joined with '|' so that each row compares as one string.
                        rows.append(cells.join(QLatin1Char('|')));
                    }
                }
                QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("NibnibBestRunsClose")),
                                  Qt::LeftButton);
                // The close button must hide the dialog; otherwise the modal loop would not end.
                QVERIFY(!dialog->isVisible());
            });

        QVERIFY(sawDialog);
        // Ranks come first. The champion mark appears only on the pupil named in the streak file,
        // and the signed-in pupil's row shows run 0.
        QCOMPARE(rows,
                 (QStringList{QStringLiteral("1|太郎|6 回|★チャンピオン"), QStringLiteral("2|花子|0 回|")}));
        // Opening the list reads the files but never writes the menu file.
        QCOMPARE(readBytes(ini), iniBefore);
        QCOMPARE(road->tabs()->currentIndex(), 2);
    }
};

QTEST_MAIN(QuizPageTest)
#include "quizpagetest.moc"
