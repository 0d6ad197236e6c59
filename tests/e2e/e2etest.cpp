// The classroom road, end to end, in a real window: a teacher sets up an empty folder, a pupil
// signs in, clears boards by clicks and by dragging, becomes champion, scores a best menu; the
// program is started again and everything is back. The record files are checked byte for byte.
#include "core/catalogue/foodcatalogue.h"
#include "tests/support/realwindow.h"
#include "tests/support/testsupport.h"
#include "widgets/shell/startup.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace nibnib;
using namespace nibnib::test;

namespace {

// The name mixes kanji and kana, so it exercises both the input-method path at sign-in and the
// CP932 bytes checked in the record files.
const QString Pupil = QStringLiteral("山田はなこ");

// Clicks the centre of the tab's rectangle on the bar instead of setting the index, so a disabled
// tab stays unchosen and callers can check that the current index did not move.
void chooseTab(QTabWidget* tabs, int page)
{
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
}

// Japanese names arrive through the input method: composed, then committed.
void typeWithInputMethod(QWidget* edit, const QString& text)
{
    QInputMethodEvent composing(text, {});
    QApplication::sendEvent(edit, &composing);
    // The second event has no preedit and carries only the commit string; the preedit alone is
    // shown in the line edit but is not part of its text, so the name box's current text is the
    // name only after this commit.
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(edit, &commit);
}

// Gives the index of the target image for a food name. A position of 0 counts as not found, and
// the group is 1-based, so a food of group 3 maps to target 2. An unknown name gives -1, which
// callers check before clicking.
int targetFor(QLabel* foodName)
{
    const int position = FoodCatalogue::positionOf(foodName->text());
    return position ? FoodCatalogue::at(position)->group - 1 : -1;
}

// Goes through global coordinates, so the two widgets need not be parent and child; the drag below
// uses it to express the target's centre in the food label's own coordinates.
QPoint centreIn(QWidget* widget, QWidget* in)
{
    return in->mapFromGlobal(widget->mapToGlobal(widget->rect().center()));
}

// A left click at a point of the widget, through the window system to the window that holds it.
void clickThroughWindow(QWidget* widget, QPoint point)
{
    // The click is sent to the top-level window's handle, so the point is first mapped into that
    // window's coordinates. A failed QVERIFY here only leaves this helper, not the test.
    QWidget* top = widget->window();
    QVERIFY(top->windowHandle());
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, widget->mapTo(top, point));
}

// Picks a name from the name box's list with the mouse.
void pickFromList(QComboBox* combo, int row)
{
    // The popup is a window of its own, so it must be visible and exposed before a click can reach
    // it. Its hiding afterwards is the sign that the pick was taken.
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    QTRY_VERIFY(view->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));
    clickThroughWindow(view->viewport(), view->visualRect(view->model()->index(row, 0)).center());
    QTRY_VERIFY(!view->isVisible());
}

} // namespace

// Two slots, each in a fresh temporary folder, driving the real main window through the window
// system.
class EndToEndTest : public RealWindowTest
{
    Q_OBJECT

private Q_SLOTS:
    void classroomRoad();
    void anotherNamePickedFromTheListClosesThePages();
};

