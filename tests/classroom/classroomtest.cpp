// Start values, file look-up, record paths, window placement and page locking, without a window.
#include "core/classroom/classroom.h"
#include "core/classroom/pagelock.h"
#include "core/options/placement.h"
#include "core/records/classrecords.h"
#include "core/records/recordpaths.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace nibnib;

class ClassroomTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startValues();
    void fileExists_data();
    void fileExists();
    void recordPaths_data();
    void recordPaths();
    void placementReadsTwipsWithDefaults_data();
    void placementReadsTwipsWithDefaults();
    void placementRoundTripWritesFourKeys();
    void placementOffEveryScreenFallsBack_data();
    void placementOffEveryScreenFallsBack();
    void zoomReadBackAndUnknownValues_data();
    void zoomReadBackAndUnknownValues();
    void zoomThatFitsTheScreen_data();
    void zoomThatFitsTheScreen();
    void zoomedWindowPlaceStaysOnAScreen();
    void storedPlaceIsMovedWhollyOntoAScreen_data();
    void storedPlaceIsMovedWhollyOntoAScreen();
    void storeThatIsNoFileIsNeverOpened_data();
    void storeThatIsNoFileIsNeverOpened();
    void pageLockingWalk();
};

// Starts a classroom on an empty temporary folder without loading records, then checks that every
// counter, name, record row, quiz and menu hint begins at zero or empty, and that both record
// files are named inside the folder.
void ClassroomTest::startValues()
{
    QTemporaryDir dir;
    Classroom classroom;
    classroom.start(dir.path());
    QCOMPARE(classroom.pupilRow(), qint16(0)); // nobody has signed in: no row is selected
    QCOMPARE(classroom.run().current, qint16(0));
    QCOMPARE(classroom.run().best, qint16(0));
    QCOMPARE(classroom.dataFolder(), dir.path());
    // With a plain folder path no drive part is split off, so the drive stays empty.
    QVERIFY(classroom.dataDrive().isEmpty());
    QCOMPARE(classroom.menuFilePath(), QDir(dir.path()).filePath(QStringLiteral("Nibnib.ini")));
    QCOMPARE(classroom.streakFilePath(), QDir(dir.path()).filePath(QStringLiteral("Nibnib.dat")));
    QVERIFY(!classroom.recordsLoaded());
    QVERIFY(classroom.champion().name.isEmpty());
    QCOMPARE(classroom.champion().run, qint16(0));
    for (int row = 1; row <= MaxPupilRow; ++row)
        QCOMPARE(classroom.records().pupil(row), PupilRecord{});
    QVERIFY(!classroom.quiz(QuizLevel::Advanced).holdsFood());
    QVERIFY(!classroom.quiz(QuizLevel::Novice).holdsFood());
    QCOMPARE(classroom.menuHint(), (std::array<qint16, 8>{}));
    // start only works out paths and must not create anything, so the folder is still empty,
    // hidden entries included.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
             QStringList());
}

// Each row names a path relative to a folder that fileExists fills with one file, a hidden file, a
// folder and two links, and gives whether isVisibleFile should accept it.
void ClassroomTest::fileExists_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("exists");
    QTest::newRow("ordinary file") << QStringLiteral("Nibnib.ini") << true;
    QTest::newRow("folder") << QStringLiteral("folder") << false;
    QTest::newRow("missing") << QStringLiteral("missing.ini") << false;
    // A path that goes on below an ordinary file cannot exist, so it is rejected rather than
    // looked up as a folder.
    QTest::newRow("below a file") << QStringLiteral("Nibnib.ini/Nibnib.dat") << false;
    QTest::newRow("hidden file") << QStringLiteral(".hidden") << false;
    QTest::newRow("dangling link") << QStringLiteral("dangling") << false;
    // A link is followed, so a link to an ordinary file counts as the file, while the dangling
    // link counts as missing.
    QTest::newRow("link to a file") << QStringLiteral("link") << true;
    // An embedded NUL character cannot be part of a file name, so such a name is refused.
    QTest::newRow("malformed") << QString::fromUtf16(u"bad\u0000name") << false;
    QTest::newRow("empty") << QString() << false;
}

