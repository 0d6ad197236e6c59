// The classroom road with the keyboard alone, in a real X window: every key goes through the
// window system to whatever holds the focus. The pupil signs in, leaves the beginner quiz, clears
// a board of the advanced quiz, places two dishes and frees one.
#include "core/catalogue/foodcatalogue.h"
#include "tests/support/realwindow.h"
#include "tests/support/testsupport.h"
#include "widgets/shell/startup.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QWindow>

using namespace nibnib;
using namespace nibnib::test;

namespace {

QWindow* window()
{
    QWidget* active = QApplication::activeWindow();
    return active ? active->windowHandle() : nullptr;
}

void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWindow* w = window();
    QVERIFY(w);
    QTest::keyClick(w, Qt::Key(key), modifiers);
}

// Tab until the focus reaches the widget, as a pupil does; false when it never comes.
bool tabTo(QWidget* widget)
{
    for (int i = 0; i < 60 && QApplication::focusWidget() != widget; ++i) {
        if (QWindow* w = window())
            QTest::keyClick(w, Qt::Key_Tab);
    }
    return QApplication::focusWidget() == widget;
}

// Where the right target of a food name stands among the advanced page's targets from the
// left: the target of group 2 stands leftmost, then that of group 1.
int placeFromLeft(const QString& foodName)
{
    const int group = FoodCatalogue::at(FoodCatalogue::positionOf(foodName))->group;
    return group == 1 ? 1 : group == 2 ? 0 : group - 1;
}

} // namespace

class KeyRoadTest : public RealWindowTest
{
    Q_OBJECT

private Q_SLOTS:
    void keyboardAlone();
};

void KeyRoadTest::keyboardAlone()
{
    QTemporaryDir folder;
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder.path()));
    writeNewRecordFiles(folder.path());

    Program program = startProgram();
    MainWindow* w = program.mainWindow.get();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // No window manager runs under the test's X server to give the window the keyboard.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTabWidget* tabs = WindowProbe::tabs(*w);

    // Sign in: a name typed in the name box, then Enter.
    auto* combo = control<QComboBox>(w, QStringLiteral("NibnibIniNameCombo"));
    QVERIFY(tabTo(combo));
    for (const char c : {'h', 'a', 'n', 'a', 'k', 'o'})
        QTest::keyClick(window(), c);
    QCOMPARE(combo->currentText(), QStringLiteral("hanako"));
    press(Qt::Key_Return);
    QVERIFY(tabs->isTabEnabled(2));

    // Ctrl+Tab opens the beginner quiz, which shuts the other pages; its finish button, reached
    // by Tab, leaves it. Alt+3 then opens the advanced quiz directly.
    press(Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(tabs->currentIndex(), 1);
    press(Qt::Key_4, Qt::AltModifier); // shut while a quiz is open
    QCOMPARE(tabs->currentIndex(), 1);
    QVERIFY(tabTo(control(tabs->widget(1), QStringLiteral("NibnibNoviceQuizFinCommand"))));
    press(Qt::Key_Space);
    QCOMPARE(tabs->currentIndex(), 0);
    press(Qt::Key_3, Qt::AltModifier);
    QCOMPARE(tabs->currentIndex(), 2);
    QWidget* page = tabs->widget(2);

    // A board cleared with the arrows, Space and Enter: the food, then its target.
    QVERIFY(tabTo(control(page, QStringLiteral("NibnibQuizFoodImage(0)"))));
    for (int slot = 0; slot < 10; ++slot) {
        auto* name = control<QLabel>(page, QStringLiteral("NibnibQuizFoodLabel(%1)").arg(slot));
        QCOMPARE(QApplication::focusWidget(),
                 control(page, QStringLiteral("NibnibQuizFoodImage(%1)").arg(slot)));
        const int place = placeFromLeft(name->text());
        press(Qt::Key_Space);
        for (int i = 0; i < 6; ++i)
            press(Qt::Key_Left);
        for (int i = 0; i < place; ++i)
            press(Qt::Key_Right);
        press(Qt::Key_Return);
        QVERIFY2(name->text().isEmpty(), qPrintable(QStringLiteral("slot %1 was not sorted").arg(slot)));
    }
    QCOMPARE(program.classroom->run().current, qint16(1));
    QVERIFY(tabTo(control(page, QStringLiteral("NibnibQuizFinCommand"))));
    press(Qt::Key_Space);
    QCOMPARE(tabs->currentIndex(), 0);

    // The best menu: two dishes from the lists, one freed again.
    press(Qt::Key_4, Qt::AltModifier);
    QCOMPARE(tabs->currentIndex(), 3);
    QWidget* menu = tabs->widget(3);
    const BestMenuTable& table = program.classroom->menu().table();
    for (int list = 0; list < 2; ++list) {
        auto* dishes = control<QComboBox>(menu, QStringLiteral("NibnibBestImageCombo(%1)").arg(list));
        QVERIFY(tabTo(dishes));
        press(Qt::Key_Down); // opens the list
        QTRY_VERIFY(dishes->view()->isVisible());
        press(Qt::Key_Down);
        press(Qt::Key_Return);
        QTRY_VERIFY(!dishes->view()->isVisible());
        QCOMPARE(table.slots[list].caption, dishes->currentText());
        QVERIFY(!table.slots[list].caption.isEmpty());
    }
    const QString second = table.slots[1].caption;
    QVERIFY(tabTo(control(menu, QStringLiteral("NibnibBestImage(0)"))));
    press(Qt::Key_Delete);
    QVERIFY(table.slots[0].isFree());
    QCOMPARE(table.slots[1].caption, second);
    QCOMPARE(control<QLabel>(menu, QStringLiteral("NibnibBestLabel(0)"))->text(), QString());

    // The context-menu key tells the dish's nutrients in a message over the window; Enter answers
    // it, and the keyboard is back on the dish.
    QWidget* dish = control(menu, QStringLiteral("NibnibBestImage(1)"));
    QVERIFY(tabTo(dish));
    press(Qt::Key_Menu);
    QPointer<QWidget> message = QApplication::activeModalWidget();
    QVERIFY(message);
    QCOMPARE(message->objectName(), QStringLiteral("NibnibNutrientMessage"));
    QCOMPARE(message->windowTitle(), second);
    QVERIFY(QTest::qWaitForWindowActive(message));
    press(Qt::Key_Return);
    QVERIFY(!message || !message->isVisible());
    // No window manager gives the window the keyboard back here; once it has it, the dish has.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QCOMPARE(QApplication::focusWidget(), dish);
    QCOMPARE(table.slots[1].caption, second);

    w->close();
    QDir::setCurrent(before);
}

QTEST_MAIN(KeyRoadTest)
#include "keyroadtest.moc"
