// The window at another size in a real X window: chosen from the menu while a pupil plays, and
// kept for the next start. Geometry, fonts and a right answer by mouse click at 150%.
#include "widgets/shell/zoom.h"
#include "core/catalogue/foodcatalogue.h"
#include "core/options/placement.h"
#include "tests/support/realwindow.h"
#include "tests/support/testsupport.h"
#include "widgets/shell/startup.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QTabWidget>
#include <QTest>

using namespace nibnib;
using namespace nibnib::test;

namespace {

const QString Pupil = QStringLiteral("山田はなこ");

int targetFor(const QLabel* foodName)
{
    const int position = FoodCatalogue::positionOf(foodName->text());
    return position ? FoodCatalogue::at(position)->group - 1 : -1;
}

// A click where the pupil sees the control: to whatever the window shows at that point, which
// must be the control itself.
void clickOn(QWidget* window, QWidget* control)
{
    const QPoint point = control->mapTo(window, control->rect().center());
    QWidget* shown = window->childAt(point);
    if (!shown) {
        for (QWidget* p = control; p; p = p->parentWidget())
            qWarning() << p->objectName() << p->metaObject()->className() << p->geometry() << p->isVisible();
    }
    QVERIFY2(shown == control, qPrintable(control->objectName() + QStringLiteral(" under ") +
                                          (shown ? shown->objectName() + QLatin1Char(' ') +
                                                       QString::fromLatin1(shown->metaObject()->className())
                                                 : QString())));
    QTest::mouseClick(shown, Qt::LeftButton, {}, shown->mapFrom(window, point));
}

QAction* zoomItem(QWidget* w, int percent)
{
    return w->findChild<QAction*>(QStringLiteral("mnuToolsZoom%1").arg(percent));
}

bool near(QSize size, QSize expected)
{
    return qAbs(size.width() - expected.width()) <= 2 && qAbs(size.height() - expected.height()) <= 2;
}

} // namespace

class ZoomTest : public RealWindowTest
{
    Q_OBJECT

protected:
    void initWindowTests() override
    {
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().size(), QSize(1920, 1080));
        m_font = QApplication::font().pointSizeF();
    }

private Q_SLOTS:
    void cleanup()
    {
        setZoomPercent(100);
        openPlacementSettings()->clear();
    }

    void zoomWhilePlaying();
    void startsAtTheStoredZoom_data();
    void startsAtTheStoredZoom();

private:
    qreal m_font = 0;
};