void ClassroomTest::fileExists()
{
    QFETCH(QString, relative);
    QFETCH(bool, exists);
    QTemporaryDir dir;
    QDir d(dir.path());
    QFile(d.filePath(QStringLiteral("Nibnib.ini"))).open(QIODevice::WriteOnly);
    QFile(d.filePath(QStringLiteral(".hidden"))).open(QIODevice::WriteOnly);
    d.mkdir(QStringLiteral("folder"));
    QFile::link(d.filePath(QStringLiteral("nowhere")), d.filePath(QStringLiteral("dangling")));
    QFile::link(d.filePath(QStringLiteral("Nibnib.ini")), d.filePath(QStringLiteral("link")));
    // An empty relative path is passed on as an empty QString and not joined to the folder, which
    // would name the folder itself.
    QCOMPARE(isVisibleFile(relative.isEmpty() ? QString() : d.filePath(relative)), exists);
    // A drive or share that is not there at all.
    QVERIFY(!isVisibleFile(QStringLiteral("/nonexistent-volume/Nibnib.ini")));
}

// Each file name starts with a separator, and recordFilePath must join it without doubling or
// losing one, whether or not the directory already ends in a separator.
void ClassroomTest::recordPaths_data()
{
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("path");
    const QString sep = QDir::separator();
    QTest::newRow("folder") << QStringLiteral("/srv/class") << sep + QStringLiteral("Nibnib.ini")
                            << QDir::toNativeSeparators(QStringLiteral("/srv/class/Nibnib.ini"));
    QTest::newRow("trailing separator") << QStringLiteral("/srv/class/") << sep + QStringLiteral("Nibnib.dat")
                                        << QDir::toNativeSeparators(QStringLiteral("/srv/class/Nibnib.dat"));
    QTest::newRow("root") << QStringLiteral("/") << sep + QStringLiteral("Nibnib.ini")
                          << QDir::toNativeSeparators(QStringLiteral("/Nibnib.ini"));
    // A bare drive name with a backslash name gives the drive followed by the name, in the
    // platform's own separators.
    QTest::newRow("drive root") << QStringLiteral("C:") << QStringLiteral("\\Nibnib.ini")
                                << QDir::toNativeSeparators(QStringLiteral("C:/Nibnib.ini"));
}

void ClassroomTest::recordPaths()
{
    QFETCH(QString, directory);
    QFETCH(QString, fileName);
    QFETCH(QString, path);
    QCOMPARE(recordFilePath(directory, fileName), path);
}

// Rows give the left and top values stored in the ini file, or an invalid QVariant when no value
// is stored, and the twips readPlacement should return.
void ClassroomTest::placementReadsTwipsWithDefaults_data()
{
    QTest::addColumn<QVariant>("left");
    QTest::addColumn<QVariant>("top");
    QTest::addColumn<int>("leftTwips");
    QTest::addColumn<int>("topTwips");
    // 1000 twips is the default position for each coordinate that is missing or not a number.
    QTest::newRow("nothing stored") << QVariant() << QVariant() << 1000 << 1000;
    QTest::newRow("stored") << QVariant(QStringLiteral("3000")) << QVariant(QStringLiteral("4500")) << 3000
                            << 4500;
    // Each coordinate falls back on its own: a bad left value does not stop a good top value from
    // being used.
    QTest::newRow("not a number") << QVariant(QStringLiteral("left")) << QVariant(QStringLiteral("150"))
                                  << 1000 << 150;
    // Negative values are kept as they are, because a window may sit on a screen left of or above
    // the main one.
    QTest::newRow("negative") << QVariant(QStringLiteral("-1500")) << QVariant(QStringLiteral("0")) << -1500
                              << 0;
}

