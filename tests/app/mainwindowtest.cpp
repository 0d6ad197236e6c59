// The real main window: its frame, pages, menus, placement, page locking and the introduction page.
#include "core/base/pupilname.h"
#include "core/catalogue/foodcatalogue.h"
#include "core/catalogue/introlayout.h"
#include "core/catalogue/nutrientgroups.h"
#include "core/classlog/answerlog.h"
#include "core/options/placement.h"
#include "core/records/cp932.h"
#include "core/records/devicejournal.h"
#include "core/records/recordpaths.h"
#include "tests/support/testsupport.h"
#include "widgets/shell/filledshape.h"
#include "widgets/shell/startup.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScopeGuard>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

using namespace nibnib;
using namespace nibnib::test;

namespace {

QString placementValue(const char* key)
{
    return openPlacementSettings()->value(QStringLiteral("Settings/") + QLatin1String(key)).toString();
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
}

// The program on a folder whose answer log cannot be written (something else stands at its place),
// with a pupil signed in who has given one wrong answer: an answer left unwritten.
std::unique_ptr<App> startWithAnAnswerLeftUnwritten(const QTemporaryDir& folder)
{
    writeBytes(QDir(folder.path()).filePath(u"Nibnib.ini"_qs), menuHeaderBytes());
    if (!QDir(folder.path()).mkdir(u"Nibnib-answers.csv"_qs))
        return nullptr;
    auto app = startApp(folder.path());
    Classroom& classroom = *app->classroom;
    classroom.signIn(u"花子"_qs);
    const QuizLevel level = QuizLevel::Novice;
    const int group = FoodCatalogue::at(classroom.quiz(level).board().dealtFoods[0])->group;
    classroom.pickUp(level, 0);
    classroom.putDown(level, isRightAnswer(level, group, 0) ? 1 : 0); // a wrong answer spoils the board
    return app;
}

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void startUpCreatesNoFileAndShowsTheWindow();
    void frameCaptionPagesAndMenus();
    void introductionPageShowsEighteenFoodsInTheirBoxes();
    void noteWhileNoRecordFileKeepsTheRecords();
    void noteSaysWhyTheRecordsAreNotKept_data();
    void noteSaysWhyTheRecordsAreNotKept();
    void markWhileRecordsWaitOnThisDevice();
    void closingSavesThePlacement_data();
    void closingSavesThePlacement();
    void minimisedCloseKeepsThePreviousPlacement();
    void placementOffEveryScreenOpensAtTheDefaultPlace();
    void settingsThatAreNoFileNeverBlockStartUp_data();
    void settingsThatAreNoFileNeverBlockStartUp();
    void pageLockingWalkThroughTheTabs();
    void startUpNoticeShowsOverTheMainWindow();
    void closeTellsOfAnswersLeftUnwritten();
    void noticesShowOneAtATimeInOrder();
    void windowGoesWhileNoticesAreOpen_data();
    void windowGoesWhileNoticesAreOpen();
};

void MainWindowTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void MainWindowTest::init()
{
    openPlacementSettings()->clear();
}

void MainWindowTest::startUpCreatesNoFileAndShowsTheWindow()
{
    QTemporaryDir folder;
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder.path()));
    Program program = startProgram();
    QDir::setCurrent(before);
    QVERIFY(program.mainWindow);
    QVERIFY(program.mainWindow->isVisible());
    QCOMPARE(QDir(program.classroom->dataFolder()).canonicalPath(), QDir(folder.path()).canonicalPath());
    QVERIFY(!program.classroom->recordsLoaded());
    QVERIFY(program.classroom->nameList().isEmpty());
    QCOMPARE(entries(folder.path()), QStringList());
    // The splash is gone once the main window shows.
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(w->objectName() != QLatin1String("frmSplash") || !w->isVisible());
    // The first run opens at 1000, 1000 twips, moved so that the whole window is on the (small)
    // test screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(program.mainWindow->frameGeometry().topLeft(),
             QPoint(std::min(66, screen.right() + 1 - 794), std::min(66, screen.bottom() + 1 - 568)));
}