void EndToEndTest::classroomRoad()
{
    QTemporaryDir folder;
    const QString before = QDir::currentPath();
    // The program is started with no folder and the record files are expected in the current
    // directory, so the test switches into the temporary folder here and switches back at the end.
    QVERIFY(QDir::setCurrent(folder.path()));
    const QString menuFile = QDir(folder.path()).filePath(QStringLiteral("Nibnib.ini"));
    const QString streakFile = QDir(folder.path()).filePath(QStringLiteral("Nibnib.dat"));
    // The window is moved here in the first run, and the second run checks that it opens at the
    // same place.
    const QPoint place(180, 140);

    {
        // The block ends this program's life before the record files are read below, so those
        // reads see what the program wrote.
        Program program = startProgram();
        MainWindow* w = program.mainWindow.get();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // The folder starts empty, so the files can only come from the Options dialog.
        QVERIFY(!QFile::exists(menuFile) && !QFile::exists(streakFile));
        w->move(place);
        QTRY_COMPARE(w->frameGeometry().topLeft(), place);

        // The teacher: Tools > Options, OK. Both record files appear.
        QVERIFY(whileModal([w] { control<QAction>(w, QStringLiteral("mnuToolsOptions"))->trigger(); },
                           [](QWidget* d) {
                               QCOMPARE(d->objectName(), QStringLiteral("frmOptions"));
                               QTest::mouseClick(control<QPushButton>(d, QStringLiteral("cmdOK")),
                                                 Qt::LeftButton);
                           }));
        QVERIFY(QFile::exists(menuFile));
        QVERIFY(QFile::exists(streakFile));

        // The pupil signs in with a Japanese name.
        auto* combo = control<QComboBox>(w, QStringLiteral("NibnibIniNameCombo"));
        // Clicking first gives the line edit the focus, so the input-method events land in it.
        QTest::mouseClick(combo->lineEdit(), Qt::LeftButton);
        typeWithInputMethod(combo->lineEdit(), Pupil);
        QCOMPARE(combo->currentText(), Pupil);
        QTest::mouseClick(control(w, QStringLiteral("NibnibIniFinCommand")), Qt::LeftButton);
        QTabWidget* tabs = WindowProbe::tabs(*w);
        QVERIFY(tabs->isTabEnabled(2));

        // Advanced quiz: one board by clicks, one by dragging.
        chooseTab(tabs, 2);
        QCOMPARE(tabs->currentIndex(), 2);
        QWidget* page = tabs->widget(2);
        // Each slot is answered by a click on the food and then a click on its target; an emptied
        // name label means the food was sorted.
        for (int slot = 0; slot < 10; ++slot) {
            auto* name = control<QLabel>(page, QStringLiteral("NibnibQuizFoodLabel(%1)").arg(slot));
            const int target = targetFor(name);
            QVERIFY2(target >= 0, qPrintable(name->text()));
            QTest::mouseClick(control(page, QStringLiteral("NibnibQuizFoodImage(%1)").arg(slot)),
                              Qt::LeftButton);
            QTest::mouseClick(control(page, QStringLiteral("NibnibQuizEiyoImage(%1)").arg(target)),
                              Qt::LeftButton);
            QVERIFY(name->text().isEmpty());
        }
        // One cleared board makes the current run 1.
        QCOMPARE(program.classroom->run().current, qint16(1));
        auto* retry = control<QPushButton>(page, QStringLiteral("NibnibQuizRetryCommand"));
        // The retry button is enabled only after a cleared board; pressing it deals a new board
        // and disables it again.
        QVERIFY(retry->isEnabled());
        QTest::mouseClick(retry, Qt::LeftButton);
        QVERIFY(!retry->isEnabled());

        for (int slot = 0; slot < 10; ++slot) {
            auto* name = control<QLabel>(page, QStringLiteral("NibnibQuizFoodLabel(%1)").arg(slot));
            auto* food = control<QLabel>(page, QStringLiteral("NibnibQuizFoodImage(%1)").arg(slot));
            auto* target = control(page, QStringLiteral("NibnibQuizEiyoImage(%1)").arg(targetFor(name)));
            const QPoint start = food->rect().center();
            const QPoint end = centreIn(target, food);
            // Press, five moves, release: with a distance of 100 pixels the moves land at 20, 40,
            // 60, 80 and 100 pixels from the start, so the drag is seen travelling and not as a
            // jump.
            QTest::mousePress(food, Qt::LeftButton, {}, start);
            for (int step = 1; step <= 5; ++step)
                QTest::mouseMove(food, start + (end - start) * step / 5);
            QTest::mouseRelease(food, Qt::LeftButton, {}, end);
            QVERIFY2(name->text().isEmpty(), qPrintable(QStringLiteral("slot %1 was not sorted").arg(slot)));
        }
        // A second board cleared, this time by dragging, brings the run to 2.
        QCOMPARE(program.classroom->run().current, qint16(2));
        QCOMPARE(control<QLabel>(page, QStringLiteral("NibnibQuizScoreLabel"))->text(),
                 longScoreLine(2, 2, Pupil, 2));
        QTest::mouseClick(control(page, QStringLiteral("NibnibQuizFinCommand")), Qt::LeftButton);
        // Finishing a quiz always returns to the first page.
        QCOMPARE(tabs->currentIndex(), 0);
        // The beginner page has its scoreboard line too.
        chooseTab(tabs, 1);
        QCOMPARE(tabs->currentIndex(), 1);
        QVERIFY(!control<QLabel>(tabs->widget(1), QStringLiteral("NibnibNoviceQuizScoreLabel"))
                     ->text()
                     .isEmpty());
        QTest::mouseClick(control(tabs->widget(1), QStringLiteral("NibnibNoviceQuizFinCommand")),
                          Qt::LeftButton);
        QCOMPARE(tabs->currentIndex(), 0);

        // Best menu: なべやき and グラタン, scored with the right button, hint first.
        chooseTab(tabs, 3);
        QCOMPARE(tabs->currentIndex(), 3);
        QWidget* menu = tabs->widget(3);
        chooseDish(menu, QStringLiteral("なべやき"));
        chooseDish(menu, QStringLiteral("グラタン"));
        QCOMPARE(control<QLabel>(menu, QStringLiteral("NibnibBestLabel(0)"))->text(),
                 QStringLiteral("なべやき"));
        QCOMPARE(control<QLabel>(menu, QStringLiteral("NibnibBestLabel(1)"))->text(),
                 QStringLiteral("グラタン"));
        QString hintBars;
        QString scoreWhileHint;
        auto* score = control<QLabel>(menu, QStringLiteral("NibnibBestScoreLabel"));
        auto* ok = control(menu, QStringLiteral("NibnibBestOKCommand"));
        // Pressing the right button opens the hint modally, and the handler runs while it is open.
        // The release is sent only after the dialog closes, matching a held button.
        QVERIFY(whileModal([ok] { QTest::mousePress(ok, Qt::RightButton); },
                           [&](QWidget* d) {
                               QCOMPARE(d->objectName(), QStringLiteral("frmNibnibBestHint"));
                               hintBars =
                                   control<QLabel>(d, QStringLiteral("NibnibHintTitleLabel(1)"))->text();
                               // While the hint is up, the score is not yet shown: the line holds
                               // two ideographic spaces where the number goes.
                               scoreWhileHint = score->text();
                               QTest::mouseClick(control(d, QStringLiteral("NibnibHintOKCommand")),
                                                 Qt::LeftButton);
                           }));
        QTest::mouseRelease(ok, Qt::RightButton);
        // QString::count counts overlapping matches, so a run of three ○ would count twice; the
        // check needs exactly six pairs.
        QVERIFY(hintBars.count(QStringLiteral("○○")) == 6);
        QCOMPARE(scoreWhileHint, QStringLiteral("この献立の得点は\u3000\u3000点でした。"));
        // The score appears only once the right button is released.
        QCOMPARE(score->text(), QStringLiteral("この献立の得点は 100点でした。"));
        QTest::mouseClick(control(menu, QStringLiteral("NibnibBestFinCommand")), Qt::LeftButton);

        w->close();
        QVERIFY(!w->isVisible());
    }

    // The record files, byte for byte: CP932 with CR LF.
    QCOMPARE(readBytes(menuFile),
             menuHeaderBytes() + cp932(Pupil + QStringLiteral(";2;なべやき;グラタン;;;\r\n")));
    // The streak file is a header and one row per pupil, the score written with a leading space,
    // as " 2".
    QCOMPARE(readBytes(streakFile),
             cp932(QStringLiteral("氏名;得点\r\n") + Pupil + QStringLiteral("; 2\r\n")));

    {
        // The next lesson: the same folder, the window where it was, the pupil in the list.
        Program program = startProgram();
        MainWindow* w = program.mainWindow.get();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // The second start restores the place the first window was moved to.
        QCOMPARE(w->frameGeometry().topLeft(), place);
        auto* combo = control<QComboBox>(w, QStringLiteral("NibnibIniNameCombo"));
        // The pupil from the first run is the only name in the list.
        QCOMPARE(combo->count(), 1);
        QCOMPARE(combo->itemText(0), Pupil);
        combo->showPopup();
        QAbstractItemView* view = combo->view();
        QTRY_VERIFY(view->isVisible());
        // Unlike pickFromList, this click goes straight to the viewport widget rather than through
        // the popup's window.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(0, 0)).center());
        QTRY_VERIFY(!view->isVisible());
        QCOMPARE(combo->currentText(), Pupil);
        QTest::mouseClick(control(w, QStringLiteral("NibnibIniFinCommand")), Qt::LeftButton);
        // The best run of 2 is kept across starts, while the current run starts again at 0.
        QCOMPARE(program.classroom->run().best, qint16(2));
        QCOMPARE(program.classroom->run().current, qint16(0));
        QTabWidget* tabs = WindowProbe::tabs(*w);
        chooseTab(tabs, 3);
        QWidget* menu = tabs->widget(3);
        QCOMPARE(control<QLabel>(menu, QStringLiteral("NibnibBestLabel(0)"))->text(),
                 QStringLiteral("なべやき"));
        QCOMPARE(control<QLabel>(menu, QStringLiteral("NibnibBestLabel(1)"))->text(),
                 QStringLiteral("グラタン"));
        // The saved dish comes back with its picture as well as its caption.
        QVERIFY(!control<QLabel>(menu, QStringLiteral("NibnibBestImage(0)"))->pixmap().isNull());
        QTest::mouseClick(control(menu, QStringLiteral("NibnibBestFinCommand")), Qt::LeftButton);
        chooseTab(tabs, 2);
        QCOMPARE(tabs->currentIndex(), 2);
        // The score line shows the fresh current run next to the stored best.
        QCOMPARE(control<QLabel>(tabs->widget(2), QStringLiteral("NibnibQuizScoreLabel"))->text(),
                 longScoreLine(0, 2, Pupil, 2));
        w->close();
    }
    QDir::setCurrent(before);
}