void ClassroomTest::placementReadsTwipsWithDefaults()
{
    QFETCH(QVariant, left);
    QFETCH(QVariant, top);
    QFETCH(int, leftTwips);
    QFETCH(int, topTwips);
    QTemporaryDir dir;
    QSettings settings(dir.filePath(QStringLiteral("p.ini")), QSettings::IniFormat);
    if (left.isValid())
        settings.setValue(QStringLiteral("Settings/MainLeft"), left);
    if (top.isValid())
        settings.setValue(QStringLiteral("Settings/MainTop"), top);
    // An out-of-range stored width is written on purpose, to show that the size is fixed at the
    // designed 11910 x 8520 twips whatever is stored.
    settings.setValue(QStringLiteral("Settings/MainWidth"), QStringLiteral("99999"));
    const WindowPlacement placement = readPlacement(settings);
    QCOMPARE(placement.leftTwips, leftTwips);
    QCOMPARE(placement.topTwips, topTwips);
    // A stored size never changes the window's size.
    QCOMPARE(placement.widthTwips, 11910);
    QCOMPARE(placement.heightTwips, 8520);
}

void ClassroomTest::placementRoundTripWritesFourKeys()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.ini"));
    {
        QSettings settings(path, QSettings::IniFormat);
        writePlacement(settings, {1500, 2250, 11910, 8520});
    }
    QSettings settings(path, QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("Settings/MainLeft")).toString(), QStringLiteral("1500"));
    QCOMPARE(settings.value(QStringLiteral("Settings/MainTop")).toString(), QStringLiteral("2250"));
    QCOMPARE(settings.value(QStringLiteral("Settings/MainWidth")).toString(), QStringLiteral("11910"));
    QCOMPARE(settings.value(QStringLiteral("Settings/MainHeight")).toString(), QStringLiteral("8520"));
    const WindowPlacement back = readPlacement(settings);
    // The positions read back are 1500 and 2250 twips, which become 100 and 150 pixels at 15 twips
    // per pixel, inside a 1920 x 1080 screen.
    QCOMPARE(windowPosition(back, {QRect(0, 0, 1920, 1080)}), QPoint(100, 150));
}

void ClassroomTest::placementOffEveryScreenFallsBack_data()
{
    QTest::addColumn<int>("leftTwips");
    QTest::addColumn<int>("topTwips");
    QTest::addColumn<QPoint>("expected");
    // The window is 11910 x 8520 twips, which is 794 x 568 pixels at 15 twips per pixel.
    const QList<QRect> screens{QRect(0, 0, 1280, 1024)};
    QTest::newRow("on the screen") << 6000 << 6000 << QPoint(400, 400);
    // 18000 twips is 1200 px, so the 794 px window would end at 1994 px. It overlaps the 1280 px
    // screen, so it is pulled back to 1280 - 794 = 486.
    QTest::newRow("overlapping the right edge, moved onto the screen") << 18000 << 0 << QPoint(486, 0);
    // 30000 twips is 2000 px, beyond the 1280 px screen, so the window falls back to the default
    // of 1000 twips, which is 66 px.
    QTest::newRow("where a projector was") << 30000 << 1500 << QPoint(66, 66);
    QTest::newRow("far above") << 1500 << -30000 << QPoint(66, 66);
    // At -794 px the window's right edge is exactly at 0, so it does not overlap the screen and
    // falls back.
    QTest::newRow("just left of it") << -11910 << 0 << QPoint(66, 66);
}

void ClassroomTest::placementOffEveryScreenFallsBack()
{
    QFETCH(int, leftTwips);
    QFETCH(int, topTwips);
    QFETCH(QPoint, expected);
    const WindowPlacement placement{leftTwips, topTwips, 11910, 8520};
    QCOMPARE(windowPosition(placement, {QRect(0, 0, 1280, 1024)}), expected);
    // A second screen to the right makes the projector's place valid again.
    if (leftTwips == 30000)
        QCOMPARE(windowPosition(placement, {QRect(0, 0, 1280, 1024), QRect(1280, 0, 1920, 1080)}),
                 QPoint(2000, 100));
}