void MainWindowTest::frameCaptionPagesAndMenus()
{
    QTemporaryDir folder;
    auto app = startApp(folder.path());
    MainWindow* w = app->window.get();
    QCOMPARE(w->objectName(), QStringLiteral("frmMain"));
    QCOMPARE(w->windowTitle(), QStringLiteral("にぶにぶ    Ver1.1.0"));
    QCOMPARE(w->frameGeometry().size(), QSize(794, 568));
    QCOMPARE(w->minimumSize(), w->maximumSize()); // not resizable
    QVERIFY(!(w->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w->windowFlags() & Qt::WindowCloseButtonHint);

    auto* tabs = find<QTabWidget>(w, QStringLiteral("NibnibSSTab"));
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), 4);
    const QStringList captions{QStringLiteral("はじめに"), QStringLiteral("栄養クイズ(初級)"),
                               QStringLiteral("栄養クイズ(上級)"), QStringLiteral("ベストメニュー")};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(tabs->tabText(i), captions[i]);
        QCOMPARE(tabs->isTabEnabled(i), i == 0);
    }
    QCOMPARE(tabs->currentIndex(), 0);

    const QList<std::pair<const char*, QString>> items{{"mnuFileExit", QStringLiteral("終了(&X)")},
                                                       {"mnuToolsOptions", QStringLiteral("ｵﾌﾟｼｮﾝ(&O)...")},
                                                       {"mnuHelpContents", QStringLiteral("ﾍﾙﾌﾟ")},
                                                       {"mnuHelpAbout", QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&A)")}};
    for (const auto& [name, caption] : items) {
        auto* action = w->findChild<QAction*>(QLatin1String(name));
        QVERIFY2(action, name);
        QCOMPARE(action->text(), caption);
        QVERIFY(action->shortcut().isEmpty());
    }
    QStringList menus;
    for (QAction* a : w->menuBar()->actions())
        menus.append(a->text());
    QCOMPARE(menus, (QStringList{QStringLiteral("ﾌｧｲﾙ(&F)"), QStringLiteral("ﾂｰﾙ(&T)"),
                                 QStringLiteral("ﾍﾙﾌﾟ(&H)")}));
}

void MainWindowTest::introductionPageShowsEighteenFoodsInTheirBoxes()
{
    QTemporaryDir folder;
    auto app = startApp(folder.path());
    QWidget* page = WindowProbe::tabs(*app->window)->widget(0);
    for (int slot = 0; slot < 18; ++slot) {
        const IntroFoodSlot& s = IntroLayout::Slots[slot];
        const Food* food = FoodCatalogue::at(s.position);
        auto* image = find<QLabel>(page, QStringLiteral("NibnibIniImage(%1)").arg(slot));
        auto* name = find<QLabel>(page, QStringLiteral("NibnibIniFoodLabel(%1)").arg(slot));
        QVERIFY(image && name);
        QCOMPARE(name->text(), food->name.toString());
        QCOMPARE(image->accessibleName(), food->name.toString());
        QVERIFY2(!image->pixmap().isNull(), qPrintable(food->name.toString()));
        QCOMPARE(image->size(), image->pixmap().deviceIndependentSize().toSize()); // its own size
        const auto box = std::find_if(IntroLayout::Boxes.begin(), IntroLayout::Boxes.end(),
                                      [&](const IntroGroupBox& b) { return b.group == food->group; });
        auto* shape = find<FilledShape>(page, QStringLiteral("NibnibIniShape(%1)").arg(box->shapeIndex));
        QVERIFY(shape);
        QCOMPARE(WindowProbe::fillColour(*shape), QColor::fromRgb(nutrientGroup(food->group)->colour));
        QVERIFY2(shape->geometry().contains(image->geometry()), qPrintable(food->name.toString()));
        QVERIFY2(shape->geometry().contains(name->geometry().center()), qPrintable(food->name.toString()));
        QVERIFY(image->isVisible());
    }
    QCOMPARE(find<QLabel>(page, QStringLiteral("NibnibIniLabel(1)"))->text(),
             QString::fromUtf16(u"ビタミン\uFF08その他の野菜・果物\u0029"));
    QCOMPARE(find<QLabel>(page, QStringLiteral("NibnibIniLabel(3)"))->text(),
             QStringLiteral("おもに体をつくる食品"));
    QCOMPARE(find<QLabel>(page, QStringLiteral("NibnibIniNameLabel"))->text(),
             QStringLiteral("氏名を入れます"));
    auto* button = find<QAbstractButton>(page, QStringLiteral("NibnibIniFinCommand"));
    QCOMPARE(button->text(), QStringLiteral("氏名の入力終了"));
    auto* combo = find<QComboBox>(page, QStringLiteral("NibnibIniNameCombo"));
    QVERIFY(combo->isEditable());
    QVERIFY(combo->currentText().isEmpty());
}