// The record files are written beforehand: たろう with a best of 5, 花子 with 0. This program is
// started on the folder directly, so the current directory is left alone.
void EndToEndTest::anotherNamePickedFromTheListClosesThePages()
{
    QTemporaryDir folder;
    writeBytes(QDir(folder.path()).filePath(QStringLiteral("Nibnib.ini")),
               menuHeaderBytes() + cp932(QStringLiteral("たろう;5;;;;;\r\n花子;0;;;;;\r\n")));
    writeBytes(QDir(folder.path()).filePath(QStringLiteral("Nibnib.dat")),
               cp932(QStringLiteral("氏名;得点\r\n;0\r\n")));
    auto app = startApp(folder.path());
    MainWindow* w = app->window.get();
    // No window manager runs under the test's X server to give the window the keyboard.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    const Classroom& classroom = *app->classroom;
    auto* combo = control<QComboBox>(w, QStringLiteral("NibnibIniNameCombo"));
    QWidget* button = control(w, QStringLiteral("NibnibIniFinCommand"));
    QTabWidget* tabs = WindowProbe::tabs(*w);
    // The two checks are not negations of each other: with only some of the tabs enabled, both are
    // false, so each state is checked whole.
    auto pupilPagesOpen = [tabs] {
        return tabs->isTabEnabled(1) && tabs->isTabEnabled(2) && tabs->isTabEnabled(3);
    };
    auto pupilPagesClosed = [tabs] {
        return !tabs->isTabEnabled(1) && !tabs->isTabEnabled(2) && !tabs->isTabEnabled(3);
    };

    // たろう, picked from the list, signs in.
    pickFromList(combo, 0);
    QCOMPARE(combo->currentText(), QStringLiteral("たろう"));
    // The sign-in button is clicked through the window system, like a pupil's click.
    clickThroughWindow(button, button->rect().center());
    QVERIFY(pupilPagesOpen());
    QCOMPARE(classroom.records().signedInName(), QStringLiteral("たろう"));
    QCOMPARE(classroom.run().best, qint16(5));

    // 花子 is picked without the button: the box shows 花子, so たろう's pages close; a quiz
    // page cannot be chosen, and nothing is answered in たろう's name.
    pickFromList(combo, 1);
    QCOMPARE(combo->currentText(), QStringLiteral("花子"));
    QVERIFY(pupilPagesClosed());
    // The advanced quiz tab is disabled now, so a click on it leaves the first page current.
    chooseTab(tabs, 2);
    QCOMPARE(tabs->currentIndex(), 0);
    clickThroughWindow(button, button->rect().center());
    QVERIFY(pupilPagesOpen());
    QCOMPARE(classroom.records().signedInName(), QStringLiteral("花子"));
    // Signing in as 花子 loads her own best, not たろう's.
    QCOMPARE(classroom.run().best, qint16(0));

    // The same with the arrow key in the name box.
    clickThroughWindow(combo->lineEdit(), combo->lineEdit()->rect().center());
    // The click reaches the line edit through the window, so the test waits for the focus to
    // arrive before sending keys.
    QTRY_VERIFY(combo->lineEdit()->hasFocus());
    // The key goes to the focused name box. It changes the shown name to たろう, which closes the
    // pages just as a pick from the list does; Return then signs in like the button.
    QTest::keyClick(w->windowHandle(), Qt::Key_Down);
    QCOMPARE(combo->currentText(), QStringLiteral("たろう"));
    QVERIFY(pupilPagesClosed());
    QTest::keyClick(w->windowHandle(), Qt::Key_Return);
    QVERIFY(pupilPagesOpen());
    QCOMPARE(classroom.records().signedInName(), QStringLiteral("たろう"));

    // Picking the name the box shows already changes nothing.
    pickFromList(combo, 0);
    QCOMPARE(combo->currentText(), QStringLiteral("たろう"));
    QVERIFY(pupilPagesOpen());
    w->close();
}

// Builds the test runner's main function for this class.
QTEST_MAIN(EndToEndTest)
#include "e2etest.moc"