void ClassroomTest::zoomReadBackAndUnknownValues_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("percent");
    QTest::newRow("nothing stored") << QVariant() << 100;
    QTest::newRow("125") << QVariant(QStringLiteral("125")) << 125;
    QTest::newRow("200 with blanks") << QVariant(QStringLiteral(" 200 ")) << 200;
    // Only the percentages in ZoomPercents are accepted. 175 is not one of them, and neither is 0,
    // so both read back as the default of 100.
    QTest::newRow("a size there is no choice for") << QVariant(QStringLiteral("175")) << 100;
    QTest::newRow("zero") << QVariant(QStringLiteral("0")) << 100;
    QTest::newRow("not a number") << QVariant(QStringLiteral("big")) << 100;
}

void ClassroomTest::zoomReadBackAndUnknownValues()
{
    QFETCH(QVariant, stored);
    QFETCH(int, percent);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.ini"));
    {
        QSettings settings(path, QSettings::IniFormat);
        writePlacement(settings, {1500, 2250, 11910, 8520});
        if (stored.isValid())
            settings.setValue(QStringLiteral("Settings/Zoom"), stored);
    }
    QSettings settings(path, QSettings::IniFormat);
    QCOMPARE(readZoom(settings), percent);
    // Written back, the size is read the same, and the window's place is left as it was.
    writeZoom(settings, 150);
    QSettings again(path, QSettings::IniFormat);
    QCOMPARE(again.value(QStringLiteral("Settings/Zoom")).toString(), QStringLiteral("150"));
    QCOMPARE(readZoom(again), 150);
    QCOMPARE(readPlacement(again).leftTwips, 1500);
}

void ClassroomTest::zoomThatFitsTheScreen_data()
{
    QTest::addColumn<QSize>("available");
    QTest::addColumn<int>("wanted");
    QTest::addColumn<QList<int>>("fitting");
    QTest::addColumn<int>("chosen");
    // The whole window is 794 x 568 at 100%, 992 x 710 at 125%, 1191 x 852 at 150%, 1588 x 1136 at 200%.
    QTest::newRow("full HD with a task bar") << QSize(1920, 1040) << 200 << QList<int>{100, 125, 150} << 150;
    // fittingZoom never goes above the wanted percentage, even when a larger one would fit.
    QTest::newRow("full HD, 125 kept") << QSize(1920, 1040) << 125 << QList<int>{100, 125, 150} << 125;
    QTest::newRow("4K") << QSize(3840, 2120) << 200 << QList<int>{100, 125, 150, 200} << 200;
    // Equal sizes count as fitting, while one pixel less in height, in the next row, rules 150
    // out.
    QTest::newRow("exactly 150") << QSize(1191, 852) << 200 << QList<int>{100, 125, 150} << 150;
    QTest::newRow("a pixel short of 150") << QSize(1191, 851) << 150 << QList<int>{100, 125} << 125;
    QTest::newRow("wide but low") << QSize(2560, 720) << 200 << QList<int>{100, 125} << 125;
    QTest::newRow("a small laptop") << QSize(1024, 720) << 150 << QList<int>{100, 125} << 125;
    QTest::newRow("smaller than the window") << QSize(640, 480) << 125 << QList<int>{100} << 100;
    // A wanted 175 that is not offered gives the largest offered percentage below it that fits:
    // 150.
    QTest::newRow("a size there is no choice for")
        << QSize(3840, 2120) << 175 << QList<int>{100, 125, 150, 200} << 150;
}