void MainWindowTest::noteWhileNoRecordFileKeepsTheRecords()
{
    // Started where there are no record files (from the desktop menu: the home folder), nothing a
    // pupil does would be stored: the introduction page says so until a teacher sets the folder up.
    QTemporaryDir folder;
    auto app = startApp(folder.path());
    auto* note = find<QLabel>(app->window.get(), QStringLiteral("NibnibIniRecordsNote"));
    QVERIFY(note);
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(), recordsNotKeptText(RecordsNotKept::NoFile));
    app->classroom->ensureRecordFiles(); // what closing Tools > Options does
    QVERIFY(!note->isVisible());

    // A folder that has its record files shows no note.
    auto again = startApp(folder.path());
    QVERIFY(!find<QLabel>(again->window.get(), QStringLiteral("NibnibIniRecordsNote"))->isVisible());
}

void MainWindowTest::markWhileRecordsWaitOnThisDevice()
{
    // A pupil's row that an earlier program could not store waits on this device; the folder has
    // no record files yet, so it cannot take it.
    QTemporaryDir folder;
    PendingPupil pending;
    pending.record.name = QStringLiteral("はなこ");
    pending.record.setBestRun(3);
    QVERIFY(
        DeviceJournal::ofThisDevice().keepPupil(folder.path(), pending, QStringLiteral("an-earlier-run")));
    auto app = startApp(folder.path());
    auto* mark = find<QLabel>(app->window.get(), QStringLiteral("NibnibKeptMark"));
    QVERIFY(mark);
    QVERIFY(mark->isVisible());
    QCOMPARE(mark->text(), keptOnThisDeviceText());
    // Beside the page tabs, inside the window, over none of them.
    const QTabBar* tabs = app->window->findChild<QTabBar*>();
    const QRect tabRow(tabs->mapTo(app->window.get(), QPoint()), tabs->size());
    QVERIFY(!mark->geometry().intersects(tabRow));
    QVERIFY(app->window->rect().contains(mark->geometry()));
    QVERIFY(mark->fontMetrics().horizontalAdvance(mark->text()) <= mark->width());

    // Once the folder can take it (the teacher sets it up), the row is stored and the mark goes.
    app->classroom->ensureRecordFiles();
    QVERIFY(!mark->isVisible());
    QFile menuFile(QDir(folder.path()).filePath(menuFileName()));
    QVERIFY(menuFile.open(QIODevice::ReadOnly));
    QVERIFY(menuFile.readAll().contains(encodeCp932(QStringLiteral("はなこ;3;"))));
    QCOMPARE(DeviceJournal::ofThisDevice().count(folder.path()), 0);
}

void MainWindowTest::noteSaysWhyTheRecordsAreNotKept_data()
{
    QTest::addColumn<QString>("menuFile"); // what lies at Nibnib.ini
    QTest::addColumn<int>("why");
    QTest::newRow("no record file") << QString() << int(RecordsNotKept::NoFile);
    QTest::newRow("a folder where the file should be")
        << QStringLiteral("folder") << int(RecordsNotKept::Unreadable);
    QTest::newRow("UTF-16 cut short") << QStringLiteral("utf16") << int(RecordsNotKept::Unreadable);
    QTest::newRow("far too large") << QStringLiteral("large") << int(RecordsNotKept::TooLarge);
}

