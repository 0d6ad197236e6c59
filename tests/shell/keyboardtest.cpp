// The quiz pages and the menu table played from the keyboard alone, in the real main window: the
// keys go to whatever holds the focus, as they do for a pupil.
#include "tests/support/quizroad.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace nibnib;
using namespace nibnib::test;

namespace {

// The pupil signed in, with the keyboard on the main window.
std::unique_ptr<QuizRoad> signedInAtTheKeys()
{
    auto road = signedInRoad();
    road->window()->activateWindow();
    if (!QTest::qWaitForWindowActive(road->window()))
        qWarning("the window did not become active");
    return road;
}

QWidget* focused()
{
    return QApplication::focusWidget();
}

// A key pressed where the focus is.
void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* widget = focused();
    QVERIFY(widget);
    QTest::keyClick(widget, Qt::Key(key), modifiers);
}

// Where target k stands among the targets from the left: on the advanced page target 1 stands
// leftmost, then target 0.
int placeFromLeft(QuizLevel level, int k)
{
    if (level == QuizLevel::Advanced && k < 2)
        return 1 - k;
    return k;
}

// With a food in hand and the focus on a target, the arrows walk to target k.
void walkToTarget(QuizLevel level, int k)
{
    for (int i = 0; i < MaxTargets; ++i)
        press(Qt::Key_Left);
    for (int i = 0; i < placeFromLeft(level, k); ++i)
        press(Qt::Key_Right);
}

} // namespace

class KeyboardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(fixtureGroupsHold()); }

    void keysActOnTheFocusedPicture_data()
    {
        QTest::addColumn<QuizLevel>("level");
        QTest::addColumn<int>("pickKey");
        QTest::addColumn<int>("target"); // -1: no target, Esc instead
        QTest::addColumn<int>("putKey");
        QTest::addColumn<bool>("sorted");
        QTest::addColumn<int>("beeps");
        // The food of slot 2 (くろまめ, たんぱく質) belongs on target 2, or on the kind 1.
        QTest::newRow("space, then esc puts it back")
            << QuizLevel::Advanced << int(Qt::Key_Space) << -1 << int(Qt::Key_Escape) << false << 0;
        QTest::newRow("enter, then esc")
            << QuizLevel::Novice << int(Qt::Key_Return) << -1 << int(Qt::Key_Escape) << false << 0;
        QTest::newRow("space, right target by enter")
            << QuizLevel::Advanced << int(Qt::Key_Space) << 2 << int(Qt::Key_Return) << true << 0;
        QTest::newRow("keypad enter, right target by space")
            << QuizLevel::Novice << int(Qt::Key_Enter) << 1 << int(Qt::Key_Space) << true << 0;
        QTest::newRow("enter on a wrong target beeps and puts it back")
            << QuizLevel::Advanced << int(Qt::Key_Space) << 5 << int(Qt::Key_Return) << false << 2;
        QTest::newRow("wrong kind, beginner")
            << QuizLevel::Novice << int(Qt::Key_Space) << 0 << int(Qt::Key_Return) << false << 2;
        QTest::newRow("esc on a target puts it back")
            << QuizLevel::Novice << int(Qt::Key_Space) << 2 << int(Qt::Key_Escape) << false << 0;
    }

    void keysActOnTheFocusedPicture()
    {
        QFETCH(QuizLevel, level);
        QFETCH(int, pickKey);
        QFETCH(int, target);
        QFETCH(int, putKey);
        QFETCH(bool, sorted);
        QFETCH(int, beeps);
        auto road = signedInAtTheKeys();
        openPage(*road->app, quizRules(level).page);
        const int slot = 2;
        road->food(level, slot)->setFocus(Qt::TabFocusReason);
        QCOMPARE(focused(), road->food(level, slot));

        press(pickKey);
        QCOMPARE(road->board(level).heldSlot, qint16(slot));
        // With the food in hand the focus stands on the targets.
        QVERIFY(focused() && focused()->objectName().contains(u"EiyoImage"));
        if (target >= 0)
            walkToTarget(level, target);
        if (target >= 0)
            QCOMPARE(focused(), road->target(level, target));
        press(putKey);

        QVERIFY(!road->board(level).holdsFood());
        QCOMPARE(road->board(level).slotOccupied(slot), !sorted);
        QCOMPARE(road->app->beeper.count, beeps);
        if (sorted) {
            QCOMPARE(road->board(level).targetFoods[target], Board[slot]);
            QCOMPARE(focused(), road->food(level, slot + 1)); // on to the next food
        } else {
            QCOMPARE(focused(), road->food(level, slot)); // back to the food that came back
            QVERIFY(!road->board(level).spent || beeps > 0);
        }
    }

    void arrowsAndTabWalkTheGrid()
    {
        auto road = signedInAtTheKeys();
        const QuizLevel level = QuizLevel::Advanced;
        openPage(*road->app, quizRules(level).page);
        road->food(level, 0)->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Right);
        QCOMPARE(focused(), road->food(level, 1));
        press(Qt::Key_Down);
        QCOMPARE(focused(), road->food(level, 6));
        press(Qt::Key_Down); // no row below
        QCOMPARE(focused(), road->food(level, 6));
        press(Qt::Key_Up);
        QCOMPARE(focused(), road->food(level, 1));
        // Tab goes on from the last food to the leftmost target, then along the targets as they stand.
        road->food(level, 9)->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Tab);
        QCOMPARE(focused(), road->target(level, 1));
        press(Qt::Key_Tab);
        QCOMPARE(focused(), road->target(level, 0));
        press(Qt::Key_Right);
        QCOMPARE(focused(), road->target(level, 2));
        for (int i = 0; i < 4; ++i)
            press(Qt::Key_Tab);
        QCOMPARE(focused()->objectName(), u"NibnibQuizBestScoreCommand"_qs);

        // A sorted food's empty slot is passed over.
        road->app->classroom->pickUp(level, 1);
        road->app->classroom->putDown(level, 1);
        QVERIFY(!road->board(level).slotOccupied(1));
        road->food(level, 0)->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Right);
        QCOMPARE(focused(), road->food(level, 2));
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focused(), road->food(level, 0));
    }

    void aBoardIsClearedWithKeysAlone_data()
    {
        QTest::addColumn<QuizLevel>("level");
        QTest::newRow("advanced") << QuizLevel::Advanced;
        QTest::newRow("beginner") << QuizLevel::Novice;
    }

    void aBoardIsClearedWithKeysAlone()
    {
        QFETCH(QuizLevel, level);
        auto road = signedInAtTheKeys();
        openPage(*road->app, quizRules(level).page);
        road->food(level, 0)->setFocus(Qt::TabFocusReason);
        for (int slot = 0; slot < BoardSlots; ++slot) {
            QCOMPARE(focused(), road->food(level, slot));
            press(Qt::Key_Space);
            walkToTarget(level, rightTargets(level)[slot]);
            press(Qt::Key_Return);
        }
        QVERIFY(road->board(level).allSlotsEmpty());
        QCOMPARE(road->app->classroom->run().current, qint16(1));
        QCOMPARE(road->app->beeper.count, 0);
        // The board cleared, the focus waits on "もう一度".
        QCOMPARE(focused()->objectName(), quizPrefix(level) + u"RetryCommand"_qs);
        press(Qt::Key_Space);
        QVERIFY(!road->board(level).allSlotsEmpty());
    }

    void menuSlotsAnswerTheKeys()
    {
        auto road = signedInAtTheKeys();
        QWidget* page = openPage(*road->app, PageBestMenu);
        Classroom& classroom = *road->app->classroom;
        classroom.addDish(0, 1);
        classroom.addDish(1, 1);
        classroom.addDish(2, 1);
        auto* slot0 = find<QLabel>(page, u"NibnibBestImage(0)"_qs);
        slot0->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Right);
        QCOMPARE(focused(), find<QLabel>(page, u"NibnibBestImage(1)"_qs));

        // The context-menu key and Shift+F10 tell the focused dish's nutrients.
        auto* slot1 = find<QLabel>(page, u"NibnibBestImage(1)"_qs);
        for (const auto& [key, modifiers] :
             {std::pair{Qt::Key_Menu, Qt::KeyboardModifiers()},
              std::pair{Qt::Key_F10, Qt::KeyboardModifiers(Qt::ShiftModifier)}}) {
            // The focus comes back to the slot once the window is active again after a message
            // (the offscreen platform leaves activating it to the program).
            road->window()->activateWindow();
            QTRY_COMPARE(focused(), slot1);
            QString title;
            const bool seen = whileModal([&] { press(key, modifiers); },
                                         [&](QWidget* modal) {
                                             QCOMPARE(modal->objectName(), u"NibnibNutrientMessage"_qs);
                                             title = modal->windowTitle();
                                         });
            QVERIFY(seen);
            QCOMPARE(title, classroom.nutrientsOf(1)->title);
        }

        road->window()->activateWindow();
        QTRY_COMPARE(focused(), slot1);
        press(Qt::Key_Delete);
        QVERIFY(classroom.menu().table().slots[1].isFree());
        QCOMPARE(find<QLabel>(page, u"NibnibBestImage(1)"_qs)->accessibleName(), u"あいている場所 2"_qs);
        press(Qt::Key_Left);
        press(Qt::Key_Backspace);
        QVERIFY(classroom.menu().table().slots[0].isFree());
        QVERIFY(!classroom.menu().table().slots[2].isFree());
        // F10 alone and a free slot's keys do nothing.
        const bool seen = whileModal([&] { press(Qt::Key_F10); }, [](QWidget*) {});
        QVERIFY(!seen);
    }

    // Arrows on a closed dish list open it rather than putting a dish on the table at each press;
    // in the open list the arrows move and Enter chooses.
    void dishListsOpenOnTheArrows_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("down") << int(Qt::Key_Down);
        QTest::newRow("up") << int(Qt::Key_Up);
        QTest::newRow("end") << int(Qt::Key_End);
        QTest::newRow("a letter") << int(Qt::Key_A);
    }

    void dishListsOpenOnTheArrows()
    {
        QFETCH(int, key);
        auto road = signedInAtTheKeys();
        QWidget* page = openPage(*road->app, PageBestMenu);
        const BestMenuTable& table = road->app->classroom->menu().table();
        auto* combo = find<QComboBox>(page, u"NibnibBestImageCombo(1)"_qs);
        combo->setFocus(Qt::TabFocusReason);
        press(key);
        QTRY_VERIFY(combo->view()->isVisible());
        for (int k = 0; k < MenuSlots; ++k)
            QVERIFY(table.slots[k].isFree());
        QTest::keyClick(combo->view(), Qt::Key_Home);
        QTest::keyClick(combo->view(), Qt::Key_Down);
        QTest::keyClick(combo->view(), Qt::Key_Return);
        QTRY_VERIFY(!combo->view()->isVisible());
        QCOMPARE(table.slots[0].caption, combo->itemText(1));
        QVERIFY(table.slots[1].isFree());
    }
};

QTEST_MAIN(KeyboardTest)
#include "keyboardtest.moc"