void ClassroomTest::zoomThatFitsTheScreen()
{
    QFETCH(QSize, available);
    QFETCH(int, wanted);
    QFETCH(QList<int>, fitting);
    QFETCH(int, chosen);
    QList<int> fits;
    // The list of fitting sizes is built by trying every offered percentage in order, so its order
    // matches ZoomPercents.
    for (const int percent : ZoomPercents) {
        if (zoomFits(percent, available))
            fits.append(percent);
    }
    QCOMPARE(fits, fitting);
    QCOMPARE(fittingZoom(wanted, available), chosen);
    QVERIFY(!zoomFits(175, QSize(3840, 2120)));
}

void ClassroomTest::zoomedWindowPlaceStaysOnAScreen()
{
    // 150% makes the window half as large again, to the pixel of the designed twips.
    QCOMPARE(mainWindowSize(100), MainWindowSize);
    // 794 x 568 times 1.5 gives exactly 1191 x 852, so no rounding is involved at 150%.
    QCOMPARE(mainWindowSize(150), QSize(1191, 852));
    QCOMPARE(mainWindowSize(200), QSize(1588, 1136));
    const QList<QRect> screens{QRect(0, 0, 1920, 1080)};
    // Just left of the screen at 100%, the larger window reaches onto it and is moved wholly onto it.
    const WindowPlacement left{-11910, 0, 11910, 8520};
    QCOMPARE(windowPosition(left, screens), QPoint(66, 66));
    // At 150% the window is 1191 px wide, so from -794 it reaches to 397 and overlaps the screen.
    // It is then moved wholly on, to 0, 0, instead of falling back.
    QCOMPARE(windowPosition(left, screens, mainWindowSize(150)), QPoint(0, 0));
    // A place on no screen falls back at any size.
    const WindowPlacement gone{40000, 1500, 11910, 8520};
    // 40000 twips is about 2667 px, which is off the 1920 px screen even for the larger window, so
    // the default of 66, 66 is used.
    QCOMPARE(windowPosition(gone, screens, mainWindowSize(150)), QPoint(66, 66));
    // A window grown in place near the corner is moved back onto its screen where it fits there.
    const QRect available(0, 0, 1920, 1040);
    // The 1191 x 852 window at 1000, 500 would end at 2191, 1352. Each edge is clamped: x = 1920 -
    // 1191 = 729 and y = 1040 - 852 = 188.
    QCOMPARE(keptOnScreen(QRect(QPoint(1000, 500), mainWindowSize(150)), available), QPoint(729, 188));
    QCOMPARE(keptOnScreen(QRect(QPoint(100, 80), mainWindowSize(150)), available), QPoint(100, 80));
    // At 125% the window is 992 x 710. Negative coordinates are raised to the screen's left and
    // top edges.
    QCOMPARE(keptOnScreen(QRect(QPoint(-50, -20), mainWindowSize(125)), available), QPoint(0, 0));
    // Too tall for the screen: its top goes to the screen's top, where the title bar can be reached.
    QCOMPARE(keptOnScreen(QRect(QPoint(1000, 10), mainWindowSize(200)), available), QPoint(332, 0));
    // On a second screen to the right, the window stays on that screen.
    QCOMPARE(keptOnScreen(QRect(QPoint(3500, 100), mainWindowSize(125)), QRect(1920, 0, 1920, 1080)),
             QPoint(2848, 100));
}