void MainWindowTest::noteSaysWhyTheRecordsAreNotKept()
{
    QFETCH(QString, menuFile);
    QFETCH(int, why);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Nibnib.ini"));
    if (menuFile == QStringLiteral("folder"))
        QVERIFY(QDir().mkdir(path));
    else if (menuFile == QStringLiteral("utf16"))
        writeBytes(path, QByteArray("\xFF\xFE;\x00\r", 5));
    else if (menuFile == QStringLiteral("large"))
        writeBytes(path, menuHeaderBytes() + QByteArray(2 * 1024 * 1024, '\n'));
    // Not shown: the notices of the start-up wait for the window.
    auto app = startApp(folder.path(), false);
    auto* note = find<QLabel>(app->window.get(), QStringLiteral("NibnibIniRecordsNote"));
    QVERIFY(note->isVisibleTo(app->window.get()));
    QCOMPARE(note->text(), recordsNotKeptText(RecordsNotKept(why)));
    // The three cases tell three different things.
    QCOMPARE(QSet<QString>({recordsNotKeptText(RecordsNotKept::NoFile),
                            recordsNotKeptText(RecordsNotKept::Unreadable),
                            recordsNotKeptText(RecordsNotKept::TooLarge)})
                 .size(),
             3);

    // Mended by the teacher, then Tools > Options: the records are read, and the note goes.
    if (menuFile == QStringLiteral("folder"))
        QVERIFY(QDir(path).removeRecursively());
    else if (!menuFile.isEmpty())
        writeBytes(path, menuHeaderBytes());
    app->classroom->ensureRecordFiles();
    QVERIFY(!note->isVisibleTo(app->window.get()));
}

void MainWindowTest::closingSavesThePlacement_data()
{
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("File > Exit") << true;
    QTest::newRow("close box") << false;
}

void MainWindowTest::closingSavesThePlacement()
{
    QFETCH(bool, byMenu);
    QTemporaryDir folder;
    // A place where the whole window is on the screen (the test screen is small), two pixels from
    // the right and bottom edges.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint place(screen.right() + 1 - 794 - 2, screen.bottom() + 1 - 568 - 2);
    QVERIFY(place.x() >= screen.left() && place.y() >= screen.top());
    {
        auto app = startApp(folder.path());
        app->window->move(place);
        QTRY_COMPARE(app->window->frameGeometry().topLeft(), place);
        if (byMenu)
            app->window->findChild<QAction*>(QStringLiteral("mnuFileExit"))->trigger();
        else
            app->window->close();
        QVERIFY(!app->window->isVisible());
    }
    QCOMPARE(placementValue("MainLeft"), QString::number(pixelsToTwips(place.x())));
    QCOMPARE(placementValue("MainTop"), QString::number(pixelsToTwips(place.y())));
    QCOMPARE(placementValue("MainWidth"), QStringLiteral("11910"));
    QCOMPARE(placementValue("MainHeight"), QStringLiteral("8520"));
    // The next run opens where this one closed, with its fixed size.
    auto again = startApp(folder.path());
    QCOMPARE(again->window->frameGeometry().topLeft(), place);
    QCOMPARE(again->window->frameGeometry().size(), QSize(794, 568));
}

void MainWindowTest::minimisedCloseKeepsThePreviousPlacement()
{
    QTemporaryDir folder;
    {
        auto settings = openPlacementSettings();
        writePlacement(*settings, {3000, 3000, 11910, 8520});
    }
    auto app = startApp(folder.path());
    app->window->move(300, 300);
    app->window->setWindowState(Qt::WindowMinimized);
    QTRY_VERIFY(app->window->isMinimized());
    app->window->close();
    QCOMPARE(placementValue("MainLeft"), QStringLiteral("3000"));
    QCOMPARE(placementValue("MainTop"), QStringLiteral("3000"));
}