void ZoomTest::zoomWhilePlaying()
{
    QTemporaryDir folder;
    auto app = startApp(folder.path());
    MainWindow* w = app->window.get();
    const QSize designed = w->frameGeometry().size();
    QCOMPARE(designed, mainWindowSize(100));
    auto* sizes = w->findChild<QMenu*>(QStringLiteral("mnuToolsZoom"));
    QVERIFY(sizes);
    QCOMPARE(sizes->title(), QStringLiteral("表示の大きさ(&Z)"));
    QVERIFY(w->findChild<QMenu*>(QStringLiteral("mnuTools"))->actions().contains(sizes->menuAction()));
    QStringList captions;
    for (QAction* item : sizes->actions())
        captions.append(item->text());
    QCOMPARE(captions, (QStringList{QStringLiteral("100%"), QStringLiteral("125%"), QStringLiteral("150%"),
                                    QStringLiteral("200%")}));
    QVERIFY(zoomItem(w, 100)->isChecked());
    // 200% is taller than the screen.
    QVERIFY(zoomItem(w, 150)->isEnabled());
    QVERIFY(!zoomItem(w, 200)->isEnabled());

    signInThroughWindow(*app, Pupil);
    QWidget* page = openPage(*app, PageQuiz);
    QCOMPARE(WindowProbe::tabs(*w)->currentIndex(), int(PageQuiz));
    const int slotWidth = find(page, QStringLiteral("NibnibQuizFoodImage(0)"))->width();
    // A food is held when the size changes.
    const int heldTarget = targetFor(find<QLabel>(page, QStringLiteral("NibnibQuizFoodLabel(0)")));
    QVERIFY(heldTarget >= 0);
    clickOn(w, find(page, QStringLiteral("NibnibQuizFoodImage(0)")));
    QVERIFY(app->classroom->quiz(QuizLevel::Advanced).holdsFood());
    const QString held = find<QLabel>(page, QStringLiteral("NibnibQuizFoodLabel(0)"))->text();

    zoomItem(w, 150)->trigger();
    QTRY_VERIFY2(
        near(w->frameGeometry().size(), designed * 1.5),
        qPrintable(QStringLiteral("%1x%2").arg(w->frameGeometry().width()).arg(w->frameGeometry().height())));
    QVERIFY(zoomItem(w, 150)->isChecked());
    QVERIFY(!zoomItem(w, 100)->isChecked());
    QCOMPARE(QApplication::font().pointSizeF(), m_font * 1.5);
    QCOMPARE(openPlacementSettings()->value(QStringLiteral("Settings/Zoom")).toString(),
             QStringLiteral("150"));
    // The window stays whole on its screen.
    QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(w->frameGeometry()));

    // The same page, the same name, the same food in the hand, all half as large again.
    QCOMPARE(WindowProbe::tabs(*w)->currentIndex(), int(PageQuiz));
    page = WindowProbe::tabs(*w)->currentWidget();
    QCOMPARE(find<QComboBox>(w, QStringLiteral("NibnibIniNameCombo"))->currentText(), Pupil);
    QVERIFY(app->classroom->quiz(QuizLevel::Advanced).holdsFood());
    auto* food = find<QLabel>(page, QStringLiteral("NibnibQuizFoodImage(0)"));
    QVERIFY(qAbs(food->width() - slotWidth * 3 / 2) <= 1);
    // A food not held is drawn with pixels enough for its larger place.
    const QPixmap picture = find<QLabel>(page, QStringLiteral("NibnibQuizFoodImage(1)"))->pixmap();
    QCOMPARE(picture.deviceIndependentSize().toSize(), food->size());
    QCOMPARE(picture.size(), food->size() * food->devicePixelRatioF());
    QCOMPARE(find<QLabel>(page, QStringLiteral("NibnibQuizFoodLabel(0)"))->text(), held);

    // A right answer by click: the held food onto its target, then the rest of the board.
    for (int slot = 0; slot < 10; ++slot) {
        auto* name = find<QLabel>(page, QStringLiteral("NibnibQuizFoodLabel(%1)").arg(slot));
        const int target = slot == 0 ? heldTarget : targetFor(name);
        QVERIFY2(target >= 0, qPrintable(name->text()));
        if (slot > 0)
            clickOn(w, find(page, QStringLiteral("NibnibQuizFoodImage(%1)").arg(slot)));
        clickOn(w, find(page, QStringLiteral("NibnibQuizEiyoImage(%1)").arg(target)));
        QVERIFY2(name->text().isEmpty(), qPrintable(QStringLiteral("slot %1 was not sorted").arg(slot)));
        QVERIFY(!app->classroom->quiz(QuizLevel::Advanced).holdsFood());
    }
    QCOMPARE(app->classroom->run().current, qint16(1));
    QCOMPARE(app->beeper.count, 0);

    // A dialog opened now is as large as the window.
    QSize about;
    QVERIFY(whileModal([w] { w->findChild<QAction*>(QStringLiteral("mnuHelpAbout"))->trigger(); },
                       [&about](QWidget* d) { about = d->size(); }));
    QCOMPARE(about, QSize(zoomedTwips(5850), zoomedTwips(2655)));
    QCOMPARE(about, QSize(585, 265));

    // Back to 100%: the designed size again, the board as the pupil left it.
    zoomItem(w, 100)->trigger();
    QTRY_COMPARE(w->frameGeometry().size(), designed);
    QCOMPARE(QApplication::font().pointSizeF(), m_font);
    QCOMPARE(app->classroom->run().current, qint16(1));
    QVERIFY(find<QWidget>(WindowProbe::tabs(*w)->currentWidget(), QStringLiteral("NibnibQuizRetryCommand"))
                ->isEnabled());
}

void ZoomTest::startsAtTheStoredZoom_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("percent");
    QTest::newRow("150") << QStringLiteral("150") << 150;
    QTest::newRow("200 does not fit 1080 lines") << QStringLiteral("200") << 150;
    QTest::newRow("a size there is no choice for") << QStringLiteral("300") << 100;
}

void ZoomTest::startsAtTheStoredZoom()
{
    QFETCH(QString, stored);
    QFETCH(int, percent);
    QTemporaryDir folder;
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder.path()));
    {
        const auto settings = openPlacementSettings();
        // A place at the screen's right edge, where only a sliver of the window would show: the
        // window opens wholly on the screen, as far right as it can.
        settings->setValue(QStringLiteral("Settings/MainLeft"), QStringLiteral("27000"));
        settings->setValue(QStringLiteral("Settings/Zoom"), stored);
    }
    Program program = startProgram();
    MainWindow* w = program.mainWindow.get();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(zoomPercent(), percent);
    QTRY_COMPARE(w->frameGeometry().size(), mainWindowSize(percent));
    QVERIFY(zoomItem(w, percent)->isChecked());
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(screen.contains(w->frameGeometry()));
    QCOMPARE(w->frameGeometry().topLeft(), QPoint(screen.right() + 1 - mainWindowSize(percent).width(), 66));
    w->close();
    QDir::setCurrent(before);
}

QTEST_MAIN(ZoomTest)
#include "zoomtest.moc"