void ClassroomTest::storedPlaceIsMovedWhollyOntoAScreen_data()
{
    QTest::addColumn<int>("leftTwips");
    QTest::addColumn<int>("topTwips");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QPoint>("expected");
    // The whole window is 794 x 568 at 100%, 1191 x 852 at 150%.
    const QList<QRect> hd{QRect(0, 0, 1920, 1040)};
    QTest::newRow("wholly on the screen: kept") << 1500 << 1500 << 100 << hd << QPoint(100, 100);
    // 28500 twips is 1900 px, and 1920 - 794 = 1126.
    QTest::newRow("a sliver at the right edge") << 28500 << 1500 << 100 << hd << QPoint(1126, 100);
    // 15300 twips is 1020 px, and 1040 - 568 = 472.
    QTest::newRow("a sliver at the bottom") << 1500 << 15300 << 100 << hd << QPoint(100, 472);
    // -8100 twips is -540 px. The window still shows 28 px at the top, so it is moved down to 0
    // rather than falling back.
    QTest::newRow("a sliver above the top") << 1500 << -8100 << 100 << hd << QPoint(100, 0);
    QTest::newRow("a sliver at the left edge") << -11400 << 1500 << 100 << hd << QPoint(0, 100);
    // Kept at 100%, the place puts the lower part of the window, the sign-in row, below the
    // screen at 150%.
    QTest::newRow("sign-in row below the screen at 150%") << 1500 << 6000 << 150 << hd << QPoint(100, 188);
    QTest::newRow("fits at 100% on a laptop")
        << 1500 << 1500 << 100 << QList<QRect>{QRect(0, 0, 1366, 728)} << QPoint(100, 100);
    // Two screens side by side: the one that holds most of the window takes it.
    const QList<QRect> two{QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 1024)};
    // The window at 1800 px covers 120 px of the first screen and 674 px of the second, so it is
    // moved onto the second and its left edge becomes 1920.
    QTest::newRow("mostly on the second screen") << 27000 << 1500 << 100 << two << QPoint(1920, 100);
    // The window at 1500 px covers 420 px of the first screen and 374 px of the second, so the
    // first screen takes it: 1920 - 794 = 1126.
    QTest::newRow("mostly on the first screen") << 22500 << 1500 << 100 << two << QPoint(1126, 100);
    QTest::newRow("on the second screen: kept") << 30000 << 1500 << 100 << two << QPoint(2000, 100);
    // Lower than the window: its top at the screen's top, so that the title bar can be reached.
    QTest::newRow("a screen lower than the window")
        << 1500 << 3000 << 100 << QList<QRect>{QRect(0, 0, 1024, 500)} << QPoint(100, 0);
}

void ClassroomTest::storedPlaceIsMovedWhollyOntoAScreen()
{
    QFETCH(int, leftTwips);
    QFETCH(int, topTwips);
    QFETCH(int, percent);
    QFETCH(QList<QRect>, screens);
    QFETCH(QPoint, expected);
    const WindowPlacement placement{leftTwips, topTwips, 11910, 8520};
    QCOMPARE(windowPosition(placement, screens, mainWindowSize(percent)), expected);
}

// Each row names a kind of non-file entry to put in place of the settings store, or of its lock
// when atLock is true.
void ClassroomTest::storeThatIsNoFileIsNeverOpened_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("atLock");
    QTest::newRow("a named pipe") << QStringLiteral("fifo") << false;
    QTest::newRow("a folder") << QStringLiteral("folder") << false;
    QTest::newRow("a file that may not be read") << QStringLiteral("unreadable") << false;
    QTest::newRow("a named pipe at the lock") << QStringLiteral("fifo") << true;
}