void MainWindowTest::placementOffEveryScreenOpensAtTheDefaultPlace()
{
    QTemporaryDir folder;
    {
        auto settings = openPlacementSettings();
        writePlacement(*settings, {90000, 1500, 11910, 8520});
    }
    auto app = startApp(folder.path());
    // The default place is 66, 66, moved so that the whole window is on the (small) test screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QCOMPARE(app->window->frameGeometry().topLeft(),
             QPoint(std::min(66, screen.right() + 1 - 794), std::min(66, screen.bottom() + 1 - 568)));
    QVERIFY(screen.contains(app->window->frameGeometry()));
}

void MainWindowTest::settingsThatAreNoFileNeverBlockStartUp_data()
{
    QTest::addColumn<bool>("atLock");
    QTest::newRow("a named pipe for the settings file") << false;
    QTest::newRow("a named pipe for its lock") << true;
}

void MainWindowTest::settingsThatAreNoFileNeverBlockStartUp()
{
    QFETCH(bool, atLock);
    QString path = openPlacementSettings()->fileName();
    if (atLock)
        path += QStringLiteral(".lock");
    QFile::remove(path);
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const auto removeFifo = qScopeGuard([&] { QFile::remove(path); });

    // Reading a named pipe would wait for a writer for good: the window opens at the default
    // place at once, and closing it writes nothing into the pipe.
    QTemporaryDir folder;
    {
        auto app = startApp(folder.path());
        QVERIFY(app->window->isVisible());
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(screen.contains(app->window->frameGeometry()));
        app->window->move(screen.topLeft() + QPoint(1, 1));
        app->window->close();
    }
    struct stat status
    {
    };
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
    QVERIFY(S_ISFIFO(status.st_mode));
}

void MainWindowTest::pageLockingWalkThroughTheTabs()
{
    QTemporaryDir folder;
    auto app = startApp(folder.path());
    auto* tabs = WindowProbe::tabs(*app->window);
    auto enabledTabs = [tabs] {
        QList<int> on;
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabEnabled(i))
                on.append(i);
        return on;
    };
    auto* combo = find<QComboBox>(app->window.get(), QStringLiteral("NibnibIniNameCombo"));
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("Hana"));
    QTest::mouseClick(find<QAbstractButton>(app->window.get(), QStringLiteral("NibnibIniFinCommand")),
                      Qt::LeftButton);
    QCOMPARE(enabledTabs(), (QList<int>{0, 1, 2, 3}));
    QCOMPARE(tabs->currentIndex(), 0);

    tabs->setCurrentIndex(2);
    QCOMPARE(enabledTabs(), (QList<int>{2}));
    QTest::mouseClick(find<QAbstractButton>(tabs->widget(2), QStringLiteral("NibnibQuizFinCommand")),
                      Qt::LeftButton);
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(enabledTabs(), (QList<int>{0, 1, 2, 3}));

    tabs->setCurrentIndex(3);
    QCOMPARE(enabledTabs(), (QList<int>{3}));
    QTest::mouseClick(find<QAbstractButton>(tabs->widget(3), QStringLiteral("NibnibBestFinCommand")),
                      Qt::LeftButton);
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(enabledTabs(), (QList<int>{0, 1, 2, 3}));

    // Typing closes pages 1 to 3 until the next sign-in.
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("ko"));
    QCOMPARE(enabledTabs(), (QList<int>{0}));
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return); // the default button signs in
    QCOMPARE(enabledTabs(), (QList<int>{0, 1, 2, 3}));
}

void MainWindowTest::startUpNoticeShowsOverTheMainWindow()
{
    // Something under the record file's name that cannot be read: start-up tells the pupil.
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir(u"Nibnib.ini"_qs));
    QStringList seen; // for each notice: its window, whether that was shown, whether the splash was
    QTimer watch;
    watch.setInterval(10);
    connect(&watch, &QTimer::timeout, this, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        QWidget* owner = box->parentWidget();
        QString what = owner ? owner->objectName() : u"no window"_qs;
        what += owner && owner->isVisible() ? u" shown"_qs : u" hidden"_qs;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("frmSplash") && w->isVisible())
                what += u", splash up"_qs;
        }
        seen.append(what);
        box->accept();
    });
    watch.start();
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder.path()));
    Program program = startProgram();
    QDir::setCurrent(before);
    QTRY_COMPARE(seen, QStringList{u"frmMain shown"_qs});
    QVERIFY(program.mainWindow->isVisible());
}

