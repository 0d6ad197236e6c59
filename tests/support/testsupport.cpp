/*
 * Holds the helpers the tests share: fixed draws that deal chosen foods, byte-level reads and
 * writes of record files, the expected scoreboard lines, and a main window over a Classroom built
 * as start-up builds it. The window helpers then drive it with real input: a name committed
 * through an input-method event, clicks on tabs and dish popups, and the closing of any modal
 * window a step opens. Several helpers use QTest macros, so a failed check returns from the
 * helper, not from the calling test.
 */
#include "tests/support/testsupport.h"

#include "core/catalogue/dishcatalogue.h"
#include "core/records/cp932.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace nibnib::test {

std::unique_ptr<FixedRandom> dealing(const QList<int>& positions)
{
    // Position p comes from a draw r with floor(86 r) + 1 = p.
    QList<double> values;
    for (const int p : positions)
        values.append((p - 1 + 0.5) / 86.0);
    return std::make_unique<FixedRandom>(values);
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Truncate makes the bytes replace a longer earlier content completely.
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray cp932(const QString& text)
{
    return encodeCp932(text);
}

const QByteArray& menuHeaderBytes()
{
    static const QByteArray header("\x8e\x81\x96\xbc;\x93\xbe\x93_;\x83\x81\x83j\x83\x85\x81[\x82P;"
                                   "\x83\x81\x83j\x83\x85\x81[\x82Q;\x83\x81\x83j\x83\x85\x81[\x82R;"
                                   "\x83\x81\x83j\x83\x85\x81[\x82S;\x83\x81\x83j\x83\x85\x81[\x82T\r\n");
    return header;
}

void writeNewRecordFiles(const QString& folder)
{
    writeBytes(QDir(folder).filePath(QStringLiteral("Nibnib.ini")), menuHeaderBytes());
    writeBytes(QDir(folder).filePath(QStringLiteral("Nibnib.dat")),
               cp932(QStringLiteral("氏名;得点\r\n;0\r\n")));
}

// The spaces are part of the lines: ASCII ones around the numbers, ideographic ones (U+3000)
// after the full stops.
QString shortScoreLine(int current, int best)
{
    return QStringLiteral("ただいま連続 %1 回正解中です。\u3000あなたの最高記録は %2 回です。")
        .arg(current)
        .arg(best);
}

QString longScoreLine(int current, int best, const QString& champion, int run)
{
    // The line has four ideographic spaces between the sentences and ASCII spaces around the
    // champion's name.
    return QStringLiteral("ただいま連続 %1 回正解中です。\u3000あなたの最高記録は %2 "
                          "回です。\u3000\u3000\u3000\u3000最高連続正解回数は、 %3 さんの %4 回です。")
        .arg(current)
        .arg(best)
        .arg(champion)
        .arg(run);
}

std::unique_ptr<Classroom> makeClassroom(const QString& dataFolder)
{
    auto classroom = std::make_unique<Classroom>();
    classroom->start(dataFolder);
    return classroom;
}

std::unique_ptr<App> startApp(const QString& dataFolder, bool show, std::unique_ptr<RandomSource> random)
{
    // Test mode is set here as well, so callers outside RealWindowTest also keep settings in the
    // test locations.
    QStandardPaths::setTestModeEnabled(true);
    auto app = std::make_unique<App>();
    app->classroom = makeClassroom(dataFolder);
    // The beeper lives in the same App, so the classroom's pointer to it stays valid while the App
    // does.
    app->classroom->setBeeper(&app->beeper);
    // A null source leaves the classroom's own random source in place.
    if (random)
        app->classroom->setRandomSource(std::move(random));
    app->window = std::make_unique<MainWindow>(*app->classroom);
    app->window->prepareToShow();
    if (show) {
        app->window->show();
        // A window that is never exposed only gives a warning; the App is returned anyway.
        if (!QTest::qWaitForWindowExposed(app->window.get()))
            qWarning("main window was not exposed");
    }
    return app;
}

void signInThroughWindow(App& app, const QString& name)
{
    auto* combo = find<QComboBox>(app.window.get(), QStringLiteral("NibnibIniNameCombo"));
    // Clearing first makes the committed string the whole name, not an addition to an earlier one.
    combo->lineEdit()->clear();
    // Japanese comes from the input method, committed as a whole.
    QInputMethodEvent typing;
    typing.setCommitString(name);
    QApplication::sendEvent(combo->lineEdit(), &typing);
    QTest::mouseClick(find(app.window.get(), QStringLiteral("NibnibIniFinCommand")), Qt::LeftButton);
}

QWidget* openPage(App& app, int page)
{
    QTabBar* bar = WindowProbe::tabs(*app.window)->tabBar();
    // The click at the tab's centre goes through the tab bar's own handling, as a pupil's click
    // would.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
    return WindowProbe::tabs(*app.window)->widget(page);
}

void chooseDish(QComboBox* combo, int index)
{
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    // The popup must be shown before the click, or the click does not reach the item.
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));
    const QModelIndex item = view->model()->index(index, 0);
    view->scrollTo(item);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
    // The popup closing shows that the click was taken as a choice.
    QTRY_VERIFY(!view->isVisible());
}

void chooseDish(QWidget* page, const QString& name)
{
    const DishRef ref = DishCatalogue::find(name);
    QVERIFY2(ref.found(), qPrintable(name));
    const QString list = QStringLiteral("NibnibBestImageCombo(%1)").arg(ref.list);
    // The dish's position is 1-based, and the combo rows are 0-based.
    chooseDish(find<QComboBox>(page, list), ref.position - 1);
}

bool whileModal(const std::function<void()>& open, const std::function<void(QWidget*)>& drive)
{
    // The timer lambda holds copies of these shared flags, so they stay valid for it even if it
    // finishes after whileModal returns.
    auto seen = std::make_shared<bool>(false);
    auto done = std::make_shared<bool>(false);
    // The zero-delay timer is queued before open() runs, so a modal exec inside open() runs it,
    // and drive works while open() is blocked.
    QTimer::singleShot(0, [=] {
        QWidget* modal = nullptr;
        const QDeadlineTimer deadline(3000);
        // Polls up to 3 s for a modal window to become active.
        while (!(modal = QApplication::activeModalWidget()) && !deadline.hasExpired())
            QTest::qWait(10);
        if (modal) {
            *seen = true;
            drive(modal);
            // A dialog still open after drive is rejected and any other modal window is closed, so
            // open() can return.
            if (QWidget* still = QApplication::activeModalWidget()) {
                if (auto* dialog = qobject_cast<QDialog*>(still))
                    dialog->reject();
                else
                    still->close();
            }
        }
        *done = true;
    });
    open();
    // The 5 s wait covers the 3 s search plus drive; if it expires, seen is returned as it stands.
    const QDeadlineTimer deadline(5000);
    while (!*done && !deadline.hasExpired())
        QTest::qWait(10);
    return *seen;
}

} // namespace nibnib::test