void ClassroomTest::storeThatIsNoFileIsNeverOpened()
{
    QFETCH(QString, what);
    QFETCH(bool, atLock);
    // Test mode sends QStandardPaths to test locations, so the user's real settings are not
    // touched.
    QStandardPaths::setTestModeEnabled(true);
    // The store is the file Qt's own store for the application uses, so that places kept before
    // are found again.
    QString path;
    {
        const auto settings = openPlacementSettings();
        QVERIFY(settings);
        path = settings->fileName();
        const QSettings native(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Nibnib"),
                               QStringLiteral("にぶにぶ"));
        QCOMPARE(path, native.fileName());
        writePlacement(*settings, {1500, 2250, 11910, 8520});
    }
    // The lock path is the store's file name with ".lock" appended.
    const QString blocked = atLock ? path + QStringLiteral(".lock") : path;
    // The store just written is removed so that the blocking entry can take its name. When nothing
    // is there, as may be the case for the lock, that is also accepted.
    QVERIFY(QFile::remove(blocked) || !QFile::exists(blocked));
    // The guard runs on every exit, including QSKIP and failed checks. It restores read
    // permission, then removes the entry whether it is a folder or a file.
    const auto restore = qScopeGuard([&] {
        ::chmod(QFile::encodeName(blocked).constData(), 0644);
        QDir().rmdir(blocked);
        QFile::remove(blocked);
    });
    if (what == QStringLiteral("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(blocked).constData(), 0600), 0);
    } else if (what == QStringLiteral("folder")) {
        QVERIFY(QDir().mkdir(blocked));
    } else {
        // Mode 0 does not stop the superuser from reading, so the unreadable case cannot be made
        // when running as root.
        if (::geteuid() == 0)
            QSKIP("root may read any file");
        QFile file(blocked);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Settings]\nMainLeft=1500\n");
        file.close();
        QCOMPARE(::chmod(QFile::encodeName(blocked).constData(), 0), 0);
    }
    // Opening the store would wait for a writer to the pipe for good, or fail: it is not opened.
    QVERIFY(!openPlacementSettings());
}

// Uses a classroom with no one signed in for the checks through Classroom, and a separate PageLock
// to walk the rules directly.
void ClassroomTest::pageLockingWalk()
{
    Classroom classroom;
    QTemporaryDir dir;
    classroom.start(dir.path());
    classroom.load();
    const PageLock& pages = classroom.pages();
    QCOMPARE(pages.current, 0);
    // With no pupil signed in, only page 0 is enabled.
    QCOMPARE(pages.enabled, (std::array<bool, 4>{true, false, false, false}));
    // A disabled page cannot be chosen.
    classroom.openPage(2);
    QCOMPARE(pages.current, 0);

    // Signed in, free: all pages can be chosen (the sign-in's part of the rule).
    PageLock lock;
    lock.enabled = {true, true, true, true};
    QVERIFY(lock.openPage(0)); // choosing page 0 changes nothing
    QCOMPARE(lock.enabled, (std::array<bool, 4>{true, true, true, true}));
    // Opening an enabled page makes it current and disables every other page, so the pupil stays
    // on it until it is finished.
    QVERIFY(lock.openPage(2));
    QCOMPARE(lock.current, 2);
    QCOMPARE(lock.enabled, (std::array<bool, 4>{false, false, true, false}));
    // finish returns to page 0 and enables the pages it is given. Page 2 was already enabled, so
    // all four are enabled again.
    lock.finish({0, 1, 3}); // the advanced quiz's finish button
    QCOMPARE(lock.current, 0);
    QCOMPARE(lock.enabled, (std::array<bool, 4>{true, true, true, true}));
    QVERIFY(lock.openPage(3));
    QCOMPARE(lock.enabled, (std::array<bool, 4>{false, false, false, true}));
    QVERIFY(!lock.openPage(1)); // locked on the best menu until its finish button
    // Index 4 is past the four pages and is refused like a locked page.
    QVERIFY(!lock.openPage(4));
    QCOMPARE(lock.current, 3);
    lock.finish({0, 1, 2});
    QCOMPARE(lock.enabled, (std::array<bool, 4>{true, true, true, true}));
    // Closing the pupil pages leaves page 0 as the only choice.
    lock.closePupilPages();
    QCOMPARE(lock.enabled, (std::array<bool, 4>{true, false, false, false}));
    lock.openPupilPages();
    QCOMPARE(lock.enabled, (std::array<bool, 4>{true, true, true, true}));

    // Typing in the name box closes pages 1 to 3 again.
    classroom.nameTyped(QStringLiteral("た"));
    QCOMPARE(pages.enabled, (std::array<bool, 4>{true, false, false, false}));
    QCOMPARE(classroom.nameText(), QStringLiteral("た"));
}

QTEST_GUILESS_MAIN(ClassroomTest)
#include "classroomtest.moc"