void MainWindowTest::closeTellsOfAnswersLeftUnwritten()
{
    // The answer log cannot be written (something else stands at its place) when the pupil closes
    // the program: the answers stay on the device for the next program, and the pupil is told.
    QTemporaryDir folder;
    auto app = startWithAnAnswerLeftUnwritten(folder);
    QVERIFY(app);
    Classroom& classroom = *app->classroom;
    QCOMPARE(classroom.pendingAnswers().pendingCount(), 1);

    QString told;
    bool windowWhileTold = false;
    QVERIFY(whileModal([&] { app->window->close(); },
                       [&](QWidget* modal) {
                           if (auto* box = qobject_cast<QMessageBox*>(modal))
                               told = box->text();
                           windowWhileTold = app->window->isVisible();
                       }));
    QCOMPARE(told, noticeText(Notice::AnswersKeptOnDevice));
    QCOMPARE(DeviceJournal::ofThisDevice().count(folder.path()), 1);
    // The notice shows over the window, which goes once it has been answered.
    QVERIFY(windowWhileTold);
    QVERIFY(!app->window->isVisible());
}

namespace {

// The notice boxes shown now, wherever they are.
QList<QMessageBox*> shownNotices()
{
    QList<QMessageBox*> shown;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            shown.append(box);
    }
    return shown;
}

// Two notices raised one right after the other, as the records can raise them.
void raiseTwoNotices(Classroom& classroom)
{
    classroom.signIn(u"はな;こ"_qs);
    classroom.signIn(QString(MaxNameLength + 1, u'あ'));
}

} // namespace

void MainWindowTest::noticesShowOneAtATimeInOrder()
{
    QTemporaryDir folder;
    writeBytes(QDir(folder.path()).filePath(u"Nibnib.ini"_qs), menuHeaderBytes());
    auto app = startApp(folder.path());
    raiseTwoNotices(*app->classroom);

    // The first waits for the pupil; the second comes only once the first has been answered.
    QStringList seen;
    while (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        QCOMPARE(shownNotices().size(), 1);
        QCOMPARE(box->parentWidget(), app->window.get());
        seen.append(box->text());
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        if (seen.size() > 2)
            break;
    }
    QCOMPARE(seen, (QStringList{noticeText(Notice::NameNotStorable), noticeText(Notice::NameTooLong)}));
    QVERIFY(shownNotices().isEmpty());
    QVERIFY(app->window->isVisible());
}

void MainWindowTest::windowGoesWhileNoticesAreOpen_data()
{
    QTest::addColumn<bool>("closedByPupil"); // the notice is the one the pupil's close raised
    QTest::addColumn<bool>("deleted");       // the window is deleted rather than shut down
    QTest::newRow("two notices, shutdown") << false << false;
    QTest::newRow("two notices, window deleted") << false << true;
    QTest::newRow("closing notice, shutdown") << true << false;
    QTest::newRow("closing notice, window deleted") << true << true;
}

// The system ends the program, or the window is deleted, while notices are open or waiting: they
// all go with the window, and none opens afterwards.
void MainWindowTest::windowGoesWhileNoticesAreOpen()
{
    QFETCH(bool, closedByPupil);
    QFETCH(bool, deleted);
    QTemporaryDir folder;
    auto app = startWithAnAnswerLeftUnwritten(folder);
    QVERIFY(app);
    Classroom& classroom = *app->classroom;
    QCOMPARE(classroom.pendingAnswers().pendingCount(), 1);

    if (closedByPupil)
        app->window->close();
    else
        raiseTwoNotices(classroom);
    QCOMPARE(shownNotices().size(), 1);
    QVERIFY(app->window->isVisible());

    if (deleted)
        app->window.reset();
    else
        app->window->closeForShutdown();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(shownNotices().isEmpty());
    QVERIFY(!QApplication::activeModalWidget());
    if (!deleted)
        QVERIFY(!app->window->isVisible());
}

QTEST_MAIN(MainWindowTest)
#include "mainwindowtest.moc"
