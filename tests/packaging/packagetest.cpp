// The Debian package: built with CPack, its fields and files checked, unpacked into a staging
// folder and the unpacked program started in a virtual X server until its window shows, then
// closed through its own menu.
#include "tests/packaging/packagingsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace nibnib::test;

class PackageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (tool("dpkg-deb").isEmpty())
            QSKIP("dpkg-deb is not installed: no Debian package can be made here");
        QVERIFY(m_work.isValid());
        // CPack first brings the build up to date (a no-op after a full build, as in CI).
        const Run cpack = run(QStringLiteral(NIBNIB_CPACK),
                              {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                               QStringLiteral(NIBNIB_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"),
                               m_work.filePath(QStringLiteral("out"))},
                              600000);
        QVERIFY2(cpack.ok(), qPrintable(cpack.describe()));
        const QStringList debs =
            QDir(m_work.filePath(QStringLiteral("out"))).entryList({QStringLiteral("*.deb")});
        QCOMPARE(debs.size(), 1);
        m_deb = m_work.filePath(QStringLiteral("out/") + debs.first());
        QVERIFY2(debs.first().startsWith(QStringLiteral("nibnib_" NIBNIB_VERSION "_")),
                 qPrintable(debs.first()));
    }

    void dependsAndRecommends()
    {
        QCOMPARE(field("Package"), QStringLiteral("nibnib"));
        QCOMPARE(field("Version"), QStringLiteral(NIBNIB_VERSION));
        const QStringList depends = packageNames(field("Depends"));
        for (const char* needed :
             {"libqt6widgets6", "libqt6gui6", "libqt6core6", "qt6-qpa-plugins", "fonts-noto-cjk"})
            QVERIFY2(depends.contains(QLatin1String(needed)), qPrintable(field("Depends")));
        const QStringList recommends = packageNames(field("Recommends"));
        QVERIFY2(recommends.contains(QStringLiteral("fcitx5-frontend-qt6")), qPrintable(field("Recommends")));
        QVERIFY2(recommends.contains(QStringLiteral("fcitx5-mozc")), qPrintable(field("Recommends")));
    }

    // Every Qt library the program and its print and network modules are linked with comes from a package the
    // .deb depends on.
    void everyLinkedQtLibraryIsADependency_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("atLeast");
        QTest::newRow("program") << QStringLiteral(NIBNIB_BUILT_PROGRAM) << 3;
        QTest::newRow("print module") << QStringLiteral(NIBNIB_BUILT_PRINT_MODULE) << 3;
        QTest::newRow("network module") << QStringLiteral(NIBNIB_BUILT_NETWORK_MODULE) << 2;
    }
    void everyLinkedQtLibraryIsADependency()
    {
        QFETCH(QString, file);
        QFETCH(int, atLeast);
        const QString objdump = tool("objdump");
        if (objdump.isEmpty())
            QSKIP("objdump is not installed (binutils)");
        const Run needed = run(objdump, {QStringLiteral("-p"), file});
        QVERIFY2(needed.ok(), qPrintable(needed.describe()));
        const QStringList depends = packageNames(field("Depends"));
        const QRegularExpression qtLibrary(QStringLiteral("NEEDED\\s+libQt6(\\w+)\\.so\\.6"));
        int libraries = 0;
        for (const auto& match : qtLibrary.globalMatch(QString::fromUtf8(needed.out))) {
            // libQt6Widgets.so.6 comes from libqt6widgets6.
            const QString package = QStringLiteral("libqt6") + match.captured(1).toLower() + QLatin1Char('6');
            QVERIFY2(depends.contains(package),
                     qPrintable(package + QStringLiteral(" in ") + field("Depends")));
            ++libraries;
        }
        QVERIFY(libraries >= atLeast);
    }

    void filesOfThePackage()
    {
        const Run list = run(tool("dpkg-deb"), {QStringLiteral("--contents"), m_deb});
        QVERIFY2(list.ok(), qPrintable(list.describe()));
        QStringList paths;
        for (const QString& line : QString::fromUtf8(list.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            // "drwxr-xr-x root/root 0 2026-12-12 10:00 ./usr/"
            paths.append(line.split(QLatin1Char(' '), Qt::SkipEmptyParts).value(5));
        }
        for (const QString& path : paths)
            QVERIFY2(path.startsWith(QStringLiteral("./usr/")) || path == QLatin1String("./"),
                     qPrintable(path));
        const QStringList expected = {
            QStringLiteral("./usr/bin/nibnib"),
            QStringLiteral("./usr/" NIBNIB_INSTALLED_PRINT_MODULE),
            QStringLiteral("./usr/" NIBNIB_INSTALLED_NETWORK_MODULE),
            QStringLiteral("./usr/share/nibnib/NIBNIBHELP.HLP"),
            QStringLiteral("./usr/share/nibnib/NotoSansCJKjp-CP932-Regular.otf"),
            QStringLiteral("./usr/share/nibnib/NotoSansCJKjp-CP932-Bold.otf"),
            QStringLiteral("./usr/share/doc/nibnib/LICENSE-NotoSansCJK.txt"),
            QStringLiteral("./usr/share/applications/") + AppId + QStringLiteral(".desktop"),
            QStringLiteral("./usr/share/metainfo/") + AppId + QStringLiteral(".metainfo.xml"),
            QStringLiteral("./usr/share/icons/hicolor/48x48/apps/") + AppId + QStringLiteral(".png"),
            QStringLiteral("./usr/share/icons/hicolor/128x128/apps/") + AppId + QStringLiteral(".png"),
            QStringLiteral("./usr/share/icons/hicolor/256x256/apps/") + AppId + QStringLiteral(".png"),
            // Every Debian package carries its copyright file.
            QStringLiteral("./usr/share/doc/nibnib/copyright"),
        };
        for (const QString& path : expected)
            QVERIFY2(paths.contains(path),
                     qPrintable(path + QStringLiteral(" missing from\n") + paths.join(QLatin1Char('\n'))));
    }

    // Unpacked as apt would put it (under usr/ of a root), the program starts in a data folder,
    // shows its main window in the font it brings, finds its help file and closes cleanly through
    // ﾌｧｲﾙ > 終了: the window's place is saved and no record file is made by starting.
    void unpackedProgramStartsAndCloses()
    {
        const QString xvfbRun = tool("xvfb-run");
        if (xvfbRun.isEmpty() || tool("xdotool").isEmpty())
            QSKIP("xvfb-run and xdotool are needed to start the program (xvfb, xdotool)");
        const QString root = m_work.filePath(QStringLiteral("root"));
        const Run unpack = run(tool("dpkg-deb"), {QStringLiteral("-x"), m_deb, root});
        QVERIFY2(unpack.ok(), qPrintable(unpack.describe()));
        const QString program = root + QStringLiteral("/usr/bin/nibnib");
        QVERIFY(QFileInfo(program).isExecutable());
        QVERIFY(QFileInfo(root + QStringLiteral("/usr/share/nibnib/NIBNIBHELP.HLP")).isFile());

        const QString data = m_work.filePath(QStringLiteral("data"));
        const QString home = m_work.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(data) && QDir().mkpath(home + QStringLiteral("/run")));
        const Run started =
            run(xvfbRun,
                {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1024x768x24"),
                 QStringLiteral(NIBNIB_RUN_STAGED), program, data, home},
                90000);
        QVERIFY2(started.ok(), qPrintable(started.describe()));
        QVERIFY2(started.out.contains("window: にぶにぶ"), qPrintable(started.describe()));
        // It draws in the font it brings, and never opens the system's whole Japanese font.
        QVERIFY2(started.out.contains("font: NotoSansCJKjp-CP932-Regular.otf\n"),
                 qPrintable(started.describe()));
        QVERIFY2(!started.out.contains("font: NotoSansCJK-"), qPrintable(started.describe()));

        // The clean close saved the window's place in the per-user settings.
        bool placementSaved = false;
        QDirIterator settings(home + QStringLiteral("/.config"), QDir::Files, QDirIterator::Subdirectories);
        while (settings.hasNext()) {
            if (fileBytes(settings.next()).contains("MainLeft"))
                placementSaved = true;
        }
        QVERIFY2(placementSaved, qPrintable(started.describe()));
        QVERIFY(QDir(data).isEmpty());
    }

private:
    QString field(const char* name) const
    {
        const Run read = run(tool("dpkg-deb"), {QStringLiteral("--field"), m_deb, QLatin1String(name)});
        return QString::fromUtf8(read.out).trimmed();
    }
    // "a (>= 1), b | c" → a, b, c
    static QStringList packageNames(const QString& relations)
    {
        QStringList names;
        for (const QString& alternative :
             relations.split(QRegularExpression(QStringLiteral("[,|]")), Qt::SkipEmptyParts))
            names.append(
                alternative.trimmed().section(QLatin1Char(' '), 0, 0).section(QLatin1Char(':'), 0, 0));
        return names;
    }

    QTemporaryDir m_work;
    QString m_deb;
};

QTEST_GUILESS_MAIN(PackageTest)
#include "packagetest.moc"
